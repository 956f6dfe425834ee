// "Customize Toolbars and Shortcuts" as the user meets it: opened from its
// menu command, a button taken off the main toolbar and a command given a
// new key; both are kept over a restart and the new key runs the command. A
// key is never given to two commands; separators keep their places; every
// row has a name, in English and German.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/language.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/main_window/toolbar_customizer.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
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

// A private settings store and a folder of two MP3 files.
struct TTwoFiles {
  TTwoFiles()
  {
    if (SilentMp3().isEmpty())
      return;
    for (const char* name : {"1.mp3", "2.mp3"})
      WriteFileBytes(Dir.File(QString::fromLatin1(name)), SilentMp3());
    Ready = true;
  }
  TPrivateSettings Settings;
  TTempDir Dir;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  bool Ready = false;
};

} // namespace

TEST(ToolbarCustomizer, AHiddenButtonAndANewKeyAreKeptAndTheKeyRunsTheCommand)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TTwoFiles f;
  if (!f.Ready) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const TTempDir& dir = f.Dir;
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

namespace {

// Runs Act on the customizer once it shows, from the customizer's own loop
// (so that the questions it asks on the way are answered by Answer), then
// makes sure it has gone.
void WithCustomizer(TFormMain* Form, const std::function<void(TFormCustomizeToolbars*)>& Act,
                    const std::function<void(QMessageBox*)>& Answer = {})
{
  bool seen = false;
  TModalAnswerer answer([&](QWidget* W) {
    if (auto* box = qobject_cast<QMessageBox*>(W)) {
      if (Answer)
        Answer(box);
      else
        box->reject();
      return true;
    }
    auto* d = qobject_cast<TFormCustomizeToolbars*>(W);
    if (!d || seen)
      return false;
    seen = true;
    QPointer<TFormCustomizeToolbars> p(d);
    QTimer::singleShot(0, d, [&, p] {
      Act(p);
      if (p && p->isVisible())
        p->ButtonCancel->click();
    });
    return true;
  });
  QAction* command = Named(Form, "actOptions_CustomizeToolbars");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(lytest::mainwindow::ClickCommand(*Form, command));
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }));
}

QTreeWidgetItem* CommandRow(TFormCustomizeToolbars* D, const char* Name)
{
  for (int i = 0; i < D->TreeShortcuts->topLevelItemCount(); ++i)
    if (D->TreeShortcuts->topLevelItem(i)->data(0, Qt::UserRole).toString() == QLatin1String(Name))
      return D->TreeShortcuts->topLevelItem(i);
  return nullptr;
}

// Clicks a command's row, as the user picks it from the list.
void ClickRow(TFormCustomizeToolbars* D, const char* Name)
{
  QTreeWidgetItem* row = CommandRow(D, Name);
  ASSERT_NE(row, nullptr) << Name;
  D->TreeShortcuts->scrollToItem(row);
  QTest::mouseClick(D->TreeShortcuts->viewport(), Qt::LeftButton, {}, D->TreeShortcuts->visualItemRect(row).center());
}

// Types a key into the key box, as the user does.
void TypeKey(TFormCustomizeToolbars* D, Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
  D->EditShortcut->setFocus();
  QTest::keyClick(D->EditShortcut, Key, Modifiers);
}

// Every key of the window runs one command.
QStringList DoubleKeys(TFormMain* Form)
{
  QMap<QString, QString> holder;
  QStringList doubles;
  for (QAction* a : Form->findChildren<QAction*>())
    for (const QKeySequence& k : a->shortcuts()) {
      const QString key = k.toString(QKeySequence::PortableText);
      if (holder.contains(key) && holder[key] != a->objectName())
        doubles << key + QStringLiteral(": ") + holder[key] + QStringLiteral(", ") + a->objectName();
      holder[key] = a->objectName();
    }
  return doubles;
}

} // namespace

