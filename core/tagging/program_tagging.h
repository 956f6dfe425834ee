#pragma once
// The program's tag operations as the main window set them up (its write
// options and its error box), for the engines that are not handed a TTagging
// of their own. The main window updates it whenever the options change.

#include "core/tagging/tag_operations.h"

TTagging& ProgramTagging();
