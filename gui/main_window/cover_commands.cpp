/*
 * Keeps the main window's two cover docks in step with the file list and runs every command that
 * reads, writes or deletes folder and tag pictures. The constructor replaces each dock's widget
 * with a cover panel, creates the actions and connects focus changes, folder loads and dock
 * visibility to ReLoadFolderCoverArt and ReLoadFileCoverArt. Both reload methods end in
 * UpdateActions, so the panel commands follow what is shown. FFolderCache stops the folder picture
 * from being decoded again, so each command that changes a folder picture clears it before
 * reloading. FImageStream is filled by ReadFocusedFilePicture right before each use.
 * TFormMain::CreateCoverCommands builds the object and adds its actions to the Tools and Help
 * menus; the window's reload methods do nothing until it has run.
 */
#include "gui/main_window/cover_commands.h"

#include "core/covers/cover_batch.h"
#include "core/covers/cover_files.h"
#include "core/covers/cover_search.h"
#include "core/filelist/file_operations.h"
#include "core/online/service_addresses.h"
#include "core/settings/settings_store.h"
#include "core/util/file_utils.h"
#include "core/util/main_helpers.h"
#include "gui/common/batch_ui.h"
#include "gui/common/message_box.h"
#include "gui/covers/cover_drop_target.h"
#include "gui/covers/cover_panels.h"
#include "gui/covers/resize_cover_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/help_commands.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/main_window/tool_commands.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {

// Settings section under which the web-search hint flag is read and written.
const QString Config = QStringLiteral("Config");

// The busy state for as long as a command runs, whatever way it ends.
class TBusyScope {
public:
  explicit TBusyScope(TFormMain* Main) : FMain(Main) { FMain->MainFormBusyYes(); }
  ~TBusyScope() { FMain->MainFormBusyNo(); }
  // Copying is deleted so that one busy state is never ended twice by two copies of the scope.
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  TFormMain* FMain;
};

} // namespace

