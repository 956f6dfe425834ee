// The mask editor (buttons per context, codes inserted at the caret, the
// saved masks, the example line, OK and Cancel through a launcher), the
// rename preview window (duplicates marked) and the file-name-to-tag preview
// (what it shows is what the write puts into real files).

#include "tests/common/screen_colours.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/rename/mask_language.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/common/message_box.h"
#include "gui/rename/edit_file_name_dialog.h"
#include "gui/rename/file_name_to_tag_preview.h"
#include "gui/rename/mask_editor.h"
#include "gui/rename/rename_preview_dialog.h"
#include "gui/rename/rename_test_tree.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/panels/file_name_to_tag_panel.h"
#include "gui/panels/rename_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QStatusBar>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Runs Act on the modal dialog of type T as soon as it shows.
template <typename T> class TWhenShown {
public:
  // Polls every 20 ms for the active modal widget. Once it is a T, the timer stops, Seen is set
  // and Act runs. The object has to be created before the call that opens the dialog, because that
  // call blocks in the dialog's own event loop and this timer fires inside that loop. Destroying
  // the object stops the polling, so its scope bounds the watch.
  explicit TWhenShown(std::function<void(T*)> Act)
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, Act] {
      if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
        // Stopping before Act means Act runs once, even when its clicks open nested event loops in
        // which the timer would fire again.
        FTimer.stop();
        Seen = true;
        Act(w);
      }
    });
    FTimer.start();
  }
  // Lets a test tell a dialog that never appeared apart from one whose checks all passed.
  bool Seen = false;

private:
  QTimer FTimer;
};

// Returns the combo's list entries in order; the edit text is included only if it is also an
// entry.
QStringList Items(const QComboBox* Box)
{
  QStringList r;
  for (int i = 0; i < Box->count(); ++i)
    r << Box->itemText(i);
  return r;
}

// Writes silent MPEG audio, then tags it with only artist and title. ASSERT_TRUE in this void
// helper returns from the helper, not from the calling test.
void WriteMp3(const QString& Path, const char* Artist, const char* Title)
{
  WriteFileBytes(Path, SilentMp3());
  TFileTagData d;
  d.Artist = QString::fromUtf8(Artist);
  d.Title = QString::fromUtf8(Title);
  ASSERT_TRUE(WriteFileTagData(d, Path));
}

} // namespace

TEST(MaskEditor, ButtonsPerContextCodesAtTheCaretAndTheExample)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TFormMaskEditor editor(nullptr);
  // Each context with the codes whose buttons or menu items must be disabled; an empty list means
  // every code is usable.
  const struct {
    TMaskContext Context;
    QStringList Disabled;
  } contexts[] = {
      {TMaskContext::FileRename, {}},
      {TMaskContext::FileNameToTag, {"%7", "%8", "%0", "%t", "%rnd", "%ext", "%khz", "%dbit", "%enc"}},
      {TMaskContext::FolderRename, {"%2", "%6", "%7", "%8", "%9", "%t", "%b", "%rnd"}},
  };
  for (const auto& c : contexts) {
    editor.SetContext(c.Context);
    QStringList disabled;
    // A code is looked up first as a button, then as a menu item; a code with neither is not
    // counted.
    for (const TMaskVariable& v : MaskVariables()) {
      if (QAbstractButton* b = editor.CodeButton(v.Code)) {
        if (!b->isEnabled())
          disabled << v.Code;
      } else if (QAction* a = editor.CodeItem(v.Code)) {
        if (!a->isEnabled())
          disabled << v.Code;
      }
    }
    QStringList want = c.Disabled;
    // Both lists are sorted, so the order of MaskVariables() does not matter.
    disabled.sort();
    want.sort();
    EXPECT_EQ(disabled, want) << int(c.Context);
  }

  editor.SetContext(TMaskContext::FileRename);
  editor.EditMask->setText("A - B");
  // A code inserted over a selection replaces it, so "%1" takes the place of "A" and the text
  // becomes "%1 - B".
  editor.EditMask->setSelection(0, 1); // "A" is replaced
  editor.CodeButton("%1")->click();
  // With the caret at the end, the menu item's "%ext" is appended: "%1 - B%ext".
  editor.EditMask->setCursorPosition(int(editor.EditMask->text().size()));
  editor.CodeItem("%ext")->trigger();
  EXPECT_EQ(editor.EditMask->text(), "%1 - B%ext");
  // The example line swaps each code for a placeholder and adds the extension: "%1 - B%ext" gives
  // "<Artist> - B<File Ext.>.mp3".
  EXPECT_EQ(editor.EditPreview->text(), "<Artist> - B<File Ext.>.mp3");
  editor.EditMask->clear();
  // An empty mask cannot be added to the saved list.
  EXPECT_FALSE(editor.ButtonAddMask->isEnabled());
}

