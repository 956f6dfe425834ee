// The peer's whole-process side of peer_bench: reads every file named on the
// command line with TagLib and prints one line per file (as "lytag dump"
// does for Lyrano).
#include "bench/peer/taglib_reader.h"

#include <cstdio>

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
    std::printf("%s %zu\n", argv[i], peer::TagLibRead(argv[i]));
  return 0;
}