// OpenUrl starts as a plain call to QDesktopServices::openUrl; every file or address this class
// opens goes through it, so replacing it redirects all of them at once.
TCoverCommands::TCoverCommands(TFormMain* Main)
    : QObject(Main), OpenUrl([](const QUrl& Url) { return QDesktopServices::openUrl(Url); }), FMain(Main),
      FUpdateFeedUrl(UpdateFeedUrl())
{
  setObjectName(QStringLiteral("CoverCommands"));

  // The panels take the place of the docks' empty pictures.
  FolderPanel = new TFolderCoverPanel;
  FilePanel = new TFileCoverPanel;
  // Each dock gets its panel first, and only then is the widget it held before deleted, so the
  // dock is never left pointing at a freed widget.
  for (auto [dock, panel] : {std::pair<QDockWidget*, QWidget*>{Main->DockablePanelFolderCover, FolderPanel},
                             std::pair<QDockWidget*, QWidget*>{Main->DockablePanelFileCover, FilePanel}}) {
    QWidget* old = dock->widget();
    dock->setWidget(panel);
    delete old;
  }
  // The window's own picture pointers are cleared; from here on the pictures are reached through
  // FolderPanel and FilePanel.
  Main->ImageFolderCover = nullptr;
  Main->ImageFileCover = nullptr;

  // A picture dropped on the folder panel is handed to CopyDroppedImageAsFolderCover, whose return
  // value tells the drag source whether the drop was a copy, a move or nothing.
  FolderDropTarget = new TCoverDropTarget(
      FolderPanel,
      [this](const QString& Name, int Effect) { return CopyDroppedImageAsFolderCover(Name, Effect); }, true);

  // Actions are parented to the main window rather than to this object, and each carries its
  // member's name as object name so it can be found by name.
  const auto make = [Main](const char* Name, const QString& Caption) {
    auto* a = new QAction(Caption, Main);
    a->setObjectName(QString::fromLatin1(Name));
    return a;
  };
  actAction_SetAsFolderCoverArt = make("actAction_SetAsFolderCoverArt", tr("Set This Image as a Folder Cover Art"));
  actAction_DeleteFolderCoverArt = make("actAction_DeleteFolderCoverArt", tr("Delete Folder Cover Art"));
  actAction_SetTagImageAsFolderCoverArt =
      make("actAction_SetTagImageAsFolderCoverArt", tr("Set Tag Image as a Folder Cover Art"));
  actAction_WebSearchForCoverArt = make("actAction_WebSearchForCoverArt", tr("Search for Cover Art on the Web"));
  actTools_AddFolder_jpgToFilesTag = make("actTools_AddFolder_jpgToFilesTag", tr("Add Folder Cover Art to Files Tag"));
  actTools_ExtractFolder_jpgFromMusicFiles =
      make("actTools_ExtractFolder_jpgFromMusicFiles", tr("Extract Folder Cover Art from Files Tag"));
  actTools_DeleteFolderCoverArtFromAllSelectedFolders =
      make("actTools_DeleteFolderCoverArtFromAllSelectedFolders", tr("Delete Folder Cover Art from All Selected Folders"));
  actTools_ResizeFilesCoverArt = make("actTools_ResizeFilesCoverArt", tr("Resize Files Cover Art"));
  actTools_ResizeFoldersCoverArt = make("actTools_ResizeFoldersCoverArt", tr("Resize Folders Cover Art"));
  actHelp_RSS = make("actHelp_RSS", tr("Lyrano Updates RSS Feed"));
  // The feed command stays hidden unless the address is a web address; SetUpdateFeedUrl repeats
  // the same check when the address is replaced.
  actHelp_RSS->setVisible(IsWebAddress(FUpdateFeedUrl));

  FolderPanel->addActions({actAction_SetAsFolderCoverArt, actAction_DeleteFolderCoverArt});
  FilePanel->addActions({actAction_SetTagImageAsFolderCoverArt, actAction_WebSearchForCoverArt});

  connect(actAction_SetAsFolderCoverArt, &QAction::triggered, this,
          &TCoverCommands::actAction_SetAsFolderCoverArtExecute);
  connect(actAction_DeleteFolderCoverArt, &QAction::triggered, this,
          &TCoverCommands::actAction_DeleteFolderCoverArtExecute);
  connect(actAction_SetTagImageAsFolderCoverArt, &QAction::triggered, this,
          &TCoverCommands::actAction_SetTagImageAsFolderCoverArtExecute);
  connect(actAction_WebSearchForCoverArt, &QAction::triggered, this,
          &TCoverCommands::actAction_WebSearchForCoverArtExecute);
  connect(actTools_AddFolder_jpgToFilesTag, &QAction::triggered, this,
          &TCoverCommands::actTools_AddFolder_jpgToFilesTagExecute);
  connect(actTools_ExtractFolder_jpgFromMusicFiles, &QAction::triggered, this,
          &TCoverCommands::actTools_ExtractFolder_jpgFromMusicFilesExecute);
  connect(actTools_DeleteFolderCoverArtFromAllSelectedFolders, &QAction::triggered, this,
          &TCoverCommands::actTools_DeleteFolderCoverArtFromAllSelectedFoldersExecute);
  // Both resize actions share one handler; the flag picks folder pictures (true) or the pictures
  // in the files' tags (false).
  connect(actTools_ResizeFilesCoverArt, &QAction::triggered, this, [this] { actTools_ResizeFilesCoverArtExecute(false); });
  connect(actTools_ResizeFoldersCoverArt, &QAction::triggered, this, [this] { actTools_ResizeFilesCoverArtExecute(true); });
  connect(actHelp_RSS, &QAction::triggered, this, &TCoverCommands::actHelp_RSSExecute);
  connect(FolderPanel->ImageFolderCover, &TCoverImage::DoubleClicked, this, &TCoverCommands::ImageFolderCoverDblClick);
  connect(FilePanel->ImageFileCover, &TCoverImage::DoubleClicked, this, &TCoverCommands::ImageFileCoverDblClick);
  // With the cache cleared, the next folder reload redraws the picture even when the file itself
  // is unchanged.
  connect(FolderPanel, &TFolderCoverPanel::LanguageChanged, this, [this] { FFolderCache.Clear(); });

  // The pictures follow the focused row, the listed folder and the panels' visibility.
  TMusicFilesList* list = Main->MusicFilesList;
  const auto reloadBoth = [this] {
    ReLoadFolderCoverArt();
    ReLoadFileCoverArt();
  };
  // The selection model is checked first; when there is none, focus changes alone do not reload
  // the pictures.
  if (list->selectionModel())
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, reloadBoth);
  connect(list->Model(), &TMusicFilesModel::FolderLoaded, this, reloadBoth);
  connect(list->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TCoverCommands::UpdateActions);
  // A dock that becomes visible is refreshed, because both reload methods skip hidden docks and
  // the dock may still show an old picture.
  connect(Main->DockablePanelFolderCover, &QDockWidget::visibilityChanged, this, [this](bool Visible) {
    if (Visible)
      ReLoadFolderCoverArt();
  });
  connect(Main->DockablePanelFileCover, &QDockWidget::visibilityChanged, this, [this](bool Visible) {
    if (Visible)
      ReLoadFileCoverArt();
  });
  // Sets the first enabled states before any reload has run.
  UpdateActions();
}

