#pragma once
// Limits the size of any file this process writes, the way a full disk would
// stop a write (for root as well, who writes into read-only folders), and
// lifts the limit again on the way out. A write past it fails with EFBIG
// instead of ending the process.

#include <csignal>
#include <sys/resource.h>

namespace lytest {

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Limit)
  {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = FOld;
    l.rlim_cur = Limit;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~TFileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

} // namespace lytest
