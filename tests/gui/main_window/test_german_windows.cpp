// A German user's windows (LANG=de_DE.UTF-8, the default settings): the main
// window, the tag editor opened by its command, the options dialog on its
// Advanced page and the error box of a save that failed show no English
// text. What counts as English is read from the translation itself: a shown
// text (or one line of it) that an English source text of the .ts file
// matches, with its %1 places standing for anything, while no German
// translation matches it. Names, numbers and words that are the same in both
// languages (Genre, Album, BPM) are therefore no English, and a text added
// to the sources but not yet to the .ts file is no failure here.
//
// Names and tag values that look like markup ("<b>bold song.mp3") show as
// they are written, line breaks kept: in the error box of a refused save (in
// English and in German) and wherever else a name, a path, a tag value or a
// server's words show.
//
// In English and in German alike: no two items of a menu or of a window shown
// at once share an access key, and the About box's credits and the message of
// File › Properties without a file manager speak the interface language.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/web_import_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/filelist/columns.h"
#include "core/rename/rename_actions.h"
#include "gui/app/language.h"
#include "gui/common/about_dialog.h"
#include "gui/covers/cover_panels.h"
#include "gui/editor/tag_editor.h"
#include "gui/main_window/cover_commands.h"
#include "gui/main_window/online_commands.h"
#include "gui/main_window/player_commands.h"
#include "gui/online/album_information_window.h"
#include "gui/online/cddb_lookup_dialog.h"
#include "gui/online/web_import_window.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "gui/widgets/address_bar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include <functional>
#include <map>

using namespace lytest;
using namespace lytest::mainwindow;
using namespace lytest::tagpanel;

namespace {

// A text as it reads: no mnemonic marks, no markup, blanks and line breaks
// as single spaces.
QString Readable(QString Text)
{
  if (Qt::mightBeRichText(Text)) {
    QTextDocument d;
    d.setHtml(Text);
    Text = d.toPlainText();
  }
  Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Text.remove(u'&');
  Text.replace(u'\x01', u'&');
  return Text.simplified();
}

// The English and German texts of the translation, line by line, each as a
// pattern in which %1, %n and %s stand for any text.
class TTranslationCatalogue {
public:
  TTranslationCatalogue()
  {
    QFile f(QStringLiteral(LYRANO_SOURCE_DIR "/resources/translations/lyrano_de.ts"));
    if (!f.open(QIODevice::ReadOnly))
      return;
    QXmlStreamReader xml(&f);
    QString source;
    QStringList translations;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"source")
        source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      else if (xml.isStartElement() && (xml.name() == u"translation" || xml.name() == u"numerusform")) {
        const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!t.trimmed().isEmpty())
          translations << t;
      } else if (xml.isEndElement() && xml.name() == u"message") {
        Add(source, translations);
        translations.clear();
      }
    }
    Ok = !xml.hasError() && FEnglish.size() > 500;
  }

  bool Ok = false;

  // The English in a shown text: the text or its line that only an English
  // source text matches; empty when there is none.
  QString EnglishIn(const QString& Shown) const
  {
    QStringList pieces{Shown};
    for (const QString& line : Shown.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
      pieces << line;
    for (const QString& piece : pieces) {
      const QString text = Readable(piece);
      if (text.isEmpty() || Matches(FGerman, text))
        continue;
      if (Matches(FEnglish, text))
        return text;
    }
    return {};
  }

  // The German in a text shown in English: the text or a line of it that
  // only a German translation matches.
  QString GermanIn(const QString& Shown) const
  {
    QStringList pieces{Shown};
    for (const QString& line : Shown.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
      pieces << line;
    for (const QString& piece : pieces) {
      const QString text = Readable(piece);
      if (text.isEmpty() || Matches(FEnglish, text) || Matches(FAlike, text))
        continue;
      if (Matches(FGerman, text))
        return text;
    }
    return {};
  }

private:
  static bool Matches(const std::vector<QRegularExpression>& Patterns, const QString& Text)
  {
    for (const QRegularExpression& p : Patterns)
      if (p.match(Text).hasMatch())
        return true;
    return false;
  }

  // Lines with a word of their own; a line of places only ("%1") matches anything.
  static std::vector<QString> Lines(const QString& Text)
  {
    std::vector<QString> lines;
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
      const QString r = Readable(line);
      QString words = r;
      words.remove(QRegularExpression(QStringLiteral("%(\\d|n|s|L\\d)")));
      if (words.count(QRegularExpression(QStringLiteral("[A-Za-z\u00c0-\u024f]"))) >= 3)
        lines.push_back(r);
    }
    return lines;
  }

  static QRegularExpression Pattern(const QString& Line)
  {
    // The places split the line before escaping: escaped, "%1" would read "\\%1".
    QStringList parts = Line.split(QRegularExpression(QStringLiteral("%(\\d|n|s|L\\d)")));
    for (QString& part : parts)
      part = QRegularExpression::escape(part);
    const QString p = parts.join(QStringLiteral(".*"));
    return QRegularExpression(QStringLiteral("^") + p + QStringLiteral("$"),
                              QRegularExpression::CaseInsensitiveOption);
  }

  void Add(const QString& Source, const QStringList& Translations)
  {
    QStringList german;
    for (const QString& t : Translations)
      for (const QString& line : Lines(t))
        german << line;
    for (const QString& line : german)
      FGerman.push_back(Pattern(line));
    // A line the German says alike is no English ("Genre", "BPM: %1").
    for (const QString& line : Lines(Source))
      (german.contains(line, Qt::CaseInsensitive) ? FAlike : FEnglish).push_back(Pattern(line));
  }

  std::vector<QRegularExpression> FEnglish;
  std::vector<QRegularExpression> FGerman;
  std::vector<QRegularExpression> FAlike; // said alike in both languages
};

const TTranslationCatalogue& Catalogue()
{
  static const TTranslationCatalogue c;
  return c;
}

void AddItemTexts(QStringList& Texts, const QAbstractItemModel* Model, const QModelIndex& Parent)
{
  for (int r = 0; r < Model->rowCount(Parent) && r < 200; ++r)
    for (int c = 0; c < Model->columnCount(Parent); ++c) {
      const QModelIndex i = Model->index(r, c, Parent);
      Texts << i.data(Qt::DisplayRole).toString() << i.data(Qt::ToolTipRole).toString();
      if (c == 0)
        AddItemTexts(Texts, Model, i);
    }
}

