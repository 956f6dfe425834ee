#include "taglib/xiph/vorbis_comment.h"

#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/record/ape_vorbis_fields.h"
#include "taglib/record/write_options.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <limits>

namespace {

constexpr QByteArrayView kPictureName("METADATA_BLOCK_PICTURE");

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Both names already trimmed.
bool TrimmedNamesMatch(QByteArrayView A, QByteArrayView B)
{
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (A[i] != B[i] && AsciiUpper(A[i]) != AsciiUpper(B[i]))
      return false;
  return true;
}

bool ReadLe32(const QByteArray& Data, qsizetype& Pos, quint32& Value)
{
  if (Pos < 0 || Data.size() - Pos < 4)
    return false;
  Value = qFromLittleEndian<quint32>(Data.constData() + Pos);
  Pos += 4;
  return true;
}

void AppendLe32(QByteArray& Out, quint32 Value)
{
  char b[4];
  qToLittleEndian<quint32>(Value, b);
  Out.append(b, 4);
}

[[noreturn]] void ThrowReadError() { throw ETagError(TTagTexts::tr("Stream read error")); }

} // namespace

// ---------------------------------------------------------------------------
// Texts

QString VorbisTrimmed(const QString& S)
{
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= 32)
    ++b;
  while (e > b && S[e - 1].unicode() <= 32)
    --e;
  return S.mid(b, e - b);
}

QString VorbisRightTrimmed(const QString& S)
{
  qsizetype e = S.size();
  while (e > 0 && S[e - 1].unicode() <= 32)
    --e;
  return S.left(e);
}

bool VorbisIsBlank(const QString& S)
{
  for (QChar c : S)
    if (c.unicode() > 32)
      return false;
  return true;
}

QByteArrayView VorbisTrimmedName(QByteArrayView Name)
{
  qsizetype b = 0, e = Name.size();
  while (b < e && quint8(Name[b]) <= 32)
    ++b;
  while (e > b && quint8(Name[e - 1]) <= 32)
    --e;
  return Name.sliced(b, e - b);
}

bool VorbisNameMatches(QByteArrayView A, QByteArrayView B)
{
  return TrimmedNamesMatch(VorbisTrimmedName(A), VorbisTrimmedName(B));
}

QString ExtractNumberPart(const QString& S)
{
  const qsizetype slash = S.indexOf(u'/');
  return slash >= 0 ? VorbisTrimmed(S.left(slash)) : S;
}

QString ExtractTotalPart(const QString& S)
{
  const qsizetype slash = S.indexOf(u'/');
  return slash >= 0 ? VorbisTrimmed(S.mid(slash + 1)) : QString();
}

bool HasTotalPart(const QString& S)
{
  if (!S.contains(u'/'))
    return false;
  bool ok = false;
  const qint64 n = ExtractTotalPart(S).toLongLong(&ok);
  return ok && n > 0;
}

// ---------------------------------------------------------------------------
// Entry list

TOGGTagField& TOGGTagFieldObjects::Add()
{
  FItems.append(TOGGTagField());
  return FItems.last();
}

QString TOGGTagFieldObjects::GetStringAttributeByID(QByteArrayView ID) const
{
  const QByteArrayView id = VorbisTrimmedName(ID);
  const bool firstOnly = FPictureEntryKeepsPlace && TrimmedNamesMatch(id, kPictureName);
  QString result;
  for (const TOGGTagField& f : FItems) {
    if (!TrimmedNamesMatch(VorbisTrimmedName(f.FieldName), id))
      continue;
    if (result.isEmpty())
      result = f.FieldContents;
    else
      result += u'/' + f.FieldContents;
    if (firstOnly)
      break;
  }
  return result;
}

