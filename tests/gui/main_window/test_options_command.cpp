// The "Program Options" command of the main window: the columns ticked on the
// options dialog's columns page show in the window's file list after OK and
// stay as they were after Cancel; the folder cover panel is told when its
// option changes, and only then; OK with nothing changed neither sorts an
// order made by hand nor indents a list without folder rows.

#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/filelist/columns.h"
#include "core/online/service_addresses.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_columns_dialog.h"
#include "gui/options/program_options_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/options_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Runs the command; Act works in the dialog while it is open and presses OK or Cancel.
bool RunOptions(TOptionsCommands* Commands, const std::function<void(TFormProgramOptions&)>& Act)
{
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TFormProgramOptions*>(QApplication::activeModalWidget());
    if (!d) {
      ADD_FAILURE() << "no options dialog";
      if (QWidget* w = QApplication::activeModalWidget())
        w->close();
      return;
    }
    seen = true;
    Act(*d);
  });
  Commands->actOptions_ProgramOptions->trigger();
  return seen;
}

void ClickTab(TFormProgramOptions& D, const char* Page)
{
  QTabWidget* tabs = D.PageControlOptions;
  const int i = tabs->indexOf(D.findChild<QWidget*>(QString::fromLatin1(Page)));
  ASSERT_GE(i, 0);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
  QCoreApplication::processEvents();
}

void TickColumn(TFormProgramOptions& D, const QString& Caption)
{
  auto* list = D.findChild<QListWidget*>(QStringLiteral("ListFileListColumns"));
  ASSERT_TRUE(list);
  const QList<QListWidgetItem*> items = list->findItems(Caption, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  list->setFocus();
  list->setCurrentItem(items.first());
  QTest::keyClick(list, Qt::Key_Space);
}

void ToggleNode(TFormProgramOptions& D, const char* Node)
{
  auto* tree = D.findChild<QTreeWidget*>(QStringLiteral("TreeAdvancedOptions"));
  ASSERT_TRUE(tree);
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(Node)) {
      tree->setFocus();
      tree->setCurrentItem(*it);
      QTest::keyClick(tree, Qt::Key_Space);
      return;
    }
  ADD_FAILURE() << "no node " << Node;
}

TEST(OptionsCommand, ColumnsPageAndFolderCoverOption)
{
  App();
  TPrivateSettings settings;
  TTempDir dir;
  SetProgramKeyring(nullptr); // never the user's keyring
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  QApplication::setActiveWindow(form.get());
  auto* commands = form->findChild<TOptionsCommands*>(QStringLiteral("OptionsCommands"));
  ASSERT_TRUE(commands);
  QSignalSpy cover(commands, &TOptionsCommands::FolderCoverArtOptionChanged);
  QSignalSpy applied(commands, &TOptionsCommands::ProgramOptionsApplied);
  QHeaderView* header = form->MusicFilesList->header();
  const QString tagVersion = FileListColumnCaption(flcTagVersion);
  ASSERT_TRUE(header->isSectionHidden(flcTagVersion)); // hidden in a new list

  // Cancel: the tick is dropped.
  EXPECT_TRUE(RunOptions(commands, [&](TFormProgramOptions& D) {
    ClickTab(D, "TabSheetFileListColumns");
    TickColumn(D, tagVersion);
    QTest::mouseClick(D.ButtonCancel, Qt::LeftButton);
  }));
  EXPECT_TRUE(header->isSectionHidden(flcTagVersion));
  EXPECT_EQ(applied.count(), 0);

  // OK: the column shows; the folder cover option did not change.
  EXPECT_TRUE(RunOptions(commands, [&](TFormProgramOptions& D) {
    ClickTab(D, "TabSheetFileListColumns");
    TickColumn(D, tagVersion);
    QTest::mouseClick(D.ButtonOk, Qt::LeftButton);
  }));
  EXPECT_FALSE(header->isSectionHidden(flcTagVersion));
  EXPECT_GT(header->sectionSize(flcTagVersion), 0);
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(cover.count(), 0);

  // The folder cover option changed: the panel hears of it once.
  const bool showAny = form->Options.ShowAnyImageIfNoFolderJpg;
  EXPECT_TRUE(RunOptions(commands, [&](TFormProgramOptions& D) {
    ClickTab(D, "TabSheetAdvanced");
    ToggleNode(D, "FShowAnyImageIfNoFolderJpgNode");
    QTest::mouseClick(D.ButtonOk, Qt::LeftButton);
  }));
  EXPECT_EQ(form->Options.ShowAnyImageIfNoFolderJpg, !showAny);
  EXPECT_EQ(cover.count(), 1);
  EXPECT_EQ(applied.count(), 2);
  EXPECT_FALSE(header->isSectionHidden(flcTagVersion));
}

