/*
 * Holds the fixed table of the file list's columns and derives from a row record, by column index,
 * the text a cell shows, the value the filter tests and the key the row sorts by. Plain tag
 * columns are reached through member pointers and computed columns through switches, so every
 * switch, the table and TFileListColumn share one numbering. Text keys compare in natural order:
 * the locale collation first, then a character tie-break, so texts the collation finds equal still
 * order the same way every time. File dates are asked from statx on first access and kept on the
 * row. The header layout goes to and from Base64 through a versioned QDataStream, and a stored
 * layout is checked and cut to this column count before use.
 */
#include "core/filelist/columns.h"

#include "core/util/file_utils.h"

#include "taglib/picture/cover_art.h"
#include "taglib/music_file.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QTimeZone>

#include <array>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace {

// Horizontal alignment flags as plain ints, to keep the table rows short.
constexpr int L = Qt::AlignLeft;
constexpr int R = Qt::AlignRight;
constexpr int C = Qt::AlignHCenter;

// Indexed by column: inserting or moving a row shifts the numbers of every switch below and of
// TFileListColumn. Each row gives the untranslated caption, the default width, the alignment, the
// default visibility and whether the width is fixed.
const std::array<TFileListColumnInfo, FileListColumnCount> ColumnTable = {{
    {QT_TRANSLATE_NOOP("TMusicFilesList", "File Name"), 150, L, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Artist"), 150, L, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Album"), 150, L, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Title"), 150, L, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Year"), 50, R, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Genre"), 70, L, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Comment"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Track #"), 50, R, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Composer"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Orig. Artist"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Bitrate"), 70, R, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Time"), 50, R, true, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Hz"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "BPM"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Cover Art"), 30, C, true, true},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Copyright"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "URL"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Encoded by"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Lyrics"), 30, C, false, true},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Size"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Rating"), 68, L, true, true},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Encoder"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Mood"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Disc #"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Album Artist"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Conductor"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "ISRC #"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Catalog #"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Label"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Subfolder"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Compilation"), 50, C, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Remixed by"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Grouping"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Subtitle"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Release Time"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Lyricist"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "File Ext."), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Initial Key"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Sort Title"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Sort Artist"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Sort Album Artist"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Sort Album"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Sort Composer"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Sort Show"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Date Modified"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Date Created"), 150, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Bit Depth"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Cover Size"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Cover Dimensions"), 50, R, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Cover Format"), 50, L, false, false},
    {QT_TRANSLATE_NOOP("TMusicFilesList", "Tag Version"), 50, L, false, false},
}};

// The plain text fields of the record by column; nullptr where the column
// shows something else.
QString TFileTagData::*TextMember(int Column)
{
  // Unlisted columns are either sort-name columns or computed in FileListColumnText; a column
  // listed here never reaches that function's switch.
  switch (Column) {
  case 1: return &TFileTagData::Artist;
  case 2: return &TFileTagData::Album;
  case 3: return &TFileTagData::Title;
  case 4: return &TFileTagData::Year;
  case 5: return &TFileTagData::Genre;
  case 6: return &TFileTagData::Comment;
  case 7: return &TFileTagData::TrackNr;
  case 8: return &TFileTagData::Composer;
  case 9: return &TFileTagData::OrigArtist;
  case 13: return &TFileTagData::BPM;
  case 15: return &TFileTagData::Copyright;
  case 16: return &TFileTagData::URL;
  case 17: return &TFileTagData::EncodedBy;
  case 18: return &TFileTagData::Lyrics;
  case 22: return &TFileTagData::Mood;
  case 23: return &TFileTagData::DiscNr;
  case 24: return &TFileTagData::AlbumArtist;
  case 25: return &TFileTagData::Conductor;
  case 26: return &TFileTagData::ISRC;
  case 27: return &TFileTagData::CatalogNr;
  case 28: return &TFileTagData::LabelTitle;
  case 31: return &TFileTagData::RemixedBy;
  case 32: return &TFileTagData::Grouping;
  case 33: return &TFileTagData::Subtitle;
  case 34: return &TFileTagData::ReleaseTime;
  case 35: return &TFileTagData::Lyricist;
  case 37: return &TFileTagData::InitialKey;
  default: return nullptr;
  }
}