void TOGGTagFieldObjects::SetStringAttributeByID(QByteArrayView ID, const QString& Text)
{
  const QByteArrayView id = VorbisTrimmedName(ID);
  auto matches = [id](const TOGGTagField& f) { return TrimmedNamesMatch(VorbisTrimmedName(f.FieldName), id); };
  if (FPictureEntryKeepsPlace && TrimmedNamesMatch(id, kPictureName)) {
    for (TOGGTagField& f : FItems)
      if (matches(f)) {
        f.FieldName = id.toByteArray();
        f.FieldContents = Text;
        return;
      }
    FItems.append(TOGGTagField{id.toByteArray(), Text});
    return;
  }
  // An entry that already holds exactly this keeps its place: moving it
  // behind entries added later (a new picture) would change the file on
  // every save that changes nothing.
  const qsizetype count = std::count_if(FItems.cbegin(), FItems.cend(), matches);
  if (count == 1)
    for (const TOGGTagField& f : FItems)
      if (matches(f) && f.FieldName == id && f.FieldContents == Text)
        return;
  FItems.removeIf(matches);
  FItems.append(TOGGTagField{id.toByteArray(), Text});
}

void TOGGTagFieldObjects::RemoveBlankEntries()
{
  FItems.removeIf([](const TOGGTagField& f) { return VorbisIsBlank(f.FieldContents); });
}

TOGGTagField TOGGTagFieldObjects::ParseEntry(const QByteArray& Entry)
{
  const qsizetype eq = Entry.indexOf('=');
  if (eq < 0)
    return TOGGTagField{QByteArray(), QString::fromUtf8(Entry)};
  return TOGGTagField{Entry.left(eq), QString::fromUtf8(Entry.mid(eq + 1))};
}

QByteArray TOGGTagFieldObjects::EntryBytes(const TOGGTagField& Field)
{
  return Field.FieldName + '=' + Field.FieldContents.toUtf8();
}

void ParseVorbisCommentBody(const QByteArray& Data, qsizetype& Pos, QByteArray& Vendor,
                            TOGGTagFieldObjects& Comments)
{
  quint32 len = 0, count = 0;
  if (!ReadLe32(Data, Pos, len) || len > quint64(Data.size() - Pos))
    ThrowReadError();
  Vendor = Data.mid(Pos, len);
  Pos += len;
  if (!ReadLe32(Data, Pos, count))
    ThrowReadError();
  // The count is only trusted as far as there are entries to read.
  for (quint32 i = 0; i < count; ++i) {
    if (!ReadLe32(Data, Pos, len) || len > quint64(Data.size() - Pos))
      ThrowReadError();
    Comments.Add() = TOGGTagFieldObjects::ParseEntry(Data.mid(Pos, len));
    Pos += len;
  }
}