void TCoverCommands::SetUpdateFeedUrl(const QString& Url)
{
  FUpdateFeedUrl = Url;
  actHelp_RSS->setVisible(IsWebAddress(FUpdateFeedUrl));
}

void TCoverCommands::UpdateActions()
{
  TMusicFilesList* list = FMain->MusicFilesList;
  const QString shown = FolderPanel->FFolderJpgFileName;
  // Offered only when some other image stands in for the folder picture: the option is on, a
  // picture is shown, and its file name differs from FolderJpgName() ignoring case. A shown
  // Front.png enables it; a shown file whose name is FolderJpgName() in any letter case does not.
  const bool setAs = FMain->Options.ShowAnyImageIfNoFolderJpg && FolderPanel->ImageFolderCover->HasPicture() &&
                     QFileInfo(shown).fileName().compare(FolderJpgName(), Qt::CaseInsensitive) != 0;
  actAction_SetAsFolderCoverArt->setVisible(setAs);
  actAction_SetAsFolderCoverArt->setEnabled(setAs);
  const bool tagImage = FilePanel->ImageFileCover->HasPicture();
  actAction_SetTagImageAsFolderCoverArt->setVisible(tagImage);
  actAction_SetTagImageAsFolderCoverArt->setEnabled(tagImage);
  // Delete is offered whenever the folder panel shows a file, whether that file is the folder
  // picture or another image.
  actAction_DeleteFolderCoverArt->setVisible(!shown.isEmpty());
  actAction_DeleteFolderCoverArt->setEnabled(!shown.isEmpty());
  actAction_WebSearchForCoverArt->setEnabled(list->FocusedItemIsFile());
  // Each Tools cover command needs at least one selected file.
  const bool files = list->SelectedFilesCount() > 0;
  for (QAction* a : {actTools_AddFolder_jpgToFilesTag, actTools_ExtractFolder_jpgFromMusicFiles,
                     actTools_DeleteFolderCoverArtFromAllSelectedFolders, actTools_ResizeFilesCoverArt,
                     actTools_ResizeFoldersCoverArt})
    a->setEnabled(files);
}

// ---- the panels ----

void TCoverCommands::ReLoadFolderCoverArt()
{
  // A hidden dock is not read from disk; the visibilityChanged connection reloads it once it
  // shows.
  if (FMain->DockablePanelFolderCover->isHidden())
    return;
  TMusicFilesList* list = FMain->MusicFilesList;
  // The folder comes from the focused node, or from the listed folder when nothing is focused.
  const QString folder = CoverFolderOfNode(list->FocusedNode(), list->CurrentFolder());
  const TFolderPictureChoice choice = FolderPictureToShow(folder, FMain->Options.ShowAnyImageIfNoFolderJpg);
  // A missing path or a zero-size file clears both the panel and the cache, so the same path is
  // drawn again once it holds data.
  if (choice.Path.isEmpty() || QFileInfo(choice.Path).size() <= 0) {
    FolderPanel->Clear();
    FFolderCache.Clear();
  } else if (FFolderCache.Changed(choice.Path)) {
    // Decoded again only when the path, the size or the time changed.
    FolderPanel->ShowPictureFile(choice.Path, choice.AnyPicture);
  }
  // Runs after both the clear and the redraw, so the panel commands match the picture now shown.
  UpdateActions();
}

