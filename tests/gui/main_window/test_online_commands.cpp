// The main window's album lookups: F10 opens the web import window with the
// first selected file's terms; F9 checks the CDDB settings, gives its hint
// and starts the query of the CDDB window at once (against a loopback server).

#include "tests/common/installed_data.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"
#include "tests/common/web_import_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/online/http_get.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/common/message_box.h"
#include "gui/options/program_options_dialog.h"
#include "gui/main_window/cover_commands.h"
#include "gui/online/cddb_lookup_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/online_commands.h"
#include "gui/covers/cover_panels.h"
#include "gui/online/album_information_window.h"
#include "gui/online/web_import_window.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include "taglib/music_file.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QToolButton>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// The main window on Count files "1.mp3", "2.mp3", ... of one album.
std::unique_ptr<TFormMain> StartWithAlbum(const TTempDir& Dir, int Count = 2)
{
  for (int i = 1; i <= Count; ++i) {
    const QString path = Dir.File(QStringLiteral("%1.mp3").arg(i));
    WriteFileBytes(path, SilentMp3());
    TFileTagData d;
    d.Artist = QStringLiteral("The Band");
    d.Album = QStringLiteral("Live at Home");
    d.Year = QStringLiteral("1977");
    EXPECT_TRUE(WriteFileTagData(d, path, nullptr));
  }
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({Dir.Path()});
  QApplication::setActiveWindow(form.get());
  return form;
}

// Every file of the started window chosen with Ctrl+A in its list, and the
// commands brought up to date as the window's update pass does; how many
// files are chosen.
int ChooseEveryFile(TFormMain& Form, TOnlineCommands& Commands)
{
  Form.MusicFilesList->setFocus();
  QTest::keyClick(Form.MusicFilesList, Qt::Key_A, Qt::ControlModifier);
  Commands.UpdateActions();
  return Form.MusicFilesList->SelectedFilesCount();
}

// F10 on the started window, its files chosen: the web import window
// searches with the source button Source and loads the first album found;
// Use gets the album information window (see LoadFirstAlbum). With Boxes,
// message boxes are accepted and their texts noted there.
void LoadFirstAlbumWithF10(TFormMain& Form, int Source, QStringList* Boxes, TAlbumWindowUse Use)
{
  TModalAnswerer answer(AnswerWebImport(Boxes, LoadFirstAlbum(Source, std::move(Use))));
  QApplication::setActiveWindow(&Form);
  QTest::keyClick(&Form, Qt::Key_F10);
}

// Files in two folders: "A/1.mp3" and "A/2.mp3" of one album, "B/3.mp3" of another.
std::unique_ptr<TFormMain> StartWithTwoFolders(const TTempDir& Dir)
{
  const struct {
    const char* Path;
    const char* Artist;
    const char* Album;
    const char* Year;
  } files[] = {{"A/1.mp3", "The Band", "Live at Home", "1977"},
               {"A/2.mp3", "The Band", "Live at Home", "1977"},
               {"B/3.mp3", "Solo", "Alone", "1990"}};
  for (const auto& f : files) {
    const QString path = Dir.File(QString::fromLatin1(f.Path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileBytes(path, SilentMp3());
    TFileTagData d;
    d.Artist = QString::fromLatin1(f.Artist);
    d.Album = QString::fromLatin1(f.Album);
    d.Year = QString::fromLatin1(f.Year);
    EXPECT_TRUE(WriteFileTagData(d, path, nullptr));
  }
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({Dir.Path()});
  QApplication::setActiveWindow(form.get());
  return form;
}

TFileListNode* FolderRow(TMusicFilesList* List, const QString& Name)
{
  for (TFileListNode* n = List->Model()->FirstNode(); n; n = List->Model()->NextNode(n))
    if (!n->IsFile() && n->Data.FileName == Name)
      return n;
  return nullptr;
}

QStringList SelectedNames(TMusicFilesList* List)
{
  QStringList r;
  for (TFileListNode* n = List->GetFirstSelected(); n; n = List->GetNextSelected(n))
    if (n->IsFile())
      r << n->Data.FileName;
  return r;
}

// A right click on a row: the list's pop-up menu for it, when it has one.
QMenu* RightClick(TMusicFilesList* List, TFileListNode* Row)
{
  const QPoint pos = List->visualRect(List->Model()->IndexOf(Row)).center();
  QContextMenuEvent e(QContextMenuEvent::Mouse, pos, List->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(List->viewport(), &e);
  auto* menu = List->window()->findChild<QMenu*>(QStringLiteral("FolderPopupMenu"));
  return menu && menu->isVisible() ? menu : nullptr;
}

} // namespace

TEST(OnlineCommands, FolderCommandsTakeTheFolderFilesAndCoverSearchAndHelpWork)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TFakeServer server({Route("cmd=cddb+query+", 200, "200 misc 02000002 The Band / Live at Home"),
                      Route("cmd=cddb+read+", 200,
                            "210 misc 02000002\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\n"
                            "TTITLE0=One\r\nTTITLE1=Two\r\n.")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithTwoFolders(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  form->Options.ActivFreedbServer = server.HostPort();
  QStringList opened;
  form->CoverCommands()->OpenUrl = [&](const QUrl& U) {
    opened << U.toString(QUrl::FullyEncoded);
    return true;
  };
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 3);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(list->SelectedFilesCount(), 3);

  // A right click on the folder row "A" offers its commands and focuses it;
  // the selection stays until a command runs.
  TFileListNode* a = FolderRow(list, QStringLiteral("A"));
  ASSERT_NE(a, nullptr);
  QMenu* menu = RightClick(list, a);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().contains(commands->actFolderPopUp_Freedb));
  EXPECT_TRUE(menu->actions().contains(commands->actFolderPopUp_Amazon));
  menu->close();
  EXPECT_EQ(list->FocusedNode(), a);
  EXPECT_EQ(list->SelectedFilesCount(), 3);
  // A right click on a file row offers no folder menu: the File menu.
  list->expandAll();
  for (TFileListNode* n = list->Model()->FirstNode(); n; n = list->Model()->NextNode(n))
    if (n->IsFile()) {
      ASSERT_TRUE(list->visualRect(list->Model()->IndexOf(n)).isValid());
      QMenu* none = RightClick(list, n);
      EXPECT_EQ(none, nullptr);
      if (none)
        none->close();
      QWidget* popup = QApplication::activePopupWidget();
      ASSERT_TRUE(popup);
      EXPECT_EQ(popup->objectName(), QStringLiteral("FileMenu"));
      popup->close();
      break;
    }
  list->selectionModel()->setCurrentIndex(list->Model()->IndexOf(a), QItemSelectionModel::NoUpdate);

  // Ctrl+F9: the files of "A" only, the hint, and the CDDB window's query at once.
  QStringList boxes;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    boxes << box->text();
    box->accept();
    return true;
  });
  QApplication::setActiveWindow(form.get());
  QTest::keyClick(list, Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(SelectedNames(list), (QStringList{"1.mp3", "2.mp3"}));
  TFormFreedbGetAlbum* cddb = commands->FormFreedbGetAlbum();
  ASSERT_NE(cddb, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return cddb->ButtonWriteTags->isEnabled(); }));
  EXPECT_EQ(cddb->EditArtist->text(), QStringLiteral("The Band"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.takeFirst().startsWith(QStringLiteral("To use this function")));

  // Its cover search: the program's search address with the album's terms.
  ASSERT_TRUE(cddb->ButtonSearchCover->isVisible());
  ASSERT_TRUE(cddb->ButtonSearchCover->isEnabled());
  cddb->ButtonSearchCover->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://"))) << opened[0].toStdString();
  EXPECT_TRUE(opened[0].contains(QStringLiteral("The%20Band+Live%20at%20Home"))) << opened[0].toStdString();
  EXPECT_EQ(boxes.size(), 1); // the hint of the search

  // Its help topic.
  QList<int> topics;
  SetTaskDialogHelpHandler([&](int Topic) { topics << Topic; });
  cddb->ButtonHelp->click();
  SetTaskDialogHelpHandler({});
  EXPECT_EQ(topics, QList<int>{1110});
  cddb->close();
  ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr; }));

  // Ctrl+F10 on the folder row "B": the web import window with its file's terms.
  TFileListNode* b = FolderRow(list, QStringLiteral("B"));
  ASSERT_NE(b, nullptr);
  list->selectionModel()->setCurrentIndex(list->Model()->IndexOf(b), QItemSelectionModel::NoUpdate);
  QStringList seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* w = qobject_cast<TFormWebImport*>(QApplication::activeModalWidget())) {
      seen << w->ComboBoxArtist->currentText() << w->ComboBoxAlbum->currentText();
      w->ButtonCancel->click();
    }
  });
  look.start(20);
  QApplication::setActiveWindow(form.get());
  QTest::keyClick(list, Qt::Key_F10, Qt::ControlModifier);
  look.stop();
  EXPECT_EQ(seen, (QStringList{"Solo", "Alone"}));
  EXPECT_EQ(SelectedNames(list), QStringList{"3.mp3"});
}

