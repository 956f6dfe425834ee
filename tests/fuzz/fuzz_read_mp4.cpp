// Fuzz target: MP4 atoms and items, read through ReadFileTagData as "lytag dump" does.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  fuzz::ReadAs(Data, Size, {".m4a"});
  return 0;
}
