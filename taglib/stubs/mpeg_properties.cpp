// Placeholder until the MPEG stream reader lands.
#include "taglib/orvFormatAdapters.h"

void ReadMpegStreamProperties(const QString&, TFileProperties&) {}