TEST(MaskEditor, TheLauncherTakesTheMaskAndListBackOnOkOnly)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  QComboBox box;
  box.setEditable(true);
  box.addItems({"%1 - %2", "%2"});
  // The edit text "%6 %2" is not one of the items; the editor must open with it as the mask.
  box.setEditText("%6 %2");
  box.show();
  {
    // Runs inside the modal loop that EditMaskInEditor starts below.
    TWhenShown<TFormMaskEditor> act([](TFormMaskEditor* E) {
      EXPECT_EQ(E->EditMask->text(), "%6 %2");
      EXPECT_EQ(E->SavedMasks(), QStringList({"%1 - %2", "%2"}));
      // Trace: the add gives {"%6 %2", "%1 - %2", "%2"}, row 2 is "%2", and removing it leaves the
      // two items checked after OK.
      E->ButtonAddMask->click();               // "%6 %2" on top
      E->ListBoxSavedMasks->setCurrentRow(2);  // "%2"
      E->ButtonRemoveMask->click();
      E->EditMask->setText("%1 - %2 (Live)");
      E->ButtonOk->click();
    });
    // Returns true on OK; the box then takes both the list and the edited mask.
    EXPECT_TRUE(EditMaskInEditor(&box, TMaskContext::FileRename, ".flac", QString()));
    EXPECT_TRUE(act.Seen);
  }
  EXPECT_EQ(Items(&box), QStringList({"%6 %2", "%1 - %2"}));
  EXPECT_EQ(box.currentText(), "%1 - %2 (Live)");
  {
    // The same kind of edits, then Cancel: the box must keep what the first run left.
    TWhenShown<TFormMaskEditor> act([](TFormMaskEditor* E) {
      E->ButtonAddMask->click();
      E->EditMask->setText("changed");
      E->ButtonCancel->click();
    });
    EXPECT_FALSE(EditMaskInEditor(&box, TMaskContext::FileRename, ".flac", QString()));
  }
  EXPECT_EQ(Items(&box), QStringList({"%6 %2", "%1 - %2"}));
  EXPECT_EQ(box.currentText(), "%1 - %2 (Live)");
  // The position is kept for the next time.
  EXPECT_TRUE(ProgramSettings.ValueExists("FormMaskEditor", "Left"));
}