// Every text a window shows or shows on demand: its caption, labels,
// buttons, group and tab captions, the items of its lists, boxes and trees
// and their headers, read-only text fields, tool tips, place holders, and its
// commands in menus and toolbars. What the user typed or the files hold
// (editable fields) is not the program's text.
QStringList WindowTexts(QWidget* Window)
{
  // A window kept hidden for its next opening shows nothing until then.
  const auto hidden = [Window](QObject* O) {
    auto* w = qobject_cast<QWidget*>(O);
    auto* d = w ? qobject_cast<QDialog*>(w->window()) : nullptr;
    return d && d != Window && !d->isVisible();
  };
  QStringList t{Window->windowTitle(), Window->toolTip()};
  for (QWidget* w : Window->findChildren<QWidget*>()) {
    if (hidden(w))
      continue;
    t << w->windowTitle() << w->toolTip() << w->statusTip() << w->whatsThis();
    if (auto* l = qobject_cast<QLabel*>(w))
      t << l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      t << b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      t << g->title();
    else if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        t << tabs->tabText(i) << tabs->tabToolTip(i);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i)
        t << c->itemText(i);
      if (!c->isEditable())
        t << c->currentText();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      t << e->placeholderText();
      if (e->isReadOnly())
        t << e->text();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      if (p->isReadOnly())
        t << p->toPlainText();
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      if (QAbstractItemModel* m = v->model()) {
        AddItemTexts(t, m, QModelIndex());
        for (int c = 0; c < m->columnCount(); ++c)
          t << m->headerData(c, Qt::Horizontal).toString();
      }
    }
  }
  for (QAction* a : Window->findChildren<QAction*>())
    if (!hidden(a->parent()))
      t << a->text() << a->toolTip() << a->statusTip() << a->iconText();
  if (auto* box = qobject_cast<QMessageBox*>(Window))
    t << box->text() << box->informativeText() << box->detailedText();
  t.removeAll(QString());
  t.removeDuplicates();
  return t;
}

// The German among a window's texts shown in English.
QStringList GermanTexts(QWidget* Window)
{
  QStringList german;
  for (const QString& text : WindowTexts(Window)) {
    const QString g = Catalogue().GermanIn(text);
    if (!g.isEmpty())
      german << g;
  }
  return german;
}

// The English among a window's texts, each with the text it was found in.
QStringList EnglishTexts(QWidget* Window)
{
  QStringList english;
  for (const QString& text : WindowTexts(Window)) {
    const QString e = Catalogue().EnglishIn(text);
    if (!e.isEmpty())
      english << (e == Readable(text) ? e : e + QStringLiteral("  (in: ") + Readable(text) + u')');
  }
  return english;
}

void AddTaggedMp3(const TTempDir& Dir, const QString& Name)
{
  TFileTagData d;
  d.Title = QStringLiteral("Erstes Lied");
  d.Artist = QStringLiteral("Die Band");
  d.Album = QStringLiteral("Das Album");
  d.TrackNr = QStringLiteral("1");
  WriteTaggedMp3(Dir.File(Name), d);
}

// The main window started with the default settings on a German (or an
// English) desktop, on a folder of one tagged file whose row is chosen.
struct TDesktopStart {
  explicit TDesktopStart(bool German = true) : Desktop(German) {}
  TPrivateSettings Settings;
  TOptionsGuard Options;
  TRecordingReporter Reporter;
  TDesktopLanguage Desktop;
  TTempDir Music;
  std::unique_ptr<TFormMain> Form;

  void Run()
  {
    if (SilentMp3().isEmpty()) {
      LYTEST_MISSING("sox and lame are needed");
    }
    ASSERT_TRUE(Catalogue().Ok);
    ASSERT_TRUE(Desktop.Ok) << "the build did not make the German translation";
    AddTaggedMp3(Music, QStringLiteral("a.mp3"));
    Form = StartMainWindow(Music.Path());
    ASSERT_TRUE(QTest::qWaitFor([this] { return RowNamed(Form->MusicFilesList, "a.mp3").isValid(); }));
    ClickRow(Form->MusicFilesList, QStringLiteral("a.mp3"));
  }
  ~TDesktopStart() { Form.reset(); }
};

// Runs Act on the main window started on an English and then on a German
// desktop (German tells which).
void InEnglishAndGerman(const std::function<void(TDesktopStart& Start, bool German)>& Act)
{
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TDesktopStart start(german);
    ASSERT_NO_FATAL_FAILURE(start.Run());
    if (!start.Form)
      return; // the tools to make a music file are missing
    Act(start, german);
  }
}

// Runs Look on each page of Window: as it shows, then with each tab of each
// of its tab widgets chosen; the faults it finds, each once.
QStringList OnEveryPage(QWidget* Window, const std::function<QStringList(QWidget*)>& Look)
{
  QStringList faults = Look(Window);
  for (QTabWidget* tabs : Window->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      faults << Look(Window);
    }
  faults.removeDuplicates();
  return faults;
}

