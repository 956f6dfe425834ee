// Placeholder until the Musepack/APE/OptimFROG/WavPack/TTA readers land.
#include "taglib/orvFormatAdapters.h"

void ReadApeFamilyStreamProperties(const QString&, TFileProperties&) {}
