#pragma once
// One page of the options dialog: it shows the values being edited and puts
// its controls' state back into them on OK.

#include "core/settings/main_options.h"
#include "core/settings/program_options.h"

#include <QDBusConnection>
#include <QList>
#include <QStringList>
#include <QCoreApplication>
#include <QWidget>

class TOrvOtionsRW;

// What the dialog edits: a copy of the main window's option fields and the
// values the dialog keeps in the store itself.
struct TOptionsEditState {
  TMainFormOptions O;
  TProgramOptionsExtra Extra;
  bool Portable = false;
  TOrvOtionsRW* Store = nullptr;
  // The main window's own fields, for the few changes that take effect at
  // once (the e-mail parts stored by "Load Servers List").
  TMainFormOptions* Live = nullptr;
  // The file list's column captions and which columns show.
  QStringList ColumnCaptions;
  QList<bool> ColumnVisible;
};

class TOptionsPage : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  virtual void LoadPage(TOptionsEditState& S) = 0;
  // False when a value is refused; the page has said why and the dialog stays open.
  virtual bool SavePage(TOptionsEditState& S) = 0;
};

// The bus the Players page finds the running players on: the session bus
// unless a test gives its own.
QDBusConnection OptionsPlayerBus();
void SetOptionsPlayerBus(const QDBusConnection& Bus);

// Builders of the pages (one file each).
TOptionsPage* MakeGeneralPage(QWidget* Parent);
TOptionsPage* MakeFileListPage(QWidget* Parent);
TOptionsPage* MakeFileListColumnsPage(QWidget* Parent);
TOptionsPage* MakePlayersPage(QWidget* Parent);
TOptionsPage* MakeWebImportPage(QWidget* Parent);
TOptionsPage* MakePlaylistsPage(QWidget* Parent);
TOptionsPage* MakeRenameStringsPage(QWidget* Parent);
TOptionsPage* MakeTagsPage(QWidget* Parent);
TOptionsPage* MakeAdvancedPage(QWidget* Parent);
