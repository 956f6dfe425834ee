// The main road as a new user walks it, with the default settings: rows chosen
// by mouse clicks (Shift, Ctrl) and keys on the list itself, a ticked field
// typed and saved; a folder typed into the address box; more columns through
// "More..." (the options' columns page); a folder of damaged files; the menus and toolbars with their
// icons; the hints of the status bar.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/language.h"
#include "gui/app/startup.h"
#include "gui/common/tag_error_box.h"
#include "gui/filelist/file_list_columns_box.h"
#include "gui/options/program_options_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "gui/widgets/address_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// A missing tool fails the test in CI (LYTEST_MISSING at the caller).
bool ToolsReady()
{
  return !SilentMp3().isEmpty();
}

void AddMp3(const TTempDir& Dir, const QString& Name, const QString& Album)
{
  const QString path = Dir.File(Name);
  WriteFileBytes(path, SilentMp3());
  TFileTagData d;
  d.Title = Name;
  d.Album = Album;
  ASSERT_TRUE(WriteFileTagData(d, path, nullptr));
}

// Closes every message box that comes up and keeps its text.
struct TBoxWatcher {
  QStringList Texts;
  QTimer Timer;
  TBoxWatcher()
  {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        box->done(QMessageBox::Ok);
      }
    });
    Timer.start();
  }
};

QPoint CellCentre(TMusicFilesList* List, int Row, int Column)
{
  return List->visualRect(List->model()->index(Row, Column)).center();
}

void Click(TMusicFilesList* List, int Row, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
  // The Artist cell: a click anywhere on the row chooses the row.
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Modifiers, CellCentre(List, Row, 1));
}

std::unique_ptr<TFormMain> StartOn(const QString& Folder)
{
  SetProgramKeyring(nullptr); // never the user's keyring
  std::unique_ptr<TFormMain> form = RunStartupSequence({Folder});
  QApplication::setActiveWindow(form.get());
  return form;
}

void SelectRowsTypeAlbumAndSave(bool FullRowSelect)
{
  TPrivateSettings settings;
  if (FullRowSelect)
    ProgramSettings.WriteBool(QStringLiteral("Config"), QStringLiteral("FilesListFullRowSelect"), true);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  for (const char* name : {"1 one.mp3", "2 two.mp3", "3 three.mp3"})
    AddMp3(dir, QString::fromLatin1(name), QStringLiteral("Old Album"));

  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 3);
  EXPECT_EQ(list->FullRowSelect(), FullRowSelect);
  const auto name = [&](int Row) { return list->model()->index(Row, 0).data().toString(); };

  // Click, Shift+click; Ctrl+click on and off; then the keyboard.
  Click(list, 0);
  EXPECT_EQ(list->SelectedFilesCount(), 1);
  EXPECT_EQ(form->StatusPanels[1]->text(), "Selected files: 1");
  Click(list, 1, Qt::ShiftModifier);
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  EXPECT_EQ(form->StatusPanels[1]->text(), "Selected files: 2");
  EXPECT_TRUE(form->TagCommands()->Panel()->actMainFunctions_SaveTags->isEnabled());
  Click(list, 2, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedFilesCount(), 3);
  Click(list, 2, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedFilesCount(), 2);
  Click(list, 1);
  EXPECT_EQ(list->SelectedFilesCount(), 1);
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(list->SelectedFilesCount(), 2);
  EXPECT_EQ(list->GetFirstSelected()->Data.FileName, name(1));
  Click(list, 0);
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  const QString first = name(0), second = name(1), other = name(2);

  // The tag panel's tab, Album ticked and typed, Save.
  QTabBar* tabs = form->PageControl->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  TMultiFileTagPanel* panel = form->TagCommands()->Panel();
  ASSERT_TRUE(panel->isVisible());
  QTest::mouseClick(panel->CheckBoxAlbum, Qt::LeftButton, Qt::NoModifier,
                    QPoint(8, panel->CheckBoxAlbum->height() / 2));
  ASSERT_TRUE(panel->CheckBoxAlbum->isChecked());
  QTest::keyClicks(panel->EditAlbum, QStringLiteral("Clicked Album"));
  QToolButton* save = nullptr;
  for (QToolButton* b : panel->findChildren<QToolButton*>())
    if (b->defaultAction() == panel->actMainFunctions_SaveTags)
      save = b;
  ASSERT_TRUE(save);
  ASSERT_TRUE(save->isEnabled());
  QTest::mouseClick(save, Qt::LeftButton);

  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
  EXPECT_EQ(MutagenId3v2(dir.File(first))["TALB"].toString(), "Clicked Album");
  EXPECT_EQ(MutagenId3v2(dir.File(second))["TALB"].toString(), "Clicked Album");
  EXPECT_EQ(MutagenId3v2(dir.File(other))["TALB"].toString(), "Old Album");
  form.reset();
}

} // namespace