// Opens every window a command of the started main window opens, one after
// the other, as a user does: through its menu item, its button in the tools
// bar or the cover panel's pop-up menu. Each window that comes up (the
// messages and the windows they lead to as well) must be modal; Look tells
// the faults of each, which must be none.
void OpenEveryCommandWindow(TFormMain& Form, const std::function<QStringList(QWidget*)>& Look)
{
  auto* player = Form.findChild<TPlayerCommands*>();
  ASSERT_TRUE(player);
  player->OpenUrl = [](const QUrl&) { return false; };
  player->StartProgram = [](const QString&, const QStringList&) { return false; };
  Form.Options.Email1.clear(); // the album lookup asks for it instead of going online
  auto* covers = Form.findChild<TCoverCommands*>();
  ASSERT_TRUE(covers);

  const char* commands[] = {
      "actFile_EditFileTag", "actFile_EditTagInSelectedFiles", "actEdit_Find", "actFile_EditFileName",
      "actFile_RenameFolder", "actOptions_ProgramOptions", "actTools_ExportImportTags", "actTools_Freedb",
      "actTools_Amazon", "actTools_AutoFillTrack", "actTools_AutoFillEpisode", "actOptions_GenreListEditor",
      "actTools_CopyFieldToAnother", "actToolsSwap_Advanced", "actTools_ResizeFilesCoverArt",
      "actActions_ManageActions", "actHelp_About", "actPlayList_PlaylistConfig", "actOptions_CustomizeToolbars",
      "actFile_Properties", "actAction_WebSearchForCoverArt", "actTools_AddFolder_jpgToFilesTag",
      "actTools_ExtractFolder_jpgFromMusicFiles", "actMainFunctions_RenamePreview",
      "actMainFunctions_FileToTagPreview", "actPlayList_QuickSaveSelected", "actFile_PlayFile",
      "actTools_Mp3TagsSynch"};
  // Commands without a menu item have a button in the tools bar, whose tab a key shows.
  struct TToolsButton {
    Qt::KeyboardModifiers Modifiers; // with F4
    const char* Button;
  };
  const std::map<QString, TToolsButton> buttons = {
      {QStringLiteral("actMainFunctions_RenamePreview"), {Qt::NoModifier, "ButtonRenameFilesPreview"}},
      {QStringLiteral("actMainFunctions_FileToTagPreview"), {Qt::ShiftModifier, "ButtonFileToTagPreview"}}};
  for (const char* name : commands) {
    SCOPED_TRACE(name);
    QAction* a = ActionNamed(Form, QString::fromLatin1(name));
    ASSERT_TRUE(a);
    QStringList faults;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) {
      EXPECT_EQ(W->windowModality(), Qt::ApplicationModal) << W->metaObject()->className();
      faults << OnEveryPage(W, Look);
    };
    QApplication::setActiveWindow(&Form);
    // The window's update pass runs on a timer: the command is usable once it has run.
    EXPECT_TRUE(QTest::qWaitFor([a] { return a->isEnabled(); }, 3000)) << "not usable";
    const auto b = buttons.find(QString::fromLatin1(name));
    if (a == covers->actAction_WebSearchForCoverArt) {
      // The file's cover panel offers it on its pop-up menu, which a right click runs.
      QWidget* panel = covers->FilePanel;
      ASSERT_TRUE(panel->isVisible());
      QTimer pick;
      QObject::connect(&pick, &QTimer::timeout, [&pick, a] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          pick.stop();
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
      });
      pick.start(20);
      const QPoint at = panel->rect().center();
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel->mapToGlobal(at));
      QApplication::sendEvent(panel, &event);
    } else if (b == buttons.end()) {
      ASSERT_TRUE(ClickCommand(Form, a));
    } else {
      auto* button = Form.findChild<QAbstractButton*>(QString::fromLatin1(b->second.Button));
      ASSERT_TRUE(button);
      PressKey(Form, Qt::Key_F4, b->second.Modifiers);
      ASSERT_TRUE(QTest::qWaitFor([button] { return button->isVisible(); }));
      QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); })) << "no window came up";
    // The windows a command opens one after the other (the options after a
    // message) have come and gone once none is left open.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
    faults.removeDuplicates();
    EXPECT_EQ(faults.join(u'\n').toStdString(), "") << watcher.Classes().join(u' ').toStdString();
  }
}

// The windows the walk above cannot reach by a command alone, opened as a
// user does against a stand-in for the services: the CDDB window (F9), the
// paste-tag choice (Copy Tag, then Paste Tag) and the album information
// window (F10, a tracktype search, Load Album). Look tells the faults of each
// on every page, which must be none.
void OpenOnlineAndPasteWindows(TFormMain& Form, const std::function<QStringList(QWidget*)>& Look)
{
  TFakeServer server(
      {Route("cmd=cddb+query+", 200, "200 misc 02000001 Die Band / Das Album"),
       Route("cmd=cddb+read+", 200,
             "210 misc 02000001\r\nDTITLE=Die Band / Das Album\r\nDYEAR=1999\r\nTTITLE0=Eins\r\nTTITLE1=Zwei\r\n."),
       Route("cmd=cddb+album+", 200, "211 close matches\r\nrock 0a0b0c0d Die Band / Das Album\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  auto* online = Form.findChild<TOnlineCommands*>();
  ASSERT_TRUE(online);
  Form.Options.Email1 = QStringLiteral("me");
  Form.Options.Email2 = QStringLiteral("lyrano.example");
  Form.Options.ActivFreedbServer = server.HostPort();
  online->Services.TrackTypeServer = server.HostPort();

  for (const char* name : {"actTools_Freedb", "actFile_PasteTag"}) {
    SCOPED_TRACE(name);
    QStringList faults;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) {
      if (!qobject_cast<QMessageBox*>(W))
        faults << OnEveryPage(W, Look);
    };
    QApplication::setActiveWindow(&Form);
    if (QString::fromLatin1(name) == u"actFile_PasteTag") {
      ASSERT_TRUE(ClickCommand(Form, ActionNamed(Form, QStringLiteral("actFile_CopyTag"))));
    }
    QAction* a = ActionNamed(Form, QString::fromLatin1(name));
    ASSERT_TRUE(a);
    EXPECT_TRUE(QTest::qWaitFor([a] { return a->isEnabled(); }, 3000)) << "not usable";
    ASSERT_TRUE(ClickCommand(Form, a));
    const QString window = QString::fromLatin1(name) == u"actTools_Freedb" ? QStringLiteral("TFormFreedbGetAlbum")
                                                                           : QStringLiteral("TFormPasteTag");
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.Classes().contains(window); })) << watcher.Classes().join(u' ').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  }
  // Closed while its query ran: the request ends by itself.
  EXPECT_TRUE(lytest::WaitUntil([] { return LiveHttpRequestCount() == 0; }, 15000));

  QStringList faults;
  QStringList boxes; // accepted; what they say is not looked at here
  bool shown = false;
  const auto look = [&](const TImportWindow&, const TAlbumWindow& a) {
    shown = true;
    faults << OnEveryPage(a, Look);
    a->ButtonCancel->click();
  };
  TModalAnswerer answer(AnswerWebImport(&boxes, LoadFirstAlbum(7 /* tracktype */, look)));
  QApplication::setActiveWindow(&Form);
  ASSERT_TRUE(ClickCommand(Form, online->actTools_Amazon));
  EXPECT_TRUE(shown) << "the album information window did not come up";
  EXPECT_EQ(faults.join(u'\n').toStdString(), "") << "the album information window";
}

} // namespace

