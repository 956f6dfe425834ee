#pragma once
// The main window's playlist and player commands: saving the selected or all
// files to a playlist (file dialog or quick save under a name built from
// tags), playing files through the music player (a temporary playlist in the
// program's private folder), and the "Winamp control" commands that drive the
// running player (MPRIS on the session bus). The main window makes one and
// adds its two menus.

#include "core/playlist/playlist.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QToolBar;

class QAction;
class QMenu;
class QUrl;
class QWidget;
class TFileListNode;
class TMusicFilesList;
class TPlayerControl;
enum class TPlayerResult;
struct TMainFormOptions;

class TPlayerCommands : public QObject {
  Q_OBJECT
public:
  // Options: the main window's option fields (they outlive this object).
  // Player: the running player's control; nullptr makes one on the session bus.
  TPlayerCommands(QWidget* Window, TMusicFilesList* List, TMainFormOptions* Options,
                  std::unique_ptr<TPlayerControl> Player = nullptr);
  ~TPlayerCommands() override; // removes the temporary playlists

  // The "#EXTINF" titles: the rename engine's file-name formatter. Unset,
  // every title is the file's name.
  TPlaylistTitleFormatter TitleFormatter;
  // How programs and files are opened (tests replace them): a program started
  // with an argument list, never through a shell; a file with the desktop's
  // default application.
  std::function<bool(const QString& Program, const QStringList& Arguments)> StartProgram;
  std::function<bool(const QUrl& Url)> OpenUrl;
  // The file dialog of the two saves: the chosen name (empty when cancelled);
  // Utf8 enters as the proposed encoding and leaves as the chosen filter's.
  std::function<QString(const QString& Caption, const QString& Proposed, bool& Utf8)> AskSaveFileName;
  // Opens the options on a page (TFormProgramOptions::TPage): where the user
  // sets up what a command missed. Unset, nothing opens.
  std::function<void(int Page)> ShowOptionsPage;

  TPlayerControl* Player() const { return FPlayer.get(); }

  QMenu* PlaylistMenu;
  QMenu* PlayerMenu;
  // The player's buttons as a toolbar of the main window (hidden until the
  // user shows it); nullptr when the window is no main window.
  QToolBar* ToolbarWinamp = nullptr;
  QAction* actPlayList_SaveSelectedToPlaylist;
  QAction* actPlayList_QuickSaveSelected;
  QAction* actPlayList_SaveAllToPlaylist;
  QAction* actPlayList_QuickSaveAll;
  QAction* actPlayList_PlaylistConfig;
  QAction* actFile_PlayFile;
  QAction* actFile_PlaySelectedFiles;
  QAction* actFolderPopUp_PlayInFolder;
  QAction* actFile_PlayInWinamp;
  QAction* actFile_AddToWinamp;
  QAction* actWinamp_Prev;
  QAction* actWinamp_Play;
  QAction* actWinamp_Pause;
  QAction* actWinamp_Stop;
  QAction* actWinamp_Next;
  QAction* actWinamp_PlaySelection;
  QAction* actWinamp_AddSelection;
  QAction* actWinamp_ClearPlaylist;
  QAction* actWinamp_Run;
  QAction* actWinamp_Close;

  void actPlayList_SaveSelectedToPlaylistExecute() { SaveToPlaylist(true); }
  void actPlayList_SaveAllToPlaylistExecute() { SaveToPlaylist(false); }
  void actPlayList_QuickSaveSelectedExecute() { QuickSavePlaylist(true); }
  void actPlayList_QuickSaveAllExecute() { QuickSavePlaylist(false); }
  void actPlayList_PlaylistConfigExecute();
  void QuickSavePlaylist(bool OnlySelected);
  void actFile_PlayFileExecute();
  void actFile_PlaySelectedFilesExecute();
  void actFolderPopUp_PlayInFolderExecute();
  void actWinamp_RunExecute();
  // Follows the selection, the focus and the player coming and going.
  void UpdateActions();

  // BuildPlaylist over the window's list with the window's options.
  void BuildPlaylist(QStringList& List, bool OnlySelected, const QString& PlaylistFileName) const;

private:
  void SaveToPlaylist(bool OnlySelected);
  // A playlist that could not be written, with the system's reason.
  void ReportWriteFailure(const QString& Path, const QString& Reason);
  void StartMusicPlayer(const QString& Path);
  void Report(TPlayerResult Result);
  // Adds the files to the player's playlist; a player that can only play
  // them is said so, and plays them only when the user answers Yes.
  void AddToPlayer(const QStringList& Files);
  void OpenOptionsPage(int Page);
  QStringList SelectedFiles() const;
  const TFileListNode* FirstRow(bool OnlySelected) const;
  TPlaylistOptions PlaylistOptions() const;

  QWidget* FWindow;
  TMusicFilesList* FList;
  TMainFormOptions* FOptions;
  std::unique_ptr<TPlayerControl> FPlayer;
};