// F9 on the files of folder "A": the lookup window blocks every other
// window; whatever is selected meanwhile, Write Tags writes the titles into
// the files the lookup was opened for, and only while all of them are there.
TEST(OnlineCommands, FreedbWindowIsModalAndWritesOnlyItsOwnFiles)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TFakeServer server({Route("cmd=cddb+query+", 200, "200 misc 02000002 The Band / Live at Home"),
                      Route("cmd=cddb+read+", 200,
                            "210 misc 02000002\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\n"
                            "TTITLE0=One\r\nTTITLE1=Two\r\n.")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithTwoFolders(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  form->Options.ActivFreedbServer = server.HostPort();
  TMusicFilesList* list = form->MusicFilesList;
  list->expandAll();
  const auto rowOf = [&](const QString& Name) -> TFileListNode* {
    for (TFileListNode* n = list->Model()->FirstNode(); n; n = list->Model()->NextNode(n))
      if (n->IsFile() && n->Data.FileName == Name)
        return n;
    return nullptr;
  };
  const auto select = [&](const QStringList& Names) {
    QItemSelection sel;
    for (const QString& name : Names) {
      const QModelIndex i = list->Model()->IndexOf(rowOf(name));
      sel.select(i, i);
    }
    list->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->selectionModel()->setCurrentIndex(list->Model()->IndexOf(rowOf(Names.first())),
                                            QItemSelectionModel::NoUpdate);
  };
  const QString one = dir.File("A/1.mp3"), two = dir.File("A/2.mp3"), other = dir.File("B/3.mp3");
  const QByteArray otherBytes = ReadFileBytes(other);

  QStringList boxes;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    boxes << box->text();
    box->accept();
    return true;
  });
  const auto openLookup = [&]() -> TFormFreedbGetAlbum* {
    select({"1.mp3", "2.mp3"});
    QApplication::setActiveWindow(form.get());
    list->setFocus();
    commands->UpdateActions();
    EXPECT_EQ(list->SelectedFilesCount(), 2);
    EXPECT_TRUE(commands->actTools_Freedb->isEnabled());
    QTest::keyClick(list, Qt::Key_F9);
    TFormFreedbGetAlbum* w = commands->FormFreedbGetAlbum();
    if (w && !WaitUntil([&] { return w->ButtonWriteTags->isEnabled(); }))
      return nullptr;
    return w;
  };

  TFormFreedbGetAlbum* cddb = openLookup();
  ASSERT_NE(cddb, nullptr) << boxes.join('|').toStdString() << " window: " << (commands->FormFreedbGetAlbum() != nullptr);
  EXPECT_EQ(cddb->LookupFileNames(), (QStringList{one, two}));
  // Every other window is blocked while it is open.
  EXPECT_EQ(cddb->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), cddb);
  // A click on "3.mp3" in the main window's list, sent through the window
  // system as the user's mouse is, does not reach it.
  const QRect third = list->visualRect(list->Model()->IndexOf(rowOf("3.mp3")));
  ASSERT_TRUE(third.isValid());
  ASSERT_TRUE(form->windowHandle());
  const QPoint at = list->viewport()->mapTo(form.get(), third.center());
  QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(SelectedNames(list), (QStringList{"1.mp3", "2.mp3"}));
  // However the selection changes meanwhile, Write Tags keeps to its files.
  select({"3.mp3"});
  cddb->ButtonWriteTags->click();
  ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr; }));
  EXPECT_EQ(MutagenId3v2(one)["TIT2"].toString(), "One");
  EXPECT_EQ(MutagenId3v2(two)["TIT2"].toString(), "Two");
  EXPECT_EQ(MutagenId3v2(other)["TIT2"].toString(), "");
  EXPECT_EQ(MutagenId3v2(other)["TALB"].toString(), "Alone");
  EXPECT_EQ(ReadFileBytes(other), otherBytes);
  EXPECT_EQ(MpegAudio(ReadFileBytes(one)), MpegAudio(SilentMp3()));

  // One of its files gone: it says so and writes nothing.
  boxes.clear();
  cddb = openLookup();
  ASSERT_NE(cddb, nullptr);
  const QByteArray oneBytes = ReadFileBytes(one);
  ASSERT_TRUE(QFile::remove(two));
  cddb->ButtonWriteTags->click();
  ASSERT_EQ(boxes.size(), 2) << boxes.join('|').toStdString(); // the hint, then the refusal
  EXPECT_TRUE(boxes[1].contains(two)) << boxes[1].toStdString();
  EXPECT_EQ(ReadFileBytes(one), oneBytes);
  EXPECT_EQ(commands->FormFreedbGetAlbum(), cddb); // still open
  cddb->close();
  ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr; }));
  form.reset();
}

