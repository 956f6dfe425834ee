// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadAsfTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteAsfTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteAsfTags(const QString&) { return false; }
