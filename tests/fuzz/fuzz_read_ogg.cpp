// Fuzz target: Ogg Vorbis, Opus and Speex pages and comments, read through ReadFileTagData as "lytag dump" does.
#include "tests/fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  fuzz::ReadAs(Data, Size, {".ogg", ".opus", ".spx"});
  return 0;
}