bool TCoverCommands::ReadFocusedFilePicture()
{
  // Emptied first so that a false return always leaves the buffer empty.
  FImageStream.clear();
  TFileListNode* node = FMain->MusicFilesList->FocusedNode();
  // The node's stored tag properties are checked before the file is opened, so a file without a
  // picture is never read.
  if (!node || !node->IsFile() || !node->Data.FileTagData.CoverImageProperties.IsExists)
    return false;
  // The tag fields read into scratch are discarded; only the picture bytes in FImageStream are
  // used.
  TFileTagData scratch;
  // A failed read clears any bytes it left behind, so the result below is false.
  if (!FMain->MusicFilesList->Model()->Tagging.Read(scratch, node->Data.FullFileName, &FImageStream))
    FImageStream.clear();
  return !FImageStream.isEmpty();
}

void TCoverCommands::ReLoadFileCoverArt()
{
  if (FMain->DockablePanelFileCover->isHidden())
    return;
  TMusicFilesList* list = FMain->MusicFilesList;
  TFileListNode* node = list->FocusedNode();
  // The dock's icon shows the focused file's type icon; a folder or no focus gets an empty icon.
  FMain->DockablePanelFileCover->setWindowIcon(node && node->IsFile() ? list->Model()->IconFor(node->Data.ImageIndex)
                                                                      : QIcon());
  if (ReadFocusedFilePicture())
    FilePanel->ShowPicture(FImageStream);
  else
    FilePanel->Clear();
  UpdateActions();
}

QString TCoverCommands::DropTargetFolder() const
{
  TMusicFilesList* list = FMain->MusicFilesList;
  const TFileListNode* node = list->FocusedNode();
  // With no focus the listed folder is used; a focused folder node is its own target; a focused
  // file gives its own folder, except in the flat list.
  if (!node)
    return list->CurrentFolder();
  if (!node->IsFile())
    return node->Data.FullFileName;
  // The flat list puts every picture into the listed folder.
  if (list->Model()->FlatFilesList())
    return list->CurrentFolder();
  return QFileInfo(node->Data.FullFileName).absolutePath();
}

int TCoverCommands::CopyDroppedImageAsFolderCover(const QString& AFileName, int AEffect)
{
  const QString folder = DropTargetFolder();
  // No usable folder returns cdeNone, so the drag source treats the drop as not done.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return cdeNone;
  const QString target = FolderJpgPath(folder);
  // The folder's own picture dropped on its panel: nothing to copy, and
  // above all nothing the source may remove.
  const bool itself = SameExistingFile(AFileName, target);
  // The overwrite question is asked only when the target exists and is not the dropped file
  // itself; answering No ends with cdeNone.
  if (QFileInfo::exists(target) && !itself &&
      OrvlMessageDlg(tr("File: %1 already exists. Overwrite it?").arg(target), mtConfirmation, mbYes | mbNo) != mrYes)
    return cdeNone;
  QString error;
  int done = cdeNone;
  // The move flag is passed only when the drop effect is cdeMove.
  if (!CopyPictureFileAsFolderJpg(AFileName, target, AEffect == cdeMove, &error))
    OrvlMessageDlg(tr("Cannot create file \"%1\": %2").arg(target, error), mtError, mbOK);
  else if (!itself) {
    // A move whose source could not be removed was only a copy.
    done = AEffect == cdeMove && !PathEntryExists(AFileName) ? cdeMove : cdeCopy;
  }
  // The cache is cleared on every outcome, so a new file with the same path, size and time is
  // still redrawn.
  FFolderCache.Clear();
  ReLoadFolderCoverArt();
  return done;
}

void TCoverCommands::ImageFolderCoverDblClick()
{
  const QString name = FolderPanel->FFolderJpgFileName;
  // Only a regular file is opened, in the desktop's default program for its type.
  if (!name.isEmpty() && QFileInfo(name).isFile())
    OpenUrl(QUrl::fromLocalFile(name));
}

