// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadSpeexTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteSpeexTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteSpeexTags(const QString&) { return false; }
