// Fuzz target: WAV and AIFF chunks, read through ReadFileTagData as "lytag dump" does.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  fuzz::ReadAs(Data, Size, {".wav", ".aiff"});
  return 0;
}