// Columns 38 to 43 read the record's sort-name fields, not its main fields.
QString TSorting::*SortingMember(int Column)
{
  switch (Column) {
  case 38: return &TSorting::Title;
  case 39: return &TSorting::Artist;
  case 40: return &TSorting::AlbumArtist;
  case 41: return &TSorting::Album;
  case 42: return &TSorting::Composer;
  case 43: return &TSorting::Show;
  default: return nullptr;
  }
}

// Keeps the dot and only the last suffix: "a.b.mp3" gives ".mp3", and a name without a dot gives
// an empty text.
QString ExtensionOf(const QString& FileName)
{
  const qsizetype dot = FileName.lastIndexOf(u'.');
  return dot < 0 ? QString() : FileName.mid(dot);
}

// Zero means no rate and shows nothing. The three rates listed show their DSD names, and any other
// rate shows its plain number, e.g. 44100 as "44100".
QString SampleRateText(qint32 Rate)
{
  switch (Rate) {
  case 0: return {};
  case 2822400: return QStringLiteral("DSD64");
  case 5644800: return QStringLiteral("DSD128");
  case 11289600: return QStringLiteral("DSD256");
  default: return QString::number(Rate);
  }
}

// ASCII letters are lowered directly; only characters above 127 go through full case folding.
QChar FoldChar(QChar c)
{
  const char16_t u = c.unicode();
  if (u < 128)
    return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : c;
  return c.toCaseFolded();
}

// Only ASCII 0 to 9, so digits of other scripts compare as ordinary characters in the natural
// order.
bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// FromBase64 refuses a stream that starts with another magic value or carries another
// LayoutVersion.
constexpr quint32 LayoutMagic = 0x4C59484C; // "LYHL"
constexpr qint32 LayoutVersion = 1;

} // namespace

qint64 FileTimeMSecs(const struct statx_timestamp& T)
{
  constexpr qint64 kMax = std::numeric_limits<qint64>::max(), kMin = std::numeric_limits<qint64>::min();
  // The nanoseconds are cut, not rounded, so 999999999 ns adds 999 ms.
  const qint64 ms = qint64(T.tv_nsec / 1000000);
  // The bound is checked on the seconds before multiplying, so the product cannot overflow;
  // 1700000000 s with 500000000 ns gives 1700000000500.
  if (T.tv_sec > (kMax - ms) / 1000)
    return kMax;
  // Only the far past needs this bound: ms is never negative, so it cannot push the sum lower.
  if (T.tv_sec < kMin / 1000)
    return kMin;
  return qint64(T.tv_sec) * 1000 + ms;
}

bool AskFileTimes(const QString& FileName, qint64& Created, qint64& Written)
{
  struct statx sx {};
  // Without AT_SYMLINK_NOFOLLOW a link is followed to its target; only the two times are
  // requested.
  if (statx(AT_FDCWD, QFile::encodeName(FileName).constData(), AT_STATX_SYNC_AS_STAT, STATX_MTIME | STATX_BTIME,
            &sx) != 0)
    return false;
  Written = FileTimeMSecs(sx.stx_mtime);
  // The birth time falls back to none where the file system does not keep it.
  Created = (sx.stx_mask & STATX_BTIME) ? FileTimeMSecs(sx.stx_btime) : 0;
  return true;
}

void TTreeData::TakeFileTimes() const
{
  // Cleared first so a failed query is not repeated on every later access; the zeros stay until
  // SetFileTimes or SetFileTimesPending.
  FFileTimesPending = false;
  // A file gone since the load shows no dates.
  if (!AskFileTimes(FullFileName, FFileCreationTime, FFileLastWriteTime))
    FFileCreationTime = FFileLastWriteTime = 0;
}

qint64 TTreeData::FileCreationTime() const
{
  // Const, yet it fills the mutable fields on the first call; both getters share one query, so
  // asking one caches the other too.
  if (FFileTimesPending)
    TakeFileTimes();
  return FFileCreationTime;
}

