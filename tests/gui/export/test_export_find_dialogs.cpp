// The export window and the find window as their user meets them: default
// settings, clicks on the real buttons and keys in the real boxes, over a
// file list of fixture files; the exported file is read back by Python.

#include "tests/common/filelist_fixtures.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/export/text_export.h"
#include "gui/export/export_import_dialog.h"
#include "gui/export/find_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "taglib/music_file.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <deque>

using namespace lytest;
using lytest::tagpanel::TPrivateSettings;

namespace {

// A press and release of the left button, as the window system delivers them:
// on a check or radio button near its mark, elsewhere in the middle.
void MouseClick(QWidget* W)
{
  ASSERT_TRUE(W);
  const bool mark = qobject_cast<QCheckBox*>(W) || qobject_cast<QRadioButton*>(W);
  const QPointF at = mark ? QPointF(qMin(8, W->width() / 2), W->height() / 2) : QPointF(W->rect().center());
  const QPointF global = W->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(W, &release);
}

void KeyClick(QWidget* W, int Key, const QString& Text = QString())
{
  QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &release);
}

void KeyClicks(QWidget* W, const QString& Text)
{
  for (QChar c : Text)
    KeyClick(W, c.isLetter() ? c.toUpper().unicode() : c.unicode(), QString(c));
}

// Answers every message box that shows, in order, and keeps its text.
class TBoxAnswers {
public:
  TBoxAnswers()
  {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible())
        return;
      Texts << box->text();
      const QMessageBox::StandardButton b = Answers.empty() ? QMessageBox::Ok : Answers.front();
      if (!Answers.empty())
        Answers.pop_front();
      if (QAbstractButton* button = box->button(b))
        MouseClick(button);
      else
        box->reject();
    });
    FTimer.start(10);
  }
  QStringList Texts;
  std::deque<QMessageBox::StandardButton> Answers;

private:
  QTimer FTimer;
};

// A list widget over fixture files (the fake reader turns "Field=Value" lines into tags).
struct TListFixture {
  TTempDir Dir;
  TMusicFilesList List;
  explicit TListFixture(const QList<std::pair<QString, QString>>& Files)
  {
    for (const auto& [name, content] : Files)
      MakeFile(Dir.File(name), content);
    List.Model()->ProcessEvents = nullptr;
    List.Model()->ReadTag = FakeReadTag;
    List.SetWorkMode(pwmALL);
    List.SetSearchSubfolders(true);
    List.resize(800, 400);
    List.show();
    List.SetCurrentFolder(Dir.Path());
  }
  TFileListNode* Row(const QString& Name) const
  {
    for (TFileListNode* n = List.Model()->FirstNode(); n; n = List.Model()->NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
};

void Click(QWidget* B) { MouseClick(B); }

QToolButton* LineEditButton(QLineEdit* Edit, QAction* Action)
{
  for (QToolButton* b : Edit->findChildren<QToolButton*>())
    if (b->defaultAction() == Action)
      return b;
  return nullptr;
}

const char CsvRows[] = R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f))))
)";

} // namespace