TEST(OnlineCommands, RefusedOwnAmazonKeysOpenTheAdvancedOptions)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TFakeServer server({Route("SearchIndex=Music", 403,
                            "<?xml version=\"1.0\"?><ItemSearchErrorResponse><Error><Code>InvalidClientTokenId</Code>"
                            "<Message>The key is not known.</Message></Error></ItemSearchErrorResponse>")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  commands->Services.AmazonEndpointBase = server.Base() + QStringLiteral("/");
  form->Options.AmazonUseOwnKeys = true;
  form->Options.AmazonAWSAccessKeyId = QStringLiteral("AKID");
  form->Options.AmazonAWSSecretAccessKey = QStringLiteral("secret");
  form->Options.AmazonAssociateTag = QStringLiteral("tag-20");
  form->MusicFilesList->MySelectAll();
  commands->UpdateActions();

  QStringList boxes;
  QString page;
  bool searched = false;
  TModalAnswerer answer([&](QWidget* W) {
    if (auto* w = qobject_cast<TFormWebImport*>(W)) {
      if (!searched) {
        searched = true;
        w->SourceButtons[0]->click(); // Amazon
      } else {
        w->ButtonCancel->click();
      }
      return true;
    }
    if (auto* box = qobject_cast<QMessageBox*>(W)) {
      boxes << box->text();
      box->button(QMessageBox::Ok)->click();
      return true;
    }
    if (auto* o = qobject_cast<TFormProgramOptions*>(W)) {
      page = o->PageControlOptions->tabText(o->PageControlOptions->currentIndex());
      o->reject();
      return true;
    }
    return false;
  });
  commands->actTools_Amazon->trigger();
  EXPECT_TRUE(searched);
  EXPECT_EQ(boxes, QStringList{QStringLiteral("You need to set correct Amazon AWS keys in Lyrano options!\r\n"
                                              "Or disable \"Use my own Amazon AWS Keys\".")});
  EXPECT_EQ(page, QStringLiteral("Advanced"));
  EXPECT_EQ(commands->FormWebImport(), nullptr);
}

// The program has no keys of its own: with the default settings F10's
// Amazon and Discogs searches say what to enter, open the options page where
// it goes and send nothing. The Discogs key and secret entered there from the
// window's own prompt sign the next search in the same window.
TEST(OnlineCommands, WebImportAsksForMissingKeysAndUsesTheOnesEnteredAtOnce)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TFakeServer server({Route("/oauth/identity", 200, R"({"id": 1, "username": "me", "resource_url": "x"})"),
                      Route("/database/search", 200,
                            R"({"pagination": {"page": 1, "pages": 1, "items": 0, "per_page": 50}, "results": []})"),
                      Route("SearchIndex=Music", 200, "<html>never asked</html>")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  commands->Services.AmazonEndpointBase = server.Base() + QStringLiteral("/");
  commands->Services.Discogs.ApiBase = server.Base();
  // The default settings: no keys of the user's (this build has none of its own).
  ASSERT_FALSE(form->Options.AmazonUseOwnKeys);
  ASSERT_TRUE(form->Options.DiscogsConsumerKey.isEmpty());
  // A token of an earlier sign-in, so that no browser is needed on the way.
  form->Options.DiscogsOauthToken = QStringLiteral("stored-token");
  form->Options.DiscogsOauthTokenSecret = QStringLiteral("stored-secret");
  form->MusicFilesList->setFocus();
  QTest::keyClick(form->MusicFilesList, Qt::Key_A, Qt::ControlModifier);
  commands->UpdateActions(); // as the window's update pass does

  QStringList boxes, pages;
  QStringList sentBeforeTheKeys;
  bool opened = false, searchedAgain = false;
  TModalAnswerer answer([&](QWidget* W) {
    if (auto* w = qobject_cast<TFormWebImport*>(W)) {
      // The window comes up once; it is the top window again after each box.
      if (std::exchange(opened, true))
        return true;
      QPointer<TFormWebImport> p(w);
      QTimer::singleShot(0, w, [&, p] {
        // Each search starts at once with its source: a missing key is told.
        for (int source : {0, 6}) // an Amazon store, then Discogs
          if (p)
            p->SourceButtons[source]->click();
        if (!p)
          return;
        sentBeforeTheKeys = server.Targets();
        p->ButtonSearch->click();
        WaitUntil([&] { return !p || p->ButtonSearch->isEnabled(); });
        searchedAgain = true;
        if (p)
          p->ButtonCancel->click();
      });
      return true;
    }
    if (auto* box = qobject_cast<QMessageBox*>(W)) {
      boxes << box->text();
      box->button(QMessageBox::Ok)->click();
      return true;
    }
    if (auto* o = qobject_cast<TFormProgramOptions*>(W)) {
      pages << o->PageControlOptions->tabText(o->PageControlOptions->currentIndex());
      auto* key = o->findChild<QLineEdit*>(QStringLiteral("EditDiscogsConsumerKey"));
      auto* secret = o->findChild<QLineEdit*>(QStringLiteral("EditDiscogsConsumerSecret"));
      if (pages.size() == 1 || !key || !secret) {
        o->reject();
        return true;
      }
      EXPECT_TRUE(key->isVisible());
      QTest::keyClicks(key, QStringLiteral("TypedConsumerKey"));
      QTest::keyClicks(secret, QStringLiteral("TypedConsumerSecret"));
      QTest::mouseClick(o->ButtonOk, Qt::LeftButton);
      return true;
    }
    return false;
  });
  QApplication::setActiveWindow(form.get());
  QTest::keyClick(form.get(), Qt::Key_F10);
  EXPECT_TRUE(searchedAgain);
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_TRUE(boxes[0].contains("Use my own Amazon AWS Keys")) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[1].contains("Discogs consumer key")) << boxes[1].toStdString();
  EXPECT_EQ(pages, (QStringList{"Advanced", "Web Import"}));
  EXPECT_TRUE(sentBeforeTheKeys.isEmpty()) << sentBeforeTheKeys.join(' ').toStdString();
  bool searched = false;
  for (const QString& t : server.Targets())
    if (t.contains("/database/search")) {
      searched = true;
      EXPECT_TRUE(t.contains("oauth_consumer_key=TypedConsumerKey")) << t.toStdString();
      EXPECT_FALSE(t.contains("TypedConsumerSecret")) << "a secret is never sent";
    }
  EXPECT_TRUE(searched) << server.Targets().join(' ').toStdString();
  EXPECT_EQ(commands->FormWebImport(), nullptr);
}

// Where the file list draws tree lines, so does the web import's results
// tree; where it does not, neither does the tree.
TEST(OnlineCommands, TheResultsTreeDrawsTreeLinesAsTheFileListDoes)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TFakeServer server(
      {Route("cmd=cddb+album+", 200, "211 close matches\r\nrock 0a0b0c0d The Band / Live at Home\r\n.\r\n"),
       Route("cmd=cddb+read+rock+0a0b0c0d", 200,
             "210 rock 0a0b0c0d\r\n# xmcd\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\n"
             "TTITLE0=One\r\nTTITLE1=Two\r\nTTITLE2=Three\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  commands->Services.TrackTypeServer = server.HostPort();
  // "Show file list tree lines" on, as the options dialog leaves it.
  form->Options.ShowTreeLines = true;
  form->MusicFilesList->SetShowTreeLines(true);
  ChooseEveryFile(*form, *commands);

  QImage lined, plain;
  QRect branches; // where the lines of the track rows go
  TModalAnswerer answer(AnswerWebImport(nullptr, [&](const TImportWindow& p) {
    p->SourceButtons[7]->click(); // tracktype
    if (!ChooseFirstAlbum(p))
      return;
    QTreeWidget* tree = p->TreeAlbums;
    QTreeWidgetItem* album = tree->topLevelItem(0);
    p->ButtonLoadSelectedAlbumTracks->click();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right); // opens the album row
    if (album->childCount() == 3 && album->isExpanded()) {
      const QRect first = tree->visualItemRect(album->child(0));
      const QRect last = tree->visualItemRect(album->child(2));
      branches = QRect(0, first.top(), first.left(), last.bottom() - first.top() + 1);
      lined = tree->viewport()->grab().toImage();
      form->Options.ShowTreeLines = false;
      tree->viewport()->repaint();
      plain = tree->viewport()->grab().toImage();
    }
    p->ButtonCancel->click();
  }));
  QApplication::setActiveWindow(form.get());
  QTest::keyClick(form.get(), Qt::Key_F10);
  ASSERT_FALSE(lined.isNull()) << "the album's tracks did not show";
  ASSERT_GT(branches.width(), 0);
  EXPECT_NE(lined.copy(branches), plain.copy(branches));
  // Nothing is drawn there without the lines: the branch area is plain.
  const QImage bare = plain.copy(branches);
  int marks = 0;
  for (int y = 0; y < bare.height(); ++y)
    for (int x = 0; x < bare.width(); ++x)
      marks += bare.pixel(x, y) != bare.pixel(0, y) ? 1 : 0;
  EXPECT_EQ(marks, 0);
}

TEST(OnlineCommands, WebAlbumCommandOpensTheImportWindowWithTheFilesTerms)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 2);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  commands->UpdateActions();
  ASSERT_TRUE(commands->actTools_Amazon->isEnabled());

  QStringList seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* w = qobject_cast<TFormWebImport*>(QApplication::activeModalWidget())) {
      seen << w->ComboBoxArtist->currentText() << w->ComboBoxAlbum->currentText() << w->ComboBoxYear->currentText();
      w->ButtonCancel->click();
    }
  });
  look.start(20);
  QTest::keyClick(form.get(), Qt::Key_F10);
  look.stop();
  EXPECT_EQ(seen, (QStringList{"The Band", "Live at Home", "1977"}));
  EXPECT_EQ(commands->FormWebImport(), nullptr);
}