qint64 TTreeData::FileLastWriteTime() const
{
  if (FFileTimesPending)
    TakeFileTimes();
  return FFileLastWriteTime;
}

// Also cancels a pending query, so the times set here are not replaced by a later access.
void TTreeData::SetFileTimes(qint64 Created, qint64 Written)
{
  FFileTimesPending = false;
  FFileCreationTime = Created;
  FFileLastWriteTime = Written;
}

void TTreeData::RenamedTo(const QString& NewPath)
{
  TFileReadStamp& stamp = FileTagData.FileProperties.ReadStamp;
  // The stamp moves only when it was taken through this row's current path; an unset stamp or one
  // from another path is left as it is.
  if (stamp.IsSet() && stamp.FileName == FullFileName)
    stamp.FileName = NewPath;
  FullFileName = NewPath;
}

QString WorkModeExtensions(TPrevWorkMode Mode, const TWriteTagsOptions& Options)
{
  QString list;
  switch (Mode) {
  case pwmMp3V2: list = MpegExtensions(Options); break;
  case pwmWMA: list = AsfExtensions(); break;
  case pwmOGG: list = OggFamilyExtensions(); break;
  case pwmM4A: list = Mp4Extensions(); break;
  case pwmALL: list = SupportedExtensions(Options); break;
  case pwmAPE: list = ApeTaggedExtensions(); break;
  case pwmNone: return {};
  }
  // The "." goes after the list of every mode; pwmNone has already returned an empty text instead.
  return list + u'.';
}

const TFileListColumnInfo& FileListColumnInfo(int Column)
{
  // An out-of-range column gets this hidden, left-aligned, 150-wide entry with an empty caption
  // instead of reading past the table.
  static const TFileListColumnInfo none{"", 150, L, false, false};
  if (Column < 0 || Column >= FileListColumnCount)
    return none;
  return ColumnTable[size_t(Column)];
}

QString FileListColumnCaption(int Column)
{
  if (Column < 0 || Column >= FileListColumnCount)
    return {};
  // Translated at call time in the context the table was marked with, so a language change shows
  // at the next call.
  return QCoreApplication::translate("TMusicFilesList", ColumnTable[size_t(Column)].Caption);
}

bool HasId3v1Extension(const QString& FileName)
{
  // A ".MPG" row is listed only while the options give MPEG video ID3 tags.
  TWriteTagsOptions listed;
  // Options made here, not the user's, so the answer for such a row does not depend on the current
  // MPEG setting.
  listed.AddID3v2ToMpg = true;
  return FileExtensionInList(FileName, MpegExtensions(listed)) || FileExtensionInList(FileName, ApeTaggedExtensions());
}

