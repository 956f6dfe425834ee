// The file list as its user meets it (offscreen, default colours): stars,
// colours and marks read back from the pixels of a grabbed image, tooltips
// that show a tag's markup as text, renaming in place with F2 and typing,
// rows moved with Alt+Down, deleting with Delete and Shift+Delete (the
// question answered both ways, with other modifier keys held, also on the
// started main window in English and German, a read-only folder), and drag
// and drop
// through the list's own drop events: move, copy, a folder into itself, a
// clash, where dropped rows stand (flat list too), a selected folder
// taking them in, and what the source of a drop from another program hears
// (only what was done, once the question is answered and the files have
// gone their way); a real MP3 rated by clicking its stars.

#include "tests/common/modal_answerer.h"
#include "tests/common/ordinary_user.h"
#include "tests/common/filelist_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/tag_panel_fixtures.h"
#include "tests/common/test_app.h"

#include "core/filelist/file_list_paint.h"
#include "core/filelist/file_operations.h"
#include "core/settings/main_options.h"
#include "gui/filelist/file_list_delegate.h"
#include "gui/filelist/file_list_view.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace lytest;

namespace {

using lytest::TModalAnswerer;

// Clicks a standard button, or a button of that object name.
std::function<bool(QWidget*)> Click(QMessageBox::StandardButton Button, const char* Named = nullptr)
{
  return [Button, Named](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    QAbstractButton* b = Named ? box->findChild<QPushButton*>(QString::fromLatin1(Named)) : nullptr;
    if (!b)
      b = box->button(Button);
    if (!b)
      b = box->button(QMessageBox::Ok);
    if (!b)
      return false;
    b->click();
    return true;
  };
}

// The list on a folder, shown, with the program's default options.
struct TShownList {
  TMusicFilesList List;
  explicit TShownList(const QString& Folder)
  {
    TMusicFilesModel* m = List.Model();
    m->ProcessEvents = nullptr;
    m->ReadTag = [](TFileTagData& Data, const QString& FileName, TId3v1Tag*) { return FakeReadTag(Data, FileName); };
    const TMainFormOptions defaults;
    List.SetColors(FileListColorsFromOptions(defaults));
    List.SetShowOtherTagPresent(defaults.ShowOtherTagPresent);
    List.SetShowLines(defaults.ShowLines);
    List.SetLyricsColumnAsImage(defaults.LyricsColumnAsImage);
    List.SetWorkMode(pwmALL);
    List.SetSearchSubfolders(defaults.SearchSubfolders);
    List.SetCurrentFolder(Folder);
    List.resize(1600, 500);
    List.show();
    List.expandAll();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&List));
  }
  TFileListNode* Row(const QString& Name) const
  {
    for (TFileListNode* n = List.Model()->FirstNode(); n; n = List.Model()->NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
  QModelIndex Index(const QString& Name, int Column = 0) const { return List.Model()->IndexOf(Row(Name), Column); }
  void Select(const QStringList& Names)
  {
    List.selectionModel()->clearSelection();
    for (const QString& n : Names)
      List.selectionModel()->select(Index(n), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    List.selectionModel()->setCurrentIndex(Index(Names.first()), QItemSelectionModel::NoUpdate);
  }
  QImage Grab() { return List.viewport()->grab().toImage(); }
};

bool Near(QColor A, QColor B, int Tolerance = 12)
{
  return std::abs(A.red() - B.red()) <= Tolerance && std::abs(A.green() - B.green()) <= Tolerance &&
         std::abs(A.blue() - B.blue()) <= Tolerance;
}

QString Describe(QColor C) { return C.name(); }

TEST(FileListPainting, StarsColoursAndTheCompilationMarkAreDrawn)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  MakeFile(dir.File("a.mp3"), "Rating=3\nBitrate=64\nCompilation=1\nTitle=A");
  MakeFile(dir.File("b.mp3"), "Rating=0\nBitrate=320\nTitle=B");
  MakeFile(dir.File("c.mp3"), "Rating=5\nBitrate=320\nTitle=C");
  TShownList s(dir.Path());
  s.List.SetColumnVisible(flcCompilation, true);
  s.List.selectionModel()->clearSelection();
  s.List.setCurrentIndex(QModelIndex());
  const TFileListColors defaults = FileListColorsFromOptions(TMainFormOptions());

  QImage image = s.Grab();
  // Rating 3: the first three stars lit (their centres in the star colour), two empty.
  const QRect rating = s.List.visualRect(s.Index("a.mp3", flcRating));
  ASSERT_TRUE(rating.isValid());
  const int slot = rating.width() / 5;
  for (int i = 0; i < 5; ++i) {
    const QColor c = image.pixelColor(rating.left() + i * slot + slot / 2, rating.center().y());
    EXPECT_EQ(Near(c, TFileListDelegate::StarColor(false)), i < 3) << "star " << i << ": " << Describe(c).toStdString();
  }
  // Rating 5 on the third row: all five.
  const QRect five = s.List.visualRect(s.Index("c.mp3", flcRating));
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(Near(image.pixelColor(five.left() + i * slot + slot / 2, five.center().y()),
                     TFileListDelegate::StarColor(false)));

  // The compilation mark: its ring on the compilation row only.
  const QRect mark = s.List.visualRect(s.Index("a.mp3", flcCompilation));
  const QRect noMark = s.List.visualRect(s.Index("b.mp3", flcCompilation));
  const int ring = std::max(3, std::min(14, mark.height() - 2) / 3);
  EXPECT_TRUE(Near(image.pixelColor(mark.center().x() + ring, mark.center().y()), TFileListDelegate::CompilationMarkColor()));
  EXPECT_FALSE(
      Near(image.pixelColor(noMark.center().x() + ring, noMark.center().y()), TFileListDelegate::CompilationMarkColor()));

  // Rows 0 and 2 carry the file colour, row 1 none; low bitrates are not
  // marked while the option is off.
  const auto at = [&](const QString& Name, int Column) {
    const QRect r = s.List.visualRect(s.Index(Name, Column));
    return image.pixelColor(r.right() - 2, r.center().y());
  };
  EXPECT_TRUE(Near(at("a.mp3", flcFileName), defaults.FileColor)) << Describe(at("a.mp3", flcFileName)).toStdString();
  EXPECT_TRUE(Near(at("a.mp3", flcArtist), defaults.FileColor));
  EXPECT_FALSE(Near(at("b.mp3", flcArtist), defaults.FileColor));
  EXPECT_TRUE(Near(at("c.mp3", flcArtist), defaults.FileColor));

  // With the option on, the 64 kbit/s file's name cell takes the low-bitrate
  // colour, its other cells keep the file colour; 320 kbit/s stays as it was.
  TFileListColors low = defaults;
  low.ColorLowBitrate = true;
  s.List.SetColors(low);
  image = s.Grab();
  EXPECT_TRUE(Near(at("a.mp3", flcFileName), defaults.LowBitrateColor)) << Describe(at("a.mp3", flcFileName)).toStdString();
  EXPECT_TRUE(Near(at("a.mp3", flcArtist), defaults.FileColor));
  EXPECT_TRUE(Near(at("c.mp3", flcFileName), defaults.FileColor));
}

TEST(FileListPainting, TooltipsShowATagsMarkupAsText)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  const QString title = QStringLiteral("<b>bold</b> <img src=x> ") + QString(120, u'w');
  MakeFile(dir.File("a.mp3"), "Album=" + title);
  TShownList s(dir.Path());
  const QRect cell = s.List.visualRect(s.Index("a.mp3", 2)); // Album
  ASSERT_TRUE(cell.isValid());
  QHelpEvent help(QEvent::ToolTip, cell.center(), s.List.viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(s.List.viewport(), &help);
  const QString tip = QToolTip::text();
  ASSERT_FALSE(tip.isEmpty());
  EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
  QTextDocument shown;
  shown.setHtml(tip);
  EXPECT_EQ(shown.toPlainText(), title);
  QToolTip::hideText();

  // Comments and lyrics over 50 characters wrap; 50 stay on one line.
  EXPECT_TRUE(FileListToolTip(QString(51, u'c'), 6).contains(QStringLiteral("pre-wrap")));
  EXPECT_FALSE(FileListToolTip(QString(50, u'c'), 6).contains(QStringLiteral("pre-wrap")));
  EXPECT_FALSE(FileListToolTip(QString(80, u't'), 2).contains(QStringLiteral("pre-wrap")));
}

TEST(FileListPainting, RatingPointsByTheColumnsFifths)
{
  // A column 68 pixels wide: fifths of 13.
  const std::pair<int, int> cases[] = {{0, 0}, {6, 0}, {7, 1}, {13, 1}, {14, 2}, {26, 2}, {27, 3},
                                       {52, 4}, {53, 5}, {68, 5}, {69, -1}, {-1, -1}};
  for (const auto& [x, rating] : cases)
    EXPECT_EQ(RatingAtOffset(x, 68), rating) << x;
}

// F2, the new name typed, Enter: as the user renames in place.
void RenameByKeys(TShownList& S, const QString& Row, const QString& Text)
{
  const QModelIndex index = S.Index(Row);
  ASSERT_TRUE(index.isValid()) << Row.toStdString();
  S.List.setFocus();
  S.List.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::keyClick(&S.List, Qt::Key_F2);
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : S.List.viewport()->findChildren<QLineEdit*>())
    if (e->isVisible())
      editor = e;
  ASSERT_TRUE(editor) << "no editor for " << Row.toStdString();
  editor->selectAll();
  QTest::keyClicks(editor, Text);
  QTest::keyClick(editor, Qt::Key_Return);
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

TEST(FileListRename, F2RenamesFilesAndFoldersAndRefusesBadNames)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  MakeFile(dir.File("CD1/a.mp3"), "Title=a");
  MakeFile(dir.File("CD1/Sub/b.mp3"), "Title=b");
  MakeFile(dir.File("CD10/c.mp3"), "Title=c");
  MakeFile(dir.File("song.mp3"), "Title=song");
  MakeFile(dir.File("song.cdg"), "graphics");
  MakeFile(dir.File("other.mp3"), "Title=other");
  TShownList s(dir.Path());
  ASSERT_TRUE(s.Row("b.mp3"));
  TModalAnswerer answers(Click(QMessageBox::Ok));

  // A file, with its ".cdg" companion; the header loses its sort column.
  RenameByKeys(s, "song.mp3", "renamed.mp3");
  EXPECT_TRUE(QFileInfo::exists(dir.File("renamed.mp3")));
  EXPECT_TRUE(QFileInfo::exists(dir.File("renamed.cdg")));
  EXPECT_FALSE(QFileInfo::exists(dir.File("song.mp3")));
  ASSERT_TRUE(s.Row("renamed.mp3"));
  EXPECT_EQ(s.Row("renamed.mp3")->Data.FullFileName, dir.File("renamed.mp3"));
  EXPECT_EQ(s.List.Model()->SortColumn(), -1);

  // A folder: every row below it follows, its "CD10" sibling does not.
  RenameByKeys(s, "CD1", "Disc1");
  EXPECT_TRUE(QFileInfo::exists(dir.File("Disc1/Sub/b.mp3")));
  EXPECT_EQ(s.Row("a.mp3")->Data.FullFileName, dir.File("Disc1/a.mp3"));
  EXPECT_EQ(s.Row("a.mp3")->Data.FileSubFolder, "Disc1/");
  EXPECT_EQ(s.Row("b.mp3")->Data.FullFileName, dir.File("Disc1/Sub/b.mp3"));
  EXPECT_EQ(s.Row("b.mp3")->Data.FileSubFolder, "Disc1/Sub/");
  EXPECT_EQ(s.Row("c.mp3")->Data.FullFileName, dir.File("CD10/c.mp3"));
  EXPECT_EQ(s.Row("c.mp3")->Data.FileSubFolder, "CD10/");
  EXPECT_TRUE(s.Row("Disc1"));
  EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(u'\n').toStdString();

  // Refused: a clash, "..", an empty name, a folder's clash. Nothing moves.
  struct TRefused {
    const char* Row;
    const char* Text;
  };
  for (const TRefused& r : {TRefused{"other.mp3", "renamed.mp3"}, TRefused{"other.mp3", ".."},
                            TRefused{"CD10", "  "}, TRefused{"CD10", "Disc1"}}) {
    const qsizetype before = answers.Texts.size();
    RenameByKeys(s, QString::fromUtf8(r.Row), QString::fromUtf8(r.Text));
    QTRY_COMPARE(answers.Texts.size(), before + 1);
    EXPECT_TRUE(answers.Texts.last().contains(QStringLiteral("Can't rename"))) << answers.Texts.last().toStdString();
  }
  EXPECT_EQ(ReadFileBytes(dir.File("other.mp3")), "Title=other");
  EXPECT_EQ(ReadFileBytes(dir.File("renamed.mp3")), "Title=song");
  EXPECT_TRUE(QFileInfo::exists(dir.File("CD10/c.mp3")));
  EXPECT_TRUE(QFileInfo::exists(dir.File("Disc1/a.mp3")));
  EXPECT_EQ(s.Row("other.mp3")->Data.FullFileName, dir.File("other.mp3"));
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);

  // A "/" typed into the name goes like any character a name cannot hold.
  const qsizetype before = answers.Texts.size();
  RenameByKeys(s, "other.mp3", "Best/Song.mp3");
  EXPECT_EQ(answers.Texts.size(), before);
  EXPECT_EQ(ReadFileBytes(dir.File("BestSong.mp3")), "Title=other");
  ASSERT_TRUE(s.Row("BestSong.mp3"));
  EXPECT_EQ(s.Row("BestSong.mp3")->Data.FullFileName, dir.File("BestSong.mp3"));
  EXPECT_EQ(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 5);
}