TEST(GermanWindows, TheCatalogueTellsEnglishFromGerman)
{
  ASSERT_TRUE(Catalogue().Ok) << "the German translation could not be read";
  const struct {
    const char* Shown;
    bool English;
  } cases[] = {
      {"Edit File Tag", true},                    // a command
      {"Tag der Datei bearbeiten", false},        // its translation
      {"&Save", true},                            // mnemonics do not hide it
      {"Genre", false},                           // alike in both
      {"BPM", false},
      {"Channels: stereo", true},                 // a text with a place filled in
      {"Kanäle: stereo", false},
      {"Fehler bei der Arbeit mit der Musikdatei:\r\nFailed to write file: /a.mp3\r\nDateiname: /a.mp3", true},
      {"Die Band", false},                        // the files' own words
      {"/tmp/music/a.mp3", false},
      {"128", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!Catalogue().EnglishIn(QString::fromUtf8(c.Shown)).isEmpty(), c.English) << c.Shown;
}

TEST(GermanWindows, MainWindowTagEditorAdvancedOptionsAndAFailedSaveShowNoEnglish)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TDesktopStart start;
  ASSERT_NO_FATAL_FAILURE(start.Run());
  if (!start.Form)
    return; // the tools to make a music file are missing
  TTempDir& music = start.Music;
  std::unique_ptr<TFormMain>& form = start.Form;
  ASSERT_TRUE(form->MusicFilesList->FocusedItemIsFile());

  EXPECT_EQ(EnglishTexts(form.get()), QStringList()) << "the main window";
  for (QMenu* m : form->findChildren<QMenu*>())
    EXPECT_EQ(EnglishTexts(m), QStringList()) << "the menu " << m->title().toStdString();

  // The tag editor, by its command in the File menu.
  {
    QStringList english;
    TWindowWatcher watcher;
    watcher.Inspect = [&english](QWidget* W) { english << EnglishTexts(W); };
    ASSERT_TRUE(ClickCommand(*form, ActionNamed(*form, QStringLiteral("actFile_EditFileTag"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
    EXPECT_EQ(watcher.Classes(), QStringList{"TFormTagEditor"});
    EXPECT_EQ(english, QStringList()) << "the tag editor";
  }

  // The options dialog (Tools › Options), its Advanced page chosen by a click on its tab.
  {
    QStringList english;
    int shownPage = -1;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) {
      auto* options = qobject_cast<TFormProgramOptions*>(W);
      if (!options)
        return;
      QTabBar* tabs = options->PageControlOptions->tabBar();
      const int advanced = tabs->count() - 1;
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(advanced).center());
      shownPage = options->PageControlOptions->currentIndex() == advanced
                      ? advanced
                      : -1;
      auto* tree = options->findChild<QTreeWidget*>(QStringLiteral("TreeAdvancedOptions"));
      EXPECT_TRUE(tree && tree->isVisible());
      english << EnglishTexts(W);
    };
    ASSERT_TRUE(ClickCommand(*form, ActionNamed(*form, QStringLiteral("actOptions_ProgramOptions"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
    EXPECT_EQ(watcher.Classes(), QStringList{"TFormProgramOptions"});
    EXPECT_GE(shownPage, 0) << "the Advanced page did not come up";
    EXPECT_EQ(english, QStringList()) << "the options dialog";
  }

  // A save that fails: another program changed the file after it was
  // listed, so the save from the tag panel is refused with the library's
  // reason in the error box.
  {
    SetTitleAsAnotherProgram(music.File(QStringLiteral("a.mp3")));
    auto* panel = form->findChild<TMultiFileTagPanel*>();
    ASSERT_TRUE(panel);
    QStringList english, boxes;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) {
      if (auto* box = qobject_cast<QMessageBox*>(W))
        boxes << box->text();
      english << EnglishTexts(W);
    };
    panel->CheckBoxAlbum->click();
    panel->EditAlbum->setFocus();
    QTest::keyClicks(panel->EditAlbum, QStringLiteral("Neues Album"));
    QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
    ASSERT_TRUE(save);
    save->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("a.mp3"))) << boxes[0].toStdString();
    EXPECT_EQ(english, QStringList()) << "the error box: " << boxes[0].toStdString();
  }
  form.reset();
}

// A save the save journal refuses tells a German user why in German, in the
// library's own words, and leaves the file as it was: the recovery folder
// lies below a folder every user may change, or it is a link.
TEST(GermanWindows, ASaveTheRecoveryFolderRefusesIsExplainedInGerman)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  struct TCase {
    const char* Name;
    std::function<QString(const TTempDir&)> Make; // the state folder to use
    QString Says;
  };
  const TCase cases[] = {
      {"below a folder open to all",
       [](const TTempDir& State) {
         const QString open = State.File(QStringLiteral("open"));
         const QString recovery = open + QStringLiteral("/state/lyrano/recovery");
         if (!QDir().mkpath(recovery))
           return QString();
         ::chmod(QFile::encodeName(recovery).constData(), 0700);
         ::chmod(QFile::encodeName(open).constData(), 0777);
         return open + QStringLiteral("/state");
       },
       QStringLiteral("gehört nicht Ihnen allein")},
      {"a link",
       [](const TTempDir& State) {
         const QString elsewhere = State.File(QStringLiteral("elsewhere"));
         if (!QDir().mkpath(State.File(QStringLiteral("state/lyrano"))) || !QDir().mkpath(elsewhere))
           return QString();
         ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
         if (!QFile::link(elsewhere, State.File(QStringLiteral("state/lyrano/recovery"))))
           return QString();
         return State.File(QStringLiteral("state"));
       },
       QStringLiteral("ist eine symbolische Verknüpfung")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir state;
    const QString stateHome = c.Make(state);
    ASSERT_FALSE(stateHome.isEmpty());
    const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(state.File(QStringLiteral("open"))).constData(), 0700); });
    const QByteArray stateHomeName = QFile::encodeName(stateHome);
    TEnvironment env{{"XDG_STATE_HOME", stateHomeName.constData()}};
    TDesktopStart start;
    ASSERT_NO_FATAL_FAILURE(start.Run());
    if (!start.Form)
      return; // the tools to make a music file are missing
    const QString file = start.Music.File(QStringLiteral("a.mp3"));
    const QByteArray before = ReadFileBytes(file);
    auto* panel = start.Form->findChild<TMultiFileTagPanel*>();
    ASSERT_TRUE(panel);
    QStringList english, boxes;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) {
      if (auto* box = qobject_cast<QMessageBox*>(W))
        boxes << box->text();
      english << EnglishTexts(W);
    };
    panel->CheckBoxAlbum->click();
    panel->EditAlbum->setFocus();
    QTest::keyClicks(panel->EditAlbum, QStringLiteral("Neues Album"));
    QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
    ASSERT_TRUE(save);
    save->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
    ASSERT_EQ(boxes.size(), 1);
    // The library's reason itself, not only the words around it.
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Der Wiederherstellungsordner"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(c.Says)) << boxes[0].toStdString();
    EXPECT_EQ(english, QStringList()) << "the error box: " << boxes[0].toStdString();
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(FolderEntries(state.File(QStringLiteral("elsewhere"))), QStringList());
  }
}

