#include "core/export/export_columns.h"

#include "core/util/file_utils.h"
#include "taglib/picture/cover_art.h"

#include <QCoreApplication>

namespace {

using TTextMember = QString TFileTagData::*;
using TSortMember = QString TSorting::*;

struct TItemInfo {
  const char* Caption;
  TTextMember Text = nullptr;
  TSortMember Sort = nullptr;
};

#define CAP(x) QT_TRANSLATE_NOOP("TFormExportImport", x)

const std::array<TItemInfo, ExportItemCount>& Items()
{
  using D = TFileTagData;
  using S = TSorting;
  static const std::array<TItemInfo, ExportItemCount> items{{
      {CAP("File Name")},
      {CAP("Artist"), &D::Artist},
      {CAP("Title"), &D::Title},
      {CAP("Album"), &D::Album},
      {CAP("Year"), &D::Year},
      {CAP("Genre"), &D::Genre},
      {CAP("Comment"), &D::Comment},
      {CAP("Track #"), &D::TrackNr},
      {CAP("Composer"), &D::Composer},
      {CAP("Orig. Artist"), &D::OrigArtist},
      {CAP("Copyright"), &D::Copyright},
      {CAP("URL"), &D::URL},
      {CAP("Encoded by"), &D::EncodedBy},
      {CAP("BPM"), &D::BPM},
      {CAP("Lyrics"), &D::Lyrics},
      {CAP("Rating")},
      {CAP("Mood"), &D::Mood},
      {CAP("Disc #"), &D::DiscNr},
      {CAP("Album Artist"), &D::AlbumArtist},
      {CAP("Conductor"), &D::Conductor},
      {CAP("Lyricist"), &D::Lyricist},
      {CAP("Orig. Lyricist"), &D::OrigLyricist},
      {CAP("File Page"), &D::FilePage},
      {CAP("Artist Page"), &D::ArtistPage},
      {CAP("Source Page"), &D::SourcePage},
      {CAP("Radio Name"), &D::RadioName},
      {CAP("Radio Page"), &D::RadioPage},
      {CAP("Buy Page"), &D::BuyPage},
      {CAP("ISRC #"), &D::ISRC},
      {CAP("Label"), &D::LabelTitle},
      {CAP("Catalog #"), &D::CatalogNr},
      {CAP("Remixed by"), &D::RemixedBy},
      {CAP("Grouping"), &D::Grouping},
      {CAP("Subtitle"), &D::Subtitle},
      {CAP("Release Time"), &D::ReleaseTime},
      {CAP("Podcast")},
      {CAP("Podcast Category"), &D::PodcastCategory},
      {CAP("Podcast Description"), &D::PodcastDescription},
      {CAP("Podcast ID"), &D::PodcastID},
      {CAP("Podcast URL"), &D::PodcastURL},
      {CAP("Music/Video Kind")},
      {CAP("Show Title"), &D::ShowTitle},
      {CAP("Episode ID"), &D::EpisodeID},
      {CAP("Season Number"), &D::SeasonNumber},
      {CAP("Episode Number"), &D::EpisodeNumber},
      {CAP("Initial Key"), &D::InitialKey},
      {CAP("Cover Art")},
      {CAP("Compilation")},
      {CAP("Sort Title"), nullptr, &S::Title},
      {CAP("Sort Artist"), nullptr, &S::Artist},
      {CAP("Sort Album Artist"), nullptr, &S::AlbumArtist},
      {CAP("Sort Album"), nullptr, &S::Album},
      {CAP("Sort Composer"), nullptr, &S::Composer},
      {CAP("Sort Show"), nullptr, &S::Show},
      {CAP("Channels")},
      {CAP("Time")},
      {CAP("Bitrate")},
      {CAP("Hz")},
      {CAP("Size")},
      {CAP("Encoder")},
      {CAP("Bit Depth")},
      {CAP("Cover Size")},
      {CAP("Cover Format")},
      {CAP("Cover Dimensions")},
  }};
  return items;
}

} // namespace

TExportItems AllExportItems()
{
  TExportItems all;
  all.fill(true);
  return all;
}

std::vector<TExportRow> CollectExportRows(const TMusicFilesModel& Model)
{
  std::vector<TExportRow> rows;
  for (const TFileListNode* n = Model.GetFirstSelected(); n; n = Model.GetNextSelected(n)) {
    if (!n->IsFile())
      continue;
    rows.push_back(
        {n->Data.FullFileName, n->Data.FileTagData, n->Data.FileCreationTime(), n->Data.FileLastWriteTime()});
  }
  return rows;
}

const char* ExportItemCaptionSource(int Item)
{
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
  case 40: return VideoKindName(Data.VideoKind);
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
    Data.Rating = ok ? n : 0;
    return true;
  }
  case 35: Data.Podcast = YesNoToBool(Text); return true;
  case 40:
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
    for (int i = 0; i <= 45; ++i)
      add(i);
    for (int i = 48; i <= 53; ++i)
      add(i);
    add(eiCompilation);
    add(eiCoverArt);
    add(eiChannels);
    add(eiTime);
    add(eiBitrate);
    add(-1, CAP("VBR"));
    add(eiHz);
    for (int i = eiSize; i <= eiCoverDimensions; ++i)
      add(i);
    add(-1, CAP("Date Created"));
    add(-1, CAP("Date Modified"));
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
  case 57: return BoolToYesNo(Row.FileTagData.FileProperties.IsVBR);
  case 65: return FileListDateTimeStr(Row.FileCreationTime);
  case 66: return FileListDateTimeStr(Row.FileLastWriteTime);
  default: return QString();
  }
}

QString PathFileNamePart(const QString& Path) { return Path.mid(Path.lastIndexOf(u'/') + 1); }

QString PathFolderPart(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(u'/');
  if (slash < 0)
    return QString();
  return slash == 0 ? QStringLiteral("/") : Path.left(slash);
}