TEST(OnlineCommands, FreedbCommandGivesItsHintAndStartsTheQuery)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  TFakeServer server({Route("cmd=cddb+query+", 200, "202 No match for disc ID 02000002.")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  form->Options.ActivFreedbServer = server.HostPort();
  form->MusicFilesList->MySelectAll();
  commands->UpdateActions();
  QStringList boxes;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      box->accept();
    }
  });
  answer.start(20);
  commands->actTools_Freedb->trigger();
  ASSERT_NE(commands->FormFreedbGetAlbum(), nullptr);
  // The query runs at once; the server's "no match" comes back as its own words.
  ASSERT_TRUE(WaitUntil([&] { return boxes.size() >= 2; }));
  answer.stop();
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("To use this function")));
  EXPECT_EQ(boxes[1], QStringLiteral("202 No match for disc ID 02000002."));
  EXPECT_EQ(server.Targets().size(), 1);
  commands->FormFreedbGetAlbum()->close();
  ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr; }));
}

namespace {

// The error box of a refused write that cannot come up: the error escapes
// the write.
struct TFailingErrorBox : TTagErrorReporter {
  void ShowReadError(const QString&) override {}
  TTagErrorAnswer ShowWriteError(const QString&) override
  {
    throw std::runtime_error("The error box could not be shown.");
  }
};

} // namespace