TEST(RenamePreviewWindow, ShowsNewNamesMarksDuplicatesAndRenamesFromTheWindow)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  // The titles "Same" and "SAME" differ only in case, and both rows must be marked as duplicates.
  WriteMp3(dir.File("a.mp3"), "A", "Same");
  WriteMp3(dir.File("b.mp3"), "B", "SAME");
  WriteMp3(dir.File("c.mp3"), "C", "Other");
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  // The files selected in the list are the ones the preview window shows.
  form->MusicFilesList->setFocus();
  form->MusicFilesList->selectAll();
  auto* panel = form->findChild<TRenamePanel*>();
  ASSERT_TRUE(panel);
  // The tab's mask is "%1"; the window changes it to "%2", and the test then checks that this is
  // the mask the tab ends up with.
  panel->ComboBoxRenameFileNameMask->setEditText("%1");
  TWhenShown<TFormRenameTest> act([](TFormRenameTest* W) {
    EXPECT_EQ(W->focusWidget(), W->ButtonRename);
    W->EditFileNameMask->setEditText("%2");
    ASSERT_EQ(W->RenameTestTree->topLevelItemCount(), 3);
    QStringList rows;
    for (int i = 0; i < 3; ++i) {
      QTreeWidgetItem* item = W->RenameTestTree->topLevelItem(i);
      // Column 0 is the old name and column 1 the new one. A true Qt::UserRole value on column 1
      // marks a duplicate, written here as " *".
      rows << item->text(0) + " > " + item->text(1) + (item->data(1, Qt::UserRole).toBool() ? " *" : "");
    }
    EXPECT_EQ(rows, QStringList({"a.mp3 > Same.mp3 *", "b.mp3 > SAME.mp3 *", "c.mp3 > Other.mp3"}));
    EXPECT_EQ(W->EditMaskResultPreview->text(), "<Title>.mp3");
    W->ButtonRename->click();
  });
  // Opens the modal window; act does its checks and clicks Rename before this call returns.
  panel->ButtonRenameFilesPreview->click();
  EXPECT_TRUE(act.Seen);
  // The window's mask went back to the tab and the rename ran with it.
  EXPECT_EQ(panel->ComboBoxRenameFileNameMask->currentText(), "%2");
  EXPECT_TRUE(QFile::exists(dir.File("Same.mp3")));
  // Either name is accepted for the second "same" file, so the check holds whether or not the
  // rename adds a " (1)" suffix.
  EXPECT_TRUE(QFile::exists(dir.File("SAME (1).mp3")) || QFile::exists(dir.File("SAME.mp3")));
  EXPECT_TRUE(QFile::exists(dir.File("Other.mp3")));
  // Closing the window stores the width of its new-name column.
  EXPECT_TRUE(ProgramSettings.ValueExists("Config", "FormRenameTestTreeColumn1Width"));
  form.reset();
}

TEST(FileNameToTagPreviewWindow, ShowsWhatTheWriteThenPutsIntoTheFiles)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  // Read with the mask below, the name splits into track "01", artist "My_Band", title "Song" and
  // "%9" "Live". The underscore is expected to come out as a space.
  WriteMp3(dir.File("01 My_Band - Song (Live).mp3"), "Old", "Old");
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  form->MusicFilesList->setFocus();
  form->MusicFilesList->selectAll();
  auto* panel = form->findChild<TFileNameToTagPanel*>();
  ASSERT_TRUE(panel);
  QStringList shown;
  TWhenShown<TFormFileNameToTagTest> act([&](TFormFileNameToTagTest* W) {
    W->ComboBoxNameMask->setEditText("%6 %1 - %2 (%9)");
    QTreeWidget* t = W->TreePreview;
    ASSERT_EQ(t->topLevelItemCount(), 1);
    // Each code used in the mask has a visible column; its cell text is collected in the mask's
    // order.
    for (const char* code : {"%6", "%1", "%2", "%9"}) {
      const int c = W->ColumnOfCode(code);
      EXPECT_FALSE(t->isColumnHidden(c)) << code;
      shown << t->topLevelItem(0)->text(c);
    }
    // "%3" is not in the mask, so its column is hidden.
    EXPECT_TRUE(t->isColumnHidden(W->ColumnOfCode("%3")));
    W->ButtonWriteTags->click();
  });
  panel->ButtonFileToTagPreview->click();
  EXPECT_TRUE(act.Seen);
  EXPECT_EQ(shown, QStringList({"01", "My Band", "Song", "Live"}));
  // The tags are read back from the written file: the ID3v2 track, artist and title frames must
  // hold the first three values shown. "%9" is not compared.
  const QJsonObject m = MutagenId3v2(dir.File("01 My_Band - Song (Live).mp3"));
  EXPECT_EQ(QStringList({m["TRCK"].toString(), m["TPE1"].toString(), m["TIT2"].toString()}),
            shown.mid(0, 3));
  // The window's mask is carried back to the panel's combo.
  EXPECT_EQ(panel->ComboBoxFileToTagFileNameMask->currentText(), "%6 %1 - %2 (%9)");
  form.reset();
}

