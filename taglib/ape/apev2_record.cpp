/*
 * Maps an APEv2 tag to and from TFileTagData through the shared APE/Vorbis item table.
 * ReadApeTagData loads the tag, records whether it exists and its version, then turns each table
 * row into a field by the row's rule, and finally decodes the cover. WriteApeTagData loads the
 * file's current tag, sets the table's items in write order, adds the cover when one is given and
 * saves. Both run inside WithMusicFileErrorText, which ties errors to the file name.
 * ApeRatingFromText reads a rating written as a decimal number.
 */
#include "taglib/ape/apev2_record.h"

#include "taglib/format_registry.h"
#include "taglib/toolkit/text.h"
#include "taglib/ape/apev2_tag.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/record/ape_vorbis_fields.h"
#include "taglib/record/write_options.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <vector>

namespace {

// Trimming drops control characters and spaces, as the tag texts of other
// programs are often padded with either.
QString TrimRightText(const QString& S)
{
  qsizetype n = S.size();
  // Every char at or below U+0020 counts as blank, so "Rock \t" gives "Rock".
  while (n > 0 && S[n - 1].unicode() <= ' ')
    --n;
  return S.left(n);
}

QString TrimText(const QString& S)
{
  qsizetype b = 0;
  while (b < S.size() && S[b].unicode() <= ' ')
    ++b;
  return TrimRightText(S.mid(b));
}

bool IsBlank(const QString& S) { return TrimText(S).isEmpty(); }

int IntOrZero(const QString& S)
{
  bool ok = false;
  // Text that is not a whole number gives 0, so " 07 " gives 7 but "1/12" gives 0.
  const int n = TrimText(S).toInt(&ok);
  return ok ? n : 0;
}


QString ReadText(const QString& Value, TItemRead Read)
{
  switch (Read) {
  case TItemRead::AsIs: return Value;
  case TItemRead::RightTrimmed: return TrimRightText(Value);
  case TItemRead::Trimmed: return TrimText(Value);
  }
  // This line is reached only for a value outside the three listed, which is returned unchanged.
  return Value;
}

// A zero number and a false flag are both written as empty text.
QString NumberOrEmpty(qint32 N) { return N != 0 ? QString::number(N) : QString(); }
QString OneOrEmpty(bool B) { return B ? QStringLiteral("1") : QString(); }

// The shared field table read from the items. A fallback item counts only
// when it holds more than blanks; a field blank in every item keeps the text
// of its first item.
// The table's APE names, measured once (every read looks up each of them).
const std::vector<QLatin1StringView>& ApeNames()
{
  // The list is built once on first use, in the same order as ApeVorbisItems. Rows without an APE
  // name get an empty entry so that positions still line up.
  static const std::vector<QLatin1StringView> names = [] {
    std::vector<QLatin1StringView> n;
    for (const TSharedItem& row : ApeVorbisItems())
      n.push_back(row.Ape.Name ? QLatin1StringView(row.Ape.Name) : QLatin1StringView());
    return n;
  }();
  return names;
}

void ReadFields(const TApeFile& Tag, TFileTagData& Data, const TWriteTagsOptions& Options)
{
  const std::vector<QLatin1StringView>& names = ApeNames();
  // The index counts every row, including those skipped below, so names[i] belongs to this row.
  size_t index = 0;
  for (const TSharedItem& row : ApeVorbisItems()) {
    const size_t i = index++;
    if (!row.Ape.Name)
      continue;
    // Only these rules take their name from the options.
    const bool named = row.Rule == TItemRule::AlbumArtist || row.Rule == TItemRule::Label;
    const QString value = Tag.GetValueByKey(named ? SharedItemName(row, row.Ape, Options) : names[i]);
    const TRecordFieldRef& f = row.Field;
    switch (row.Rule) {
    // Only exactly 1 is true: "2" or "yes" read as false. Present is true for any non-empty text,
    // even a single space.
    case TItemRule::Flag: Data.*f.Flag = IntOrZero(value) == 1; break;
    case TItemRule::Present: Data.*f.Flag = !value.isEmpty(); break;
    case TItemRule::WholeNumber: Data.*f.Number = IntOrZero(value); break;
    case TItemRule::Digits: f.TextOf(Data) = KeepDigitsOnly(value); break;
    case TItemRule::Rating: Data.*f.Number = ApeRatingFromText(value); break;
    case TItemRule::Text:
    case TItemRule::AlbumArtist:
    case TItemRule::Label:
      // A fallback row fills its field only while the field is still blank, so it must come after
      // its main row. For example, an empty main item followed by a fallback holding "Foo" gives
      // "Foo".
      if (!row.Fallback) {
        f.TextOf(Data) = ReadText(value, row.Ape.Read);
      } else if (IsBlank(f.TextOf(Data))) {
        const QString alt = ReadText(value, row.Ape.Read);
        if (!IsBlank(alt))
          f.TextOf(Data) = alt;
      }
      break;
    }
  }
}

// The shared field table written into the items, in the APEv2 writing order.
// An item is set under the table's upper-case key, whatever case the file
// had it in.
void WriteFields(const TFileTagData& Data, TApeFile& Tag, const TWriteTagsOptions& Options)
{
  for (const TSharedItem* row : SharedItemsInWriteOrder(TItemSide::Ape)) {
    const QString key = SharedItemName(*row, row->Ape, Options);
    // A WhenHeld item is written only when the file already holds non-blank text under that key.
    if (row->Ape.Write == TItemWrite::WhenHeld && IsBlank(Tag.GetValueByKey(key)))
      continue;
    const TRecordFieldRef& f = row->Field;
    QString value;
    switch (row->Rule) {
    case TItemRule::Flag:
    case TItemRule::Present: value = OneOrEmpty(Data.*f.Flag); break;
    case TItemRule::WholeNumber:
    case TItemRule::Rating: value = NumberOrEmpty(Data.*f.Number); break;
    // Digits are filtered again on writing, so a field holding other characters is stored with
    // only its digits.
    case TItemRule::Digits: value = KeepDigitsOnly(f.TextOf(Data)); break;
    case TItemRule::Text:
    case TItemRule::AlbumArtist:
    case TItemRule::Label: value = f.TextOf(Data); break;
    }
    Tag.SetValueByKey(key, value);
  }
}

} // namespace

