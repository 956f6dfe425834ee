// The main window's Find and Export/Import commands: where they sit, when
// they are enabled, and the find window handing its history to the next one.

#include "tests/common/filelist_fixtures.h"
#include "tests/common/tag_panel_fixtures.h"

#include "gui/export/export_import_dialog.h"
#include "gui/export/find_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/export_commands.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace lytest;
using lytest::tagpanel::TPrivateSettings;

namespace {

// Closes the first modal window of type T once it shows, after Look has seen it.
template <typename T> void CloseWhenShown(std::function<void(T*)> Look)
{
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, Look] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      Look(w);
      w->reject();
    }
  });
  timer->start(10);
}

} // namespace

TEST(ExportCommands, MenusEnabledStatesAndTheKeptFindWindow)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  MakeFile(dir.File("a.mp3"), "Title=One");
  QMainWindow window;
  auto* list = new TMusicFilesList(&window);
  window.setCentralWidget(list);
  list->Model()->ProcessEvents = nullptr;
  list->Model()->ReadTag = FakeReadTag;
  list->SetWorkMode(pwmALL);
  window.show();
  TExportCommands commands(&window, list);

  QStringList menus;
  for (QAction* a : window.menuBar()->actions())
    if (a->menu() && a->menu()->actions().contains(commands.actEdit_Find))
      menus << "find";
    else if (a->menu() && a->menu()->actions().contains(commands.actTools_ExportImportTags))
      menus << "export";
  EXPECT_EQ(menus, (QStringList{"find", "export"}));
  EXPECT_EQ(commands.actEdit_Find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(commands.actTools_ExportImportTags->shortcut(), QKeySequence(Qt::Key_F12));

  // An empty list: neither command.
  commands.UpdateActions();
  EXPECT_FALSE(commands.actEdit_Find->isEnabled());
  EXPECT_FALSE(commands.actTools_ExportImportTags->isEnabled());
  list->SetCurrentFolder(dir.Path());
  commands.UpdateActions();
  EXPECT_TRUE(commands.actEdit_Find->isEnabled());
  EXPECT_FALSE(commands.actTools_ExportImportTags->isEnabled()); // nothing selected
  list->MySelectAll();
  commands.UpdateActions();
  EXPECT_TRUE(commands.actTools_ExportImportTags->isEnabled());

  bool exportShown = false;
  CloseWhenShown<TFormExportImport>([&](TFormExportImport*) { exportShown = true; });
  commands.actTools_ExportImportTags->trigger();
  EXPECT_TRUE(exportShown);

  CloseWhenShown<TFormFind>([](TFormFind* f) { f->SetHistory({"first", "second"}); });
  commands.actEdit_Find->trigger();
  ASSERT_TRUE(commands.FormFind());
  EXPECT_FALSE(commands.FormFind()->isVisible()); // kept after it closed
  QStringList seen;
  CloseWhenShown<TFormFind>([&](TFormFind* f) { seen = f->History(); });
  commands.actEdit_Find->trigger();
  EXPECT_EQ(seen, (QStringList{"first", "second"}));
}