TEST(ExportWindow, ExportsCsvWithDefaultSettingsByClicks)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TListFixture f({{"Album/1.mp3", "Artist=Quote \"and\", comma\nTitle=Über <&>"},
                  {"Album/2.mp3", "Artist=Two\nComment=a%ALBUM%b"},
                  {"Album/Sub/3.mp3", "Artist=Три"}});
  f.List.MySelectAll();
  ASSERT_EQ(f.List.SelectedFilesCount(), 3);

  TBoxAnswers boxes;
  {
    TFormExportImport form(nullptr, f.List.Model());
    form.show();
    // Defaults: the XLS format, nothing ticked, a name after the listed folder.
    EXPECT_EQ(form.ExportFormat(), efXls);
    const QString folderName = QFileInfo(f.Dir.Path()).fileName();
    EXPECT_EQ(form.ButtonedEditExportFileName->text(), f.Dir.Path() + "/" + folderName + ".xls");
    EXPECT_FALSE(form.CheckListBoxExportData->isEnabled());
    EXPECT_TRUE(form.CheckBoxCloseWhenDone->isChecked());

    Click(qobject_cast<QRadioButton*>(form.ExportFormatButtons->button(efCsv)));
    EXPECT_EQ(form.ExportFormat(), efCsv);
    EXPECT_TRUE(form.ButtonedEditExportFileName->text().endsWith(folderName + ".csv"));
    EXPECT_TRUE(form.CheckListBoxExportData->isEnabled());

    // Nothing ticked: a warning, no file, the window stays.
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], "Nothing to export! Select what fields to export at first!");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFileInfo::exists(form.ButtonedEditExportFileName->text()));

    Click(form.ButtonSelectAll);
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_EQ(boxes.Texts[1], "Tags information from 3 files successfully exported!");
    EXPECT_FALSE(form.isVisible()); // closed when done
    EXPECT_FALSE(form.ProgressBar->isVisible());
  }

  const QString out = f.Dir.File(QFileInfo(f.Dir.Path()).fileName() + ".csv");
  const TRunResult r = RunPython(CsvRows, {out});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonArray lines = QJsonDocument::fromJson(r.Out).array();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].toArray().size(), ExportItemCount);
  // In the list's order: the sub-folder's file first.
  EXPECT_EQ(lines[1][0].toString(), f.Dir.File("Album/Sub/3.mp3"));
  EXPECT_EQ(lines[1][1].toString(), "Три");
  EXPECT_EQ(lines[2][0].toString(), f.Dir.File("Album/1.mp3"));
  EXPECT_EQ(lines[2][1].toString(), "Quote \"and\", comma");
  EXPECT_EQ(lines[2][2].toString(), "Über <&>");
  EXPECT_EQ(lines[3][6].toString(), "a%ALBUM%b");

  // The next window starts with the stored choices; No to the overwrite
  // question writes nothing and still closes.
  const QByteArray before = ReadFileBytes(out);
  {
    TFormExportImport form(nullptr, f.List.Model());
    form.show();
    EXPECT_EQ(form.ExportFormat(), efCsv);
    EXPECT_EQ(form.CheckedItems(), AllExportItems());
    Click(form.ButtonSelectNone);
    form.CheckListBoxExportData->item(2)->setCheckState(Qt::Checked);
    boxes.Answers = {QMessageBox::No};
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 3);
    EXPECT_EQ(boxes.Texts[2], "File: " + out + " already exists. Overwrite it?");
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(ReadFileBytes(out), before);
  EXPECT_EQ(boxes.Texts.size(), 3);
}