TEST(MainRoad, ClicksChooseRowsAndSaveWritesOnlyThemWithTheDefaultSettings)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!ToolsReady())
    LYTEST_MISSING("sox or lame missing");
  SelectRowsTypeAlbumAndSave(false);
}

TEST(MainRoad, ClicksChooseRowsAndSaveWritesOnlyThemWithFullRowSelection)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!ToolsReady())
    LYTEST_MISSING("sox or lame missing");
  SelectRowsTypeAlbumAndSave(true);
}

TEST(MainRoad, AFolderTypedIntoTheAddressBoxOpensOnEnter)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  QDir().mkpath(dir.File("first"));
  QDir().mkpath(dir.File("second"));
  std::unique_ptr<TFormMain> form = StartOn(dir.File("first"));
  auto* box = form->findChild<TAddressComboBox*>(QStringLiteral("ExplorerComboBox"));
  ASSERT_TRUE(box);
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, dir.File("second"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(QDir::cleanPath(form->MusicFilesList->CurrentFolder()), QDir::cleanPath(dir.File("second")));
  // The completion list open: Enter there opens the folder too.
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, dir.File("first"));
  QAbstractItemView* popup = box->completer()->popup();
  popup->show();
  QTest::keyClick(popup, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return QDir::cleanPath(form->MusicFilesList->CurrentFolder()) == QDir::cleanPath(dir.File("first"));
  }));
  form.reset();
}

TEST(MainRoad, MoreInTheColumnMenuOpensTheColumnsPageAndTheChoiceIsStored)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  const auto columnOf = [](const char* Caption) {
    for (int c = 0; c < FileListColumnCount; ++c)
      if (FileListColumnCaption(c) == QLatin1String(Caption))
        return c;
    return -1;
  };
  const int tagVersion = columnOf("Tag Version"), bitDepth = columnOf("Bit Depth");
  ASSERT_GE(tagVersion, 0);
  ASSERT_GE(bitDepth, 0);
  {
    std::unique_ptr<TFormMain> form = StartOn(dir.Path());
    QHeaderView* header = form->MusicFilesList->header();
    EXPECT_TRUE(header->isSectionHidden(tagVersion));
    QAction* more = nullptr;
    for (QAction* a : form->MusicFilesList->HeaderPopupMenu()->actions())
      if (a->text() == u"More...")
        more = a;
    ASSERT_TRUE(more);
    int seen = 0, page = -1;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TFormProgramOptions*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      page = dialog->PageControlOptions->currentIndex();
      auto* columns = dialog->findChild<TFileListColumnsBox*>(QStringLiteral("ListFileListColumns"));
      ASSERT_TRUE(columns);
      seen = columns->count();
      for (int i = 0; i < columns->count(); ++i) {
        QListWidgetItem* item = columns->item(i);
        if (item->text() == u"Tag Version" || item->text() == u"Bit Depth") {
          // As the user ticks it: the item current, the space bar.
          columns->setCurrentItem(item);
          QTest::keyClick(columns, Qt::Key_Space);
        }
      }
      dialog->ButtonOk->click();
    });
    more->trigger();
    EXPECT_EQ(page, int(TFormProgramOptions::FileListColumns));
    EXPECT_EQ(seen, FileListColumnCount - 1); // every column but the file name
    EXPECT_FALSE(header->isSectionHidden(tagVersion));
    EXPECT_FALSE(header->isSectionHidden(bitDepth));
    EXPECT_GT(header->sectionSize(bitDepth), 0);
  }
  std::unique_ptr<TFormMain> again = StartOn(dir.Path());
  EXPECT_FALSE(again->MusicFilesList->header()->isSectionHidden(tagVersion));
  EXPECT_FALSE(again->MusicFilesList->header()->isSectionHidden(bitDepth));
}

