// The main window's album lookups: F10 opens the web import window with the
// first selected file's terms; F9 checks the CDDB settings, gives its hint
// and starts the query of the CDDB window at once (against a loopback server).

#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/dialogs/cddb_lookup_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/online_commands.h"
#include "gui/online/web_import_window.h"
#include "taglib/music_file.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

std::unique_ptr<TFormMain> StartWithAlbum(const TTempDir& Dir)
{
  for (const char* name : {"1.mp3", "2.mp3"}) {
    const QString path = Dir.File(QString::fromLatin1(name));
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

} // namespace

TEST(OnlineCommands, WebAlbumCommandOpensTheImportWindowWithTheFilesTerms)
{
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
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
  if (SilentMp3().isEmpty())
    LYTEST_MISSING("sox or lame missing");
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
