/*
 * Hands out one TTagging, built on the first call and shared by every later caller.
 */
#include "core/tagging/program_tagging.h"

TTagging& ProgramTagging()
{
  static TTagging tagging;
  return tagging;
}