TEST(FileListKeys, AltDownMovesTheSelectedRows)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  for (const char* n : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3"})
    MakeFile(dir.File(QString::fromUtf8(n)));
  TShownList s(dir.Path());
  s.Select({"2.mp3", "3.mp3"});
  const auto order = [&] {
    QStringList names;
    for (int r = 0; r < s.List.model()->rowCount(); ++r)
      names << s.List.model()->index(r, 0).data().toString().left(1);
    return names.join(QString());
  };
  QTest::keyClick(&s.List, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(order(), "14235");
  QTest::keyClick(&s.List, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClick(&s.List, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(order(), "14523");
  QTest::keyClick(&s.List, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(order(), "14235");
  // The selection moved with the rows.
  EXPECT_TRUE(s.Row("2.mp3")->Selected);
  EXPECT_FALSE(s.Row("4.mp3")->Selected);
}

// A trash in the build tree.
// One trash per test: the tests of this program run side by side in
// separate processes, and one's clean start must not empty another's trash.
struct TTrashHome {
  QString Path = QDir(QStringLiteral(LYRANO_BINARY_DIR))
                     .filePath(QStringLiteral("test-trash-gui-") +
                               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  QByteArray Old = qgetenv("XDG_DATA_HOME");
  // Qt's test paths would put the trash into the program's private home
  // instead; this trash is as private.
  bool OldTestMode = QStandardPaths::isTestModeEnabled();
  TTrashHome()
  {
    QDir(Path).removeRecursively();
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path));
    QStandardPaths::setTestModeEnabled(false);
  }
  ~TTrashHome()
  {
    QStandardPaths::setTestModeEnabled(OldTestMode);
    qputenv("XDG_DATA_HOME", Old);
  }
};

TEST(FileListDelete, DeleteAsksThenGoesToTheTrashShiftDeleteAsksThenDeletesForGood)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTrashHome trash;
  TTempDir dir;
  MakeFile(dir.File("one.mp3"), "1");
  MakeFile(dir.File("two.mp3"), "2");
  MakeFile(dir.File("three.mp3"), "3");
  TShownList s(dir.Path());

  {
    TModalAnswerer no(Click(QMessageBox::No));
    s.Select({"one.mp3"});
    QTest::keyClick(&s.List, Qt::Key_Delete);
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_EQ(no.Texts[0], QStringLiteral("Move 1 file(s) or folder(s) to the trash?"));
    EXPECT_TRUE(QFileInfo::exists(dir.File("one.mp3")));
    EXPECT_TRUE(s.Row("one.mp3"));
  }
  {
    TModalAnswerer yes(Click(QMessageBox::Yes));
    s.Select({"one.mp3"});
    QTest::keyClick(&s.List, Qt::Key_Delete);
    EXPECT_EQ(yes.Texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.File("one.mp3")));
    EXPECT_EQ(s.Row("one.mp3"), nullptr);
    if (SameFileSystem(dir.Path(), QDir::homePath())) {
      EXPECT_EQ(ReadFileBytes(trash.Path + QStringLiteral("/Trash/files/one.mp3")), "1");
    }
  }

  {
    TModalAnswerer no(Click(QMessageBox::No));
    s.Select({"two.mp3"});
    QTest::keyClick(&s.List, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_TRUE(no.Texts[0].contains(QStringLiteral("permanently")));
    EXPECT_TRUE(QFileInfo::exists(dir.File("two.mp3")));
    EXPECT_TRUE(s.Row("two.mp3"));
  }
  {
    TModalAnswerer yes(Click(QMessageBox::Yes));
    s.Select({"two.mp3"});
    QTest::keyClick(&s.List, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(yes.Texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.File("two.mp3")));
    EXPECT_FALSE(QFileInfo::exists(trash.Path + QStringLiteral("/Trash/files/two.mp3")));
    EXPECT_EQ(s.Row("two.mp3"), nullptr);
  }
  EXPECT_TRUE(s.Row("three.mp3"));
  EXPECT_EQ(s.List.Model()->TotalFilesCount(), 1);
}

// Delete deletes with any modifier keys held: Shift held deletes for good,
// anything else goes to the trash (each question answered No, so nothing
// goes); every Delete also reaches the list's key handler.
TEST(FileListDelete, DeleteWithAnyModifierAsksAndGoesOnToTheKeyHandler)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  MakeFile(dir.File("one.mp3"), "1");
  TShownList s(dir.Path());
  s.Select({"one.mp3"});
  QList<Qt::KeyboardModifiers> passedOn;
  QObject::connect(&s.List, &TMusicFilesList::FilesListKeyDown, [&](int Key, Qt::KeyboardModifiers Modifiers) {
    if (Key == Qt::Key_Delete)
      passedOn << Modifiers;
  });
  const struct {
    Qt::KeyboardModifiers Keys;
    bool Permanently;
  } cases[] = {{Qt::NoModifier, false},
               {Qt::ControlModifier, false},
               {Qt::AltModifier, false},
               {Qt::MetaModifier, false},
               {Qt::ControlModifier | Qt::AltModifier, false},
               {Qt::ShiftModifier, true},
               {Qt::ControlModifier | Qt::ShiftModifier, true},
               {Qt::AltModifier | Qt::ShiftModifier, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(int(c.Keys) | Qt::Key_Delete).toString().toStdString());
    TModalAnswerer no(Click(QMessageBox::No));
    passedOn.clear();
    QTest::keyClick(&s.List, Qt::Key_Delete, c.Keys);
    ASSERT_EQ(no.Texts.size(), 1);
    EXPECT_EQ(no.Texts[0], c.Permanently ? QStringLiteral("Delete 1 file(s) or folder(s) permanently? They will not go to the trash.")
                                         : QStringLiteral("Move 1 file(s) or folder(s) to the trash?"));
    EXPECT_EQ(passedOn, QList<Qt::KeyboardModifiers>{c.Keys});
  }
  EXPECT_EQ(ReadFileBytes(dir.File("one.mp3")), "1");
  EXPECT_TRUE(s.Row("one.mp3"));
}

// Delete on the started main window, with its default settings, in English
// and in German: the question comes first and says where the file goes; No
// keeps file and row (Alt+Delete asks the same), Yes moves the file to the
// trash.
TEST(FileListDelete, TheMainWindowAsksBeforeDeletingInEnglishAndGerman)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  const struct {
    bool German;
    const char* Question;
  } languages[] = {{false, "Move 1 file(s) or folder(s) to the trash?"},
                   {true, "1 Datei oder Ordner in den Papierkorb verschieben?"}};
  for (const auto& l : languages) {
    tagpanel::TPrivateSettings settings;
    TDesktopLanguage language(l.German);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTrashHome trash;
    TTempDir dir;
    WriteFileBytes(dir.File("a.mp3"), tagpanel::SilentMp3());
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    TMusicFilesList* list = form->MusicFilesList;
    mainwindow::ClickRow(list, QStringLiteral("a.mp3"));
    {
      TModalAnswerer no(Click(QMessageBox::No));
      mainwindow::PressKey(*form, Qt::Key_Delete);
      ASSERT_EQ(no.Texts.size(), 1);
      EXPECT_EQ(no.Texts[0], QString::fromUtf8(l.Question));
    }
    EXPECT_TRUE(QFileInfo::exists(dir.File("a.mp3")));
    EXPECT_TRUE(mainwindow::RowNamed(list, QStringLiteral("a.mp3")).isValid());
    {
      // Alt held: the same question.
      TModalAnswerer no(Click(QMessageBox::No));
      mainwindow::PressKey(*form, Qt::Key_Delete, Qt::AltModifier);
      ASSERT_EQ(no.Texts.size(), 1);
      EXPECT_EQ(no.Texts[0], QString::fromUtf8(l.Question));
    }
    EXPECT_TRUE(QFileInfo::exists(dir.File("a.mp3")));
    {
      TModalAnswerer yes(Click(QMessageBox::Yes));
      mainwindow::PressKey(*form, Qt::Key_Delete);
      EXPECT_EQ(yes.Texts.size(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.File("a.mp3")));
    EXPECT_FALSE(mainwindow::RowNamed(list, QStringLiteral("a.mp3")).isValid());
    if (SameFileSystem(dir.Path(), QDir::homePath())) {
      EXPECT_EQ(ReadFileBytes(trash.Path + QStringLiteral("/Trash/files/a.mp3")), tagpanel::SilentMp3());
    }
    form.reset();
  }
}

// Names and artists with accents sort among the others, by clicks on the
// header of the started main window's list, under an English and a German
// user's locale (with the interface in that language).
TEST(FileListSort, AccentedNamesSortAmongTheOthersByHeaderClicks)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TTempDir dir;
  const struct {
    const char* Name;
    const char* Artist;
  } files[] = {{"\u00dcber den Fluss.mp3", "\u00c4nne M\u00fcller"}, {"track four.mp3", "the sixes"},
               {"\u00c7a va.mp3", "Zo\u00eb"},                       {"track 10.mp3", "Seven"},
               {"Apfel.mp3", "\u00c9mile"},                           {"track 9.mp3", "Adam"}};
  for (const auto& f : files) {
    TFileTagData data;
    data.Artist = QString::fromUtf8(f.Artist);
    tagpanel::WriteTaggedMp3(dir.File(QString::fromUtf8(f.Name)), data);
  }
  const QStringList byName{QString::fromUtf8("Apfel.mp3"), QString::fromUtf8("\u00c7a va.mp3"),
                           QString::fromUtf8("track 9.mp3"), QString::fromUtf8("track 10.mp3"),
                           QString::fromUtf8("track four.mp3"), QString::fromUtf8("\u00dcber den Fluss.mp3")};
  const QStringList byArtist{QString::fromUtf8("Adam"),  QString::fromUtf8("\u00c4nne M\u00fcller"),
                             QString::fromUtf8("\u00c9mile"), QString::fromUtf8("Seven"),
                             QString::fromUtf8("the sixes"), QString::fromUtf8("Zo\u00eb")};
  for (const bool german : {false, true}) {
    tagpanel::TPrivateSettings settings;
    TDesktopLanguage language(german);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TDefaultLocale locale{QLocale(german ? QStringLiteral("de_DE") : QStringLiteral("en_US"))};
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    TMusicFilesList* list = form->MusicFilesList;
    QHeaderView* header = list->header();
    const auto clickHeader = [&](int Column) {
      ASSERT_FALSE(header->isSectionHidden(Column));
      const QPoint at(header->sectionViewportPosition(Column) + header->sectionSize(Column) / 2, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    const auto column = [&](int Column) {
      QStringList shown;
      for (int r = 0; r < list->model()->rowCount(); ++r)
        shown << list->model()->index(r, Column).data().toString();
      return shown;
    };
    clickHeader(flcArtist);
    EXPECT_EQ(column(flcArtist), byArtist);
    clickHeader(flcFileName);
    EXPECT_EQ(column(flcFileName), byName);
    clickHeader(flcFileName);
    QStringList descending = byName;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(column(flcFileName), descending);
    form.reset();
  }
}

TEST(FileListDelete, AReadOnlyFolderKeepsItsFilesAndRows)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTrashHome trash;
  QDir().mkpath(trash.Path);
  TTempDir dir;
  MakeFile(dir.File("Locked/kept.mp3"), "k");
  MakeFile(dir.File("Open/gone.mp3"), "g");
  TShownList s(dir.Path());
  ::chmod(QFile::encodeName(dir.Path()).constData(), 0755);
  ::chmod(QFile::encodeName(dir.File("Locked")).constData(), 0555);
  for (bool permanently : {false, true}) {
    MakeFile(dir.File("Open/gone.mp3"), "g");
    if (!s.Row("gone.mp3"))
      s.List.Model()->AddPathRow(dir.File("Open/gone.mp3"), s.Row("Open"), -1);
    s.List.expandAll();
    s.Select({"kept.mp3", "gone.mp3"});
    TModalAnswerer answers([](QWidget* W) {
      auto* box = qobject_cast<QMessageBox*>(W);
      if (!box)
        return false;
      (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok))->click();
      return true;
    });
    {
      TAsOrdinaryUser user({dir.Path(), trash.Path});
      QTest::keyClick(&s.List, Qt::Key_Delete, permanently ? Qt::ShiftModifier : Qt::NoModifier);
    }
    EXPECT_TRUE(QFileInfo::exists(dir.File("Locked/kept.mp3"))) << permanently;
    EXPECT_TRUE(s.Row("kept.mp3")) << permanently;
    EXPECT_FALSE(QFileInfo::exists(dir.File("Open/gone.mp3"))) << permanently;
    EXPECT_EQ(s.Row("gone.mp3"), nullptr) << permanently;
    ASSERT_FALSE(answers.Texts.isEmpty());
    EXPECT_TRUE(answers.Texts.last().contains(dir.File("Locked/kept.mp3"))) << answers.Texts.last().toStdString();
  }
  ::chmod(QFile::encodeName(dir.File("Locked")).constData(), 0755);
}