QString FileListColumnText(const TTreeData& Data, int Column, const TFileListTextOptions& Options)
{
  const TFileTagData& t = Data.FileTagData;
  const TFileProperties& p = t.FileProperties;
  // Plain tag columns are resolved through the member pointer before the switch is reached.
  if (auto m = TextMember(Column)) {
    // A Comment or Lyrics column drawn as a picture gets a single space as its text, not the tag
    // value.
    if ((Column == 6 && Options.CommentColumnAsImage) || (Column == 18 && Options.LyricsColumnAsImage))
      return QStringLiteral(" ");
    return t.*m;
  }
  if (auto m = SortingMember(Column))
    return t.Sorting.*m;
  switch (Column) {
  case 0:
    // Only a file row loses its extension, cut at the last dot: "a.b.mp3" shows "a.b". A folder
    // name with a dot stays whole.
    if (Data.IsFile && Options.HideFilesExtension) {
      const qsizetype dot = Data.FileName.lastIndexOf(u'.');
      return dot < 0 ? Data.FileName : Data.FileName.left(dot);
    }
    return Data.FileName;
  case 10:
    // A folder row shows its bitrate after a "~", e.g. "~192"; a file row shows "VBR192" when
    // variable, otherwise "192".
    if (!Data.IsFile)
      return u'~' + QString::number(p.Bitrate);
    return p.IsVBR ? QStringLiteral("VBR%1").arg(p.Bitrate) : QString::number(p.Bitrate);
  case 11: return SecondsToTimeStr(p.Duration);
  case 12: return SampleRateText(p.Samplerate);
  case 14:
  case 20:
  // Cover art, rating and compilation cells carry only a space as text.
  case 30: return QStringLiteral(" ");
  case 19: return FormatByteSize(p.FileSize);
  case 21: return p.Encoder;
  case 29: return Data.FileSubFolder;
  case 36: return Data.IsFile ? ExtensionOf(Data.FileName) : QString();
  case 44: return FileListDateTimeStr(Data.FileLastWriteTime());
  case 45: return FileListDateTimeStr(Data.FileCreationTime());
  case 46: return p.BitDepth > 0 ? QString::number(p.BitDepth) : QString();
  case 47:
    return t.CoverImageProperties.FileSize ? FormatByteSize(t.CoverImageProperties.FileSize) : QString();
  case 48: return CoverImageSizeText(t.CoverImageProperties);
  case 49: return CoverImageTypeName(t.CoverImageProperties);
  case 50:
    // ID3v1 is added only when the row has that tag and its extension can carry one: "ID3v2.3"
    // becomes "ID3v2.3/ID3v1", and an empty version gives plain "ID3v1".
    if (Data.Id3v1Tag.TagExist && HasId3v1Extension(Data.FileName))
      return p.TagVersion.isEmpty() ? QStringLiteral("ID3v1") : p.TagVersion + QStringLiteral("/ID3v1");
    return p.TagVersion;
  default: return {};
  }
}

QString FileListFilterValue(const TTreeData& Data, int Column)
{
  const TFileTagData& t = Data.FileTagData;
  if (auto m = TextMember(Column))
    return t.*m; // Comment and Lyrics by their texts even when shown as pictures
  if (auto m = SortingMember(Column))
    return t.Sorting.*m;
  switch (Column) {
  case 0: return Data.FileName;
  // The raw number, so a filter on "2822400" finds a row that shows "DSD64", and a missing rate is
  // tested as "0", not as empty.
  case 12: return QString::number(t.FileProperties.Samplerate);
  // Width and height as "640 x 480", or empty when either is zero.
  case 48: {
    const auto& c = t.CoverImageProperties;
    return c.Width != 0 && c.Heigth != 0 ? QStringLiteral("%1 x %2").arg(c.Width).arg(c.Heigth) : QString();
  }
  // Every other column is filtered on the text it shows.
  default: return FileListColumnText(Data, Column, TFileListTextOptions{false, false, false});
  }
}

QString FileListDateTimeStr(qint64 MSecsSinceEpoch)
{
  // 0 is a time the file system did not give.
  return FileTimeToLocalDateTimeStr(MSecsSinceEpoch != 0 ? QDateTime::fromMSecsSinceEpoch(MSecsSinceEpoch)
                                                         : QDateTime());
}

