// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadOggTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteOggTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteOggTags(const QString&) { return false; }
