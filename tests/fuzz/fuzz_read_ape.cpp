// Fuzz target: APE-tagged formats: stream headers and APEv2 tags, read through ReadFileTagData as "lytag dump" does.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  fuzz::ReadAs(Data, Size, {".ape", ".mpc", ".wv", ".tta", ".ofr"});
  return 0;
}