namespace {

// The background of each of a preview's cells, by row, as grabbed.
QList<QStringList> CellBackgrounds(QTreeView* Tree, int Columns)
{
  // Clears the selection so the grab shows row colours and not the selection highlight; LeaveHover
  // likewise removes the hover highlight.
  Tree->selectionModel()->clear(); // the colours of rows that are not chosen
  LeaveHover(Tree->viewport());
  const QImage shot = Tree->viewport()->grab().toImage();
  QList<QStringList> rows;
  for (int r = 0; r < Tree->model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < Columns; ++c) {
      const QRect cell = Tree->visualRect(Tree->model()->index(r, c));
      // The cell is inset (1 px left and top, 2 px right and bottom), so borders and grid lines do
      // not count toward its background.
      const TInk ink = InkIn(shot, cell.adjusted(1, 1, -2, -2));
      cells << ink.Background.name();
      // Every cell's text must measure a contrast of at least 4.5 against its background.
      EXPECT_GE(ink.Contrast, 4.5) << "row " << r << " column " << c;
    }
    rows << cells;
  }
  return rows;
}

} // namespace

TEST(RenamePreviewWindow, DuplicateAndFailedRowsInTheErrorColourOtherEvenRowsStriped)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  WriteMp3(dir.File("a.mp3"), "A", "Same");
  WriteMp3(dir.File("b.mp3"), "B", "SAME");
  // Without tags "%2" yields nothing, so this row gets the failure text instead of a new name.
  WriteFileBytes(dir.File("c.mp3"), SilentMp3()); // no tag: no new name
  WriteMp3(dir.File("d.mp3"), "D", "Other");
  TDarkPalette dark; // the row colours must stay readable on a dark desktop
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  form->MusicFilesList->setFocus();
  form->MusicFilesList->selectAll();
  auto* panel = form->findChild<TRenamePanel*>();
  ASSERT_TRUE(panel);
  panel->ComboBoxRenameFileNameMask->setEditText("%2");
  const TFileListColors colours = form->MusicFilesList->Colors();
  // Expected colours come from the file list's own colour settings and the palette's Base, not
  // from fixed values.
  const QString error = colours.ErrorColor.name(), file = colours.FileColor.name();
  const QString base = QApplication::palette().color(QPalette::Base).name();

  // Opens the preview, runs Check and then cancels, so nothing is renamed between the two
  // openings.
  const auto open = [&](const std::function<void(TFormRenameTest*)>& Check) {
    TWhenShown<TFormRenameTest> act([&](TFormRenameTest* W) {
      Check(W);
      W->ButtonCancel->click();
    });
    panel->ButtonRenameFilesPreview->click();
    EXPECT_TRUE(act.Seen);
  };
  open([&](TFormRenameTest* W) {
    TOrvlRenameTestTree* tree = W->RenameTestTree;
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(2)->text(1), RenameFailureText());
    EXPECT_EQ(tree->ColorDoublicates(), 1);
    EXPECT_FALSE(tree->GridLines());
    // Rows 0 and 1 are the duplicates and have column 1 in the error colour. Column 0 shows the
    // stripe: the file colour on even row 0, Base on odd row 1. The failed row 2 is entirely in
    // the error colour, which wins over its even stripe. Row 3 (d.mp3, odd) is plain Base.
    EXPECT_EQ(CellBackgrounds(tree, 2), (QList<QStringList>{{file, error}, // duplicate, even row
                                                            {base, error}, // duplicate, odd row
                                                            {error, error}, // no new name
                                                            {base, base}}));
    // Help opens the window's help topic.
    QList<int> topics;
    // The handler records the topic instead of opening help. It is cleared before the lambda ends,
    // so later help clicks do not write into the local list.
    SetTaskDialogHelpHandler([&](int Topic) { topics << Topic; });
    W->ButtonHelp->click();
    SetTaskDialogHelpHandler({});
    EXPECT_EQ(topics, QList<int>{1010});
  });

  // Colours off, grid lines on in the file list: the preview follows.
  TFileListColors off = colours;
  // Turning colours off and grid lines on in the file list must carry over to the next preview
  // opened.
  off.UseColors = false;
  form->MusicFilesList->SetColors(off);
  form->MusicFilesList->SetShowLines(true);
  open([&](TFormRenameTest* W) {
    TOrvlRenameTestTree* tree = W->RenameTestTree;
    EXPECT_TRUE(tree->GridLines());
    EXPECT_FALSE(tree->ShowLines());
    EXPECT_EQ(CellBackgrounds(tree, 2), QList<QStringList>(4, QStringList{base, base}));
    const QImage shot = tree->viewport()->grab().toImage();
    const QRect cell = tree->visualRect(tree->model()->index(1, 0));
    // The bottom pixel row of a cell is the grid line, drawn in the palette's Mid colour.
    EXPECT_EQ(shot.pixelColor(cell.center().x(), cell.bottom()).rgb(), tree->palette().color(QPalette::Mid).rgb());
  });
  form.reset();
}

