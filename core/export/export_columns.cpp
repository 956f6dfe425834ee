/*
 * Maps the 64 export-data items and the 67 spreadsheet columns to the texts of one file record,
 * and back again for import. Items() is one static table indexed by item number. It holds a
 * caption and, for plain text fields, a member pointer into TFileTagData or its Sorting. Items
 * without a pointer fall through to switches keyed by the same index. The sheet column table is
 * built once from item numbers, so column and item numbers differ after column 45.
 */
#include "core/export/export_columns.h"

#include "core/filelist/columns.h"
#include "core/util/file_utils.h"
#include "taglib/picture/cover_art.h"

#include <QCoreApplication>

namespace {

using TTextMember = QString TFileTagData::*;
using TSortMember = QString TSorting::*;

// One table row: an untranslated caption, and at most one of Text or Sort set; both null means the
// value needs its own case.
struct TItemInfo {
  const char* Caption;
  TTextMember Text = nullptr;
  TSortMember Sort = nullptr;
};


const std::array<TItemInfo, ExportItemCount>& Items()
{
  using D = TFileTagData;
  using S = TSorting;
  // Order is the item number and must match TExportItem: index 46 is "Cover Art", 47 "Compilation"
  // and 54 "Channels"; items 15 (Rating), 35 (Podcast) and 40 (Music/Video Kind) have no pointer.
  static const std::array<TItemInfo, ExportItemCount> items{{
      {QT_TRANSLATE_NOOP("TFormExportImport", "File Name")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Artist"), &D::Artist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Title"), &D::Title},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Album"), &D::Album},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Year"), &D::Year},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Genre"), &D::Genre},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Comment"), &D::Comment},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Track #"), &D::TrackNr},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Composer"), &D::Composer},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Orig. Artist"), &D::OrigArtist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Copyright"), &D::Copyright},
      {QT_TRANSLATE_NOOP("TFormExportImport", "URL"), &D::URL},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Encoded by"), &D::EncodedBy},
      {QT_TRANSLATE_NOOP("TFormExportImport", "BPM"), &D::BPM},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Lyrics"), &D::Lyrics},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Rating")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Mood"), &D::Mood},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Disc #"), &D::DiscNr},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Album Artist"), &D::AlbumArtist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Conductor"), &D::Conductor},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Lyricist"), &D::Lyricist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Orig. Lyricist"), &D::OrigLyricist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "File Page"), &D::FilePage},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Artist Page"), &D::ArtistPage},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Source Page"), &D::SourcePage},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Radio Name"), &D::RadioName},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Radio Page"), &D::RadioPage},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Buy Page"), &D::BuyPage},
      {QT_TRANSLATE_NOOP("TFormExportImport", "ISRC #"), &D::ISRC},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Label"), &D::LabelTitle},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Catalog #"), &D::CatalogNr},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Remixed by"), &D::RemixedBy},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Grouping"), &D::Grouping},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Subtitle"), &D::Subtitle},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Release Time"), &D::ReleaseTime},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Podcast")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Podcast Category"), &D::PodcastCategory},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Podcast Description"), &D::PodcastDescription},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Podcast ID"), &D::PodcastID},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Podcast URL"), &D::PodcastURL},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Music/Video Kind")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Show Title"), &D::ShowTitle},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Episode ID"), &D::EpisodeID},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Season Number"), &D::SeasonNumber},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Episode Number"), &D::EpisodeNumber},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Initial Key"), &D::InitialKey},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Cover Art")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Compilation")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Sort Title"), nullptr, &S::Title},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Sort Artist"), nullptr, &S::Artist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Sort Album Artist"), nullptr, &S::AlbumArtist},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Sort Album"), nullptr, &S::Album},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Sort Composer"), nullptr, &S::Composer},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Sort Show"), nullptr, &S::Show},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Channels")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Time")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Bitrate")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Hz")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Size")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Encoder")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Bit Depth")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Cover Size")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Cover Format")},
      {QT_TRANSLATE_NOOP("TFormExportImport", "Cover Dimensions")},
  }};
  return items;
}

} // namespace

