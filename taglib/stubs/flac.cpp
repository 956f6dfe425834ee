// Placeholder until this format lands: behaves like an unknown extension.
#include "taglib/orvFormatAdapters.h"

bool ReadFlacTagData(TFileTagData&, const QString&, QByteArray&) { return false; }
bool WriteFlacTagData(TFileTagData&, const QString&, QByteArray*) { return false; }
bool DeleteFlacTags(const QString&) { return false; }
