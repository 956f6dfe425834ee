// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadDsfTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteDsfTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteDsfTags(const QString&) { return false; }
