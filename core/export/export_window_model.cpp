/*
 * Keeps what the export window needs without its widgets: the format table, the saved window
 * settings, default file names and the favourite folder, plus a copy of the selected rows. Load
 * and Save use the same keys and section, so the two must change together. Folder names are built
 * with "/" only. CollectExportRows copies each selected file row so the writers do not depend on
 * the list later.
 */
#include "core/export/export_window_model.h"

#include "core/settings/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The captions and filters are shown translated as the export window's texts.
const TExportFormatInfo Formats[ExportFormatCount] = {
    {"XLS", ".xls", false, "xls", QT_TRANSLATE_NOOP("TFormExportImport", "Excel files (*.xls)")},
    {"XLSX", ".xlsx", false, "xlsx", QT_TRANSLATE_NOOP("TFormExportImport", "Excel files (*.xlsx)")},
    {"CSV", ".csv", true, "csv", QT_TRANSLATE_NOOP("TFormExportImport", "CSV files (*.csv)")},
    {"HTML", ".html", false, "html", QT_TRANSLATE_NOOP("TFormExportImport", "Html files (*.html)")},
    {QT_TRANSLATE_NOOP("TFormExportImport", "HTML (B&&W)"), ".html", false, "html",
     QT_TRANSLATE_NOOP("TFormExportImport", "Html files (*.html)")},
    {"XML", ".xml", true, "xml", QT_TRANSLATE_NOOP("TFormExportImport", "Xml files (*.xml)")},
    {QT_TRANSLATE_NOOP("TFormExportImport", "Tab-separated text"), ".txt", true, "txt",
     QT_TRANSLATE_NOOP("TFormExportImport", "Tab-separated text files (*.txt)")},
};

QString Key() { return QString::fromLatin1(ExportImportSection); }

} // namespace

const TExportFormatInfo* ExportFormatInfo(int Format)
{
  // Out-of-range formats give nullptr, which callers must handle.
  return Format >= 0 && Format < ExportFormatCount ? &Formats[Format] : nullptr;
}

void TExportImportSettings::Load(TOrvOtionsRW& Settings)
{
  const QString key = Key();
  // Defaults apply when a key is missing: the first page and format, no favourite folder,
  // CloseWhenDone on, and every export item unticked.
  PageControlActivePageIndex = Settings.ReadInteger(key, QStringLiteral("PageControlActivePageIndex"), 0);
  ExportSetToFavoritFolder = Settings.ReadBool(key, QStringLiteral("ExportSetToFavoritFolder"), false);
  ExportFavoritFolder = Settings.ReadString(key, QStringLiteral("ExportFavoritFolder"), QString());
  ImportToAll = Settings.ReadInteger(key, QStringLiteral("ImportToAll"), 0);
  ExportFormat = Settings.ReadInteger(key, QStringLiteral("ExportFormat"), 0);
  CloseWhenDone = Settings.ReadBool(key, QStringLiteral("CloseWhenDone"), true);
  // Keys run ExportItem0 to ExportItem63, matching the item numbers.
  for (int i = 0; i < ExportItemCount; ++i)
    ExportItem[size_t(i)] = Settings.ReadBool(key, QStringLiteral("ExportItem%1").arg(i), false);
}

void TExportImportSettings::Save(TOrvOtionsRW& Settings) const
{
  const QString key = Key();
  Settings.WriteInteger(key, QStringLiteral("PageControlActivePageIndex"), PageControlActivePageIndex);
  Settings.WriteBool(key, QStringLiteral("ExportSetToFavoritFolder"), ExportSetToFavoritFolder);
  Settings.WriteString(key, QStringLiteral("ExportFavoritFolder"), ExportFavoritFolder);
  Settings.WriteInteger(key, QStringLiteral("ImportToAll"), ImportToAll);
  Settings.WriteInteger(key, QStringLiteral("ExportFormat"), ExportFormat);
  Settings.WriteBool(key, QStringLiteral("CloseWhenDone"), CloseWhenDone);
  for (int i = 0; i < ExportItemCount; ++i)
    Settings.WriteBool(key, QStringLiteral("ExportItem%1").arg(i), ExportItem[size_t(i)]);
}

QString ChangeFileExtension(const QString& Name, const QString& Extension)
{
  const qsizetype slash = Name.lastIndexOf(u'/');
  const qsizetype dot = Name.lastIndexOf(u'.');
  // Only a dot after the last "/" counts, so "a.b/c" with ".csv" gives "a.b/c.csv" and "x.mp3"
  // gives "x.csv".
  return (dot > slash ? Name.left(dot) : Name) + Extension;
}

namespace {
// A folder with exactly one "/" at its end.
QString WithSlash(const QString& Folder)
{
  QString f = Folder;
  // Stops at size 1, so "/" stays "/" and "/m//" becomes "/m/".
  while (f.size() > 1 && f.endsWith(u'/'))
    f.chop(1);
  return f.endsWith(u'/') ? f : f + u'/';
}
} // namespace

QString DefaultExportFileName(const QString& CurrentFolder, bool FavoriteSet, const QString& FavoriteFolder,
                              bool* FavoriteApplies)
{
  // The folder's own name; a root folder has none.
  QString folder = CurrentFolder;
  while (folder.size() > 1 && folder.endsWith(u'/'))
    folder.chop(1);
  // For "/data/Music/" the name is "Music", giving "/data/Music/Music.csv"; "/" gives "/.csv".
  const QString name = folder == u"/" ? QString() : folder.mid(folder.lastIndexOf(u'/') + 1);
  // The favourite folder is used only when it is set, not empty and still an existing folder.
  const bool favorite = FavoriteSet && !FavoriteFolder.isEmpty() && QFileInfo(FavoriteFolder).isDir();
  if (FavoriteApplies)
    *FavoriteApplies = favorite;
  return WithSlash(favorite ? FavoriteFolder : CurrentFolder) + name + QStringLiteral(".csv");
}

bool FavoriteFolderMatches(const QString& FavoriteFolder, const QString& Name)
{
  // Paths on this system are told apart by case, so the comparison is exact.
  return FavoriteFolder == PathFolderPart(Name);
}

void TExportFavoriteFolder::Toggle(const QString& Name)
{
  // A second toggle clears the folder whatever Name is.
  if (Shown) {
    Shown = false;
    Set = false;
    Folder.clear();
    return;
  }
  const QString folder = PathFolderPart(Name);
  // A name without a folder part, or whose folder no longer exists, leaves the state unchanged.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  Shown = true;
  Set = true;
  Folder = folder;
}

std::vector<TExportRow> CollectExportRows(const TMusicFilesModel& Model)
{
  std::vector<TExportRow> rows;
  for (const TFileListNode* n = Model.GetFirstSelected(); n; n = Model.GetNextSelected(n)) {
    // Folder rows are skipped, so only file rows are exported.
    if (!n->IsFile())
      continue;
    rows.push_back(
        {n->Data.FullFileName, n->Data.FileTagData, n->Data.FileCreationTime(), n->Data.FileLastWriteTime()});
  }
  return rows;
}