// Every window the main window opens by a command, in German, on the small
// desktop: opened through its menu item (or its button in the tools bar),
// modal, with no English and no text cut off on any of its pages.
TEST(GermanWindows, EveryWindowACommandOpensShowsNoEnglishOnAnyPage)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TDesktopStart start;
  ASSERT_NO_FATAL_FAILURE(start.Run());
  if (!start.Form)
    return; // the tools to make a music file are missing
  OpenEveryCommandWindow(*start.Form, [](QWidget* W) {
    QStringList faults;
    for (const QString& e : EnglishTexts(W))
      faults << QStringLiteral("English: ") + e;
    for (const QString& c : CutTexts(W))
      faults << QStringLiteral("cut: ") + c;
    return faults;
  });
}

// Alt and a letter reach one item: in English and in German no two items of
// the menu bar, of one menu (pop-up menus too), of the main window or of a
// window a command opens, shown at once, share an access key.
TEST(AccessKeys, NoTwoItemsOfAMenuOrAWindowShareOneInEnglishOrGerman)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  InEnglishAndGerman([](TDesktopStart& Start, bool) {
    TFormMain& form = *Start.Form;
    const QStringList mainWindow = OnEveryPage(&form, [](QWidget* W) { return SharedAccessKeys(W); });
    EXPECT_EQ(mainWindow.join(u'\n').toStdString(), "") << "the main window and its menu bar";
    for (QMenu* m : form.findChildren<QMenu*>())
      EXPECT_EQ(SharedAccessKeys(m).join(u'\n').toStdString(), "") << "the menu " << Plain(m->title()).toStdString();
    const auto look = [](QWidget* W) {
      QStringList faults = SharedAccessKeys(W);
      for (QMenu* m : W->findChildren<QMenu*>())
        faults << SharedAccessKeys(m);
      return faults;
    };
    OpenEveryCommandWindow(form, look);
    OpenOnlineAndPasteWindows(form, look);
  });
}

// The program's own words follow the interface language, in English and in
// German: the credits of the About box, and the message of File › Properties
// where no file manager answers, whose reason from the system stands apart
// after it, marked as the system's.
TEST(GermanWindows, TheAboutCreditsAndTheUnansweredPropertiesSpeakTheInterfaceLanguage)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  // No session bus: no file manager can answer.
  TEnvironment bus{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lyrano-test-bus"}};
  InEnglishAndGerman([](TDesktopStart& Start, bool German) {
    TFormMain& form = *Start.Form;
    // A text of the other language.
    const auto foreign = [German](const QString& Text) {
      return German ? Catalogue().EnglishIn(Text) : Catalogue().GermanIn(Text);
    };

    QString credits;
    {
      TWindowWatcher watcher;
      watcher.Inspect = [&credits](QWidget* W) {
        if (auto* about = qobject_cast<TFormAbout*>(W)) {
          QTest::mouseClick(about->ButtonAcknowlegements, Qt::LeftButton);
          EXPECT_TRUE(about->MemoAcknowlegements->isVisible());
          credits = about->MemoAcknowlegements->toPlainText();
        }
      };
      ASSERT_TRUE(ClickCommand(form, form.actHelp_About));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
      EXPECT_EQ(watcher.Classes(), QStringList{"TFormAbout"});
    }
    int components = 0;
    for (const QString& line : credits.split(u'\n', Qt::SkipEmptyParts)) {
      EXPECT_EQ(foreign(line), QString()) << line.toStdString();
      // "   Qt by The Qt Company and the Qt Project."
      if (line.startsWith(QStringLiteral("   "))) {
        ++components;
        EXPECT_TRUE(line.contains(German ? QStringLiteral(" von ") : QStringLiteral(" by "))) << line.toStdString();
      }
    }
    EXPECT_EQ(components, 4) << credits.toStdString();

    QString message;
    {
      TWindowWatcher watcher;
      watcher.Inspect = [&message](QWidget* W) {
        if (auto* box = qobject_cast<QMessageBox*>(W))
          message = box->text();
      };
      ASSERT_TRUE(ClickCommand(form, ActionNamed(form, QStringLiteral("actFile_Properties"))));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }, 15000));
    }
    const QStringList parts = message.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 2) << message.toStdString();
    EXPECT_TRUE(parts[0].startsWith(German ? QStringLiteral("Kein Dateimanager") : QStringLiteral("No file manager")))
        << parts[0].toStdString();
    EXPECT_TRUE(parts[0].contains(Start.Music.File(QStringLiteral("a.mp3")))) << parts[0].toStdString();
    EXPECT_EQ(foreign(parts[0]), QString());
    const QString marker = German ? QStringLiteral("Begründung des Systems: ") : QStringLiteral("The system's reason: ");
    EXPECT_TRUE(parts[1].startsWith(marker)) << parts[1].toStdString();
    EXPECT_GT(parts[1].size(), marker.size()) << "no reason given";
  });
}