TEST(MainRoad, EnterInANumberBoxClosesItsDialogWithYes)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  QDialog dialog;
  auto* spin = new QSpinBox(&dialog);
  TFormMain::SpinEditEnterKeyPress(spin, Qt::Key_A);
  EXPECT_EQ(dialog.result(), 0);
  TFormMain::SpinEditEnterKeyPress(spin, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), int(mrYes));
}

TEST(MainRoad, DamagedFilesLoadWithoutABoxEachAndOneSummaryNamesThem)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!ToolsReady())
    LYTEST_MISSING("sox or lame missing");
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  AddMp3(dir, QStringLiteral("good.mp3"), QStringLiteral("Album"));
  WriteFileBytes(dir.File("empty.mp3"), QByteArray());
  QByteArray text;
  for (int i = 0; i < 200; ++i)
    text += "This is a text file and no music at all.\n";
  WriteFileBytes(dir.File("text.mp3"), text);

  TBoxWatcher watcher;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  QTest::qWait(50);
  TMusicFilesModel* m = form->MusicFilesList->Model();
  EXPECT_EQ(m->TotalFilesCount(), 3);
  QStringList unreadable;
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (!n->Data.ReadError.isEmpty()) {
      unreadable << n->Data.FileName;
      EXPECT_TRUE(m->IndexOf(n).data(Qt::ToolTipRole).toString().contains(n->Data.ReadError));
      EXPECT_TRUE(m->IndexOf(n).data(Qt::BackgroundRole).isValid());
    }
  // One summary, after the load, naming every file that could not be read.
  unreadable.sort();
  // A text file named .mp3 reads as a stream the reader cannot measure, as a
  // very short MPEG file does: it is listed, not reported.
  EXPECT_EQ(unreadable, QStringList({"empty.mp3"}));
  ASSERT_EQ(watcher.Texts.size(), 1) << watcher.Texts.join("\n---\n").toStdString();
  for (const QString& name : unreadable)
    EXPECT_TRUE(watcher.Texts[0].contains(name)) << name.toStdString();
  EXPECT_FALSE(unreadable.contains("good.mp3"));
  form.reset();

}

TEST(MainRoad, MenusToolbarsAndIconsOfTheWindow)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  QStringList menus;
  for (QAction* a : form->menuBar()->actions())
    menus << a->text();
  EXPECT_TRUE(menus.contains("&Help")) << menus.join(", ").toStdString();
  ASSERT_TRUE(form->actHelp_About);
  EXPECT_FALSE(form->actHelp_About->icon().isNull());
  // Save and Remove Tags from a menu.
  TMultiFileTagPanel* panel = form->TagCommands()->Panel();
  bool inMenu = false;
  for (QAction* top : form->menuBar()->actions())
    if (top->menu() && top->menu()->actions().contains(panel->actMainFunctions_SaveTags) &&
        top->menu()->actions().contains(panel->actMainFunctions_RemoveTags))
      inMenu = true;
  EXPECT_TRUE(inMenu);
  ASSERT_TRUE(form->ToolbarMain);
  EXPECT_TRUE(form->ToolbarMain->isVisible());
  for (QAction* a : form->ToolbarMain->actions())
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
  QStringList toolbars;
  for (QAction* a : form->tbxSubmenuToolbars->actions())
    toolbars << a->text();
  EXPECT_EQ(toolbars, QStringList({"Main Toolbar", "Tools", "Help", "Mode", "Address", "Filters", "Player Control",
                                   "Rename Actions",
                                   "Folder Cover Art", "File Cover Art"}));
  // A toolbar hidden from the submenu comes back from it.
  QAction* help = form->tbxSubmenuToolbars->actions().at(2);
  help->trigger();
  EXPECT_FALSE(form->ToolbarHelp->isVisible());
  help->trigger();
  EXPECT_TRUE(form->ToolbarHelp->isVisible());
}

