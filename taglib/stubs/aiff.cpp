// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadAiffTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteAiffTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteAiffTags(const QString&) { return false; }