// A switch of language at run time translates every text of the open main
// window: the field and column lists, the case groups, the toolbars, the
// computed mask previews.
TEST(GermanWindows, TheLanguageMenuSwitchesEveryTextOfTheMainWindowBothWays)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TDesktopStart start;
  ASSERT_NO_FATAL_FAILURE(start.Run());
  if (!start.Form)
    return; // the tools to make a music file are missing
  std::unique_ptr<TFormMain>& form = start.Form;
  const auto rename = form->findChild<QLineEdit*>(QStringLiteral("EditRenameResultPreview"));
  ASSERT_TRUE(rename);

  // The tag editor, once opened, is kept for the next time.
  const auto openEditor = [&form](bool InEnglish) {
    QStringList foreign;
    TWindowWatcher watcher;
    watcher.Inspect = [&](QWidget* W) { foreign << (InEnglish ? GermanTexts(W) : EnglishTexts(W)); };
    QApplication::setActiveWindow(form.get());
    PressKey(*form, Qt::Key_F5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
    return foreign.join(u'|').toStdString();
  };
  EXPECT_EQ(openEditor(false), "");

  ChooseLanguage(*form, QStringLiteral("English"));
  EXPECT_EQ(GermanTexts(form.get()).join(u'|').toStdString(), "") << "after English was chosen";
  EXPECT_EQ(openEditor(true), "") << "the tag editor after English was chosen";
  EXPECT_TRUE(rename->text().contains(QStringLiteral("<Artist>"))) << rename->text().toStdString();
  ChooseLanguage(*form, QStringLiteral("Deutsch"));
  EXPECT_EQ(EnglishTexts(form.get()).join(u'|').toStdString(), "") << "after German was chosen again";
  EXPECT_EQ(openEditor(false), "") << "the tag editor after German was chosen again";
  EXPECT_TRUE(rename->text().contains(QStringLiteral("<Interpret>"))) << rename->text().toStdString();
  for (QToolBar* bar : form->findChildren<QToolBar*>())
    EXPECT_EQ(Catalogue().EnglishIn(bar->windowTitle()), QString());
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

// ---------------------------------------------------------------------------
// Names and values that look like markup ("<b>bold song.mp3", a title
// "<i>x</i>") are shown as they are written, with their line breaks, wherever
// the program shows a file name, a path, a tag value or a server's words.

namespace {

// The marks the names and values of these tests carry.
const QStringList MarkupMarks{QStringLiteral("<b>"), QStringLiteral("<i>"), QStringLiteral("<u>")};

// What Text reads as where it is shown in Format: a tooltip, and a label left
// at Qt::AutoText, take a text that looks like markup for markup.
QString ShownAs(const QString& Text, Qt::TextFormat Format = Qt::AutoText)
{
  if (Format == Qt::PlainText || (Format == Qt::AutoText && !Qt::mightBeRichText(Text)))
    return Text;
  QTextDocument d;
  if (Format == Qt::MarkdownText)
    d.setMarkdown(Text);
  else
    d.setHtml(Text);
  return d.toPlainText();
}

// The texts of Window that lose a mark where they are shown: its labels (the
// text of a message box too), its tooltips (a toolbar button's as well), each
// as "class "text"".
QStringList MarkupSwallowed(QWidget* Window)
{
  QStringList faults;
  const auto check = [&faults](const QWidget* W, const QString& Text, Qt::TextFormat Format) {
    const QString shown = ShownAs(Text, Format);
    for (const QString& mark : MarkupMarks)
      if (Text.contains(mark) && !shown.contains(mark)) {
        faults << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(W->metaObject()->className()), Text);
        return;
      }
  };
  QList<QWidget*> widgets = Window->findChildren<QWidget*>();
  widgets.prepend(Window);
  for (QWidget* w : widgets) {
    check(w, w->toolTip(), Qt::AutoText);
    if (auto* l = qobject_cast<QLabel*>(w))
      check(l, l->text(), l->textFormat());
  }
  return faults;
}

// An answer for a TModalAnswerer: each message box accepted, its text noted
// in Asked and the texts that lose a mark in Faults (MarkupSwallowed).
std::function<bool(QWidget*)> AcceptNotingMarkup(QStringList& Asked, QStringList& Faults)
{
  return [&Asked, &Faults](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    Asked << box->text();
    Faults << MarkupSwallowed(box);
    box->accept();
    return true;
  };
}

// Sets or clears the file's immutable attribute (chattr +i), which refuses
// every change of the file, root's too; false where the file system or the
// user's rights do not allow it.
bool SetImmutable(const QString& File, bool On)
{
  const int fd = ::open(QFile::encodeName(File).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = On ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

const QString BoldName = QStringLiteral("<b>bold song.mp3");

// The main window on a folder of "a.mp3" and "<b>bold song.mp3", whose tag
// values look like markup too; the latter's row chosen.
void StartOnTheBoldSong(TDesktopStart& Start)
{
  TFileTagData d;
  d.Title = QStringLiteral("<i>x</i> is the title of a song whose name is longer than its column is wide");
  d.Artist = QStringLiteral("<b>Band</b>");
  d.Album = QStringLiteral("<u>Album</u>");
  d.TrackNr = QStringLiteral("1");
  if (!SilentMp3().isEmpty())
    WriteTaggedMp3(Start.Music.File(BoldName), d);
  ASSERT_NO_FATAL_FAILURE(Start.Run());
  if (!Start.Form)
    return;
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(Start.Form->MusicFilesList, BoldName).isValid(); }));
  ClickRow(Start.Form->MusicFilesList, BoldName);
}

} // namespace