TExportItems AllExportItems()
{
  TExportItems all;
  // Every item ticked, used as the full set when no choice applies.
  all.fill(true);
  return all;
}

const char* ExportItemCaptionSource(int Item)
{
  // An out-of-range item gives an empty caption instead of reading past the table.
  return Item >= 0 && Item < ExportItemCount ? Items()[size_t(Item)].Caption : "";
}

QString ExportItemCaption(int Item)
{
  return QCoreApplication::translate("TFormExportImport", ExportItemCaptionSource(Item));
}

QString BoolToYesNo(bool Value) { return Value ? QStringLiteral("yes") : QStringLiteral("no"); }

bool YesNoToBool(const QString& Text)
{
  qsizetype b = 0, e = Text.size();
  // Characters up to code 32 count as blanks at both ends, so " YES\t" gives true and "yess" gives
  // false.
  while (b < e && Text[b].unicode() <= 32)
    ++b;
  while (e > b && Text[e - 1].unicode() <= 32)
    --e;
  return QStringView(Text).mid(b, e - b).compare(u"yes", Qt::CaseInsensitive) == 0;
}

namespace {
struct TKind {
  int Code;
  const char16_t* Name;
};
// Only the listed codes have names; any other code maps to "Unknown", which VideoKindFromName then
// rejects with -1.
constexpr TKind VideoKinds[] = {{0, u"Movie"},      {1, u"Normal"},       {2, u"Audiobook"},
                                {5, u"Whacked Bookmark"}, {6, u"Music Video"}, {9, u"Short Film"},
                                {10, u"TV Show"},   {11, u"Booklet"},     {14, u"Ringtone"}};
} // namespace

QString VideoKindName(int VideoKind)
{
  for (const TKind& k : VideoKinds)
    if (k.Code == VideoKind)
      return QString::fromUtf16(k.Name);
  return QStringLiteral("Unknown");
}

int VideoKindFromName(const QString& Name)
{
  for (const TKind& k : VideoKinds)
    if (Name == QStringView(k.Name))
      return k.Code;
  return -1;
}

QString ExportColumnText(int Item, const TFileTagData& Data, const QString& FullFileName)
{
  if (Item < 0 || Item >= ExportItemCount)
    return QString();
  const TItemInfo& info = Items()[size_t(Item)];
  // Member pointers serve every plain field, so the switch below only sees items whose table row
  // has neither pointer.
  if (info.Text)
    return Data.*info.Text;
  if (info.Sort)
    return Data.Sorting.*info.Sort;
  const TFileProperties& p = Data.FileProperties;
  const TCoverImageProperties& c = Data.CoverImageProperties;
  switch (Item) {
  case eiFileName: return FullFileName;
  case 15: return QString::number(Data.Rating);
  case 35: return BoolToYesNo(Data.Podcast);
  case 40: // a file without a media-kind item has no kind, not "Movie"
    // Kind 0 counts only when the file has the item: kind 0 with VideoKindExists gives "Movie",
    // kind 0 without it gives "", and 99 gives "Unknown".
    return Data.VideoKind != 0 || Data.VideoKindExists ? VideoKindName(Data.VideoKind) : QString();
  case eiCoverArt: return BoolToYesNo(c.IsExists);
  case eiCompilation: return BoolToYesNo(Data.PartOfACompilation);
  case eiChannels: return p.Channels;
  case eiTime: return SecondsToTimeStr(p.Duration);
  case eiBitrate: return QString::number(p.Bitrate);
  case eiHz: return QString::number(p.Samplerate);
  case eiSize: return QString::number(p.FileSize);
  case eiEncoder: return p.Encoder;
  case eiBitDepth: return QString::number(p.BitDepth);
  case eiCoverSize: return QString::number(c.FileSize);
  case eiCoverFormat: return CoverImageTypeName(c);
  case eiCoverDimensions: return CoverImageSizeText(c);
  default: return QString();
  }
}