// The list's own drop events, as a drag over its viewport sends them; the
// answer is what the drag's source learns (as Qt hands it on: the action of
// an accepted drop, else nothing).
Qt::DropAction DropSeenBySource(TMusicFilesList& List, const QMimeData& Data, const QPoint& Pos,
                                Qt::KeyboardModifiers Keys = Qt::NoModifier,
                                Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction)
{
  QWidget* v = List.viewport();
  QDragEnterEvent enter(Pos, Offered, &Data, Qt::LeftButton, Keys);
  QApplication::sendEvent(v, &enter);
  QDragMoveEvent move(Pos, Offered, &Data, Qt::LeftButton, Keys);
  QApplication::sendEvent(v, &move);
  if (!move.isAccepted())
    return Qt::IgnoreAction;
  QDropEvent drop(Pos, Offered, &Data, Qt::LeftButton, Keys);
  QApplication::sendEvent(v, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

bool DropOn(TMusicFilesList& List, const QMimeData& Data, const QPoint& Pos, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
  return DropSeenBySource(List, Data, Pos, Keys) != Qt::IgnoreAction;
}

bool DropOn(TShownList& S, const QMimeData& Data, const QPoint& Pos, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
  return DropOn(S.List, Data, Pos, Keys);
}

TEST(FileListDragAndDrop, RowsMoveIntoAnotherFolderButNeverIntoThemselves)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir;
  MakeFile(dir.File("CD1/a.mp3"), "a");
  MakeFile(dir.File("CD1/a.cdg"), "graphics");
  MakeFile(dir.File("CD1/b.mp3"), "b");
  MakeFile(dir.File("CD2/c.mp3"), "c");
  MakeFile(dir.File("Box/Inner/d.mp3"), "d");
  TShownList s(dir.Path());
  TModalAnswerer answers(Click(QMessageBox::Yes));

  // Above a row of the same folder: the rows take a new order by hand,
  // nothing on disk changes and the header shows no sort column.
  s.Select({"b.mp3"});
  std::unique_ptr<QMimeData> rows(s.List.SelectedFilesMimeData());
  const QRect a = s.List.visualRect(s.Index("a.mp3"));
  ASSERT_TRUE(DropOn(s, *rows, QPoint(a.center().x(), a.top() + 2)));
  EXPECT_EQ(s.Row("b.mp3")->ChildIndex, 0);
  EXPECT_EQ(s.Row("a.mp3")->ChildIndex, 1);
  EXPECT_EQ(s.List.Model()->SortColumn(), -1);
  EXPECT_TRUE(answers.Texts.isEmpty());
  EXPECT_EQ(ReadFileBytes(dir.File("CD1/b.mp3")), "b");

  s.Select({"a.mp3", "b.mp3"});
  rows.reset(s.List.SelectedFilesMimeData());
  EXPECT_EQ(rows->urls().size(), 3); // the ".cdg" companion goes along
  ASSERT_TRUE(DropOn(s, *rows, s.List.visualRect(s.Index("CD2")).center()));
  ASSERT_EQ(answers.Texts.size(), 1);
  EXPECT_EQ(answers.Texts[0], QStringLiteral("Move 3 file(s) to: %1/").arg(dir.File("CD2")));
  EXPECT_EQ(ReadFileBytes(dir.File("CD2/a.mp3")), "a");
  EXPECT_EQ(ReadFileBytes(dir.File("CD2/a.cdg")), "graphics");
  EXPECT_EQ(ReadFileBytes(dir.File("CD2/b.mp3")), "b");
  EXPECT_FALSE(QFileInfo::exists(dir.File("CD1")) && QFileInfo::exists(dir.File("CD1/a.mp3")));
  ASSERT_TRUE(s.Row("a.mp3"));
  EXPECT_EQ(s.Row("a.mp3")->Parent, s.Row("CD2"));
  EXPECT_EQ(s.Row("a.mp3")->Data.FullFileName, dir.File("CD2/a.mp3"));
  EXPECT_EQ(s.Row("CD1"), nullptr); // left without rows

  // A folder dropped on its own sub-folder is refused. By default choosing
  // the folder row chooses its rows too, so the drag is refused at once.
  s.List.expandAll();
  const qsizetype before = answers.Texts.size();
  s.Select({"Box"});
  ASSERT_TRUE(s.Row("Inner")->Selected);
  rows.reset(s.List.SelectedFilesMimeData());
  EXPECT_FALSE(DropOn(s, *rows, s.List.visualRect(s.Index("Inner")).center()));
  EXPECT_EQ(answers.Texts.size(), before);
  // The folder row alone: the move is planned and refused.
  s.List.Model()->AutoSelectFilesInSelectedFolder = false;
  s.Select({"Box"});
  ASSERT_FALSE(s.Row("Inner")->Selected);
  rows.reset(s.List.SelectedFilesMimeData());
  DropOn(s, *rows, s.List.visualRect(s.Index("Inner")).center());
  ASSERT_EQ(answers.Texts.size(), before + 1);
  EXPECT_TRUE(answers.Texts.last().contains(QStringLiteral("into itself"))) << answers.Texts.last().toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.File("Box/Inner/d.mp3")));
  EXPECT_FALSE(QFileInfo::exists(dir.File("Box/Inner/Box")));
  EXPECT_TRUE(s.Row("d.mp3"));
}

