// The peer's whole-process side of peer_bench: reads every file named on the
// command line with TagLib and prints one line of totals (as "lytag bench"
// does for Lyrano).
#include "bench/peer/taglib_reader.h"

#include <cstdio>

int main(int argc, char** argv)
{
  std::size_t sum = 0;
  for (int i = 1; i < argc; ++i)
    sum += peer::TagLibRead(argv[i]);
  std::printf("files %d checksum %zu\n", argc - 1, sum);
  return 0;
}
