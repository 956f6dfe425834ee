// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadOpusTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteOpusTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteOpusTags(const QString&) { return false; }
