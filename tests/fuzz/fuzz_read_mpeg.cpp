// Fuzz target: MPEG audio with ID3v1, ID3v2, APEv2 and Lyrics3 tags, read through ReadFileTagData as "lytag dump" does.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  fuzz::ReadAs(Data, Size, {".mp3"});
  return 0;
}