TEST(MainRoad, TheHintOfAButtonGoesWhenTheButtonCannotBePointedAtAnyMore)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  QToolButton* button = nullptr;
  for (QToolButton* b : form->ToolbarMain->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->isEnabled())
      button = b;
  ASSERT_TRUE(button);
  QStatusTipEvent tip(button->defaultAction()->statusTip());
  QApplication::sendEvent(form.get(), &tip);
  EXPECT_EQ(form->StatusPanels[4]->text(), button->defaultAction()->statusTip());
  QCursor::setPos(form->mapToGlobal(QPoint(-50, -50))); // the mouse went elsewhere
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->StatusPanels[4]->text().isEmpty(); }, 2000));
}

// A folder holding a path of 260 characters or more brings its notice once
// per load while the notice is on. Its "Don't show this message again"
// starts unticked, whatever is pressed; only ticking it ends the notice.
TEST(MainRoad, TheLongNamesNoticeStartsUntickedAndOnlyATickEndsIt)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (!ToolsReady())
    LYTEST_MISSING("sox or lame missing");
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  // The language goes back however the test ends, after the window.
  struct TNativeLanguageAtEnd {
    ~TNativeLanguageAtEnd() { SwitchLanguage(NativeLanguageNumber()); }
  } nativeAtEnd;
  AddMp3(dir, QStringLiteral("short.mp3"), QStringLiteral("Album"));
  const QString deep = QString(120, u'd') + u'/' + QString(120, u'e');
  ASSERT_TRUE(QDir(dir.Path()).mkpath(deep));
  AddMp3(dir, deep + u'/' + QString(30, u'l') + QStringLiteral(".mp3"), QStringLiteral("Album"));

  // Each notice: its check box as it came and its text; then the box is
  // ticked or not and Yes or No pressed, as the plan says.
  struct TAnswer {
    bool Tick;
    QMessageBox::StandardButton Button;
  };
  QList<TAnswer> plan = {{false, QMessageBox::Yes}, {false, QMessageBox::No}, {true, QMessageBox::No}};
  struct TSeen {
    bool Ticked;
    QString Text, CheckText;
  };
  QList<TSeen> seen;
  TModalAnswerer answers([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box || !box->checkBox() || plan.isEmpty())
      return false;
    const TAnswer a = plan.takeFirst();
    seen << TSeen{box->checkBox()->isChecked(), box->text(), box->checkBox()->text()};
    QTimer::singleShot(0, box, [box, a] {
      if (a.Tick)
        QTest::mouseClick(box->checkBox(), Qt::LeftButton, Qt::NoModifier, QPoint(5, box->checkBox()->height() / 2));
      QTest::mouseClick(box->button(a.Button), Qt::LeftButton);
    });
    return true;
  });
  std::unique_ptr<TFormMain> form = lytest::mainwindow::StartMainWindow(dir.Path());
  TMusicFilesModel* m = form->MusicFilesList->Model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }));
  EXPECT_FALSE(seen[0].Ticked);
  EXPECT_TRUE(seen[0].Text.startsWith("This folder contain files with a name longer than 259 caracters."))
      << seen[0].Text.toStdString();
  EXPECT_EQ(seen[0].CheckText, "Don't show this message again");
  // Yes shows only the long names.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->ListIsFiltered(); }));
  EXPECT_TRUE(form->Options.LongFilesNamesMessage);

  // In German, after a refresh: unticked again; No, untouched, keeps it on.
  lytest::mainwindow::ChooseLanguage(*form, QStringLiteral("Deutsch"));
  lytest::mainwindow::PressKey(*form, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }));
  EXPECT_FALSE(seen[1].Ticked);
  EXPECT_TRUE(seen[1].Text.startsWith("Dieser Ordner enthält Dateien, deren Name länger als 259 Zeichen ist."))
      << seen[1].Text.toStdString();
  EXPECT_EQ(seen[1].CheckText, "Diese Meldung nicht mehr anzeigen");
  EXPECT_TRUE(form->Options.LongFilesNamesMessage);

  // Ticked and No: the notice ends, and the next load shows none.
  lytest::mainwindow::PressKey(*form, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }));
  EXPECT_FALSE(seen[2].Ticked);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Options.LongFilesNamesMessage; }));
  lytest::mainwindow::PressKey(*form, Qt::Key_R, Qt::ControlModifier);
  QTest::qWait(200);
  EXPECT_EQ(seen.size(), 3);
  EXPECT_EQ(m->TotalFilesCount(), 2);
}