TEST(FileListDragAndDrop, FilesFromOutsideAreCopiedAndAClashIsAsked)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  TTempDir dir, outside;
  MakeFile(dir.File("top.mp3"), "listed");
  MakeFile(dir.File("CD1/a.mp3"), "a");
  MakeFile(outside.File("new.mp3"), "Title=new");
  MakeFile(outside.File("top.mp3"), "other top");
  TShownList s(dir.Path());
  QStringList asked;
  TModalAnswerer answers([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    asked << box->text();
    if (auto* skip = box->findChild<QPushButton*>(QStringLiteral("ButtonSkip")))
      skip->click();
    else
      box->button(QMessageBox::Yes)->click();
    return true;
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(outside.File("new.mp3")), QUrl::fromLocalFile(outside.File("top.mp3"))});
  // Below the last row: the listed folder; Ctrl makes it a copy.
  const QRect last = s.List.visualRect(s.Index("top.mp3"));
  ASSERT_TRUE(DropOn(s, data, QPoint(last.center().x(), last.bottom() + 40), Qt::ControlModifier));
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0], QStringLiteral("Copy 2 file(s) to: %1/").arg(dir.Path()));
  EXPECT_TRUE(asked[1].contains(QStringLiteral("top.mp3"))) << asked[1].toStdString();
  EXPECT_EQ(ReadFileBytes(dir.File("top.mp3")), "listed"); // skipped, not overwritten
  EXPECT_EQ(ReadFileBytes(dir.File("new.mp3")), "Title=new");
  EXPECT_TRUE(QFileInfo::exists(outside.File("new.mp3")));
  ASSERT_TRUE(s.Row("new.mp3"));
  EXPECT_EQ(s.Row("new.mp3")->Data.FileTagData.Title, "new");
  EXPECT_EQ(s.Row("new.mp3")->Parent, s.List.Model()->Root());

  // Without Ctrl, from the same file system: a move, into the folder row dropped on.
  MakeFile(outside.File("moved.mp3"), "m");
  QMimeData move;
  move.setUrls({QUrl::fromLocalFile(outside.File("moved.mp3"))});
  ASSERT_TRUE(DropOn(s, move, s.List.visualRect(s.Index("CD1")).center()));
  EXPECT_EQ(asked.last(), QStringLiteral("Move 1 file(s) to: %1/").arg(dir.File("CD1")));
  EXPECT_FALSE(QFileInfo::exists(outside.File("moved.mp3")));
  EXPECT_EQ(ReadFileBytes(dir.File("CD1/moved.mp3")), "m");
  ASSERT_TRUE(s.Row("moved.mp3"));
  EXPECT_EQ(s.Row("moved.mp3")->Parent, s.Row("CD1"));

  // The listed folder itself is never dropped into itself.
  QMimeData self;
  self.setUrls({QUrl::fromLocalFile(dir.Path())});
  EXPECT_FALSE(DropOn(s, self, QPoint(last.center().x(), last.bottom() + 40)));
}

