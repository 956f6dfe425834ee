// The program starts under the offscreen platform with a private settings
// location, shows its main window with its caption, and stores its settings
// when it goes; the window helpers; an exception in an event handler is shown.

#include "tests/common/modal_answerer.h"
#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "gui/main_window/main_window.h"
#include "gui/app/splash_screen.h"
#include "core/settings/secret_store.h"
#include "core/util/program_version.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/widgets/check_group_box.h"
#include "platform/file_manager_integration.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

using namespace lytest;

namespace {

using lytest::App;

class Startup : public ::testing::Test {
protected:
  void SetUp() override
  {
    App();
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("native"));
    QCoreApplication::setOrganizationName("Orvalin");
    QCoreApplication::setApplicationName("Lyrano3.7");
    SetProgramKeyring(nullptr); // never the user's keyring
    qputenv("XDG_DATA_HOME", FDir.File("data").toUtf8()); // never the user's file manager
    ProgramSettings.Close();
  }
  void TearDown() override { ProgramSettings.Close(); }
  QString NativeFile() const { return FDir.File("native/Orvalin/Lyrano3.7.conf"); }
  TTempDir FDir;
};

TEST_F(Startup, ShowsTheMainWindowAndStoresItsSettingsAtTheEnd)
{
  const QString music = FDir.File("Jazz");
  ASSERT_TRUE(QDir().mkpath(music));
  {
    std::unique_ptr<TFormMain> form = RunStartupSequence({music});
    ASSERT_TRUE(form);
    EXPECT_EQ(FormMain, form.get());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "[Jazz] Lyrano " LYRANO_VERSION); // the version of the build
    EXPECT_EQ(form->MusicFilesList->CurrentFolder(), music);
    EXPECT_EQ(form->FHistoryList.value(0), music);
    // Nothing of this run is stored before the end, but the shell values are.
    QSettings early(NativeFile(), QSettings::IniFormat);
    EXPECT_TRUE(early.value("Config/ShowShellExt").toBool());
    EXPECT_FALSE(early.value("Config/LyranoExeName").toString().isEmpty());
    EXPECT_FALSE(early.contains("Config/DJTagEditor"));
    // With the default options the file manager offers "Open in Lyrano",
    // through its context menus, never as a second application entry.
    EXPECT_TRUE(QFileInfo::exists(XdgDataHome() + "/kio/servicemenus/lyrano-open-in.desktop"))
        << XdgDataHome().toStdString();
    EXPECT_TRUE(QFileInfo::exists(XdgDataHome() + "/nemo/actions/lyrano-open-in.nemo_action"));
    EXPECT_FALSE(QFileInfo::exists(XdgDataHome() + "/applications/lyrano-open-in.desktop"));

    form->Options.DJTagEditor = true;
    form->Options.DiscogsOauthToken = "TokenNeverInClear42";
    form->RadioGroupRenameFilesCase->SetChecked(true);
    form->RadioGroupRenameFilesCase->SetItemIndex(3);
    form->ComboBoxRenameFileNameMask->setEditText("%2 - %1");
    bool closed = false;
    QTimer::singleShot(0, form.get(), [&] { closed = form->close(); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
  }
  EXPECT_EQ(FormMain, nullptr);
  ProgramSettings.Close();
  const QByteArray stored = ReadFileBytes(NativeFile());
  EXPECT_FALSE(stored.contains("TokenNeverInClear42"));
  QSettings s(NativeFile(), QSettings::IniFormat);
  EXPECT_TRUE(s.value("Config/DJTagEditor").toBool());
  EXPECT_TRUE(s.value("Config/RenameFilesCaseChecked").toBool());
  EXPECT_EQ(s.value("Config/RenameFilesCaseItemIndex").toInt(), 3);
  EXPECT_EQ(s.value("Config/RenameFileNameMask").toString(), "%2 - %1");
  EXPECT_EQ(s.value("Config/CurrentFolder").toString(), music);
  EXPECT_TRUE(s.contains("Config/Width"));
  EXPECT_FALSE(s.value("Config/FileListHeader").toString().isEmpty());
  EXPECT_FALSE(s.contains("Config/InterfaceLanguage")); // the portable edition's only

  // The next start reads it all back.
  std::unique_ptr<TFormMain> again = RunStartupSequence({music});
  EXPECT_TRUE(again->Options.DJTagEditor);
  EXPECT_EQ(again->Options.DiscogsOauthToken, "TokenNeverInClear42");
  EXPECT_TRUE(again->RadioGroupRenameFilesCase->Checked());
  EXPECT_EQ(again->RadioGroupRenameFilesCase->ItemIndex(), 3);
  EXPECT_EQ(again->ComboBoxRenameFileNameMask->currentText(), "%2 - %1");
}

TEST_F(Startup, AnUnreadableSettingsFileIsReportedOnceWithItsNameAndTheStoreIsTheUsersAlone)
{
  ASSERT_TRUE(QDir().mkpath(FDir.File("native/Orvalin")));
  WriteFileBytes(NativeFile(), "[Config\nMaxPaddingSize=-5\n");
  QStringList shown;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    shown << box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  {
    std::unique_ptr<TFormMain> form = RunStartupSequence({FDir.Path()});
    ASSERT_TRUE(form);
    ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown[0].contains(NativeFile())) << shown[0].toStdString();
    EXPECT_EQ(form->Options.WriteOptions.MaxPaddingSize, 300);
    bool closed = false;
    QTimer::singleShot(0, form.get(), [&] { closed = form->close(); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
  }
  ProgramSettings.Close();
  EXPECT_EQ(shown.size(), 1);
  // What the program stored is readable by the user only.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(NativeFile()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  ASSERT_EQ(::stat(QFile::encodeName(FDir.File("native/Orvalin")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(Startup, StatusBarPanelsAndFieldColouring)
{
  std::unique_ptr<TFormMain> form = RunStartupSequence({FDir.Path()});
  form->resize(1000, 600);
  form->StatusBarResize();
  // The first four panels grow with the window, from the width the panels
  // share: the bar's less its size grip and the gaps between the panels.
  EXPECT_EQ(form->StatusPanels[0]->width(), 153);
  EXPECT_TRUE(form->StatusPanels[0]->text().startsWith("Total files: "));

  QLineEdit edit;
  auto* open = edit.addAction(QIcon(), QLineEdit::TrailingPosition);
  edit.setText("http://example.org/cover.jpg");
  TFormMain::ColorAndDisableButtonedEdit(&edit, open, true);
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_TRUE(open->isEnabled());
  edit.setText("ftp://example.org");
  TFormMain::ColorAndDisableButtonedEdit(&edit, open, true);
  EXPECT_FALSE(open->isEnabled());
  TFormMain::ColorAndDisableButtonedEdit(&edit, open, false);
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
  TFormMain::ColorAndDisableEditBox(&edit, true);
  EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST_F(Startup, SplashTakesThePictureSize)
{
  TFormSplashScreen splash;
  EXPECT_EQ(splash.size(), TFormSplashScreen::SplashPicture().size());
  EXPECT_EQ(splash.windowTitle(), "Lyrano 3.9.14");
  EXPECT_EQ(splash.LabelVersion->text(), "Version: 3.9.14");
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
}

class TThrowingObject : public QObject {
public:
  bool event(QEvent* E) override
  {
    if (E->type() == QEvent::User)
      throw std::runtime_error("handler failed");
    return QObject::event(E);
  }
};

TEST_F(Startup, AnExceptionInAnEventHandlerIsCaughtAndShown)
{
  ASSERT_TRUE(dynamic_cast<TLyranoApplication*>(QCoreApplication::instance()));
  // The message box is answered at once.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        EXPECT_TRUE(box->text().contains("handler failed"));
        box->done(QMessageBox::Ok);
      }
  });
  TThrowingObject o;
  QEvent e(QEvent::User);
  EXPECT_NO_THROW(QCoreApplication::sendEvent(&o, &e));
}

} // namespace

