// Placeholder until the ID3v1 unit lands.
#include "taglib/orvTagID3v1.h"

// A function-local static, so the returned reference stays valid for the whole program and the
// list is always empty.
const QStringList& Id3v1GenreNames()
{
  static const QStringList names;
  return names;
}
// The tag is cleared, so callers never see its earlier contents.
void ReadId3v1Tag(const QString&, TId3v1Tag& Tag) { ClearId3v1Tag(Tag); }
bool WriteId3v1Tag(const QString&, const TId3v1Tag&) { return false; }
// Reports success without touching the file.
bool DeleteId3v1Tag(const QString&) { return true; }
void ClearId3v1Tag(TId3v1Tag& Tag) { Tag = TId3v1Tag(); }
// Returns 255 for every name.
quint8 Id3v1GenreIndex(const QString&) { return 255; }
QString GenreNamesText() { return {}; }
TId3v1Tag LowerCaseId3v1Tag(const TId3v1Tag& Tag) { return Tag; }
TId3v1Tag UpperCaseId3v1Tag(const TId3v1Tag& Tag) { return Tag; }
TId3v1Tag CapitalizeEachWordId3v1Tag(const TId3v1Tag& Tag) { return Tag; }
TId3v1Tag CapitalizeFirstLetterId3v1Tag(const TId3v1Tag& Tag) { return Tag; }