ino_t InodeOf(const QString& Path)
{
  struct stat st {};
  return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The main window started (default settings) on Dir, which holds real MP3s of
// these names; a name with a folder in it makes the folder.
std::unique_ptr<TFormMain> StartOnMp3s(const TTempDir& Dir, std::initializer_list<const char*> Names)
{
  for (const char* name : Names) {
    const QString path = Dir.File(QString::fromLatin1(name));
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileBytes(path, tagpanel::SilentMp3());
  }
  return mainwindow::StartMainWindow(Dir.Path());
}

// Files dragged from another program onto the folder row CD1 of the started
// main window: the source learns what the drop did only after the question
// and the transfer. A source that removes what it dragged after a reported
// move must never hear "move" while a file is still where it was: nothing
// for a drop declined or that moved nothing, a copy for a move that left
// some behind (a name taken in CD1 is skipped, never overwritten; an address
// the list cannot take stays with the source). Qt would turn an action the
// source did not offer into its default one: such a source hears nothing.
TEST(FileListDragAndDrop, TheSourceLearnsWhatTheDropDidOnlyAfterTheQuestion)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  tagpanel::TPrivateSettings settings;
  TTempDir dir, outside;
  ASSERT_TRUE(SameFileSystem(dir.Path(), outside.Path())); // a drop without Ctrl is a move
  std::unique_ptr<TFormMain> form = StartOnMp3s(dir, {"1.mp3", "CD1/2.mp3", "Locked/3.mp3"});
  TMusicFilesList* list = form->MusicFilesList;

  struct TCase {
    const char* Name;
    QStringList Files;  // dragged from the outside folder
    QStringList Taken;  // names already in CD1
    bool WithAddress;   // a web address dragged along
    Qt::KeyboardModifiers Keys;
    QMessageBox::StandardButton Answer;
    Qt::DropAction Told;
    QStringList Arrived; // dragged files now in CD1
    Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction;
  };
  const Qt::KeyboardModifiers move = Qt::NoModifier, copy = Qt::ControlModifier;
  const TCase cases[] = {
      {"move declined", {"n1.mp3"}, {}, false, move, QMessageBox::No, Qt::IgnoreAction, {}},
      {"move agreed", {"m1.mp3", "m2.mp3"}, {}, false, move, QMessageBox::Yes, Qt::MoveAction, {"m1.mp3", "m2.mp3"}},
      {"copy declined", {"c1.mp3"}, {}, false, copy, QMessageBox::No, Qt::IgnoreAction, {}},
      {"copy agreed", {"c2.mp3"}, {}, false, copy, QMessageBox::Yes, Qt::CopyAction, {"c2.mp3"}},
      {"move, its name taken", {"t1.mp3"}, {"t1.mp3"}, false, move, QMessageBox::Yes, Qt::IgnoreAction, {}},
      {"copy, its name taken", {"t2.mp3"}, {"t2.mp3"}, false, copy, QMessageBox::Yes, Qt::IgnoreAction, {}},
      {"move of two, one name taken", {"t3.mp3", "t4.mp3"}, {"t3.mp3"}, false, move, QMessageBox::Yes, Qt::CopyAction,
       {"t4.mp3"}},
      {"move with a web address", {"w1.mp3"}, {}, true, move, QMessageBox::Yes, Qt::CopyAction, {"w1.mp3"}},
      {"copy, the source offering a move only", {"o1.mp3"}, {}, false, copy, QMessageBox::Yes, Qt::IgnoreAction,
       {"o1.mp3"}, Qt::MoveAction},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : c.Files) {
      WriteFileBytes(outside.File(f), tagpanel::SilentMp3());
      urls << QUrl::fromLocalFile(outside.File(f));
    }
    if (c.WithAddress)
      urls << QUrl(QStringLiteral("https://example.org/song.mp3"));
    data.setUrls(urls);
    QHash<QString, ino_t> taken;
    for (const QString& f : c.Taken) {
      WriteFileBytes(dir.File(QStringLiteral("CD1/") + f), tagpanel::SilentMp3());
      taken[f] = InodeOf(dir.File(QStringLiteral("CD1/") + f));
    }
    TModalAnswerer answers(Click(c.Answer, "ButtonSkip")); // a clash is skipped
    const QStringList& asked = answers.Texts;
    const QModelIndex cd1 = mainwindow::RowNamed(list, QStringLiteral("CD1"));
    ASSERT_TRUE(cd1.isValid());
    EXPECT_EQ(DropSeenBySource(*list, data, list->visualRect(cd1).center(), c.Keys, c.Offered), c.Told);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0], QStringLiteral("%1 %2 file(s) to: %3/")
                            .arg(c.Keys == copy ? "Copy" : "Move")
                            .arg(c.Files.size())
                            .arg(dir.File("CD1")));
    for (const QString& f : c.Files) {
      const bool arrived = c.Arrived.contains(f);
      EXPECT_EQ(QFileInfo::exists(outside.File(f)), !arrived || c.Keys == copy) << f.toStdString();
      if (taken.contains(f))
        EXPECT_EQ(InodeOf(dir.File(QStringLiteral("CD1/") + f)), taken[f]) << f.toStdString();
      else
        EXPECT_EQ(QFileInfo::exists(dir.File(QStringLiteral("CD1/") + f)), arrived) << f.toStdString();
    }
  }

  // A folder the user may not write to: the move fails, is reported, and
  // the source hears nothing.
  WriteFileBytes(outside.File("r1.mp3"), tagpanel::SilentMp3());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(outside.File("r1.mp3"))});
  TModalAnswerer answers(Click(QMessageBox::Yes));
  const QStringList& asked = answers.Texts;
  const QModelIndex locked = mainwindow::RowNamed(list, QStringLiteral("Locked"));
  ASSERT_TRUE(locked.isValid());
  Qt::DropAction told = Qt::MoveAction;
  ::chmod(QFile::encodeName(dir.File("Locked")).constData(), 0555);
  {
    TAsOrdinaryUser user({dir.Path(), outside.Path()});
    told = DropSeenBySource(*list, data, list->visualRect(locked).center());
  }
  ::chmod(QFile::encodeName(dir.File("Locked")).constData(), 0755);
  EXPECT_EQ(told, Qt::IgnoreAction);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[1].startsWith("These files or folders could not be copied or moved:")) << asked[1].toStdString();
  EXPECT_EQ(ReadFileBytes(outside.File("r1.mp3")), tagpanel::SilentMp3());
  EXPECT_FALSE(QFileInfo::exists(dir.File("Locked/r1.mp3")));
  form.reset();
}