// The road of a save that is refused: "<b>bold song.mp3", chosen in the list,
// gets a new album through the tag panel's Save Tags, and the file refuses
// the change. The error box names the file as it is written, the system's
// reason on a line of its own, in English and in German.
TEST(MarkupInNames, TheErrorBoxOfARefusedSaveShowsTheFileNameAsWritten)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  struct TCase {
    const char* Name;
    std::function<bool(const QString& File)> Refuse; // false: not possible here
  };
  const TCase cases[] = {
      {"a read-only file that may not change",
       [](const QString& File) { return TagSetReadOnly(File, true) && SetImmutable(File, true); }},
      {"a file another program changed after it was listed",
       [](const QString& File) {
         SetTitleAsAnotherProgram(File);
         return !::testing::Test::HasFatalFailure();
       }},
  };
  for (const TCase& c : cases)
    for (const bool german : {false, true}) {
      SCOPED_TRACE(c.Name);
      SCOPED_TRACE(german ? "German" : "English");
      TDesktopStart start(german);
      ASSERT_NO_FATAL_FAILURE(StartOnTheBoldSong(start));
      if (!start.Form)
        return; // the tools to make a music file are missing
      const QString file = start.Music.File(BoldName);
      // The attribute goes before the folder does.
      const auto changeable = qScopeGuard([&] { SetImmutable(file, false); });
      if (!c.Refuse(file)) {
        std::cout << "[ NOTE     ] " << c.Name << ": the file system or the user's rights do not allow it here\n";
        continue;
      }
      const QByteArray before = ReadFileBytes(file);
      auto* panel = start.Form->findChild<TMultiFileTagPanel*>();
      ASSERT_TRUE(panel);
      QStringList boxes, faults;
      Qt::TextFormat format = Qt::AutoText;
      int lineHeights = 0;
      TWindowWatcher watcher;
      watcher.Inspect = [&](QWidget* W) {
        auto* box = qobject_cast<QMessageBox*>(W);
        if (!box)
          return;
        boxes << box->text();
        format = box->textFormat();
        faults << MarkupSwallowed(box);
        // However wide the box, the lines stay lines of their own.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
          lineHeights = label->heightForWidth(4000) / label->fontMetrics().lineSpacing();
      };
      // The tag panel's tab, Album ticked and typed, Save Tags.
      QTabBar* tabs = start.Form->PageControl->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
      ASSERT_TRUE(panel->isVisible());
      QTest::mouseClick(panel->CheckBoxAlbum, Qt::LeftButton, Qt::NoModifier,
                        QPoint(8, panel->CheckBoxAlbum->height() / 2));
      ASSERT_TRUE(panel->CheckBoxAlbum->isChecked());
      QTest::keyClicks(panel->EditAlbum, QStringLiteral("New Album"));
      QToolButton* save = ButtonOf(panel, panel->actMainFunctions_SaveTags);
      ASSERT_TRUE(save && save->isVisible() && save->isEnabled());
      QTest::mouseClick(save, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
      ASSERT_EQ(boxes.size(), 1) << watcher.Classes().join(u' ').toStdString();
      const QString& text = boxes[0];
      EXPECT_TRUE(text.contains(file)) << text.toStdString();
      const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
      EXPECT_GE(lines.size(), 2) << text.toStdString();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& L) { return L.endsWith(file); }))
          << "the name ends its line: " << text.toStdString();
      EXPECT_EQ(format, Qt::PlainText);
      EXPECT_EQ(faults.join(u'\n').toStdString(), "");
      EXPECT_GE(lineHeights, lines.size()) << text.toStdString();
      EXPECT_EQ(ReadFileBytes(file), before);
    }
}

