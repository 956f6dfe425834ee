// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadApeTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteApeTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteApeTags(const QString&) { return false; }