void TCoverCommands::ImageFileCoverDblClick()
{
  // Reading again makes sure the bytes belong to the file focused now; a true return also means
  // FocusedNode is non-null below.
  if (!ReadFocusedFilePicture())
    return;
  const QString temp = GetTempFolder();
  if (temp.isEmpty())
    return;
  // The name is appended straight to the temp folder's path, so that path is expected to end with
  // a separator.
  const QString base = temp + QFileInfo(FMain->MusicFilesList->FocusedNode()->Data.FileName).completeBaseName();
  const QString ext = CoverFileExtension(FImageStream);
  QString name = base + ext;
  // The first free name is used: if Song.jpg exists, Song (1).jpg is tried, then Song (2).jpg, and
  // so on.
  for (int n = 1; QFileInfo::exists(name); ++n)
    name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
  QFile f(name);
  // NewOnly fails when the file has appeared since the check; that failure or a short write
  // removes the file and opens nothing.
  if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly) || f.write(FImageStream) != FImageStream.size()) {
    f.remove();
    return;
  }
  f.close();
  OpenUrl(QUrl::fromLocalFile(name));
}

// ---- the panels' commands ----

void TCoverCommands::actAction_SetAsFolderCoverArtExecute()
{
  const QString name = FolderPanel->FFolderJpgFileName;
  if (name.isEmpty() || !QFileInfo(name).isFile())
    return;
  QString error;
  // On failure the message names the folder-picture path in the shown file's folder, where the new
  // file was to be written.
  if (!MakePictureFileFolderCover(name, &error))
    OrvlMessageDlg(tr("Cannot create file \"%1\": %2")
                       .arg(QDir(QFileInfo(name).absolutePath()).filePath(FolderJpgName()), error),
                   mtError, mbOK);
  // The reload also runs after a failure, so the panel shows what is on disk now.
  FFolderCache.Clear();
  ReLoadFolderCoverArt();
}

void TCoverCommands::actAction_SetTagImageAsFolderCoverArtExecute()
{
  if (ReadFocusedFilePicture()) {
    // The target is the focused file's own folder, not DropTargetFolder, so the picture lands
    // beside the file even in the flat list.
    const QString folder = QFileInfo(FMain->MusicFilesList->FocusedNode()->Data.FullFileName).absolutePath();
    const QString target = FolderJpgPath(folder);
    QString error;
    if (!WriteFolderJpg(FImageStream, target, &error))
      OrvlMessageDlg(tr("Cannot create file \"%1\": %2").arg(target, error), mtError, mbOK);
  }
  // The cache is cleared and the panel reloaded even when the file had no picture to write.
  FFolderCache.Clear();
  ReLoadFolderCoverArt();
}

void TCoverCommands::actAction_DeleteFolderCoverArtExecute()
{
  const QString name = FolderPanel->FFolderJpgFileName;
  if (name.isEmpty() || !QFileInfo::exists(name))
    return;
  QFile f(name);
  // On failure the system's error text is shown and the panel keeps its picture.
  if (!f.remove()) {
    OrvlMessageDlg(f.errorString(), mtError, mbOK);
    return;
  }
  FFolderCache.Clear();
  ReLoadFolderCoverArt();
}

void TCoverCommands::actAction_WebSearchForCoverArtExecute()
{
  const TFileListNode* node = FMain->MusicFilesList->FocusedNode();
  if (!node || !node->IsFile())
    return;
  const TFileTagData& d = node->Data.FileTagData;
  // One hint for every place the search starts from.
  const QString key = QStringLiteral("FormTagEditorCoverSearchMessage");
  // The hint flag defaults to true; WebSearchForCoverArt may clear it through the message's check
  // box, and the value is then saved back.
  bool show = ProgramSettings.ReadBool(Config, key, true);
  WebSearchForCoverArt(d.Artist, d.Album, d.Year, d.Title, show);
  ProgramSettings.WriteBool(Config, key, show);
}