namespace {

// Runs of ASCII digits by their value, every other character by its code
// without regard to case: the order of texts the collation finds equal.
int CharacterNaturalCompare(QStringView A, QStringView B)
{
  qsizetype i = 0, j = 0;
  const qsizetype na = A.size(), nb = B.size();
  // Set by the first pair of digit runs that differ only in leading zeros; the run with more zeros
  // sorts first, so "x09" comes before "x9".
  int zerosTie = 0; // decides only when everything else is equal
  while (i < na && j < nb) {
    // The same character, not a digit: the usual case in names that share
    // a beginning, passed over without folding (a sort makes this call
    // n log n times).
    if (A[i] == B[j] && !IsDigit(A[i])) {
      ++i;
      ++j;
      continue;
    }
    // Two digit runs: leading zeros are skipped, then the longer run is the larger number, e.g.
    // "a2" before "a10" (one digit against two). Runs of equal length compare digit by digit.
    if (IsDigit(A[i]) && IsDigit(B[j])) {
      qsizetype si = i, sj = j;
      while (si < na && A[si] == u'0')
        ++si;
      while (sj < nb && B[sj] == u'0')
        ++sj;
      qsizetype ei = si, ej = sj;
      while (ei < na && IsDigit(A[ei]))
        ++ei;
      while (ej < nb && IsDigit(B[ej]))
        ++ej;
      const qsizetype la = ei - si, lb = ej - sj;
      if (la != lb)
        return la < lb ? -1 : 1;
      for (qsizetype k = 0; k < la; ++k)
        if (A[si + k] != B[sj + k])
          return A[si + k].unicode() < B[sj + k].unicode() ? -1 : 1;
      if (zerosTie == 0 && (si - i) != (sj - j))
        zerosTie = (si - i) > (sj - j) ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    // A digit against a non-digit, or two different characters, compare by their folded codes, so
    // "a" against "A" moves on.
    const QChar a = FoldChar(A[i]), b = FoldChar(B[j]);
    if (a != b)
      return a.unicode() < b.unicode() ? -1 : 1;
    ++i;
    ++j;
  }
  // Every compared part is equal, so the text with characters left over is larger: "ab" follows
  // "a".
  if (i < na)
    return 1;
  if (j < nb)
    return -1;
  // Only now do leading zeros decide, so texts that are otherwise equal still get a fixed order.
  return zerosTie;
}

} // namespace

const QCollator& NaturalCollator()
{
  struct TCache {
    QLocale Locale;
    QCollator Collator;
  };
  // One collator per thread, rebuilt only when the default locale is no longer the one it was made
  // for. A returned reference lasts until a locale change on this thread rebuilds the cache.
  thread_local std::optional<TCache> cache;
  const QLocale locale;
  if (!cache || cache->Locale != locale) {
    // The C locale has no collation of its own (Qt then compares codes and
    // not numbers): the root order, which English uses, stands in.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    // Numeric mode compares digit runs by value and the case setting ignores letter case, the same
    // rules as the character tie-break.
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    cache.emplace(TCache{locale, collator});
  }
  return cache->Collator;
}

int NaturalCompare(QStringView A, QStringView B)
{
  // The character compare decides only when the collation finds the texts equal.
  const int c = NaturalCollator().compare(A, B);
  return c != 0 ? c : CharacterNaturalCompare(A, B);
}

bool WildcardMatch(QStringView Text, QStringView Mask)
{
  // Greedy match with one back-track point for the last "*": linear for the
  // masks people type, never exponential.
  qsizetype t = 0, m = 0, starM = -1, starT = 0;
  // Example, "abc" against "a*c": "a" matches; "*" records m=1, t=1; "c" fails on "b", so the star
  // takes "b" (t=2) and "c" matches "c", which uses up the mask.
  while (t < Text.size()) {
    if (m < Mask.size() && Mask[m] == u'*') {
      starM = m++;
      starT = t;
    } else if (m < Mask.size() && (Mask[m] == u'?' || FoldChar(Mask[m]) == FoldChar(Text[t]))) {
      ++m;
      ++t;
    } else if (starM >= 0) {
      m = starM + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  // The text is used up, so only trailing stars may remain: "ab*" matches "ab", but "ab?" does
  // not.
  while (m < Mask.size() && Mask[m] == u'*')
    ++m;
  return m == Mask.size();
}

bool MatchesMaskList(QStringView Text, const QString& Masks)
{
  // Each ";"-separated part is trimmed and tried alone; empty parts such as those in "*.mp3;;" are
  // skipped, so a list of separators only matches nothing.
  for (QStringView mask : QStringView(Masks).split(u';')) {
    mask = mask.trimmed();
    if (!mask.isEmpty() && WildcardMatch(Text, mask))
      return true;
  }
  return false;
}

QString NumberFormKey(const QString& Text)
{
  const QString t = Text.trimmed();
  // Any character other than an ASCII digit or "." makes the trimmed text its own key; only pure
  // numbers are padded.
  for (QChar c : t)
    if (!IsDigit(c) && c != u'.')
      return t;
  const qsizetype dot = t.indexOf(u'.');
  QString whole = dot < 0 ? t : t.left(dot);
  QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
  // Both parts are padded to at least seven digits, with zeros before the whole part and after the
  // fraction, so such numbers compare as plain text: "9.5" gives "0000009.5000000", below
  // "0000120.0000000". Longer parts are not cut.
  while (whole.size() <= 6)
    whole.prepend(u'0');
  while (fraction.size() <= 6)
    fraction.append(u'0');
  return whole + u'.' + fraction;
}

QString PaddedNumberKey(const QString& Text)
{
  const qsizetype slash = Text.indexOf(u'/');
  QString t = slash < 0 ? Text : Text.left(slash);
  // Only one- and two-character parts are padded: "3/12" gives "003", "12" gives "012"; longer or
  // empty parts stay as they are.
  if (t.size() == 1)
    t.prepend(QStringLiteral("00"));
  else if (t.size() == 2)
    t.prepend(u'0');
  return t;
}

TSortKey FileListSortKey(const TTreeData& Data, int Column)
{
  const TFileTagData& t = Data.FileTagData;
  const TFileProperties& p = t.FileProperties;
  // Numeric keys carry no text; their comparison never reaches the natural order when both sides
  // are numeric.
  auto num = [](qint64 v) { return TSortKey{true, v, {}}; };
  switch (Column) {
  // Track and disc numbers sort as padded text, so "3/12" and "03" both sort as "003".
  case 7: return {false, 0, PaddedNumberKey(t.TrackNr)};
  case 23: return {false, 0, PaddedNumberKey(t.DiscNr)};
  case 10: return num(p.Bitrate);
  case 11: return num(p.Duration);
  case 12: return num(p.Samplerate);
  case 13: return {false, 0, NumberFormKey(t.BPM)};
  case 14: return num(t.CoverImageProperties.IsExists ? 1 : 0);
  case 18: return num(t.Lyrics.trimmed().isEmpty() ? 0 : 1);
  case 19: return num(p.FileSize);
  case 20: return num(t.Rating);
  case 30: return num(t.PartOfACompilation ? 1 : 0);
  case 44: return num(Data.FileLastWriteTime());
  case 45: return num(Data.FileCreationTime());
  case 46: return num(p.BitDepth);
  case 47: return num(t.CoverImageProperties.FileSize);
  // Cover dimensions sort by pixel area, widened to 64 bits before multiplying: 640 x 480 sorts as
  // 307200.
  case 48: return num(qint64(t.CoverImageProperties.Width) * qint64(t.CoverImageProperties.Heigth));
  default:
    // An out-of-range column gives an empty, non-numeric key.
    if (Column < 0 || Column >= FileListColumnCount)
      return {};
    // Sort by the text as shown, but the hidden-extension and picture forms
    // are display choices, not keys.
    return {false, 0, FileListColumnText(Data, Column, TFileListTextOptions{false, false, false})};
  }
}

int CompareSortKeys(const TSortKey& A, const TSortKey& B)
{
  // Numbers decide only when both keys are numeric; otherwise the texts decide, and a numeric key
  // then counts as its empty text.
  if (A.Numeric && B.Numeric)
    return A.Number < B.Number ? -1 : A.Number > B.Number ? 1 : 0;
  return NaturalCompare(A.Text, B.Text);
}

TPreparedSortKey PrepareSortKey(TSortKey Key, const QCollator& Collator)
{
  // Keys compared with each other must be made by one collator; made with NaturalCollator, they
  // sort the same way as NaturalCompare.
  TPreparedSortKey prepared{std::move(Key), std::nullopt};
  // A numeric key gets no collation key, which later sends its comparisons to the plain
  // CompareSortKeys.
  if (!prepared.Key.Numeric)
    prepared.Collated = Collator.sortKey(prepared.Key.Text);
  return prepared;
}

int CompareSortKeys(const TPreparedSortKey& A, const TPreparedSortKey& B)
{
  // When either side has no collation key, the unprepared comparison decides.
  if (!A.Collated || !B.Collated)
    return CompareSortKeys(A.Key, B.Key);
  const int c = A.Collated->compare(*B.Collated);
  // The same tie-break as NaturalCompare, applied to the original texts.
  return c != 0 ? c : CharacterNaturalCompare(A.Key.Text, B.Key.Text);
}

QString THeaderLayout::ToBase64() const
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // A fixed stream version keeps the byte form the same whatever Qt version writes or reads it.
  out.setVersion(QDataStream::Qt_6_0);
  out << LayoutMagic << LayoutVersion << qint32(Columns.size());
  for (const TColumnLayout& c : Columns)
    out << qint32(c.Position) << qint32(c.Width) << c.Visible << qint32(c.Alignment);
  out << qint32(SortColumn) << SortDescending;
  // Base64 output is ASCII, so the Latin-1 conversion loses nothing.
  return QString::fromLatin1(bytes.toBase64());
}

std::optional<THeaderLayout> THeaderLayout::FromBase64(const QString& Text)
{
  // Any invalid Base64 character rejects the whole text instead of being skipped.
  const auto decoded = QByteArray::fromBase64Encoding(Text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return std::nullopt;
  const QByteArray bytes = *decoded;
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 version = 0, count = 0;
  in >> magic >> version >> count;
  // Every column takes 13 bytes; a count the bytes cannot hold is no layout.
  if (in.status() != QDataStream::Ok || magic != LayoutMagic || version != LayoutVersion || count < 0 ||
      qint64(count) * 13 > bytes.size())
    return std::nullopt;
  THeaderLayout layout;
  // The reserve is bounded because the count was checked against the byte length above.
  layout.Columns.reserve(count);
  // Tracks positions already taken: count distinct positions in 0..count-1 make a full permutation
  // of visual indices.
  QList<bool> seen(count, false);
  for (qint32 i = 0; i < count; ++i) {
    qint32 pos = 0, width = 0, align = 0;
    bool visible = false;
    in >> pos >> width >> visible >> align;
    // A repeated position, or a width below 0 or above 100000, rejects the whole layout, not just
    // that column.
    if (in.status() != QDataStream::Ok || pos < 0 || pos >= count || seen[pos] || width < 0 || width > 100000)
      return std::nullopt;
    seen[pos] = true;
    layout.Columns.append({pos, width, visible, align});
  }
  qint32 sortColumn = -1;
  bool descending = false;
  in >> sortColumn >> descending;
  // The sort column must be -1 (none) or one of the stored columns.
  if (in.status() != QDataStream::Ok || sortColumn < -1 || sortColumn >= count)
    return std::nullopt;
  layout.SortColumn = sortColumn;
  layout.SortDescending = descending;
  return layout;
}

THeaderLayout DefaultHeaderLayout()
{
  THeaderLayout layout;
  for (int i = 0; i < FileListColumnCount; ++i) {
    const TFileListColumnInfo& info = ColumnTable[size_t(i)];
    int width = info.Width;
    // The Initial Key column and the last five columns start 150 wide instead of at their table
    // width.
    if (i == 37 || (i >= 46 && i <= 50))
      width = 150;
    // Each column's visual position starts equal to its index.
    layout.Columns.append({i, width, info.ShownByDefault, info.Alignment});
  }
  // With no stored layout, rows sort by file name, ascending.
  layout.SortColumn = 0;
  layout.SortDescending = false;
  return layout;
}

std::optional<THeaderLayout> StoredHeaderLayout(const QString& StoredText)
{
  const QString text = StoredText.trimmed();
  if (text.isEmpty())
    return std::nullopt;
  auto layout = THeaderLayout::FromBase64(text);
  if (!layout || layout->Columns.size() < FileListColumnCount)
    return std::nullopt;
  if (layout->Columns.size() > FileListColumnCount) {
    // A later edition with more columns: keep ours, in their stored order.
    QList<TColumnLayout> cols = layout->Columns.mid(0, FileListColumnCount);
    QList<int> order(FileListColumnCount);
    for (int i = 0; i < FileListColumnCount; ++i)
      order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return cols[a].Position < cols[b].Position; });
    for (int v = 0; v < FileListColumnCount; ++v)
      cols[order[v]].Position = v;
    layout->Columns = cols;
    // A sort column among the dropped ones falls back to the file name column.
    if (layout->SortColumn >= FileListColumnCount)
      layout->SortColumn = 0;
  }
  return layout;
}