TEST(ExportWindow, FormatsFavouriteFolderAndFailedWrite)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TListFixture f({{"a.flac", "Title=One"}, {"b.ogg", "Title=Two"}});
  f.List.MySelectAll();
  TTempDir favDir;
  TBoxAnswers boxes;
  {
    TFormExportImport form(nullptr, f.List.Model());
    form.show();
    QToolButton* mark = LineEditButton(form.ButtonedEditExportFileName, form.ExportFavoriteButton);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(form.Favorite().Shown);
    // Each format gives its extension; XML and text use the item list, HTML does not.
    const struct {
      int Format;
      const char* Ext;
      bool Items;
    } formats[] = {{efHtml, ".html", false}, {efXml, ".xml", true}, {efTabText, ".txt", true},
                   {efXlsx, ".xlsx", false}, {efHtmlBlackAndWhite, ".html", false}};
    for (const auto& c : formats) {
      Click(form.ExportFormatButtons->button(c.Format));
      EXPECT_TRUE(form.ButtonedEditExportFileName->text().endsWith(c.Ext)) << c.Ext;
      EXPECT_EQ(form.CheckListBoxExportData->isEnabled(), c.Items) << c.Ext;
    }
    // An empty name stays empty and the list keeps its state.
    form.ButtonedEditExportFileName->clear();
    Click(form.ExportFormatButtons->button(efCsv));
    EXPECT_TRUE(form.ButtonedEditExportFileName->text().isEmpty());
    EXPECT_FALSE(form.CheckListBoxExportData->isEnabled());
    // The format still decides that CSV needs ticked items.
    form.ButtonedEditExportFileName->setText(favDir.File("report.csv"));
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], "Nothing to export! Select what fields to export at first!");

    // The favourite: typed into a folder that exists, marked by a click.
    form.ButtonedEditExportFileName->clear();
    KeyClicks(form.ButtonedEditExportFileName, favDir.Path() + "/report.html");
    EXPECT_FALSE(form.Favorite().Shown);
    Click(mark);
    EXPECT_TRUE(form.Favorite().Set);
    EXPECT_TRUE(form.Favorite().Shown);
    EXPECT_EQ(form.Favorite().Folder, favDir.Path());

    Click(form.ExportFormatButtons->button(efHtmlBlackAndWhite));
    EXPECT_TRUE(form.Favorite().Shown);

    // A file that cannot be written: an error, nothing left, the window stays.
    form.ButtonedEditExportFileName->setText(favDir.File("no/such/folder/report.html"));
    EXPECT_FALSE(form.Favorite().Shown);
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_TRUE(boxes.Texts[1].startsWith("Failed to write file: " + favDir.File("no/such/folder/report.html")));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QDir(favDir.Path()).isEmpty());

    // The B&W report in the favourite folder.
    form.ButtonedEditExportFileName->setText(favDir.File("report.html"));
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 3);
    EXPECT_EQ(boxes.Texts[2], "Tags information from 2 files successfully exported!");
  }
  const QString html = QString::fromUtf8(ReadFileBytes(favDir.File("report.html")));
  EXPECT_TRUE(html.contains("bordercolor=\"#000000\""));
  EXPECT_TRUE(html.contains("Total files count: 2."));

  // The next window starts in the favourite folder, with the mark shown.
  {
    TFormExportImport form(nullptr, f.List.Model());
    EXPECT_TRUE(form.Favorite().Set);
    EXPECT_TRUE(form.Favorite().Shown);
    EXPECT_EQ(form.ExportFormat(), efHtmlBlackAndWhite);
    EXPECT_EQ(PathFolderPart(form.ButtonedEditExportFileName->text()), favDir.Path());
  }
}

TEST(FindWindow, KeysAndClicks)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TListFixture f({{"Live Folder/a.mp3", "Title=Live at the Club"},
                  {"Live Folder/b.mp3", "Title=Alive"},
                  {"c.mp3", "Title=Best of Live"},
                  {"d.mp3", "Artist=Beatles\nComposer=live"}});
  TBoxAnswers boxes;
  TFormFind form(nullptr, &f.List);
  form.show();
  EXPECT_FALSE(form.CheckListBoxTagsFields->isVisible()); // More Options hidden by default
  EXPECT_TRUE(form.RadioDown->isChecked());

  // Empty text: nothing is searched, and the window says so.
  Click(form.ButtonFindNext);
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(boxes.Texts[0], "Type the text to find first!");

  QLineEdit* what = form.ComboBoxFindWhat->lineEdit();
  KeyClicks(what, "live");
  Click(form.CheckBoxWholeWords);
  KeyClick(what, Qt::Key_Return); // the default button: Find Next
  EXPECT_EQ(f.List.FocusedNode(), f.Row("a.mp3"));
  EXPECT_EQ(f.List.SelectedFilesCount(), 1);
  Click(form.ButtonFindNext);
  EXPECT_EQ(f.List.FocusedNode(), f.Row("c.mp3"));
  Click(form.ButtonFindNext); // d.mp3 holds "live" only in a field not searched
  ASSERT_EQ(boxes.Texts.size(), 2);
  EXPECT_EQ(boxes.Texts[1], "Cannot find \"live\"");
  EXPECT_EQ(f.List.FocusedNode(), f.Row("c.mp3"));
  EXPECT_EQ(form.History(), QStringList{"live"}); // one item however often it ran

  // Up from c.mp3 finds a.mp3 again.
  Click(form.RadioUp);
  Click(form.ButtonFindNext);
  EXPECT_EQ(f.List.FocusedNode(), f.Row("a.mp3"));

  // Tick "Composer" in the field list and count; then Find All selects.
  Click(form.ButtonMoreOptions);
  EXPECT_TRUE(form.CheckListBoxTagsFields->isVisible());
  QListWidget* fields = form.CheckListBoxTagsFields;
  fields->setFocus();
  fields->setCurrentRow(7);
  KeyClick(fields, Qt::Key_Space);
  EXPECT_EQ(fields->item(7)->checkState(), Qt::Checked);
  Click(form.ButtonCount);
  ASSERT_EQ(boxes.Texts.size(), 3);
  EXPECT_EQ(boxes.Texts[2], "Token(s) are found in 3 files.");
  Click(form.ButtonFindAll);
  ASSERT_EQ(boxes.Texts.size(), 4);
  EXPECT_EQ(boxes.Texts[3], "Token(s) are found in 3 files and this files are selected.");
  EXPECT_EQ(f.List.SelectedFilesCount(), 3);

  // Substring and case.
  Click(form.CheckBoxWholeWords);
  what->selectAll();
  KeyClicks(what, "BEAT");
  Click(form.ButtonCount);
  EXPECT_EQ(boxes.Texts.value(4), "Token(s) are found in 1 files.");
  Click(form.CheckBoxCase);
  Click(form.ButtonCount);
  EXPECT_EQ(boxes.Texts.value(5), "Token(s) are found in 0 files.");
  EXPECT_EQ(form.History(), (QStringList{"BEAT", "live"}));

  // Closing by Esc stores the choice; a new window has it.
  KeyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  TFormFind next(nullptr, &f.List);
  EXPECT_TRUE(next.FMoreOptions);
  EXPECT_EQ(next.CheckListBoxTagsFields->item(7)->checkState(), Qt::Checked);
}