// OK on every page of the options, reached through the menu, leaves the
// columns as they were; the two picture columns are named in the tick lists
// and each keeps its own tick.
TEST(OptionsCommand, OkOnAnyPageKeepsTheCoverArtAndLyricsColumns)
{
  App();
  TPrivateSettings settings;
  TTempDir dir;
  SetProgramKeyring(nullptr);
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  WriteFileBytes(dir.File("a.mp3"), SilentMp3());
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  QApplication::setActiveWindow(form.get());
  auto* commands = form->findChild<TOptionsCommands*>(QStringLiteral("OptionsCommands"));
  ASSERT_TRUE(commands);
  QHeaderView* header = form->MusicFilesList->header();
  // New list: Cover Art shows, Lyrics does not.
  ASSERT_FALSE(header->isSectionHidden(flcCoverArt));
  ASSERT_TRUE(header->isSectionHidden(flcLyrics));

  const auto runOptions = [&](const std::function<void(TFormProgramOptions&)>& Act) {
    TModalAnswerer answer([&](QWidget* W) {
      auto* d = qobject_cast<TFormProgramOptions*>(W);
      if (!d)
        return false;
      Act(*d);
      return true;
    });
    ASSERT_TRUE(lytest::mainwindow::ClickCommand(*form, commands->actOptions_ProgramOptions));
    EXPECT_EQ(answer.Answered, 1);
  };
  int pages = 0;
  runOptions([&](TFormProgramOptions& D) {
    pages = D.PageControlOptions->count();
    QTest::mouseClick(D.ButtonCancel, Qt::LeftButton);
  });
  ASSERT_GT(pages, 1);
  for (int page = 0; page < pages; ++page) {
    runOptions([&](TFormProgramOptions& D) {
      QTabBar* tabs = D.PageControlOptions->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
      QTest::mouseClick(D.ButtonOk, Qt::LeftButton);
    });
    SCOPED_TRACE(page);
    EXPECT_FALSE(header->isSectionHidden(flcCoverArt));
    EXPECT_TRUE(header->isSectionHidden(flcLyrics));
  }

  // Lyrics ticked on the columns page: it shows, and Cover Art still does.
  const QString coverArt = FileListColumnCaption(flcCoverArt), lyrics = FileListColumnCaption(flcLyrics);
  ASSERT_EQ(coverArt, "Cover Art");
  ASSERT_EQ(lyrics, "Lyrics");
  runOptions([&](TFormProgramOptions& D) {
    ClickTab(D, "TabSheetFileListColumns");
    auto* list = D.findChild<QListWidget*>(QStringLiteral("ListFileListColumns"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->findItems(coverArt, Qt::MatchExactly).size(), 1);
    TickColumn(D, lyrics);
    QTest::mouseClick(D.ButtonOk, Qt::LeftButton);
  });
  EXPECT_FALSE(header->isSectionHidden(flcCoverArt));
  EXPECT_FALSE(header->isSectionHidden(flcLyrics));

  // The columns window: Cover Art unticked there hides it alone.
  {
    TFormFileListColumns d(form->MusicFilesList, form.get());
    const QList<QListWidgetItem*> items = d.ListColumns->findItems(coverArt, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(d.ListColumns->findItems(lyrics, Qt::MatchExactly).size(), 1);
    items.first()->setCheckState(Qt::Unchecked);
    d.ApplyToList();
  }
  EXPECT_TRUE(header->isSectionHidden(flcCoverArt));
  EXPECT_FALSE(header->isSectionHidden(flcLyrics));
  form.reset();
}

// The General page offers the automatic update check only in a build that
// names the version file's address, as the Help menu offers its command;
// this build names none.
TEST(OptionsCommand, TheUpdateCheckOptionsShowOnlyWhereTheBuildChecks)
{
  App();
  TPrivateSettings settings;
  TTempDir dir;
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  QApplication::setActiveWindow(form.get());
  const bool checks = !UpdateVersionFileUrl().isEmpty();
  auto* help = form->findChild<QAction*>(QStringLiteral("actHelp_ChekUpdate"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->isVisible(), checks);
  int seen = 0;
  TModalAnswerer answer([&](QWidget* W) {
    auto* d = qobject_cast<TFormProgramOptions*>(W);
    if (!d)
      return false;
    EXPECT_EQ(d->PageControlOptions->currentIndex(), 0);
    for (const char* name : {"CheckBoxAutoCheckFroUpdates", "CheckBoxAutoCheckForBetas"}) {
      auto* box = d->findChild<QWidget*>(QString::fromLatin1(name));
      EXPECT_NE(box, nullptr) << name;
      if (box) {
        EXPECT_EQ(box->isVisible(), checks) << name;
        ++seen;
      }
    }
    QTest::mouseClick(d->ButtonCancel, Qt::LeftButton);
    return true;
  });
  QTest::keyClick(form->MusicFilesList, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(seen, 2);
  form.reset();
}

// OK in the options, reached by Ctrl+Alt+O on the started main window, with
// nothing changed: an order made by hand with File > Move File Up stays (the
// list is not sorted again), and the rows keep their place: root lines show
// only where the list holds a folder row.
TEST(OptionsCommand, OkKeepsTheOrderMadeByHandAndTheRowsWhereTheyStand)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  const struct {
    const char* Name;
    bool Folder; // a sub-folder with music beside the four files
  } cases[] = {{"four files", false}, {"four files and a folder", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrivateSettings settings;
    TTempDir dir;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"})
      WriteFileBytes(dir.File(QString::fromLatin1(name)), SilentMp3());
    if (c.Folder)
      WriteTaggedMp3(dir.File("CD2/5.mp3"), TFileTagData());
    std::unique_ptr<TFormMain> form = lytest::mainwindow::StartMainWindow(dir.Path());
    TMusicFilesList* list = form->MusicFilesList;
    QAbstractItemModel* model = list->model();
    const auto order = [&] {
      QStringList names;
      for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 0).data().toString();
      return names.join(u' ').toStdString();
    };
    const std::string folder = c.Folder ? "CD2 " : "";
    ASSERT_EQ(order(), folder + "1.mp3 2.mp3 3.mp3 4.mp3");
    EXPECT_EQ(list->rootIsDecorated(), c.Folder);

    lytest::mainwindow::ClickRow(list, QStringLiteral("4.mp3"));
    QAction* up = lytest::mainwindow::ActionNamed(*form, QStringLiteral("actFile_MoveFileUp"));
    ASSERT_TRUE(lytest::mainwindow::ClickMenuItem(*form, QStringLiteral("File"), up));
    ASSERT_TRUE(lytest::mainwindow::ClickMenuItem(*form, QStringLiteral("File"), up));
    const std::string byHand = folder + "1.mp3 4.mp3 2.mp3 3.mp3";
    ASSERT_EQ(order(), byHand);
    const QModelIndex first = model->index(c.Folder ? 1 : 0, 0);
    const int left = list->visualRect(first).left();

    TModalAnswerer ok([](QWidget* W) {
      auto* d = qobject_cast<TFormProgramOptions*>(W);
      if (d)
        QTest::mouseClick(d->ButtonOk, Qt::LeftButton);
      return d != nullptr;
    });
    lytest::mainwindow::PressKey(*form, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(ok.Answered, 1);
    EXPECT_EQ(order(), byHand);
    EXPECT_EQ(list->rootIsDecorated(), c.Folder);
    EXPECT_EQ(list->visualRect(first).left(), left);
    form.reset();
  }
}

} // namespace

namespace {

// Tools › Options on the started main window, by its menu item; Act works in
// the dialog and closes it.
void RunOptionsFromMenu(TFormMain& Form, const std::function<void(TFormProgramOptions&)>& Act)
{
  QAction* command = mainwindow::ActionNamed(Form, QStringLiteral("actOptions_ProgramOptions"));
  ASSERT_TRUE(command);
  TModalAnswerer answer([&](QWidget* W) {
    auto* d = qobject_cast<TFormProgramOptions*>(W);
    if (d)
      QTimer::singleShot(0, d, [d, &Act] { Act(*d); });
    return d != nullptr;
  });
  ASSERT_TRUE(mainwindow::ClickCommand(Form, command));
  EXPECT_EQ(answer.Answered, 1);
}

QTreeWidgetItem* NodeItem(QTreeWidget* Tree, const char* Node)
{
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(Node))
      return *it;
  ADD_FAILURE() << "no node " << Node;
  return nullptr;
}

// The mark of a node's row as the tree shows it.
QImage MarkOf(QTreeWidget* Tree, QTreeWidgetItem* Item)
{
  Tree->scrollToItem(Item);
  QCoreApplication::processEvents();
  QStyleOptionViewItem option;
  option.initFrom(Tree);
  option.rect = Tree->visualItemRect(Item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = Item->text(0);
  const QRect mark = Tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Tree);
  return Tree->viewport()->grab(mark).toImage().convertToFormat(QImage::Format_RGB32);
}

// The style's own radio button (or check box) mark, ticked or not, on the tree's background.
QImage StyleMark(QTreeWidget* Tree, QStyle::PrimitiveElement Element, bool Ticked, QSize Size)
{
  QPixmap p(Size * Tree->devicePixelRatioF());
  p.setDevicePixelRatio(Tree->devicePixelRatioF());
  p.fill(Tree->viewport()->palette().color(QPalette::Base));
  QStyleOptionButton option;
  option.initFrom(Tree->viewport());
  option.rect = QRect(QPoint(0, 0), Size);
  option.state |= Ticked ? QStyle::State_On : QStyle::State_Off;
  QPainter painter(&p);
  Tree->style()->drawPrimitive(Element, &option, &painter, Tree);
  painter.end();
  return p.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Tools › Options on the started main window: on the Advanced page a radio
// node of a group ("On saving ID3v2 tag:") shows a radio button, ticked or
// not, where a check node shows a check box; on the Tags page "Maximum
// dimension:" takes 10, the least the option allows, and keeps it.
TEST(OptionsCommand, RadioNodesShowRadioButtonsAndTheMaximumDimensionTakesTen)
{
  App();
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
  ASSERT_TRUE(form);

  RunOptionsFromMenu(*form, [](TFormProgramOptions& D) {
    ClickTab(D, "TabSheetAdvanced");
    auto* tree = D.findChild<QTreeWidget*>(QStringLiteral("TreeAdvancedOptions"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(tree->isVisible());
    // With the default settings: the middle radio of the group ticked, the
    // cover-art check node ticked, the .mpg one not.
    QTreeWidgetItem* tickedRadio = NodeItem(tree, "FV2UpdateNode");
    QTreeWidgetItem* radio = NodeItem(tree, "FV2AlwaysCreateNode");
    QTreeWidgetItem* tickedCheck = NodeItem(tree, "FMarcCoverArtNode");
    QTreeWidgetItem* check = NodeItem(tree, "FAddID3v2ToMpgNode");
    ASSERT_TRUE(tickedRadio && radio && tickedCheck && check);
    ASSERT_EQ(tickedRadio->checkState(0), Qt::Checked);
    ASSERT_EQ(radio->checkState(0), Qt::Unchecked);
    ASSERT_EQ(tickedCheck->checkState(0), Qt::Checked);
    ASSERT_EQ(check->checkState(0), Qt::Unchecked);
    const QImage tickedRadioMark = MarkOf(tree, tickedRadio), radioMark = MarkOf(tree, radio);
    const QImage tickedCheckMark = MarkOf(tree, tickedCheck), checkMark = MarkOf(tree, check);
    const QSize size = MarkOf(tree, radio).size() / tree->devicePixelRatioF();
    EXPECT_NE(tickedRadioMark, tickedCheckMark);
    EXPECT_NE(radioMark, checkMark);
    EXPECT_EQ(tickedRadioMark, StyleMark(tree, QStyle::PE_IndicatorRadioButton, true, size));
    EXPECT_EQ(radioMark, StyleMark(tree, QStyle::PE_IndicatorRadioButton, false, size));

    // A click on the other radio ticks it and unticks its sibling, and the marks follow.
    tree->setFocus();
    tree->setCurrentItem(radio);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(radio->checkState(0), Qt::Checked);
    EXPECT_EQ(tickedRadio->checkState(0), Qt::Unchecked);
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    EXPECT_EQ(MarkOf(tree, tickedRadio), radioMark);
    QTest::mouseClick(D.ButtonCancel, Qt::LeftButton);
  });

  const auto setDimension = [&](const QString& Typed) {
    RunOptionsFromMenu(*form, [&Typed](TFormProgramOptions& D) {
      ClickTab(D, "TabSheetTags");
      auto* resize = D.findChild<QCheckBox*>(QStringLiteral("CheckBoxResizeBigCoverArtWhenAddingItToTags"));
      auto* dimension = D.findChild<QSpinBox*>(QStringLiteral("SpinEditDimension"));
      ASSERT_TRUE(resize && dimension);
      if (!resize->isChecked())
        QTest::mouseClick(resize, Qt::LeftButton, {}, QPoint(8, resize->height() / 2));
      ASSERT_TRUE(dimension->isEnabled());
      dimension->setFocus();
      QTest::keyClick(dimension, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(dimension, Typed);
      QTest::mouseClick(D.ButtonOk, Qt::LeftButton);
    });
  };
  setDimension(QStringLiteral("10"));
  EXPECT_EQ(form->Options.WriteOptions.MaxCoverArtDimension, 10);
  EXPECT_EQ(form->Tagging().Options.MaxCoverArtDimension, 10);
  int shown = 0;
  RunOptionsFromMenu(*form, [&shown](TFormProgramOptions& D) {
    ClickTab(D, "TabSheetTags");
    shown = D.findChild<QSpinBox*>(QStringLiteral("SpinEditDimension"))->value();
    QTest::mouseClick(D.ButtonCancel, Qt::LeftButton);
  });
  EXPECT_EQ(shown, 10);
  // Below the least it allows, the box keeps what it had.
  setDimension(QStringLiteral("9"));
  EXPECT_EQ(form->Options.WriteOptions.MaxCoverArtDimension, 10);
  form.reset();
}