// Ctrl+A typed for "Select None": the customizer names "Select All", which
// holds it; No leaves both keys as they were, Yes moves the key. Never do
// two commands share a key, and the moved key works after a restart.
TEST(ToolbarCustomizer, AKeyOfAnotherCommandIsTakenOnlyWhenTheUserSaysSo)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TTwoFiles f;
  if (!f.Ready) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const TTempDir& dir = f.Dir;
  const QKeySequence ctrlA(Qt::CTRL | Qt::Key_A), ctrlN(Qt::CTRL | Qt::Key_N);
  {
    std::unique_ptr<TFormMain> form = StartOn(dir.Path());
    ASSERT_TRUE(form);
    QStringList questions;
    int answers = 0; // the first question is answered No, the second Yes
    const auto answer = [&](QMessageBox* Box) {
      questions << Box->text();
      Box->button(answers++ == 0 ? QMessageBox::No : QMessageBox::Yes)->click();
    };
    WithCustomizer(
        form.get(),
        [&](TFormCustomizeToolbars* D) {
          D->findChild<QTabWidget*>()->setCurrentIndex(1);
          ClickRow(D, "actEdit_SelectNone");
          TypeKey(D, Qt::Key_A, Qt::ControlModifier);
          EXPECT_EQ(D->EditShortcut->keySequence(), ctrlA);
          // Leaving the row at once ends the edit: the question, answered No.
          ClickRow(D, "actEdit_InvertSelection");
          ASSERT_EQ(questions.size(), 1);
          EXPECT_EQ(CommandRow(D, "actEdit_SelectNone")->text(1), ctrlN.toString(QKeySequence::NativeText));
          EXPECT_EQ(CommandRow(D, "actEdit_SelectAll")->text(1), ctrlA.toString(QKeySequence::NativeText));
          // Again, and OK at once: the question comes first, answered Yes.
          ClickRow(D, "actEdit_SelectNone");
          TypeKey(D, Qt::Key_A, Qt::ControlModifier);
          D->ButtonOk->click();
          EXPECT_EQ(questions.size(), 2);
          EXPECT_FALSE(D->isVisible());
        },
        answer);
    ASSERT_EQ(questions.size(), 2);
    for (const QString& q : questions) {
      EXPECT_TRUE(q.contains(QStringLiteral("\"Select All\""))) << q.toStdString();
      EXPECT_TRUE(q.contains(ctrlA.toString(QKeySequence::NativeText))) << q.toStdString();
    }
    EXPECT_EQ(Named(form.get(), "actEdit_SelectNone")->shortcut(), ctrlA);
    EXPECT_TRUE(Named(form.get(), "actEdit_SelectAll")->shortcut().isEmpty());
    EXPECT_EQ(DoubleKeys(form.get()), QStringList());
  }
  // A new start: Ctrl+A selects none; Select All has no key.
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  EXPECT_EQ(Named(form.get(), "actEdit_SelectNone")->shortcut(), ctrlA);
  EXPECT_TRUE(Named(form.get(), "actEdit_SelectAll")->shortcut().isEmpty());
  EXPECT_EQ(DoubleKeys(form.get()), QStringList());
  TMusicFilesList* list = form->MusicFilesList;
  list->setFocus();
  list->selectAll();
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedFilesCount(), 0);
}

// A key of a command the list does not offer is refused outright.
TEST(ToolbarCustomizer, AKeyOfACommandNotOnTheListIsRefused)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  // A command of the window that the list does not offer (it has no name).
  QAction* unlisted = new QAction(QStringLiteral("Unlisted Command"), form.get());
  unlisted->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_U));
  form->addAction(unlisted);
  QStringList boxes;
  WithCustomizer(
      form.get(),
      [&](TFormCustomizeToolbars* D) {
        D->findChild<QTabWidget*>()->setCurrentIndex(1);
        ClickRow(D, "actEdit_SelectNone");
        TypeKey(D, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        D->ButtonOk->click();
        EXPECT_TRUE(D->isVisible()); // refused: the dialog stays, the row has its key again
        EXPECT_EQ(CommandRow(D, "actEdit_SelectNone")->data(1, Qt::UserRole).toString(), QStringLiteral("Ctrl+N"));
      },
      [&](QMessageBox* Box) {
        boxes << Box->text();
        EXPECT_EQ(Box->standardButtons(), QMessageBox::Ok);
        Box->button(QMessageBox::Ok)->click();
      });
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"Unlisted Command\""))) << boxes[0].toStdString();
  EXPECT_EQ(Named(form.get(), "actEdit_SelectNone")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

// A button taken off a toolbar leaves the separators where they were, also
// after a restart.
TEST(ToolbarCustomizer, SeparatorsKeepTheirPlacesWhenAButtonIsHidden)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  const auto shape = [](QToolBar* Bar) {
    QStringList items;
    for (QAction* a : Bar->actions())
      items << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return items;
  };
  QStringList expected;
  {
    std::unique_ptr<TFormMain> form = StartOn(dir.Path());
    ASSERT_TRUE(form);
    auto* mainBar = form->findChild<QToolBar*>(QStringLiteral("ToolbarMain"));
    ASSERT_NE(mainBar, nullptr);
    expected = shape(mainBar);
    ASSERT_GE(expected.count(QStringLiteral("|")), 2);
    ASSERT_EQ(expected[1], QStringLiteral("actFolder_Up"));
    expected.removeAt(1);
    WithCustomizer(form.get(), [&](TFormCustomizeToolbars* D) {
      D->ComboBoxToolbars->setCurrentIndex(D->ComboBoxToolbars->findText(mainBar->windowTitle()));
      QListWidgetItem* up = D->ListBoxButtons->item(1);
      ASSERT_NE(up, nullptr);
      D->ListBoxButtons->setCurrentItem(up);
      QTest::keyClick(D->ListBoxButtons, Qt::Key_Space);
      ASSERT_EQ(up->checkState(), Qt::Unchecked);
      D->ButtonOk->click();
    });
    EXPECT_EQ(shape(mainBar), expected);
  }
  // After a restart, and again after the customizer has been used once more.
  {
    std::unique_ptr<TFormMain> form = StartOn(dir.Path());
    ASSERT_TRUE(form);
    EXPECT_EQ(shape(form->findChild<QToolBar*>(QStringLiteral("ToolbarMain"))), expected);
    WithCustomizer(form.get(), [](TFormCustomizeToolbars* D) { D->ButtonOk->click(); });
  }
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  EXPECT_EQ(shape(form->findChild<QToolBar*>(QStringLiteral("ToolbarMain"))), expected);
}

