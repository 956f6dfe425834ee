#pragma once
// The main window's album lookups: "Load Album Titles from Freedb" (F9), the
// CDDB window, and the web album command (F10), the web import window with
// its album information window. Both work on the selected files; their
// folder forms (Ctrl+F9, Ctrl+F10, in the folder rows' pop-up menu) first
// select the files of the focused folder row.

#include "core/online/web_import.h"
#include "gui/online/online_window_env.h"

#include <QObject>
#include <QPointer>

class QAction;
class QTimer;
class TFormFreedbGetAlbum;
class TFormMain;
class TFormWebImport;

class TOnlineCommands : public QObject {
  Q_OBJECT
public:
  // Puts both commands into the main window's Tools menu.
  explicit TOnlineCommands(TFormMain* Window);

  QAction* actTools_Freedb;
  QAction* actTools_Amazon;
  QAction* actFolderPopUp_Freedb;
  QAction* actFolderPopUp_Amazon;
  // Where the web services answer (tests point them at a loopback server).
  TWebImportServices Services;

  void actTools_FreedbExecute();
  void actTools_AmazonExecute();
  void actFolderPopUp_FreedbExecute();
  void actFolderPopUp_AmazonExecute();
  void UpdateActions();
  // The running windows, while they are open.
  TFormFreedbGetAlbum* FormFreedbGetAlbum() const;
  TFormWebImport* FormWebImport() const;

private:
  // What the lookup windows use of the program: cover search, options, rename actions.
  TOnlineWindowEnv Env() const;
  bool SelectFocusedFolderFiles();
  TFormMain* FWindow;
  QTimer* FUpdateTimer;
  QPointer<TFormFreedbGetAlbum> FFreedb;
  QPointer<TFormWebImport> FWebImport;
};
