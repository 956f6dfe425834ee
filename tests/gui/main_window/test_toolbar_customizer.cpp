// "Customize Toolbars and Shortcuts" as the user meets it: opened from its
// menu command, a button taken off the main toolbar and a command given a
// new key; both are kept over a restart and the new key runs the command.

#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/main_window/toolbar_customizer.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

std::unique_ptr<TFormMain> StartOn(const QString& Folder)
{
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({Folder});
  if (form)
    QApplication::setActiveWindow(form.get());
  return form;
}

QAction* Named(TFormMain* Form, const char* Name) { return Form->findChild<QAction*>(QString::fromLatin1(Name)); }

const QKeySequence NewKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F9);

} // namespace

TEST(ToolbarCustomizer, AHiddenButtonAndANewKeyAreKeptAndTheKeyRunsTheCommand)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  for (const char* name : {"1.mp3", "2.mp3"})
    WriteFileBytes(dir.File(QString::fromLatin1(name)), SilentMp3());
  {
    std::unique_ptr<TFormMain> form = StartOn(dir.Path());
    ASSERT_TRUE(form);
    QAction* copyTag = Named(form.get(), "actFile_CopyTag");
    auto* mainBar = form->findChild<QToolBar*>(QStringLiteral("ToolbarMain"));
    ASSERT_TRUE(copyTag && mainBar);
    EXPECT_TRUE(mainBar->actions().contains(copyTag));
    bool seen = false;
    TModalAnswerer answer([&](QWidget* W) {
      auto* d = qobject_cast<TFormCustomizeToolbars*>(W);
      if (!d)
        return false;
      seen = true;
      d->ComboBoxToolbars->setCurrentIndex(d->ComboBoxToolbars->findText(mainBar->windowTitle()));
      QList<QListWidgetItem*> items = d->ListBoxButtons->findItems(QStringLiteral("Copy Tag"), Qt::MatchExactly);
      EXPECT_EQ(items.size(), 1);
      if (!items.isEmpty()) {
        // Unticked with the keyboard, then moved to the top.
        d->ListBoxButtons->setCurrentItem(items.first());
        QTest::keyClick(d->ListBoxButtons, Qt::Key_Space);
        EXPECT_EQ(items.first()->checkState(), Qt::Unchecked);
        for (int i = 0; i < 20; ++i)
          d->ButtonUp->click();
        EXPECT_EQ(d->ListBoxButtons->row(items.first()), 0);
      }
      for (int i = 0; i < d->TreeShortcuts->topLevelItemCount(); ++i)
        if (d->TreeShortcuts->topLevelItem(i)->data(0, Qt::UserRole).toString() == u"actEdit_SelectNone")
          d->TreeShortcuts->setCurrentItem(d->TreeShortcuts->topLevelItem(i));
      EXPECT_EQ(d->EditShortcut->keySequence(), QKeySequence(Qt::CTRL | Qt::Key_N));
      d->EditShortcut->setKeySequence(NewKey);
      d->ButtonOk->click();
      return true;
    });
    QAction* command = Named(form.get(), "actOptions_CustomizeToolbars");
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(mainBar->actions().contains(copyTag));
    EXPECT_EQ(Named(form.get(), "actEdit_SelectNone")->shortcut(), NewKey);
  }
  // A new start: both kept.
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  auto* mainBar = form->findChild<QToolBar*>(QStringLiteral("ToolbarMain"));
  ASSERT_NE(mainBar, nullptr);
  EXPECT_FALSE(mainBar->actions().contains(Named(form.get(), "actFile_CopyTag")));
  EXPECT_TRUE(mainBar->actions().contains(Named(form.get(), "actFile_PasteTag")));
  EXPECT_EQ(Named(form.get(), "actEdit_SelectNone")->shortcut(), NewKey);
  TMusicFilesList* list = form->MusicFilesList;
  list->setFocus();
  list->selectAll();
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  QTest::keyClick(list, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(list->SelectedFilesCount(), 0);
  form.reset();
}
