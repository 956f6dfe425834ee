// The main window's Find and Export/Import commands: where they sit, when
// they are enabled, the find window handing its history to the next one, and
// an export and the imports of it run through the command on real files.

#include "tests/common/audio_fixtures.h"
#include "tests/common/filelist_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "gui/export/export_import_dialog.h"
#include "gui/export/find_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/export_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include <sys/stat.h>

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

namespace {

// A file's inode, last-write time and bytes: what any write changes.
QString FileState(const QString& Path)
{
  const struct stat st = StatOf(Path);
  return QStringLiteral("%1 %2.%3 %4")
      .arg(st.st_ino)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec)
      .arg(QString::fromLatin1(QCryptographicHash::hash(ReadFileBytes(Path), QCryptographicHash::Sha1).toHex()));
}

} // namespace

// Tools › Export/Import Tags on the started main window, in English and in
// German: the XLSX export names no media kind for files without a media-kind
// item (MP3, FLAC, Ogg, WAV, an MP4 without one) and keeps "Movie" for an MP4
// whose item holds 0; importing that workbook back, into every file it names
// or into the chosen ones, leaves every file alone; a cell edited in a
// spreadsheet program writes that one file.
TEST(ExportCommands, ExportNamesOnlyRealMediaKindsAndAnImportWritesOnlyChangedFiles)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (tagpanel::SilentMp3().isEmpty() || RunPython("import openpyxl, mutagen").ExitCode != 0) {
    LYTEST_MISSING("sox, lame, python3-openpyxl and python3-mutagen are needed");
  }
  const QStringList names{"a.mp3", "b.flac", "c.ogg", "d.wav", "e.m4a", "f.m4a", "g.m4a", "h.mp3"};
  for (const bool german : {false, true}) {
    TPrivateSettings settings;
    TDesktopLanguage language(german);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    for (const QString& name : names) {
      const QString ext = name.section(u'.', -1);
      const QByteArray audio = ext == u"mp3" ? tagpanel::SilentMp3() : audio::MakeAudio(ext);
      LY_REQUIRE_AUDIO(audio, name.toStdString());
      WriteFileBytes(dir.File(name), audio);
      TFileTagData tags;
      tags.Artist = QStringLiteral("Artist of ") + name;
      tags.Title = QStringLiteral("Title of ") + name;
      tags.VideoKind = name == u"g.m4a" ? 6 : 0; // "Music Video"
      ASSERT_TRUE(WriteFileTagData(tags, dir.File(name))) << name.toStdString();
    }
    // An MP4 media-kind item that holds 0, as another program writes it.
    const TRunResult movie =
        RunPython("import sys\nfrom mutagen.mp4 import MP4\nm = MP4(sys.argv[1])\nm['stik'] = [0]\nm.save()\n",
                  {dir.File("f.m4a")});
    ASSERT_EQ(movie.ExitCode, 0) << movie.Err.toStdString();

    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    mainwindow::PressKey(*form, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), names.size());
    QAction* command = mainwindow::ActionNamed(*form, QStringLiteral("actTools_ExportImportTags"));
    ASSERT_TRUE(command);
    ASSERT_TRUE(QTest::qWaitFor([command] { return command->isEnabled(); })); // the actions' update pass
    TModalAnswerer boxes([](QWidget* W) {
      auto* box = qobject_cast<QMessageBox*>(W);
      if (!box)
        return false;
      QAbstractButton* b = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
      QTest::mouseClick(b, Qt::LeftButton);
      return true;
    });
    // Runs Act on the window the command opens, once it shows.
    const auto run = [&](const std::function<void(TFormExportImport*)>& Act) {
      TModalAnswerer window([&](QWidget* W) {
        auto* w = qobject_cast<TFormExportImport*>(W);
        if (w)
          QTimer::singleShot(0, w, [w, Act] { Act(w); });
        return w != nullptr;
      });
      ASSERT_TRUE(mainwindow::ClickCommand(*form, command));
      EXPECT_EQ(window.Answered, 1);
    };
    const QString book = dir.File("tags.xlsx");
    run([&](TFormExportImport* W) {
      QTest::mouseClick(W->ExportFormatButtons->button(efXlsx), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
      W->ButtonedEditExportFileName->setText(book);
      QTest::mouseClick(W->ButtonGo, Qt::LeftButton);
    });
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], german ? QStringLiteral("Tag-Informationen von 8 Dateien erfolgreich exportiert!")
                                     : QStringLiteral("Tags information from 8 files successfully exported!"));

    // Sheet column 41 is the media kind.
    const TRunResult kinds = RunPython(R"(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps({r[0].value.rsplit('/', 1)[1]: r[40].value or '' for r in ws.iter_rows(min_row=2)}))
)",
                                       {book});
    ASSERT_EQ(kinds.ExitCode, 0) << kinds.Err.toStdString();
    const QJsonObject expected{{"a.mp3", ""}, {"b.flac", ""}, {"c.ogg", ""}, {"d.wav", ""}, {"e.m4a", ""},
                               {"f.m4a", "Movie"}, {"g.m4a", "Music Video"}, {"h.mp3", ""}};
    EXPECT_EQ(QJsonDocument::fromJson(kinds.Out).toJson(QJsonDocument::Compact).toStdString(),
              QJsonDocument(expected).toJson(QJsonDocument::Compact).toStdString());

    const auto states = [&] {
      std::vector<std::string> s;
      for (const QString& name : names)
        s.push_back(name.toStdString() + ": " + FileState(dir.File(name)).toStdString());
      return s;
    };
    const std::vector<std::string> exported = states();
    const auto import = [&](int Option) {
      run([&](TFormExportImport* W) {
        QTabBar* tabs = W->PageControl->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        W->ButtonedEditImportFileName->setText(book);
        QTest::mouseClick(W->ImportOptionButtons->button(Option), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        QTest::mouseClick(W->ButtonGo, Qt::LeftButton);
      });
    };
    // The same workbook back into every file it names, then into the chosen files.
    boxes.Texts.clear();
    import(0);
    const QStringList allFound = german ? QStringList{"8 Dateien gefunden. Tag-Informationen importieren?",
                                                      "Daten erfolgreich in 8 von 8 gefundenen Dateien importiert."}
                                        : QStringList{"Found 8 files, import tags information?",
                                                      "Successfully import data to 8 files from 8 founded files."};
    EXPECT_EQ(boxes.Texts, allFound);
    EXPECT_EQ(states(), exported);
    boxes.Texts.clear();
    import(1);
    EXPECT_EQ(boxes.Texts, QStringList{german ? "Daten erfolgreich in 8 von 8 ausgewählten Dateien importiert."
                                              : "Successfully import data to 8 files from 8 selected files."});
    EXPECT_EQ(states(), exported);

    // One artist edited in a spreadsheet program: that file alone is written.
    const TRunResult edit = RunPython(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.active
for r in ws.iter_rows(min_row=2):
    if r[0].value.endswith('/b.flac'):
        r[1].value = 'Edited Ärtist'
wb.save(sys.argv[1])
)",
                                      {book});
    ASSERT_EQ(edit.ExitCode, 0) << edit.Err.toStdString();
    boxes.Texts.clear();
    import(0);
    EXPECT_EQ(boxes.Texts.size(), 2);
    const std::vector<std::string> after = states();
    for (int i = 0; i < names.size(); ++i)
      EXPECT_EQ(after[i] != exported[i], names[i] == u"b.flac") << names[i].toStdString();
    TFileTagData back;
    ASSERT_TRUE(ReadFileTagData(back, dir.File("b.flac")));
    EXPECT_EQ(back.Artist, QStringLiteral("Edited Ärtist"));
    EXPECT_EQ(back.Title, QStringLiteral("Title of b.flac"));
    form.reset();
  }
}