TEST(FileNameToTagPreviewWindow, TheFileListsHeaderStripesStatusBarAndHelp)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  WriteMp3(dir.File("Band - One.mp3"), "Old", "Old");
  WriteMp3(dir.File("Band - Two.mp3"), "Old", "Old");
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  // The user made the Title column wider and put it first after the name.
  list->header()->resizeSection(3, 173);
  list->header()->moveSection(list->header()->visualIndex(3), 1);
  list->setFocus();
  list->selectAll();
  auto* panel = form->findChild<TFileNameToTagPanel*>();
  ASSERT_TRUE(panel);
  const QString file = list->Colors().FileColor.name();
  const QString base = QApplication::palette().color(QPalette::Base).name();
  TWhenShown<TFormFileNameToTagTest> act([&](TFormFileNameToTagTest* W) {
    W->ComboBoxNameMask->setEditText("%1 - %2");
    QTreeWidget* t = W->TreePreview;
    ASSERT_EQ(t->topLevelItemCount(), 2);
    // "%2" maps to the same logical column as the file list's title column, so header text, width
    // and visual position can be compared directly.
    const int title = W->ColumnOfCode("%2"), artist = W->ColumnOfCode("%1");
    EXPECT_EQ(title, 3);
    EXPECT_EQ(t->headerItem()->text(title), list->model()->headerData(title, Qt::Horizontal).toString());
    EXPECT_EQ(t->columnWidth(title), 173);
    EXPECT_EQ(t->header()->visualIndex(title), 1);
    // Row 1 is "Band - Two.mp3", which "%1 - %2" splits into artist "Band" and title "Two".
    EXPECT_EQ(t->topLevelItem(1)->text(title), "Two");
    EXPECT_EQ(t->topLevelItem(1)->text(artist), "Band");
    EXPECT_TRUE(t->isColumnHidden(W->ColumnOfCode("%3")));
    EXPECT_TRUE(W->StatusBar->isVisible());
    t->selectionModel()->clear();
    LeaveHover(t->viewport());
    const QImage shot = t->viewport()->grab().toImage();
    const auto background = [&](int Row) {
      return InkIn(shot, t->visualRect(t->model()->index(Row, title)).adjusted(1, 1, -2, -2)).Background.name();
    };
    // Row 0 is in the file colour and row 1 in Base: the same striping as the file list.
    EXPECT_EQ(QStringList({background(0), background(1)}), QStringList({file, base}));
    QList<int> topics;
    SetTaskDialogHelpHandler([&](int Topic) { topics << Topic; });
    W->ButtonHelp->click();
    SetTaskDialogHelpHandler({});
    EXPECT_EQ(topics, QList<int>{1030});
    // Cancel, so nothing is written.
    W->ButtonCancel->click();
  });
  panel->ButtonFileToTagPreview->click();
  EXPECT_TRUE(act.Seen);
  form.reset();
}

