// A library the kill tests put in front of lytag (LD_PRELOAD): it counts the
// calls that change files — write, pwrite, copy_file_range, fallocate,
// ftruncate, fdatasync, fsync, rename, renameat, renameat2, unlink, unlinkat —
// and at the N-th one (LYRANO_KILL_AT=N) the process dies by SIGKILL. A call
// that writes bytes writes half of them first: a torn write, as a crash in
// the middle of it leaves. Writes to anything but a regular file (the
// terminal, Qt's wake-up pipes) are not counted, so the count is the same
// from run to run. With LYRANO_KILL_COUNT=FILE the number of calls made is
// written to FILE when the process ends normally. With LYRANO_FAIL_AT=N the
// N-th call does not kill: it fails with EIO and changes nothing, as a disk
// error would.
//
// Built without the sanitizers: it sits in front of their runtime.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::atomic<long> gCalls{0};

long EnvNumber(const char* Name)
{
  const char* v = std::getenv(Name);
  return v ? std::atol(v) : 0L;
}

long KillAt()
{
  static const long at = EnvNumber("LYRANO_KILL_AT");
  return at;
}

long FailAt()
{
  static const long at = EnvNumber("LYRANO_FAIL_AT");
  return at;
}

bool IsRegular(int Fd)
{
  struct stat st {};
  return ::fstat(Fd, &st) == 0 && S_ISREG(st.st_mode);
}

enum class TFate { Go, Die, Fail };

// Counts the call and says what becomes of it.
TFate Due()
{
  const long n = ++gCalls;
  if (KillAt() > 0 && n == KillAt())
    return TFate::Die;
  if (FailAt() > 0 && n == FailAt())
    return TFate::Fail;
  return TFate::Go;
}

template <typename T> T Failed()
{
  errno = EIO;
  return T(-1);
}

[[noreturn]] void Die()
{
  ::kill(::getpid(), SIGKILL);
  for (;;)
    ::pause();
}

template <typename Fn> Fn Next(const char* Name)
{
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, Name));
}

// A counted call: the process dies at it (Torn first writes half of what
// the call writes), or the call fails, or Call runs.
template <typename R, typename Torn, typename Call> R Counted(const Torn& TornWrite, const Call& Run)
{
  switch (Due()) {
  case TFate::Die:
    TornWrite();
    Die();
  case TFate::Fail: return Failed<R>();
  case TFate::Go: break;
  }
  return Run();
}

// A counted call that writes no bytes of its own.
template <typename R, typename Call> R Counted(const Call& Run)
{
  return Counted<R>([] {}, Run);
}

struct TCountWriter {
  ~TCountWriter()
  {
    const char* path = std::getenv("LYRANO_KILL_COUNT");
    if (!path)
      return;
    if (FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%ld\n", gCalls.load());
      std::fclose(f);
    }
  }
} gCountWriter;

} // namespace

extern "C" {

ssize_t write(int Fd, const void* Buf, size_t Count)
{
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (!IsRegular(Fd))
    return real(Fd, Buf, Count);
  return Counted<ssize_t>([&] { real(Fd, Buf, Count / 2); }, [&] { return real(Fd, Buf, Count); });
}

ssize_t pwrite64(int Fd, const void* Buf, size_t Count, off64_t Offset)
{
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (!IsRegular(Fd))
    return real(Fd, Buf, Count, Offset);
  return Counted<ssize_t>([&] { real(Fd, Buf, Count / 2, Offset); }, [&] { return real(Fd, Buf, Count, Offset); });
}

ssize_t pwrite(int Fd, const void* Buf, size_t Count, off_t Offset) { return pwrite64(Fd, Buf, Count, Offset); }

ssize_t copy_file_range(int In, off64_t* InOffset, int Out, off64_t* OutOffset, size_t Length, unsigned int Flags)
{
  static auto real = Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
  return Counted<ssize_t>([&] { real(In, InOffset, Out, OutOffset, Length / 2, Flags); },
                          [&] { return real(In, InOffset, Out, OutOffset, Length, Flags); });
}

int fallocate64(int Fd, int Mode, off64_t Offset, off64_t Length)
{
  static auto real = Next<int (*)(int, int, off64_t, off64_t)>("fallocate64");
  return Counted<int>([&] { return real(Fd, Mode, Offset, Length); });
}

int fallocate(int Fd, int Mode, off_t Offset, off_t Length) { return fallocate64(Fd, Mode, Offset, Length); }

int ftruncate64(int Fd, off64_t Length)
{
  static auto real = Next<int (*)(int, off64_t)>("ftruncate64");
  return Counted<int>([&] { return real(Fd, Length); });
}

int ftruncate(int Fd, off_t Length) { return ftruncate64(Fd, Length); }

int fdatasync(int Fd)
{
  static auto real = Next<int (*)(int)>("fdatasync");
  return Counted<int>([&] { return real(Fd); });
}

int fsync(int Fd)
{
  static auto real = Next<int (*)(int)>("fsync");
  return Counted<int>([&] { return real(Fd); });
}

int rename(const char* From, const char* To)
{
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  return Counted<int>([&] { return real(From, To); });
}

int renameat(int FromDir, const char* From, int ToDir, const char* To)
{
  static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  return Counted<int>([&] { return real(FromDir, From, ToDir, To); });
}

int renameat2(int FromDir, const char* From, int ToDir, const char* To, unsigned int Flags)
{
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return Counted<int>([&] { return real(FromDir, From, ToDir, To, Flags); });
}

int unlink(const char* Name)
{
  static auto real = Next<int (*)(const char*)>("unlink");
  return Counted<int>([&] { return real(Name); });
}

int unlinkat(int Dir, const char* Name, int Flags)
{
  static auto real = Next<int (*)(int, const char*, int)>("unlinkat");
  return Counted<int>([&] { return real(Dir, Name, Flags); });
}

} // extern "C"