// An error that escapes the CDDB window's write: the main window is not
// left busy, the cover panels show what is on disk now, the window closes
// as after a write, and the error is told.
TEST(OnlineCommands, FreedbWriteEndsAsAlwaysWhenAnErrorEscapesIt)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  if (!HavePythonModule(QStringLiteral("mutagen"))) {
    LYTEST_MISSING("python3-mutagen missing");
  }
  App();
  TFakeServer server({Route("cmd=cddb+query+", 200, "200 misc 02000002 The Band / Live at Home"),
                      Route("cmd=cddb+read+", 200,
                            "210 misc 02000002\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\n"
                            "TTITLE0=One\r\nTTITLE1=Two\r\n.")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  form->Options.ActivFreedbServer = server.HostPort();
  TMusicFilesList* list = form->MusicFilesList;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  commands->UpdateActions();
  QStringList boxes;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    boxes << box->text();
    box->accept();
    return true;
  });
  QApplication::setActiveWindow(form.get());
  QTest::keyClick(list, Qt::Key_F9);
  TFormFreedbGetAlbum* cddb = commands->FormFreedbGetAlbum();
  ASSERT_NE(cddb, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return cddb->ButtonWriteTags->isEnabled(); }));

  // Meanwhile the folder got its picture, and another program changed the
  // first file: its write is refused, and the box that says so fails.
  TFolderCoverPanel* folderCover = form->CoverCommands()->FolderPanel;
  ASSERT_TRUE(folderCover->isVisible());
  EXPECT_FALSE(folderCover->ImageFolderCover->HasPicture());
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(dir.File("folder.jpg"), "JPG"));
  SetTitleAsAnotherProgram(dir.File("1.mp3"));
  TFailingErrorBox failing;
  TTagErrorReporter* reporter = std::exchange(list->Model()->Tagging.Reporter, &failing);
  boxes.clear();
  QTest::mouseClick(cddb->ButtonWriteTags, Qt::LeftButton);
  list->Model()->Tagging.Reporter = reporter;
  ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr && !boxes.isEmpty(); }));
  EXPECT_EQ(boxes, QStringList{QStringLiteral("The error box could not be shown.")});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(form->ImageRedLed->isHidden());
  EXPECT_FALSE(form->ImageGrinLed->isHidden());
  EXPECT_TRUE(folderCover->ImageFolderCover->HasPicture());
  EXPECT_EQ(MutagenId3v2(dir.File("1.mp3"))["TIT2"].toString(), QStringLiteral("Their Title"));
}

// A server whose match names the album by a disc id its read command cannot
// take (a "+" in it): F9's window says so, in English and in German, sends
// no read, and Get Album may be used again.
TEST(OnlineCommands, FreedbMatchWithAnUnusableDiscIdIsToldAndGetAlbumStaysUsable)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TFakeServer server({Route("cmd=cddb+query+", 200, "200 misc 0200+0002 The Band / Live at Home")});
    ASSERT_TRUE(server.Ok());
    TPrivateSettings settings;
    TOptionsGuard options;
    TDesktopLanguage language(german);
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
    auto* commands = form->findChild<TOnlineCommands*>();
    ASSERT_NE(commands, nullptr);
    form->Options.ActivFreedbServer = server.HostPort();
    form->MusicFilesList->setFocus();
    QTest::keyClick(form->MusicFilesList, Qt::Key_A, Qt::ControlModifier);
    commands->UpdateActions();
    QStringList boxes;
    TModalAnswerer answer([&](QWidget* W) {
      auto* box = qobject_cast<QMessageBox*>(W);
      if (!box)
        return false;
      boxes << box->text();
      box->accept();
      return true;
    });
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form->MusicFilesList, Qt::Key_F9);
    TFormFreedbGetAlbum* cddb = commands->FormFreedbGetAlbum();
    ASSERT_NE(cddb, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return boxes.size() == 2 && cddb->ButtonGetAlbum->isEnabled(); }));
    EXPECT_EQ(boxes[1],
              german ? QStringLiteral("Die Titel von „The Band / Live at Home“ können nicht geladen werden: Der Server "
                                      "nennt dieses Album „misc 0200+0002“, und das ist keine Kategorie mit Disc-ID, "
                                      "nach der er gefragt werden kann.")
                     : QStringLiteral("The titles of \"The Band / Live at Home\" cannot be loaded: the server names "
                                      "this album \"misc 0200+0002\", which is no category and disc id it can be "
                                      "asked for."));
    EXPECT_FALSE(cddb->ButtonGetTitles->isEnabled());
    EXPECT_FALSE(cddb->ButtonWriteTags->isEnabled());
    EXPECT_TRUE(cddb->ButtonCancel->isEnabled());
    EXPECT_EQ(server.Targets().size(), 1);
    // Get Album asks the server again.
    QTest::mouseClick(cddb->ButtonGetAlbum, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return boxes.size() == 3 && cddb->ButtonGetAlbum->isEnabled(); }));
    EXPECT_EQ(boxes[2], boxes[1]);
    EXPECT_EQ(server.Targets().size(), 2);
    QTest::mouseClick(cddb->ButtonCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr; }));
  }
}