// "lyrano --help" and "lyrano --version" answer on standard output and end,
// as any command does, where no display is (a terminal over ssh, a package
// build): nothing of the window is made.
TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
  const struct {
    QStringList Args;
    QByteArray Out; // the start of standard output
  } cases[] = {
      {{"--version"}, "lyrano " LYRANO_VERSION "\n"},
      {{"--help"}, "usage: lyrano [PATH...]\n"},
      {{"/no/such/folder", "-h"}, "usage: lyrano [PATH...]\n"},
  };
  for (const auto& c : cases) {
    const TRunResult r = RunProgram(
        "env", QStringList{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", LYRANO_EXE} + c.Args);
    const std::string what = c.Args.join(' ').toStdString();
    EXPECT_EQ(r.ExitCode, 0) << what << ": " << r.Err.constData();
    EXPECT_TRUE(r.Out.startsWith(c.Out)) << what << ": " << r.Out.constData();
    EXPECT_TRUE(r.Err.isEmpty()) << what << ": " << r.Err.constData();
    if (c.Args == QStringList{"--version"})
      EXPECT_EQ(r.Out, c.Out);
    else
      for (const char* option : {"--help", "--version", "--  "})
        EXPECT_TRUE(r.Out.contains(option)) << what << ": " << option;
  }

  // After "--" they are paths like any other.
  char program[] = "lyrano", dashes[] = "--", version[] = "--version";
  char* argv[] = {program, dashes, version, nullptr};
  EXPECT_FALSE(AnswerCommandLineQuery(3, argv).has_value());
  EXPECT_EQ(OptionsEnd(3, argv), 1);
  EXPECT_EQ(OptionsEnd(1, argv), 1);
}