TEST(ExportWindow, XlsxExportAndImportBackByClicks)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  const QString a = dir.File("a.flac");
  if (RunProgram("sox", {"-n", "-r", "44100", "-c", "1", a, "synth", "0.2", "sine", "440"}).ExitCode != 0 ||
      RunPython("import openpyxl").ExitCode != 0) {
    LYTEST_MISSING("sox and python3-openpyxl are needed");
  }
  TMusicFilesList list;
  list.Model()->ProcessEvents = nullptr;
  list.SetWorkMode(pwmALL);
  list.SetCurrentFolder(dir.Path());
  list.MySelectAll();
  ASSERT_EQ(list.SelectedFilesCount(), 1);

  TBoxAnswers boxes;
  const QString book = dir.File("tags.xlsx");
  {
    TFormExportImport form(nullptr, list.Model());
    form.show();
    Click(form.ExportFormatButtons->button(efXlsx));
    form.ButtonedEditExportFileName->setText(book);
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], "Tags information from 1 files successfully exported!");
  }
  // Edited in a spreadsheet program: the artist changes.
  const TRunResult edit = RunPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.active
ws.cell(2, 2, 'Edited Ärtist')
wb.save(sys.argv[1])
)",
                                    {book});
  ASSERT_EQ(edit.ExitCode, 0) << edit.Err.toStdString();
  {
    TFormExportImport form(nullptr, list.Model());
    form.show();
    form.PageControl->setCurrentWidget(form.TabSheetImport);
    form.ButtonedEditImportFileName->setText(book);
    Click(form.ImportOptionButtons->button(0));
    boxes.Answers = {QMessageBox::Yes};
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 3);
    EXPECT_EQ(boxes.Texts[1], "Found 1 files, import tags information?");
    EXPECT_EQ(boxes.Texts[2], "Successfully import data to 1 files from 1 founded files.");
  }
  EXPECT_EQ(list.Model()->FirstNode()->Data.FileTagData.Artist, "Edited Ärtist");
  TFileTagData back;
  ASSERT_TRUE(ReadFileTagData(back, a));
  EXPECT_EQ(back.Artist, "Edited Ärtist");

  // A damaged workbook: a clear error, nothing written.
  WriteFileBytes(dir.File("bad.xlsx"), "not a workbook");
  {
    TFormExportImport form(nullptr, list.Model());
    form.show();
    form.ButtonedEditImportFileName->setText(dir.File("bad.xlsx"));
    Click(form.ImportOptionButtons->button(1));
    Click(form.ButtonGo);
    ASSERT_EQ(boxes.Texts.size(), 4);
    EXPECT_TRUE(boxes.Texts[3].startsWith("Cannot read the workbook")) << boxes.Texts[3].toStdString();
    EXPECT_TRUE(form.isVisible());
  }
}