// Other places that show a name, a path, a tag value or a server's words, as
// a user reaches them on the started main window: the file list's tooltip,
// the tooltip of a rename action's button, the clash of a dropped file, a
// folder typed into the address bar, the options' boxes about the file
// manager, the album lookup with a server's answer, and every window a
// command opens for the chosen file, on each of its pages.
TEST(MarkupInNames, EveryPlaceShowsNamesTagValuesAndServerWordsAsWritten)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TDesktopStart start(false);
  {
    // A rename action the user named so.
    TLYActionsList actions;
    actions.AddAction(QStringLiteral("<b>Mine</b>"), QStringLiteral("%1 - %2"), QString(), true, false, false);
    actions.SaveActions(ProgramSettings);
  }
  ASSERT_NO_FATAL_FAILURE(StartOnTheBoldSong(start));
  if (!start.Form)
    return; // the tools to make a music file are missing
  TFormMain& form = *start.Form;
  TMusicFilesList* list = form.MusicFilesList;
  const QString title = QStringLiteral("<i>x</i> is the title of a song whose name is longer than its column is wide");

  {
    SCOPED_TRACE("the file list's tooltip of a value its cell cuts short");
    int column = -1;
    for (int c = 0; c < FileListColumnCount; ++c)
      if (FileListColumnCaption(c) == u"Title")
        column = c;
    ASSERT_GE(column, 0);
    const QModelIndex cell = list->Model()->index(RowNamed(list, BoldName).row(), column,
                                                   RowNamed(list, BoldName).parent());
    list->scrollTo(cell);
    const QString tip = TooltipAt(list->viewport(), list->visualRect(cell).center());
    EXPECT_EQ(ShownAs(tip).toStdString(), title.toStdString()) << tip.toStdString();
  }
  {
    SCOPED_TRACE("the main window, the rename action's button among its toolbars");
    QAction* mine = form.findChild<QAction*>(QStringLiteral("RenameToolbarAction0"));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->text(), QStringLiteral("<b>Mine</b>"));
    EXPECT_EQ(ShownAs(mine->toolTip()).toStdString(), "<b>Mine</b>") << mine->toolTip().toStdString();
    EXPECT_EQ(MarkupSwallowed(&form).join(u'\n').toStdString(), "");
  }
  {
    SCOPED_TRACE("a dropped file of the same name as a listed one");
    TTempDir outside;
    WriteFileBytes(outside.File(BoldName), SilentMp3());
    QStringList asked, faults;
    TModalAnswerer answers([&](QWidget* W) {
      auto* box = qobject_cast<QMessageBox*>(W);
      if (!box)
        return false;
      asked << box->text();
      faults << MarkupSwallowed(box);
      if (auto* skip = box->findChild<QPushButton*>(QStringLiteral("ButtonSkip"))) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        skip->click();
      } else {
        box->button(QMessageBox::Yes)->click();
      }
      return true;
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(outside.File(BoldName))});
    // Below the last row, with Ctrl: a copy into the listed folder.
    const QRect a = list->visualRect(RowNamed(list, QStringLiteral("a.mp3")));
    const QRect bold = list->visualRect(RowNamed(list, BoldName));
    const QPoint at(a.center().x(), std::max(a.bottom(), bold.bottom()) + 40);
    QWidget* v = list->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(v, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(v, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(v, &drop);
    ASSERT_EQ(asked.size(), 2) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked[1].startsWith(u'"' + BoldName + u'"')) << asked[1].toStdString();
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  }
  {
    SCOPED_TRACE("a folder typed into the address bar that is not there");
    QStringList asked, faults;
    TModalAnswerer answers(AcceptNotingMarkup(asked, faults));
    auto* address = form.findChild<TAddressComboBox*>();
    ASSERT_TRUE(address);
    const QString gone = start.Music.File(QStringLiteral("<b>gone"));
    address->lineEdit()->setFocus();
    address->lineEdit()->setText(gone);
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_TRUE(asked[0].contains(gone)) << asked[0].toStdString();
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
  }
  {
    SCOPED_TRACE("the options' boxes about the file manager, its folder refused");
    TTempDir data;
    const QString home = data.File(QStringLiteral("<b>data"));
    // A folder where the service menu's file belongs: the file can be
    // neither removed nor written.
    const QString entry = home + QStringLiteral("/kio/servicemenus/lyrano-open-in.desktop");
    ASSERT_TRUE(QDir().mkpath(entry));
    const QByteArray homeName = QFile::encodeName(home);
    TEnvironment env{{"XDG_DATA_HOME", homeName.constData()}};
    // The integration is on by default: the first OK takes it away, the
    // second brings it back.
    for (const bool on : {false, true}) {
      SCOPED_TRACE(on ? "switched on" : "switched off");
      QStringList asked, faults;
      Qt::TextFormat format = Qt::AutoText;
      int lineHeights = 0;
      TModalAnswerer answers([&](QWidget* W) {
        if (auto* options = qobject_cast<TFormProgramOptions*>(W)) {
          auto* shell = options->findChild<QCheckBox*>(QStringLiteral("CheckBoxIntegrateIntoShell"));
          EXPECT_TRUE(shell && shell->isEnabled());
          if (!shell || !shell->isEnabled()) {
            options->reject();
            return true;
          }
          // Once the dialog stands: its page, a click on the box, OK; the
          // box OK brings is answered next.
          QTimer::singleShot(0, options, [options, shell, on] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(options));
            for (QWidget* p = shell; p; p = p->parentWidget())
              if (const int i = options->PageControlOptions->indexOf(p); i >= 0) {
                QTabBar* tabs = options->PageControlOptions->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
              }
            QStyleOptionButton opt;
            opt.initFrom(shell);
            opt.text = shell->text();
            QTest::mouseClick(shell, Qt::LeftButton, {},
                              shell->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, shell).center());
            EXPECT_EQ(shell->isChecked(), on);
            QTest::mouseClick(options->ButtonOk, Qt::LeftButton);
          });
          return true;
        }
        auto* box = qobject_cast<QMessageBox*>(W);
        if (!box)
          return false;
        asked << box->text();
        format = box->textFormat();
        faults << MarkupSwallowed(box);
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
          lineHeights = label->heightForWidth(4000) / label->fontMetrics().lineSpacing();
        box->button(QMessageBox::Ok)->click();
        return true;
      });
      QApplication::setActiveWindow(&form);
      ASSERT_TRUE(ClickCommand(form, ActionNamed(form, QStringLiteral("actOptions_ProgramOptions"))));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }));
      ASSERT_EQ(asked.size(), 1);
      EXPECT_TRUE(asked[0].contains(entry)) << asked[0].toStdString();
      EXPECT_EQ(format, Qt::PlainText);
      EXPECT_EQ(faults.join(u'\n').toStdString(), "");
      // Switched on, the box says which file could not be written and, on
      // a line of its own, why.
      if (on) {
        EXPECT_EQ(asked[0].count(u'\n'), 1) << asked[0].toStdString();
        EXPECT_GE(lineHeights, 2) << asked[0].toStdString();
      }
    }
  }
  {
    SCOPED_TRACE("the album lookup: the server's answer");
    TFakeServer server({Route(QStringLiteral("cmd=cddb+query+"), 200,
                              QStringLiteral("202 No match for <b>this</b> disc."))});
    ASSERT_TRUE(server.Ok());
    form.Options.Email1 = QStringLiteral("me");
    form.Options.Email2 = QStringLiteral("lyrano.example");
    form.Options.ActivFreedbServer = server.HostPort();
    QStringList asked, faults;
    TModalAnswerer answers(AcceptNotingMarkup(asked, faults));
    auto* online = form.findChild<TOnlineCommands*>();
    ASSERT_TRUE(online);
    QAction* lookup = ActionNamed(form, QStringLiteral("actTools_Freedb"));
    ASSERT_TRUE(lookup);
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitFor([lookup] { return lookup->isEnabled(); }, 3000)) << "not usable";
    // The lookup window stays open, its query started at once.
    ASSERT_TRUE(ClickCommand(form, lookup));
    QPointer<TFormFreedbGetAlbum> w = online->FormFreedbGetAlbum();
    ASSERT_TRUE(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty() && w && !w->RequestRunning(); }, 15000));
    if (w) {
      faults << MarkupSwallowed(w);
      w->ButtonCancel->click();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w; }));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().toStdString(), "202 No match for <b>this</b> disc.");
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
    EXPECT_TRUE(lytest::WaitUntil([] { return LiveHttpRequestCount() == 0; }, 15000));
  }
  ClickRow(list, BoldName);
  OpenEveryCommandWindow(form, MarkupSwallowed);
  OpenOnlineAndPasteWindows(form, MarkupSwallowed);
}

// The listed folder removed behind the program's back, then View › Refresh
// File List: the status bar names the folder as it is written.
TEST(MarkupInNames, TheStatusBarNamesAFolderThatIsGoneAsWritten)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  const QString gone = dir.File(QStringLiteral("<b>gone"));
  ASSERT_TRUE(QDir().mkpath(gone));
  WriteFileBytes(gone + QStringLiteral("/a.mp3"), SilentMp3());
  std::unique_ptr<TFormMain> form = StartMainWindow(gone);
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(form->MusicFilesList, QStringLiteral("a.mp3")).isValid(); }));
  ASSERT_TRUE(QDir(gone).removeRecursively());
  ASSERT_TRUE(ClickCommand(*form, ActionNamed(*form, QStringLiteral("actView_RefreshFileList"))));
  QStringList shown;
  for (QLabel* panel : form->StatusPanels)
    if (panel->text().contains(gone))
      shown << ShownAs(panel->text(), panel->textFormat());
  EXPECT_EQ(shown.join(u'\n').toStdString(), QStringLiteral("Folder \"%1\" not found").arg(gone).toStdString());
  EXPECT_EQ(MarkupSwallowed(form.get()).join(u'\n').toStdString(), "");
  form.reset();
}
