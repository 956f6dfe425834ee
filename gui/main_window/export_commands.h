#pragma once
// The main window's "Find..." (Ctrl+F) and "Export/Import Tags" (F12)
// commands. The find window is kept after it closes, so the next one takes
// over its search history and place; the export window lives as long as it
// shows.

#include <QObject>

#include <memory>

class QAction;
class QMainWindow;
class QTimer;
class TFormFind;
class TMusicFilesList;

class TExportCommands : public QObject {
  Q_OBJECT
public:
  // Puts "Find..." into the window's Edit menu and "Export/Import Tags" into
  // its Tools menu (each made when the window has none yet).
  TExportCommands(QMainWindow* Window, TMusicFilesList* List);
  ~TExportCommands() override;

  QAction* actEdit_Find;
  QAction* actTools_ExportImportTags;
  // The find window of the last "Find..." (FormFind), or nullptr.
  TFormFind* FormFind() const { return FFormFind.get(); }

  void actEdit_FindExecute();
  void actTools_ExportImportTagsExecute();
  void UpdateActions();

private:
  QMainWindow* FWindow;
  TMusicFilesList* FList;
  std::unique_ptr<TFormFind> FFormFind;
  QTimer* FUpdateTimer;
};