namespace {

// Files of one album in two folders whose names differ only in case, each
// with a sub-folder "Scans": "Album/1.mp3", "Album/2.mp3", "album/3.mp3".
std::unique_ptr<TFormMain> StartWithCaseFolders(const TTempDir& Dir)
{
  for (const char* name : {"Album/1.mp3", "Album/2.mp3", "album/3.mp3"}) {
    const QString path = Dir.File(QString::fromLatin1(name));
    QDir().mkpath(QFileInfo(path).absolutePath() + QStringLiteral("/Scans"));
    WriteFileBytes(path, SilentMp3());
    TFileTagData d;
    d.Artist = QStringLiteral("The Band");
    d.Album = QStringLiteral("Live at Home");
    EXPECT_TRUE(WriteFileTagData(d, path, nullptr));
  }
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({Dir.Path()});
  QApplication::setActiveWindow(form.get());
  return form;
}

QStringList ColumnTexts(QTreeWidget* Tree, int Column)
{
  QStringList r;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    r << Tree->topLevelItem(i)->text(Column);
  return r;
}

QList<int> SelectedRowsOf(QTreeWidget* Tree)
{
  QList<int> r;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    if (Tree->topLevelItem(i)->isSelected())
      r << i;
  return r;
}

} // namespace

// F10, a tracktype album loaded into the album information window: Up moves
// every chosen title that can move, a drag moves the chosen rows as one
// block, and the write puts the review into the sub-folder the user's
// template names, once in each of two folders whose names differ only in
// case; the album's name from the web makes no folder.
TEST(OnlineCommands, AlbumInformationMovesChosenRowsAndWritesIntoEachFolder)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  if (!HavePythonModule(QStringLiteral("mutagen"))) {
    LYTEST_MISSING("python3-mutagen missing");
  }
  App();
  TFakeServer server(
      {Route("cmd=cddb+album+", 200, "211 close matches\r\nrock 0a0b0c0d The Band / Live at Home\r\n.\r\n"),
       Route("cmd=cddb+read+rock+0a0b0c0d", 200,
             "210 rock 0a0b0c0d\r\n# xmcd\r\nDTITLE=The Band / Live\\Home\r\nDYEAR=1977\r\n"
             "TTITLE0=T1\r\nTTITLE1=T2\r\nTTITLE2=T3\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  TPrivateSettings settings;
  TOptionsGuard options;
  // The user's template for the review: into the sub-folder "Scans".
  ProgramSettings.WriteString(QStringLiteral("Config"), QStringLiteral("TextFileMask"), QStringLiteral("Scans\\%2"));
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartWithCaseFolders(dir);
  auto* commands = form->findChild<TOnlineCommands*>();
  ASSERT_NE(commands, nullptr);
  commands->Services.TrackTypeServer = server.HostPort();
  ASSERT_EQ(ChooseEveryFile(*form, *commands), 3);

  QStringList files, titlesWritten, boxes;
  LoadFirstAlbumWithF10(*form, 7 /* tracktype */, &boxes, [&](const TImportWindow& p, const TAlbumWindow& a) {
    QTreeWidget* t = a->TreeTracksList;
    QWidget* v = t->viewport();
    const auto cell = [t](int Row, int Column) { return t->visualRect(t->model()->index(Row, Column)).center(); };
    EXPECT_EQ(ColumnTexts(t, 1), (QStringList{"T1", "T2", "T3"}));

    // The first and the last title chosen, Alt+Up: the first cannot move,
    // the last still does.
    QTest::mouseClick(v, Qt::LeftButton, {}, cell(0, 1));
    QTest::mouseClick(v, Qt::LeftButton, Qt::ControlModifier, cell(2, 1));
    QTest::keyClick(t, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(ColumnTexts(t, 1), (QStringList{"T1", "T3", "T2"}));
    EXPECT_EQ(SelectedRowsOf(t), (QList<int>{0, 1}));
    EXPECT_EQ(t->currentIndex(), t->model()->index(1, 1)); // the focus went with its title

    // Both chosen rows taken by the second one and let go on the lower
    // edge of the last: they travel together, below it.
    const QRect last = t->visualItemRect(t->topLevelItem(2));
    const QPoint from = cell(1, 1);
    const QPoint to(last.center().x(), last.bottom() - 1);
    QTest::mousePress(v, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
      QTest::mouseMove(v, from + (to - from) * i / 4);
    QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    EXPECT_EQ(ColumnTexts(t, 1), (QStringList{"T2", "T1", "T3"}));
    EXPECT_EQ(SelectedRowsOf(t), (QList<int>{1, 2}));
    // A click on one of the chosen rows without a drag chooses it alone.
    QTest::mouseClick(v, Qt::LeftButton, {}, cell(2, 1));
    EXPECT_EQ(SelectedRowsOf(t), QList<int>{2});

    files = ColumnTexts(t, 0);
    titlesWritten = ColumnTexts(t, 1);
    QTest::mouseClick(a->MemoComment->viewport(), Qt::LeftButton);
    QTest::keyClicks(a->MemoComment, QStringLiteral("Fine."));
    QTest::mouseClick(a->CheckBoxSaveCommentToText, Qt::LeftButton);
    ASSERT_TRUE(a->CheckBoxSaveCommentToText->isChecked());
    QTest::mouseClick(a->ButtonWriteTags, Qt::LeftButton);
    // The import window closes with the album's window.
    EXPECT_TRUE(WaitUntil([&] { return !a && (!p || !p->isVisible()); }));
  });
  EXPECT_EQ(boxes, QStringList());
  EXPECT_EQ(commands->FormWebImport(), nullptr);
  ASSERT_EQ(files.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const QString path = dir.File((files[i] == u"3.mp3" ? QStringLiteral("album/") : QStringLiteral("Album/")) + files[i]);
    EXPECT_EQ(MutagenId3v2(path)["TIT2"].toString(), titlesWritten[i]);
  }
  // One review in each folder, in its "Scans"; the web's backslash made none.
  for (const char* folder : {"Album", "album"}) {
    SCOPED_TRACE(folder);
    const QString scans = dir.File(QString::fromLatin1(folder) + QStringLiteral("/Scans"));
    EXPECT_EQ(QDir(scans).entryList(QDir::Files), QStringList{QStringLiteral("LiveHome.txt")});
    EXPECT_EQ(ReadFileBytes(scans + QStringLiteral("/LiveHome.txt")), QByteArray("Fine.\r\n"));
    EXPECT_EQ(QDir(dir.File(QString::fromLatin1(folder))).entryList({QStringLiteral("*.txt")}, QDir::Files),
              QStringList());
  }
}

// F10, a five-track tracktype album for five files: the album information
// window opens with all five rows of its track list in sight, without the
// user making it larger, in English and in German, on the tests' 1024 x 768
// desktop; the window itself stays on the desktop.
TEST(OnlineCommands, AlbumInformationShowsEveryTrackOfAFiveTrackAlbum)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->geometry().size(), QSize(1024, 768)) << "not the tests' small desktop";
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TFakeServer server(
        {Route("cmd=cddb+album+", 200, "211 close matches\r\nrock 0a0b0c0d The Band / Live at Home\r\n.\r\n"),
         Route("cmd=cddb+read+rock+0a0b0c0d", 200,
               "210 rock 0a0b0c0d\r\n# xmcd\r\nDTITLE=The Band / Live at Home\r\nDYEAR=1977\r\n"
               "TTITLE0=T1\r\nTTITLE1=T2\r\nTTITLE2=T3\r\nTTITLE3=T4\r\nTTITLE4=T5\r\n.\r\n")});
    ASSERT_TRUE(server.Ok());
    TPrivateSettings settings;
    TOptionsGuard options;
    TDesktopLanguage language(german);
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    std::unique_ptr<TFormMain> form = StartWithAlbum(dir, 5);
    auto* commands = form->findChild<TOnlineCommands*>();
    ASSERT_NE(commands, nullptr);
    commands->Services.TrackTypeServer = server.HostPort();
    ASSERT_EQ(ChooseEveryFile(*form, *commands), 5);

    int rows = 0;
    QStringList hidden;
    QSize size;
    QRect frame;
    // No message box is expected: none is answered.
    LoadFirstAlbumWithF10(*form, 7 /* tracktype */, nullptr, [&](const TImportWindow&, const TAlbumWindow& a) {
      QApplication::processEvents();
      size = a->size();
      frame = a->frameGeometry();
      QTreeWidget* t = a->TreeTracksList;
      rows = t->topLevelItemCount();
      const QRect sight = t->viewport()->rect();
      for (int i = 0; i < rows; ++i) {
        const QRect row = t->visualItemRect(t->topLevelItem(i));
        if (!sight.contains(row))
          hidden << t->topLevelItem(i)->text(1);
      }
    });
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(hidden, QStringList()) << "at " << size.width() << " x " << size.height();
    EXPECT_TRUE(screen->availableGeometry().contains(frame))
        << frame.x() << ", " << frame.y() << ", " << frame.width() << " x " << frame.height();
    EXPECT_EQ(commands->FormWebImport(), nullptr);
  }
}

// A reply past the 64 MiB the program takes (the stand-in server streams one
// byte more): F9's CDDB window says so in its status line; F10's web import
// says so in its status line and in its error box, once, for a search and for
// a track list; in English and in German.
TEST(OnlineCommands, AReplyPastTheSizeLimitIsToldInTheLookupWindows)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  App();
  constexpr qint64 limit = 64 * 1024 * 1024;
  ASSERT_EQ(THttpGetOptions().MaxBytes, limit);
  const auto oversized = [](const char* Match, int Count = 0) {
    QJsonObject r = Route(Match, 200, "2");
    r["fill"] = double(limit); // with the "2": one byte past the limit
    if (Count > 0)
      r["count"] = Count;
    return r;
  };
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TFakeServer server({oversized("cmd=cddb+query+"), oversized("cmd=cddb+album+", 1),
                        Route("cmd=cddb+album+", 200, "211 close matches\r\nrock 0a0b0c0d The Band / Live at Home\r\n.\r\n"),
                        oversized("cmd=cddb+read+")});
    ASSERT_TRUE(server.Ok());
    TPrivateSettings settings;
    TOptionsGuard options;
    TDesktopLanguage language(german);
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    const QString tooLarge = german ? QStringLiteral("Die Antwort ist größer als 67108864 Bytes.")
                                    : QStringLiteral("The reply is larger than 67108864 bytes.");
    TTempDir dir;
    std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
    auto* commands = form->findChild<TOnlineCommands*>();
    ASSERT_NE(commands, nullptr);
    form->Options.ActivFreedbServer = server.HostPort();
    commands->Services.TrackTypeServer = server.HostPort();
    ChooseEveryFile(*form, *commands);

    QStringList boxes;
    QStringList statuses; // of the web import: after the search, after the track list
    bool loadedAlbum = true;
    TModalAnswerer answer(AnswerWebImport(&boxes, [&](const TImportWindow& p) {
      p->SourceButtons[7]->click(); // tracktype: its search at once
      WaitUntil([&] { return !p || (p->ButtonSearch->isEnabled() && boxes.size() == 1); }, 60000);
      if (!p)
        return;
      statuses << p->StatusText->text();
      QTest::mouseClick(p->ButtonSearch, Qt::LeftButton); // this time the list comes
      if (!ChooseFirstAlbum(p))
        return;
      QTest::mouseClick(p->ButtonLoadAlbum, Qt::LeftButton); // waits for the track list
      if (!p)
        return;
      loadedAlbum = p->AlbumWindow() != nullptr;
      statuses << p->StatusText->text();
      p->ButtonCancel->click();
    }));

    // F9: its hint, then the query at once.
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form->MusicFilesList, Qt::Key_F9);
    TFormFreedbGetAlbum* cddb = commands->FormFreedbGetAlbum();
    ASSERT_NE(cddb, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return cddb->StatusText->text() == tooLarge && cddb->ButtonGetAlbum->isEnabled(); },
                          60000))
        << cddb->StatusText->text().toStdString();
    // The hint alone: this window tells what the transfer met in its status line.
    EXPECT_EQ(boxes.size(), 1);
    QTest::mouseClick(cddb->ButtonCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return commands->FormFreedbGetAlbum() == nullptr; }));
    boxes.clear();

    QApplication::setActiveWindow(form.get());
    form->MusicFilesList->setFocus();
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(statuses, (QStringList{tooLarge, tooLarge})) << statuses.join(u'|').toStdString();
    EXPECT_EQ(boxes, (QStringList{tooLarge, tooLarge})) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(loadedAlbum);
    EXPECT_EQ(commands->FormWebImport(), nullptr);
  }
}

