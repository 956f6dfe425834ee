// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadWavTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteWavTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteWavTags(const QString&) { return false; }
