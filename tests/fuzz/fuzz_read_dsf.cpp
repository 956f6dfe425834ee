// Fuzz target: DSF chunks and the ID3v2 tag behind the audio, read through ReadFileTagData as "lytag dump" does.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  fuzz::ReadAs(Data, Size, {".dsf"});
  return 0;
}
