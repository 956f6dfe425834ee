#pragma once
// What the online lookup windows take from the program: the file list and
// its selection, the main window's options and shared operations, the genre
// list, the stored rename actions, the services' addresses, and how web
// addresses reach the browser.

#include "core/online/web_import.h"
#include "core/settings/main_options.h"

#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;
class TFileListHost;
class TMusicFilesModel;

struct TOnlineWindowEnv {
  TMusicFilesModel* Model = nullptr;
  TMainFormOptions* Options = nullptr;
  TFileListHost* Host = nullptr; // may be nullptr
  QStringList Genres;
  TWebImportServices Services;
  QStringList ActionNames;                   // the stored rename actions, in list order
  std::function<void(int Index)> RunAction;  // runs one of them on the selection
  std::function<bool(const QUrl&)> OpenUrl;  // empty: the desktop's browser
  // Opens an address from a reply: only http and https ever reach the browser.
  bool OpenWebAddress(const QString& Address) const;
};

// The window rectangle kept in a settings section ("Left", "Top", "Width",
// "Heigth", "State" 1 = maximised): restored when the window is made (no
// "Left": the window stays where its owner puts it), fitted into the work
// area; stored from its normal bounds when it goes.
void RestoreWindowPlacement(QWidget* Window, const QString& Section);
void StoreWindowPlacement(const QWidget* Window, const QString& Section);