// Files dropped from outside on the started main window (default settings,
// real MP3s, each drop a copy): in the flat list a file dropped above a row
// stands before it and one dropped below a row after it; in the grouped list
// a file dropped on a selected folder row is selected with the folder's other
// rows.
TEST(FileListDragAndDrop, DroppedFilesStandBesideTheirTargetAndJoinASelectedFolder)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  if (tagpanel::SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  tagpanel::TPrivateSettings settings;
  TTempDir dir, outside;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    WriteFileBytes(outside.File(QString::fromLatin1(name)), tagpanel::SilentMp3());
  std::unique_ptr<TFormMain> form = StartOnMp3s(dir, {"1.mp3", "2.mp3", "3.mp3", "CD1/4.mp3"});
  TMusicFilesList* list = form->MusicFilesList;
  TModalAnswerer yes(Click(QMessageBox::Yes));
  const auto top = [&] {
    QStringList names;
    for (int r = 0; r < list->model()->rowCount(); ++r)
      names << list->model()->index(r, 0).data().toString();
    return names.join(u' ').toStdString();
  };
  const auto drop = [&](const char* Name, const QPoint& At) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(outside.File(QString::fromLatin1(Name)))});
    return DropOn(*list, data, At, Qt::ControlModifier);
  };
  const auto rect = [&](const char* Name) { return list->visualRect(mainwindow::RowNamed(list, QString::fromLatin1(Name))); };

  // View › Flat File List.
  ASSERT_TRUE(mainwindow::ClickCommand(*form, mainwindow::ActionNamed(*form, QStringLiteral("actView_ModeSwitch"))));
  ASSERT_EQ(top(), "1.mp3 2.mp3 3.mp3 4.mp3");
  ASSERT_TRUE(drop("a.mp3", QPoint(rect("2.mp3").center().x(), rect("2.mp3").top() + 2)));
  EXPECT_EQ(top(), "1.mp3 a.mp3 2.mp3 3.mp3 4.mp3");
  ASSERT_TRUE(drop("b.mp3", QPoint(rect("3.mp3").center().x(), rect("3.mp3").bottom() - 2)));
  EXPECT_EQ(top(), "1.mp3 a.mp3 2.mp3 3.mp3 b.mp3 4.mp3");
  EXPECT_EQ(yes.Answered, 2);
  EXPECT_EQ(ReadFileBytes(dir.File("a.mp3")), tagpanel::SilentMp3());

  // Grouped again; the folder row clicked chooses its rows, a file dropped on it joins them.
  ASSERT_TRUE(mainwindow::ClickCommand(*form, mainwindow::ActionNamed(*form, QStringLiteral("actView_ModeSwitch"))));
  mainwindow::ClickRow(list, QStringLiteral("CD1"));
  list->expandAll();
  ASSERT_TRUE(list->selectionModel()->isRowSelected(mainwindow::RowNamed(list, QStringLiteral("4.mp3")).row(),
                                                    mainwindow::RowNamed(list, QStringLiteral("4.mp3")).parent()));
  ASSERT_TRUE(drop("c.mp3", rect("CD1").center()));
  const QModelIndex c = mainwindow::RowNamed(list, QStringLiteral("c.mp3"));
  ASSERT_TRUE(c.isValid());
  EXPECT_EQ(list->Model()->NodeOf(c)->Parent->Data.FileName, "CD1");
  EXPECT_TRUE(list->selectionModel()->isRowSelected(c.row(), c.parent()));
  EXPECT_TRUE(list->Model()->NodeOf(c)->Selected);
  EXPECT_EQ(list->SelectedFilesCount(), 2);
  form.reset();
}

} // namespace