bool SetExportColumnValue(int Item, TFileTagData& Data, const QString& Text)
{
  if (Item < 0 || Item >= ExportItemCount)
    return false;
  const TItemInfo& info = Items()[size_t(Item)];
  if (info.Text) {
    Data.*info.Text = Text;
    return true;
  }
  if (info.Sort) {
    Data.Sorting.*info.Sort = Text;
    return true;
  }
  switch (Item) {
  case 15: {
    bool ok = false;
    const int n = Text.toInt(&ok);
    // Text that is not an integer stores 0, so "abc" gives 0 and "4" gives 4.
    Data.Rating = ok ? n : 0;
    return true;
  }
  case 35: Data.Podcast = YesNoToBool(Text); return true;
  case 40:
    // An unknown name leaves VideoKind unchanged but still returns true; VideoKindExists is not
    // touched.
    if (const int kind = VideoKindFromName(Text); kind >= 0)
      Data.VideoKind = kind;
    return true;
  case eiCompilation: Data.PartOfACompilation = YesNoToBool(Text); return true;
  default: return false;
  }
}

const std::array<TExportSheetColumn, ExportSheetColumnCount>& ExportSheetColumns()
{
  static const std::array<TExportSheetColumn, ExportSheetColumnCount> columns = [] {
    std::array<TExportSheetColumn, ExportSheetColumnCount> c{};
    int k = 0;
    const auto add = [&](int Item, const char* Caption = nullptr) {
      c[size_t(k++)] = {Item, Caption ? Caption : ExportItemCaptionSource(Item)};
    };
    // Items 0–45 become columns 0–45 and the sort items 48–53 become columns 46–51. Compilation
    // and Cover Art follow as 52 and 53, then Channels, Time and Bitrate as 54–56, "VBR" as 57 and
    // Hz as 58. Size to Cover Dimensions fill 59–64, and the two dates are 65 and 66, 67 in all.
    for (int i = 0; i <= 45; ++i)
      add(i);
    for (int i = 48; i <= 53; ++i)
      add(i);
    add(eiCompilation);
    add(eiCoverArt);
    add(eiChannels);
    add(eiTime);
    add(eiBitrate);
    add(-1, QT_TRANSLATE_NOOP("TFormExportImport", "VBR"));
    add(eiHz);
    for (int i = eiSize; i <= eiCoverDimensions; ++i)
      add(i);
    add(-1, QT_TRANSLATE_NOOP("TFormExportImport", "Date Created"));
    add(-1, QT_TRANSLATE_NOOP("TFormExportImport", "Date Modified"));
    return c;
  }();
  return columns;
}

QString ExportSheetColumnCaption(int Column)
{
  if (Column < 0 || Column >= ExportSheetColumnCount)
    return QString();
  return QCoreApplication::translate("TFormExportImport", ExportSheetColumns()[size_t(Column)].Caption);
}

QString ExportSheetColumnText(int Column, const TExportRow& Row)
{
  if (Column < 0 || Column >= ExportSheetColumnCount)
    return QString();
  const TExportSheetColumn& c = ExportSheetColumns()[size_t(Column)];
  if (c.Item >= 0)
    return ExportColumnText(c.Item, Row.FileTagData, Row.FullFileName);
  switch (Column) {
  // These cases are column numbers, not items, and must follow the add order above.
  case 57: return BoolToYesNo(Row.FileTagData.FileProperties.IsVBR);
  case 65: return FileListDateTimeStr(Row.FileCreationTime);
  case 66: return FileListDateTimeStr(Row.FileLastWriteTime);
  default: return QString();
  }
}

// With no "/" lastIndexOf gives -1, so the whole path is returned.
QString PathFileNamePart(const QString& Path) { return Path.mid(Path.lastIndexOf(u'/') + 1); }

QString PathFolderPart(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(u'/');
  if (slash < 0)
    return QString();
  // "/a.mp3" gives "/" and "a.mp3" gives "".
  return slash == 0 ? QStringLiteral("/") : Path.left(slash);
}
