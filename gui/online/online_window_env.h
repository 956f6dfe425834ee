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
  // The program's cover-art search in the browser (artist, album, year, the
  // caller's "show the hint" option); empty: the windows offer no search.
  std::function<void(const QString& Artist, const QString& Album, const QString& Year, bool& ShowHint)>
      WebSearchForCoverArt;
  // Opens the program options on a page, modally; empty: nothing opens.
  std::function<void(int Page)> ShowProgramOptions;
  // Starts a program with its arguments; empty: a detached process.
  std::function<bool(const QString& Program, const QStringList& Arguments)> StartProgram;
  // Opens an address from a reply: only http and https ever reach the browser.
  bool OpenWebAddress(const QString& Address) const;
  // Plays a music file: with the options' player when one is set, else with
  // the desktop's program for it. A player that is missing is reported and
  // the options open on their players page.
  void PlayFile(const QString& FileName) const;
};

// The window rectangle kept in a settings section ("Left", "Top", "Width",
// "Heigth", "State" 1 = maximised): restored when the window is made (no
// "Left": the window stays where its owner puts it), fitted into the work
// area; stored from its normal bounds when it goes.
void RestoreWindowPlacement(QWidget* Window, const QString& Section);
void StoreWindowPlacement(const QWidget* Window, const QString& Section);
