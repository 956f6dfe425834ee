/*
 * Resets a write-options object to the defaults its declaration gives.
 */
#include "taglib/record/write_options.h"

void SetDefaultWriteTagsOptions(TWriteTagsOptions& Options) { Options = TWriteTagsOptions(); }