namespace {

// A real MP3 file whose stars are clicked: the left button sets the rating
// pointed at (written once, read back by mutagen), the right button and the
// rating the file already has write nothing.
TEST(FileListRating, ClickingAStarWritesTheRatingOnce)
{
  if (!App())
    GTEST_SKIP() << "another test made a non-widget application";
  const QByteArray& mp3 = lytest::tagpanel::SilentMp3();
  if (mp3.isEmpty()) {
    LYTEST_MISSING("sox and lame are needed for the MP3 fixture");
  }
  TTempDir dir;
  WriteFileBytes(dir.File("song.mp3"), mp3);
  TRecordingReporter reporter;
  TMusicFilesList list;
  list.Model()->ProcessEvents = nullptr;
  list.Model()->Tagging.Reporter = &reporter;
  list.SetWorkMode(pwmALL);
  list.SetCurrentFolder(dir.Path());
  list.resize(1600, 400);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  TFileListNode* row = list.Model()->FirstNode();
  ASSERT_TRUE(row);
  const QRect cell = list.visualRect(list.Model()->IndexOf(row, flcRating));
  const int fifth = cell.width() / 5;
  const auto star = [&](int Rating) { return QPoint(cell.left() + (Rating - 1) * fifth + fifth / 2 + 1, cell.center().y()); };
  QWidget* v = list.viewport();

  QTest::mouseMove(v, star(4));
  EXPECT_EQ(list.PointedRating(list.Model()->IndexOf(row, flcRating)), 4);
  QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, star(4));
  EXPECT_EQ(row->Data.FileTagData.Rating, 4);
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
  const TRunResult popm = RunPython(QStringLiteral(R"(
import sys, mutagen.id3
t = mutagen.id3.ID3(sys.argv[1])
print(','.join(str(f.rating) for f in t.getall('POPM')))
)"),
                                    {dir.File("song.mp3")});
  ASSERT_EQ(popm.ExitCode, 0) << popm.Err.toStdString();
  EXPECT_FALSE(popm.Out.trimmed().isEmpty());
  EXPECT_NE(popm.Out.trimmed(), "0");
  TFileTagData back;
  QByteArray cover;
  ASSERT_TRUE(ReadFileTagData(back, dir.File("song.mp3"), cover, TWriteTagsOptions()));
  EXPECT_EQ(back.Rating, 4);
  EXPECT_EQ(lytest::tagpanel::MpegAudio(ReadFileBytes(dir.File("song.mp3"))), lytest::tagpanel::MpegAudio(mp3));

  // The right button and the same rating again change nothing.
  const QByteArray written = ReadFileBytes(dir.File("song.mp3"));
  QTest::mouseMove(v, star(2));
  QTest::mouseClick(v, Qt::RightButton, Qt::NoModifier, star(2));
  QTest::mouseMove(v, star(4));
  QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, star(4));
  EXPECT_EQ(ReadFileBytes(dir.File("song.mp3")), written);
  EXPECT_EQ(row->Data.FileTagData.Rating, 4);
  // Leaving the list forgets the pointed rating.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(v, &leave);
  EXPECT_EQ(list.PointedRating(list.Model()->IndexOf(row, flcRating)), -1);
}

} // namespace