qint32 ApeRatingFromText(const QString& Text)
{
  QString t = TrimText(Text);
  const qsizetype comma = t.indexOf(u',');
  // The comma counts as a decimal point only when the text has no dot, so "3,5" reads as 3.5.
  if (comma >= 0 && !t.contains(u'.'))
    t[comma] = u'.';
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // Unreadable, infinite or very large values, beyond 1000 either way, give 0.
  if (!ok || !std::isfinite(v) || std::fabs(v) > 1000.0)
    return 0;
  // Default rounding mode: halves go to the even neighbour.
  return qint32(std::nearbyint(v + 0.2));
}

bool ReadApeTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                const TWriteTagsOptions& Options)
{
  TReadFile file;
  // Unlike the stream-property reader, a file that cannot be opened here throws.
  if (!file.Open(FileName))
    throw ETagError(MusicFileErrorText(
        TTagTexts::tr("Cannot open file: %1\r\n%2").arg(FileName, file.ErrorString()), FileName));
  return ReadApeTagData(Data, file, CoverStream, Options);
}

bool ReadApeTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(File.FileName(), [&] {
    TApeFile tag(Options.LegacyCodePage);
    tag.LoadFromFile(File);
    Data.TagExists = tag.TagExists();
    // Without a tag only TagExists is set; every other field keeps the value it had.
    if (!tag.TagExists())
      return true;
    // The footer's version is in thousands: 2000 gives "APEv2" and 1000 gives "APEv1".
    const int version = int(tag.Footer().VersionNumber / 1000);
    Data.FileProperties.TagVersion = version == 2 ? QStringLiteral("APEv2") : QStringLiteral("APEv%1").arg(version);
    ReadFields(tag, Data, Options);
    // CoverStream changes only when the tag holds a cover.
    if (tag.CoverExists())
      CoverStream = TApeFile::DecodeCoverArt(tag.GetBinaryValueByKey(ApeCoverArtKey()));
    return true;
  });
}

bool WriteApeTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                 const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TApeFile tag(Options.LegacyCodePage);
    // The existing tag is loaded first, so items outside the table stay as they were loaded.
    tag.LoadFromFile(FileName);
    WriteFields(Data, tag, Options);
    // With no cover given, the stored cover item is left untouched.
    if (CoverStream)
      tag.SetBinaryValueByKey(ApeCoverArtKey(), TApeFile::EncodeCoverArt(*CoverStream));
    return tag.SaveToFile(FileName, false);
  });
}

bool DeleteApeTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  return WithMusicFileErrorText(FileName, [&] {
    TApeFile tag(Options.LegacyCodePage);
    return tag.RemoveFromFile(FileName);
  });
}