void TCoverCommands::WebSearchForCoverArt(const QString& Artist, const QString& Album, const QString& Year,
                                          const QString& Title, bool& ACoverSearchMessage)
{
  // The hint comes before the browser opens; the flag is passed to the message box, which may
  // change it for the caller to store.
  if (ACoverSearchMessage)
    FMain->ShowMessageWithCheckBox(
        ACoverSearchMessage, FMain->windowTitle(),
        tr("This will open your Internet browser with cover art search results. Search for correct cover and drag "
           "and drop it into program window.\r\n\r\nNote that direct drag and drop from browser to Lyrano may not "
           "work, you can drop your cover art to the desktop or a folder and then drop created file to Lyrano."),
        tr("Don't show this message again"), 0, mbOK);
  // Fills the address template from the options with the tag fields.
  const QString address = BuildCoverSearchUrl(FMain->Options.CoverSearchUrl, Artist, Album, Year, Title);
  // Strict parsing makes a malformed address invalid instead of repairing it before the
  // web-address check.
  const QUrl url(address, QUrl::StrictMode);
  // Only a web address reaches the desktop, whatever the template says.
  if (!IsWebAddress(url)) {
    OrvlMessageDlg(tr("The cover art search address is not a web address:\n%1").arg(address), mtError, mbOK);
    return;
  }
  OpenUrl(url);
}

// ---- the Tools commands ----

void TCoverCommands::actTools_AddFolder_jpgToFilesTagExecute()
{
  TMusicFilesList* list = FMain->MusicFilesList;
  if (list->SelectedFilesCount() <= 0)
    return;
  bool keep = true; // the box starts cleared
  const int answer = FMain->ShowMessageWithCheckBox(
      keep, ProgramTitle(),
      tr("This function will add \"folder.jpg\" file from music file folder into music file tag.\r\nIf music file "
         "tag already contain cover art, it will not be overwritten."),
      tr("Overwrite existing cover art"), 0, mbOK | mbCancel);
  // Any answer other than OK ends the command before anything is changed.
  if (answer != mrOk)
    return;
  // The box's value is inverted: keep true means pictures already in the tags stay as they are.
  const bool overwrite = !keep;
  TCoverBatchCounts counts;
  {
    // The busy state and the progress bar cover only the batch; both end before the reload and the
    // result message.
    TBusyScope busy(FMain);
    TWindowBatchUi& ui = FMain->TagCommands()->Ui();
    ui.ShowProgress();
    TCoverBatch batch(*list->Model());
    // Each step repaints, so the bar moves while the batch keeps the event loop busy.
    batch.Progress = [&ui](int Percent) {
      ui.SetProgress(Percent);
      ui.Repaint();
    };
    counts = batch.AddFolderPictureToFiles(overwrite);
    ui.EndProgress();
  }
  ReLoadFileCoverArt();
  // Folder info is refreshed because the tags of the listed files may have changed.
  list->FillFoldersInfo();
  // The result message shows only while its option is on; ticking the box turns the option off.
  if (FMain->Options.AddFolder_jpgToFilesTagMessage)
    FMain->ShowMessageWithCheckBox(FMain->Options.AddFolder_jpgToFilesTagMessage, ProgramTitle(),
                                   tr("Cover art was added to %1 files from %2 processed files!")
                                       .arg(counts.Changed)
                                       .arg(counts.Processed),
                                   tr("Don't show this message again"), 0, mbOK);
}

void TCoverCommands::actTools_ExtractFolder_jpgFromMusicFilesExecute()
{
  TMusicFilesList* list = FMain->MusicFilesList;
  if (list->SelectedFilesCount() <= 0)
    return;
  bool keep = true;
  const int answer = FMain->ShowMessageWithCheckBox(
      keep, ProgramTitle(),
      tr("This will extract cover art from files tag to \"folder.jpg\" file into music file folder.\r\nIf the music "
         "file folder already contain \"folder.jpg\", it will not be overwritten."),
      tr("Overwrite existing folder.jpg"), 0, mbOK | mbCancel);
  if (answer != mrOk)
    return;
  TCoverBatchCounts counts;
  QStringList errors;
  {
    TBusyScope busy(FMain);
    TCoverBatch batch(*list->Model());
    // Passing true asks to overwrite folder pictures that already exist; each failed path is
    // gathered in errors and all are shown in one message, one per line.
    counts = batch.ExtractFolderPictures(!keep, &errors);
  }
  if (!errors.isEmpty())
    OrvlMessageDlg(tr("Cannot create file: %1").arg(errors.join(u'\n')), mtError, mbOK);
  if (FMain->Options.ExtractFolder_jpgFromMusicFilesMessage)
    FMain->ShowMessageWithCheckBox(FMain->Options.ExtractFolder_jpgFromMusicFilesMessage, ProgramTitle(),
                                   tr("Saved %1 \"folder.jpg\" files").arg(counts.Changed),
                                   tr("Don't show this message again"), 0, mbOK);
  FFolderCache.Clear();
  ReLoadFolderCoverArt();
}