// F10, a Discogs release whose review is one line of a million characters:
// the album information window opens, its review box holding the beginning
// of the review under a note that says so (and not to be changed there), and
// the write puts the whole review into the tags and the review file; in
// English and in German.
TEST(OnlineCommands, AlbumInformationOpensWithAMillionCharacterReview)
{
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox or lame missing");
  }
  if (!HavePythonModule(QStringLiteral("mutagen"))) {
    LYTEST_MISSING("python3-mutagen missing");
  }
  App();
  QString review = QStringLiteral("Start:");
  while (review.size() < 1000000 - 4)
    review += QStringLiteral("abcdefghij");
  review = review.left(1000000 - 4) + QStringLiteral("End.");
  ASSERT_EQ(review.size(), 1000000);
  const QString release =
      QString::fromUtf8(QJsonDocument(QJsonObject{
                                          {"notes", review},
                                          {"tracklist", QJsonArray{QJsonObject{{"type_", "track"}, {"title", "One"}},
                                                                   QJsonObject{{"type_", "track"}, {"title", "Two"}}}}})
                            .toJson(QJsonDocument::Compact));
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    TFakeServer server(
        {Route("/oauth/identity", 200, R"({"id": 1, "username": "me", "resource_url": "x"})"),
         Route("/database/search", 200,
               R"({"pagination": {"page": 1, "pages": 1, "items": 1, "per_page": 50}, "results": [
                   {"title": "The Band - Live at Home", "year": "1977", "uri": "/release/11-Live",
                    "resource_url": "{BASE}/releases/11"}]})"),
         Route("/releases/11", 200, release)});
    ASSERT_TRUE(server.Ok());
    TPrivateSettings settings;
    TOptionsGuard options;
    TDesktopLanguage language(german);
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    std::unique_ptr<TFormMain> form = StartWithAlbum(dir);
    auto* commands = form->findChild<TOnlineCommands*>();
    ASSERT_NE(commands, nullptr);
    commands->Services.Discogs.ApiBase = server.Base();
    // The user's Discogs keys and the token of an earlier sign-in.
    form->Options.DiscogsConsumerKey = QStringLiteral("key");
    form->Options.DiscogsConsumerSecret = QStringLiteral("secret");
    form->Options.DiscogsOauthToken = QStringLiteral("stored-token");
    form->Options.DiscogsOauthTokenSecret = QStringLiteral("stored-secret");
    ChooseEveryFile(*form, *commands);

    QString shown;
    bool readOnly = false;
    bool written = false;
    QStringList boxes;
    LoadFirstAlbumWithF10(*form, 6 /* Discogs */, &boxes, [&](const TImportWindow& p, const TAlbumWindow& a) {
      shown = a->MemoComment->toPlainText();
      readOnly = a->MemoComment->isReadOnly();
      QTest::mouseClick(a->CheckBoxSaveCommentToText, Qt::LeftButton);
      QTest::mouseClick(a->ButtonWriteTags, Qt::LeftButton);
      written = WaitUntil([&] { return !a && (!p || !p->isVisible()); }, 60000);
    });
    EXPECT_EQ(boxes, QStringList());
    const QString note =
        german ? QStringLiteral("Die Rezension hat 1000000 Zeichen: Dieses Feld zeigt die ersten 100000 davon und kann "
                                "nicht geändert werden; geschrieben wird die ganze Rezension.")
               : QStringLiteral("The review has 1000000 characters: this box shows the first 100000 of them and cannot "
                                "be changed; the whole review is written.");
    EXPECT_EQ(shown, note + QStringLiteral("\n\n") + review.left(100000) + QChar(0x2026));
    EXPECT_TRUE(readOnly);
    ASSERT_TRUE(written);
    for (const char* name : {"1.mp3", "2.mp3"}) {
      SCOPED_TRACE(name);
      const QString comment = MutagenId3v2(dir.File(QString::fromLatin1(name)))["COMM"].toString();
      EXPECT_EQ(comment.size(), review.size());
      EXPECT_TRUE(comment == review) << "the review in the tag differs";
    }
    EXPECT_TRUE(ReadFileBytes(dir.File("Review.txt")) == review.toUtf8() + "\r\n") << "the review file differs";
  }
}
