#pragma once
// The cover commands of the main window: the folder and file cover panels
// (what they show, their context menus, the picture dropped on the folder
// panel), the Tools commands that move pictures between folder files and
// tags, delete or shrink them, the web search for cover art, and the update
// feed of the Help menu.

#include "core/covers/folder_cover.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

class QAction;
class TCoverDropTarget;
class TFileCoverPanel;
class TFolderCoverPanel;
class TFormMain;

class TCoverCommands : public QObject {
  Q_OBJECT
public:
  explicit TCoverCommands(TFormMain* Main);

  TFolderCoverPanel* FolderPanel = nullptr;
  TFileCoverPanel* FilePanel = nullptr;
  TCoverDropTarget* FolderDropTarget = nullptr;

  QAction* actAction_SetAsFolderCoverArt;
  QAction* actAction_DeleteFolderCoverArt;
  QAction* actAction_SetTagImageAsFolderCoverArt;
  QAction* actAction_WebSearchForCoverArt;
  QAction* actTools_AddFolder_jpgToFilesTag;
  QAction* actTools_ExtractFolder_jpgFromMusicFiles;
  QAction* actTools_DeleteFolderCoverArtFromAllSelectedFolders;
  QAction* actTools_ResizeFilesCoverArt;
  QAction* actTools_ResizeFoldersCoverArt;
  QAction* actHelp_RSS;

  void ReLoadFolderCoverArt();
  void ReLoadFileCoverArt();
  // The drop target's callback: the picture becomes the folder's "folder.jpg".
  // Returns what was done (a TCoverDropEffect).
  int CopyDroppedImageAsFolderCover(const QString& AFileName, int AEffect);
  // Opens the cover-art search in the browser; ACoverSearchMessage is the
  // caller's "show the hint" option.
  void WebSearchForCoverArt(const QString& Artist, const QString& Album, const QString& Year, const QString& Title,
                            bool& ACoverSearchMessage);

  void actAction_SetAsFolderCoverArtExecute();
  void actAction_SetTagImageAsFolderCoverArtExecute();
  void actAction_DeleteFolderCoverArtExecute();
  void actAction_WebSearchForCoverArtExecute();
  void actTools_AddFolder_jpgToFilesTagExecute();
  void actTools_ExtractFolder_jpgFromMusicFilesExecute();
  void actTools_DeleteFolderCoverArtFromAllSelectedFoldersExecute();
  void actTools_ResizeFilesCoverArtExecute(bool Folders);
  void actHelp_RSSExecute();
  void ImageFolderCoverDblClick();
  void ImageFileCoverDblClick();
  void UpdateActions();

  // The focused file's embedded picture as last read; empty when none.
  const QByteArray& ImageStream() const { return FImageStream; }
  // How files and web addresses reach the desktop (tests replace it); only
  // local files and http(s) addresses are handed to it.
  std::function<bool(const QUrl&)> OpenUrl;
  // Another feed address (tests); the command shows only with a web address.
  void SetUpdateFeedUrl(const QString& Url);

private:
  // The focused file's picture read into FImageStream; false when it has none.
  bool ReadFocusedFilePicture();
  QString DropTargetFolder() const;
  TFormMain* FMain;
  QByteArray FImageStream;
  TCoverPictureCache FFolderCache;
  QString FUpdateFeedUrl;
};