void TCoverCommands::actTools_DeleteFolderCoverArtFromAllSelectedFoldersExecute()
{
  TMusicFilesList* list = FMain->MusicFilesList;
  if (list->SelectedFilesCount() <= 0)
    return;
  if (OrvlMessageDlg(tr("This will delete folder cover art (folder.jpg) from all selected folder and files "
                        "(folders where selected files located)."),
                     mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  // Runs without a busy state or progress bar.
  TCoverBatch batch(*list->Model());
  const TCoverBatchCounts counts = batch.DeleteFolderPictures();
  FFolderCache.Clear();
  ReLoadFolderCoverArt();
  if (FMain->Options.DeleteFolder_jpgFromSelectedFilesMessage)
    FMain->ShowMessageWithCheckBox(FMain->Options.DeleteFolder_jpgFromSelectedFilesMessage, ProgramTitle(),
                                   tr("Deleted %1 \"folder.jpg\" files").arg(counts.Changed),
                                   tr("Don't show this message again"), 0, mbOK);
}

void TCoverCommands::actTools_ResizeFilesCoverArtExecute(bool Folders)
{
  if (FMain->MusicFilesList->SelectedFilesCount() <= 0)
    return;
  // The batch UI is passed only when tag commands exist; otherwise the dialog receives nullptr.
  TWindowBatchUi* ui = FMain->TagCommands() ? &FMain->TagCommands()->Ui() : nullptr;
  TFormResizeCoverArt dialog(FMain->MusicFilesList, FMain, ui, FMain);
  dialog.ResizeFoldersCoverArt = Folders;
  // The dialog's title is the caption of the action that opened it.
  dialog.setWindowTitle((Folders ? actTools_ResizeFoldersCoverArt : actTools_ResizeFilesCoverArt)->text());
  dialog.exec();
  // The cache is cleared because the dialog may have rewritten folder pictures; the panel redraws
  // on its next reload.
  FFolderCache.Clear();
}

void TCoverCommands::actHelp_RSSExecute()
{
  // Parsed strictly, so only a valid web address reaches OpenUrl.
  const QUrl url(FUpdateFeedUrl, QUrl::StrictMode);
  if (IsWebAddress(url))
    OpenUrl(url); // not waited for, not checked
}

// ---- the main window's side ----

void TFormMain::CreateCoverCommands()
{
  FCoverCommands = new TCoverCommands(this);
  // The Tools menu gets its entries only when tool commands exist, and it refreshes the enabled
  // states each time it opens.
  if (FToolCommands) {
    QMenu* tools = FToolCommands->ToolsMenu;
    tools->addSeparator();
    tools->addActions({FCoverCommands->actTools_AddFolder_jpgToFilesTag,
                       FCoverCommands->actTools_ExtractFolder_jpgFromMusicFiles,
                       FCoverCommands->actTools_DeleteFolderCoverArtFromAllSelectedFolders});
    tools->addSeparator();
    tools->addActions({FCoverCommands->actTools_ResizeFilesCoverArt, FCoverCommands->actTools_ResizeFoldersCoverArt});
    connect(tools, &QMenu::aboutToShow, FCoverCommands, &TCoverCommands::UpdateActions);
  }
  // The feed entry goes directly before the update-check entry of the Help menu.
  if (FHelpCommands && FHelpCommands->Menu)
    FHelpCommands->Menu->insertAction(FHelpCommands->actHelp_ChekUpdate, FCoverCommands->actHelp_RSS);
}

void TFormMain::ReLoadFolderCoverArt()
{
  // Does nothing until CreateCoverCommands has run.
  if (FCoverCommands)
    FCoverCommands->ReLoadFolderCoverArt();
}

void TFormMain::ReLoadFileCoverArt()
{
  if (FCoverCommands)
    FCoverCommands->ReLoadFileCoverArt();
}
