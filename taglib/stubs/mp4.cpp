// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadMp4TagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteMp4TagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteMp4Tags(const QString&) { return false; }