QByteArray BuildVorbisCommentBody(const QByteArray& Vendor, const TOGGTagFieldObjects& Comments)
{
  QList<QByteArray> entries;
  for (const TOGGTagField& f : Comments.Items())
    if (!VorbisIsBlank(f.FieldContents))
      entries.append(TOGGTagFieldObjects::EntryBytes(f));
  QByteArray out;
  AppendLe32(out, quint32(Vendor.size()));
  out += Vendor;
  AppendLe32(out, quint32(entries.size()));
  for (const QByteArray& e : entries) {
    if (quint64(e.size()) > std::numeric_limits<quint32>::max())
      throw ETagError(TTagTexts::tr("Comment entry too big"));
    AppendLe32(out, quint32(e.size()));
    out += e;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Field table

namespace {

// The table's names are Latin-1 literals; they are looked up as they stand.
QString Get(const TOGGTagFieldObjects& c, QLatin1StringView name)
{
  return c.GetStringAttributeByID(QByteArrayView(name.data(), name.size()));
}
bool Holds(const TOGGTagFieldObjects& c, QLatin1StringView name) { return !VorbisIsBlank(Get(c, name)); }
void Set(TOGGTagFieldObjects& c, QLatin1StringView name, const QString& text)
{
  c.SetStringAttributeByID(QByteArrayView(name.data(), name.size()), text);
}

QString ReadText(const QString& Value, TItemRead Read)
{
  switch (Read) {
  case TItemRead::AsIs: return Value;
  case TItemRead::RightTrimmed: return VorbisRightTrimmed(Value);
  case TItemRead::Trimmed: return VorbisTrimmed(Value);
  }
  return Value;
}

int WholeNumber(const QString& S)
{
  bool ok = false;
  const int n = VorbisTrimmed(S).toInt(&ok);
  return ok ? n : 0;
}

// The stored rating is a decimal number; either separator is accepted so the
// result never depends on the user's locale.
int ParseRating(const QString& S)
{
  QString t = VorbisTrimmed(S);
  t.replace(u',', u'.');
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > 1.0e6)
    return 0;
  return RoundToInt(v + 0.2);
}

// The names the field table reads (upper case, sorted), so that the
// comments are walked once and each entry lands in the slot of its name
// instead of the whole list being searched once per field.
const std::vector<QByteArray>& TableNames()
{
  static const std::vector<QByteArray> names = [] {
    std::vector<QByteArray> n;
    const TWriteTagsOptions plain;
    TWriteTagsOptions swapped;
    swapped.MapAlbumArtistFrameTo1 = true;
    swapped.MapLabelFrameToLABEL = true;
    for (const TSharedItem& row : ApeVorbisItems()) {
      if (!row.Vorbis.Name)
        continue;
      for (const TWriteTagsOptions* o : {&plain, static_cast<const TWriteTagsOptions*>(&swapped)}) {
        const QLatin1StringView name = SharedItemName(row, row.Vorbis, *o);
        n.push_back(QByteArray(name.data(), name.size()).toUpper());
      }
      if (row.VorbisTotal)
        n.push_back(QByteArray(row.VorbisTotal).toUpper());
    }
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
    return n;
  }();
  return names;
}

// The slot of a trimmed name, matched without regard to ASCII case; -1 for
// a name the table does not read.
int TableSlot(QByteArrayView Name)
{
  const std::vector<QByteArray>& names = TableNames();
  const auto less = [](const QByteArray& Upper, QByteArrayView Other) {
    const qsizetype n = std::min(Upper.size(), Other.size());
    for (qsizetype i = 0; i < n; ++i) {
      const char a = Upper[i], b = AsciiUpper(Other[i]);
      if (a != b)
        return quint8(a) < quint8(b);
    }
    return Upper.size() < Other.size();
  };
  const auto it = std::lower_bound(names.begin(), names.end(), Name, less);
  if (it == names.end() || it->size() != Name.size())
    return -1;
  for (qsizetype i = 0; i < Name.size(); ++i)
    if (AsciiUpper(Name[i]) != (*it)[i])
      return -1;
  return int(it - names.begin());
}

// Every entry of each table name joined with "/", in file order (what
// GetStringAttributeByID gives for that name), from one walk of the list.
std::vector<QString> TableValues(const TOGGTagFieldObjects& c)
{
  std::vector<QString> values(TableNames().size());
  for (const TOGGTagField& f : c.Items()) {
    const int slot = TableSlot(VorbisTrimmedName(f.FieldName));
    if (slot < 0)
      continue;
    QString& v = values[size_t(slot)];
    if (v.isEmpty())
      v = f.FieldContents;
    else
      v += u'/' + f.FieldContents;
  }
  return values;
}

// The slot of each table row's name and of its total's name (-1 for none),
// found once for each setting of the two options that choose names.
struct TRowSlots {
  std::vector<int> Name, Total;
};

const TRowSlots& RowSlots(const TWriteTagsOptions& Options)
{
  static const std::array<TRowSlots, 4> bySetting = [] {
    std::array<TRowSlots, 4> all;
    for (int choice = 0; choice < 4; ++choice) {
      TWriteTagsOptions o;
      o.MapAlbumArtistFrameTo1 = (choice & 1) != 0;
      o.MapLabelFrameToLABEL = (choice & 2) != 0;
      for (const TSharedItem& row : ApeVorbisItems()) {
        int name = -1;
        if (row.Vorbis.Name) {
          const QLatin1StringView n = SharedItemName(row, row.Vorbis, o);
          name = TableSlot(QByteArrayView(n.data(), n.size()));
        }
        all[size_t(choice)].Name.push_back(name);
        all[size_t(choice)].Total.push_back(row.VorbisTotal ? TableSlot(QByteArrayView(row.VorbisTotal)) : -1);
      }
    }
    return all;
  }();
  return bySetting[size_t((Options.MapAlbumArtistFrameTo1 ? 1 : 0) | (Options.MapLabelFrameToLABEL ? 2 : 0))];
}

const QString& ValueOf(const std::vector<QString>& Values, int Slot)
{
  static const QString none;
  return Slot < 0 ? none : Values[size_t(Slot)];
}

} // namespace

// The shared field table read from the comments. A blank field takes the
// next fallback name's text; a number without a total takes the total's
// comment; a rating of 0 takes the whole number of a fallback rating.
void VorbisCommentsToFileTagData(const TOGGTagFieldObjects& c, TFileTagData& d, const TWriteTagsOptions& Options)
{
  const std::vector<QString> values = TableValues(c);
  const TRowSlots& rowSlots = RowSlots(Options);
  size_t index = 0;
  for (const TSharedItem& row : ApeVorbisItems()) {
    const size_t i = index++;
    if (!row.Vorbis.Name)
      continue;
    const QString& value = ValueOf(values, rowSlots.Name[i]);
    const TRecordFieldRef& f = row.Field;
    switch (row.Rule) {
    case TItemRule::Flag: {
      bool ok = false;
      d.*f.Flag = VorbisTrimmed(value).toInt(&ok) == 1 && ok;
      break;
    }
    case TItemRule::Present: d.*f.Flag = !value.isEmpty(); break;
    case TItemRule::WholeNumber: d.*f.Number = WholeNumber(value); break;
    case TItemRule::Digits: f.TextOf(d) = KeepDigitsOnly(value); break;
    case TItemRule::Rating:
      if (!row.Fallback)
        d.*f.Number = ParseRating(value);
      else if (d.*f.Number == 0 && !value.isEmpty())
        d.*f.Number = WholeNumber(value);
      break;
    case TItemRule::Text:
    case TItemRule::AlbumArtist:
    case TItemRule::Label:
      if (!row.Fallback || VorbisIsBlank(f.TextOf(d)))
        f.TextOf(d) = ReadText(value, row.Vorbis.Read);
      if (row.VorbisTotal) {
        QString& v = f.TextOf(d);
        const QString& total = ValueOf(values, rowSlots.Total[i]);
        if (!HasTotalPart(v) && !VorbisIsBlank(total))
          v += u'/' + VorbisRightTrimmed(total);
      }
      break;
    }
  }
}

// The shared field table written into the comments, in the Vorbis writing
// order. A number's total goes into its own comment only when the options
// ask for it; otherwise a total comment is dropped, the total staying in
// "number/total".
void FileTagDataToVorbisComments(const TFileTagData& d, TOGGTagFieldObjects& c, const TWriteTagsOptions& o)
{
  for (const TSharedItem* row : SharedItemsInWriteOrder(TItemSide::Vorbis)) {
    const QLatin1StringView name = SharedItemName(*row, row->Vorbis, o);
    const TRecordFieldRef& f = row->Field;
    if (row->Vorbis.Write == TItemWrite::WhenHeld) {
      // A rating counts as held with any text; the other names need more
      // than blanks.
      const bool held = row->Rule == TItemRule::Rating ? !Get(c, name).isEmpty() : Holds(c, name);
      if (!held)
        continue;
    }
    switch (row->Rule) {
    case TItemRule::Flag:
    case TItemRule::Present: Set(c, name, d.*f.Flag ? QStringLiteral("1") : QString()); break;
    case TItemRule::WholeNumber:
    case TItemRule::Rating: Set(c, name, d.*f.Number != 0 ? QString::number(d.*f.Number) : QString()); break;
    case TItemRule::Digits: Set(c, name, KeepDigitsOnly(f.TextOf(d))); break;
    case TItemRule::Text:
    case TItemRule::AlbumArtist:
    case TItemRule::Label:
      if (!row->VorbisTotal) {
        Set(c, name, f.TextOf(d));
      } else if (o.SaveVorbisTrackDiscTotalsToItOwnFrames) {
        Set(c, name, ExtractNumberPart(f.TextOf(d)));
        Set(c, QLatin1StringView(row->VorbisTotal), ExtractTotalPart(f.TextOf(d)));
      } else {
        Set(c, name, f.TextOf(d));
        Set(c, QLatin1StringView(row->VorbisTotal), QString());
      }
      break;
    }
  }
}
