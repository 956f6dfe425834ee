// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadId3v2TagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteId3v2TagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteId3v2Tags(const QString&) { return false; }