TEST(EditFileNameDialog, F6RenamesRowByRowAndGoesOnAfterAFailure)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  WriteMp3(dir.File("a.mp3"), "A", "1");
  WriteMp3(dir.File("b.mp3"), "B", "2");
  WriteMp3(dir.File("c.mp3"), "C", "3");
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  // The F6 key click below reaches the list only while the main window is active.
  QApplication::setActiveWindow(form.get());
  TMusicFilesList* list = form->MusicFilesList;
  TMusicFilesModel* m = list->Model();
  list->setFocus();
  // F6 edits the focused row, so the first node is made current.
  list->selectionModel()->setCurrentIndex(m->IndexOf(m->FirstNode()), QItemSelectionModel::ClearAndSelect);

  // Each step: what the dialog shows, what is typed, the button pressed.
  struct TStep {
    const char* Shown;
    const char* Typed;
    bool Next;
  };
  const TStep steps[] = {
      {"a", "c", true},           // taken: reported, and the dialog goes on
      {"b", "  Best/Song", true}, // leading spaces and the "/" go
      {"c", "Last", true},        // the last row: renamed, then "No more files!"
  };
  QStringList messages, shown, titles;
  bool handled = false;
  // The answerer is offered each modal widget. It accepts message boxes and records their text;
  // returning true marks the widget as handled.
  TModalAnswerer answers([&](QWidget* W) {
    if (auto* box = qobject_cast<QMessageBox*>(W)) {
      messages << box->text();
      box->accept();
      return true;
    }
    auto* dialog = qobject_cast<TFormEditFileName*>(W);
    // The edit dialog is driven only once; any later appearance is left to other handling.
    if (!dialog || handled)
      return false;
    handled = true;
    // From a timer of its own, so that the messages the clicks bring up are
    // answered too.
    QTimer::singleShot(0, dialog, [&, dialog] {
      titles << dialog->windowTitle();
      EXPECT_EQ(dialog->LabelExt2->text(), ".mp3");
      for (const TStep& step : steps) {
        // Stops once the dialog closes, for example after "No more files!".
        if (!dialog->isVisible())
          break;
        shown << dialog->EditCurrentName->text();
        // Selecting all first makes the typed text replace the shown name.
        dialog->EditNewName->selectAll();
        QTest::keyClicks(dialog->EditNewName, QString::fromUtf8(step.Typed));
        QTest::mouseClick(step.Next ? dialog->ButtonEditAndNext : dialog->ButtonEditAndPrev, Qt::LeftButton);
      }
      if (dialog->isVisible())
        dialog->reject();
    });
    return true;
  });
  QTest::keyClick(list, Qt::Key_F6);
  EXPECT_TRUE(handled);
  EXPECT_EQ(shown, QStringList({"a", "b", "c"}));
  ASSERT_FALSE(titles.isEmpty());
  EXPECT_TRUE(titles[0].startsWith("Edit file name (full new length")) << titles[0].toStdString();
  // Two messages are expected: the refusal for "c" (c.mp3 still exists) and "No more files!" after
  // the last row.
  ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(messages[0].startsWith("Can't rename file or folder " + dir.File("a.mp3"))) << messages[0].toStdString();
  EXPECT_EQ(messages[1], "No more files!");
  QStringList files = QDir(dir.Path()).entryList(QDir::Files);
  files.sort();
  // a.mp3 stays because its rename was refused. "  Best/Song" loses its leading spaces and the
  // "/", giving BestSong.mp3, and c.mp3 becomes Last.mp3.
  EXPECT_EQ(files, QStringList({"BestSong.mp3", "Last.mp3", "a.mp3"}));
  // The audio frames are unchanged by the rename.
  EXPECT_EQ(MpegAudio(ReadFileBytes(dir.File("BestSong.mp3"))), MpegAudio(SilentMp3()));
  form.reset();
}