// Tools › Export/Import Tags and Edit › Find on the started main window, in
// English and in German: the export data are three columns as wide as the
// list, every item in one of them and none beyond its edge, scrolled up and
// down only; the button that closes each window says so ("Schließen", not
// "Beenden", which reads as ending the program), its access key its own.
TEST(ExportCommands, TheExportDataStandInThreeColumnsAndTheWindowsCloseByTheirName)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  for (const bool german : {false, true}) {
    TPrivateSettings settings;
    TDesktopLanguage language(german);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    const QString close = german ? QStringLiteral("&Schließen") : QStringLiteral("&Close");
    TTempDir dir;
    WriteFileBytes(dir.File("a.mp3"), tagpanel::SilentMp3());
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    mainwindow::PressKey(*form, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(form->MusicFilesList->SelectedFilesCount(), 1);

    QAction* command = mainwindow::ActionNamed(*form, QStringLiteral("actTools_ExportImportTags"));
    ASSERT_TRUE(command);
    ASSERT_TRUE(QTest::qWaitFor([command] { return command->isEnabled(); })); // the actions' update pass
    bool seen = false;
    {
      TModalAnswerer window([&](QWidget* W) {
        auto* w = qobject_cast<TFormExportImport*>(W);
        if (!w)
          return false;
        QTimer::singleShot(0, w, [&seen, w, close] {
          seen = true;
          // CSV writes the ticked items.
          QTest::mouseClick(w->ExportFormatButtons->button(efCsv), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
          QListWidget* list = w->CheckListBoxExportData;
          EXPECT_TRUE(list->isEnabled());
          EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
          // Item i in column i % 3 of its row, inside its third of the width.
          const int column = list->viewport()->width() / 3;
          for (int i = 0; i < list->count(); ++i) {
            const QRect r = list->visualRect(list->model()->index(i, 0));
            const QRect first = list->visualRect(list->model()->index(i - i % 3, 0));
            EXPECT_EQ(r.top(), first.top()) << i << ": the row of the items " << i - i % 3 << " to " << i - i % 3 + 2;
            EXPECT_EQ(r.left(), (i % 3) * column) << i;
            EXPECT_LE(r.right(), (i % 3 + 1) * column - 1) << i;
            if (i >= 3) {
              EXPECT_GT(r.top(), list->visualRect(list->model()->index(i - 3, 0)).top()) << i;
            }
          }
          // Every item is reached by scrolling down.
          list->scrollToItem(list->item(list->count() - 1));
          EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(list->count() - 1))));
          EXPECT_EQ(w->ButtonCancel->text(), close);
          EXPECT_EQ(mainwindow::SharedAccessKeys(w).join(u'\n').toStdString(), "");
          QTest::mouseClick(w->ButtonCancel, Qt::LeftButton);
        });
        return true;
      });
      ASSERT_TRUE(mainwindow::ClickCommand(*form, command));
      EXPECT_EQ(window.Answered, 1);
    }
    EXPECT_TRUE(seen);

    // Edit › Find by its key.
    seen = false;
    {
      TModalAnswerer window([&](QWidget* W) {
        auto* w = qobject_cast<TFormFind*>(W);
        if (!w)
          return false;
        seen = true;
        EXPECT_EQ(w->ButtonClose->text(), close);
        EXPECT_EQ(mainwindow::SharedAccessKeys(w).join(u'\n').toStdString(), "");
        QTest::mouseClick(w->ButtonClose, Qt::LeftButton);
        return true;
      });
      mainwindow::PressKey(*form, Qt::Key_F, Qt::ControlModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }));
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
    form.reset();
  }
}