namespace {

// What the customizer shows, checked in the language now in use: every
// toolbar and every row named, the labels' keys reach their fields, the
// commands in the order of their captions, and their keys in sight.
void CheckCustomizerLooks(TFormMain* Form, const QString& Title)
{
  WithCustomizer(Form, [&](TFormCustomizeToolbars* D) {
    EXPECT_EQ(D->windowTitle(), Title);
    QStringList unnamed;
    for (int t = 0; t < D->ComboBoxToolbars->count(); ++t) {
      D->ComboBoxToolbars->setCurrentIndex(t);
      const QString bar = D->ComboBoxToolbars->itemText(t);
      if (bar.trimmed().isEmpty())
        unnamed << QStringLiteral("toolbar %1").arg(t);
      for (int i = 0; i < D->ListBoxButtons->count(); ++i) {
        const QString row = D->ListBoxButtons->item(i)->text();
        // A row shows a caption, never an inner name of the program.
        static const QRegularExpression innerName(QStringLiteral("^(act|tbx|Separator|Widget)|^[A-Z][a-z]+[A-Z]\\w+$"));
        if (row.trimmed().isEmpty() || innerName.match(row).hasMatch())
          unnamed << bar + QStringLiteral(": ") + row;
      }
    }
    EXPECT_EQ(unnamed, QStringList());

    for (QLabel* l : D->findChildren<QLabel*>())
      if (l->text().contains(u'&')) {
        EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString() << " shows its \"&\"";
      }

    auto* tabs = D->findChild<QTabWidget*>();
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    QStringList captions;
    for (int i = 0; i < D->TreeShortcuts->topLevelItemCount(); ++i)
      captions << D->TreeShortcuts->topLevelItem(i)->text(0);
    QStringList sorted = captions;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& A, const QString& B) {
      return QString::localeAwareCompare(A.toLower(), B.toLower()) < 0;
    });
    EXPECT_EQ(captions, sorted);
    // Each row names its command so that it can be told from every other.
    QStringList twice;
    for (qsizetype i = 1; i < captions.size(); ++i)
      if (captions[i].compare(captions[i - 1], Qt::CaseInsensitive) == 0)
        twice << captions[i];
    EXPECT_EQ(twice, QStringList());

    // The key column lies whole inside the list, without scrolling sideways,
    // and is as wide as its widest key.
    QHeaderView* header = D->TreeShortcuts->header();
    EXPECT_GE(header->sectionViewportPosition(1), 0);
    EXPECT_LE(header->sectionViewportPosition(1) + header->sectionSize(1), D->TreeShortcuts->viewport()->width());
    EXPECT_EQ(D->TreeShortcuts->horizontalScrollBar()->maximum(), 0);
    int widest = 0;
    for (int i = 0; i < D->TreeShortcuts->topLevelItemCount(); ++i)
      widest = std::max(widest, D->TreeShortcuts->fontMetrics().horizontalAdvance(D->TreeShortcuts->topLevelItem(i)->text(1)));
    EXPECT_GE(header->sectionSize(1), widest);
  });
}

} // namespace

TEST(ToolbarCustomizer, EveryRowIsNamedAndTheKeysShowInEnglishAndGerman)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  {
    SCOPED_TRACE("English");
    CheckCustomizerLooks(form.get(), QStringLiteral("Customize Toolbars and Shortcuts"));
  }
  // The rows of the widgets on the toolbars, by name.
  WithCustomizer(form.get(), [&](TFormCustomizeToolbars* D) {
    QStringList rows;
    for (const char* bar : {"Folders", "Filters"}) {
      D->ComboBoxToolbars->setCurrentIndex(D->ComboBoxToolbars->findText(QString::fromLatin1(bar)));
      for (int i = 0; i < D->ListBoxButtons->count(); ++i)
        rows << D->ListBoxButtons->item(i)->text();
    }
    for (const char* row : {"History", "Favorites", "Filter by", "Filter by column", "Filter text", "(separator)"})
      EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row << " in " << rows.join(u'|').toStdString();
  });
  lytest::mainwindow::ChooseLanguage(*form, QStringLiteral("Deutsch"));
  {
    SCOPED_TRACE("German");
    CheckCustomizerLooks(form.get(), QStringLiteral("Symbolleisten und Tastenkürzel anpassen"));
    WithCustomizer(form.get(), [&](TFormCustomizeToolbars* D) {
      EXPECT_EQ(D->ButtonCancel->text(), QStringLiteral("&Abbrechen"));
      EXPECT_EQ(D->ButtonUp->text(), QStringLiteral("Nach o&ben"));
      EXPECT_EQ(D->findChild<QTabWidget*>()->tabText(1), QStringLiteral("Tastenkürzel"));
    });
  }
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}
