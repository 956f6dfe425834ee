// The Help menu: help pages, the product page and the update check as the
// user meets them, against a loopback server playing the maker's web server.

#include "tests/common/tag_panel_fixtures.h"
#include "tests/core/online/online_test_util.h"

#include "core/online/http_get.h"
#include "core/settings/secret_store.h"
#include "gui/main_window/help_commands.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Answers the next message box with Button and records its text.
class TMessageAnswer {
public:
  explicit TMessageAnswer(QMessageBox::StandardButton Button)
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, Button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        if (QAbstractButton* b = box->button(Button))
          b->click();
        else
          box->reject();
      }
    });
    FTimer.start();
  }
  QStringList Texts;

private:
  QTimer FTimer;
};

struct THelpFixture {
  THelpFixture()
  {
    App();
    SetProgramKeyring(nullptr);
    Main = std::make_unique<TFormMain>();
    Help = Main->FHelpCommands;
    Help->OpenUrl = [this](const QUrl& Url) {
      Opened << Url.toString();
      return true;
    };
  }
  TPrivateSettings Settings;
  std::unique_ptr<TFormMain> Main;
  THelpCommands* Help = nullptr;
  QStringList Opened;
};

} // namespace

TEST(HelpCommands, MenuAndAddressesOfThisBuild)
{
  THelpFixture f;
  QMenu* help = nullptr;
  for (QAction* a : f.Main->menuBar()->actions())
    if (a->menu() && a->text() == QStringLiteral("&Help"))
      help = a->menu();
  ASSERT_NE(help, nullptr);
  QStringList captions;
  for (QAction* a : help->actions())
    if (!a->isSeparator())
      captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Lyrano Help", "Lyrano Keyboard Shortcuts", "Lyrano File List Overview", "Lyrano FAQ",
                                   "Visit Lyrano Web Site", "Lyrano Updates RSS Feed", "Check for Lyrano Updates...",
                                   "About..."}));
  EXPECT_EQ(f.Help->actHelp_Help->shortcut(), QKeySequence(Qt::Key_F1));
  // This build names no server of the maker: the two commands are hidden and
  // no check ever starts, by hand or at start.
  EXPECT_FALSE(f.Help->actHelp_ChekUpdate->isVisible());
  EXPECT_FALSE(f.Help->actHelp_VisitSite->isVisible());
  for (QAction* a : help->actions())
    if (a->objectName() == QStringLiteral("actHelp_RSS")) {
      EXPECT_FALSE(a->isVisible());
    }
  f.Main->Options.NeedToAutoCheckForUpdate = true;
  f.Help->AutoCheckForUpdateWhenDue();
  f.Help->CheckForProgramUpdate(true);
  EXPECT_EQ(LiveHttpRequestCount(), 0);
  EXPECT_FALSE(f.Help->UpdateChecker()->Running());
}

TEST(HelpCommands, MissingHelpSaysSo)
{
  THelpFixture f;
  f.Main->show();
  TMessageAnswer answer(QMessageBox::Ok);
  f.Help->actHelp_FAQ->trigger();
  EXPECT_EQ(answer.Texts, QStringList{QStringLiteral("The help pages are not installed.")});
  EXPECT_TRUE(f.Opened.isEmpty());
}

TEST(HelpCommands, UpdateCheck)
{
  TFakeServer server({Route(QStringLiteral("/new/"), 200,
                            QStringLiteral("Lyrano\r\n391402\r\n0\r\nhttp://127.0.0.1/download\r\nhttp://127.0.0.1/beta\r\n")),
                      Route(QStringLiteral("/same/"), 200, QStringLiteral("Lyrano\r\n391401\r\n0\r\nhttp://127.0.0.1/a\r\nb")),
                      Route(QStringLiteral("/gone/"), 404, QStringLiteral("not found"))});
  ASSERT_TRUE(server.Ok());
  const auto run = [&](THelpFixture& F, const char* Path, bool ByHand, QMessageBox::StandardButton Button) {
    F.Help->SetVersionFileUrl(server.Base() + QLatin1String(Path) + QStringLiteral("LyranoVersion.txt"));
    auto answer = std::make_unique<TMessageAnswer>(Button);
    if (ByHand)
      F.Help->actHelp_ChekUpdate->trigger();
    else
      F.Help->CheckForProgramUpdate(false);
    EXPECT_FALSE(F.Help->actHelp_ChekUpdate->isEnabled()); // no second check meanwhile
    EXPECT_TRUE(WaitUntil([&] { return F.Help->actHelp_ChekUpdate->isEnabled(); }));
    QApplication::processEvents();
    return answer->Texts;
  };
  {
    SCOPED_TRACE("newer release, Yes: the download address opens, the date is stored");
    THelpFixture f;
    f.Main->show();
    EXPECT_EQ(run(f, "/new/", true, QMessageBox::Yes),
              QStringList{QStringLiteral("New Lyrano version is available. Download it now?")});
    EXPECT_EQ(f.Opened, QStringList{QStringLiteral("http://127.0.0.1/download")});
    EXPECT_EQ(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0),
              DateToSettingDays(QDate::currentDate()));
  }
  {
    SCOPED_TRACE("newer release, No: nothing opens");
    THelpFixture f;
    run(f, "/new/", true, QMessageBox::No);
    EXPECT_TRUE(f.Opened.isEmpty());
  }
  {
    SCOPED_TRACE("same version by hand: said so");
    THelpFixture f;
    EXPECT_EQ(run(f, "/same/", true, QMessageBox::Ok),
              QStringList{QStringLiteral("There is no new Lyrano versions available.")});
  }
  {
    SCOPED_TRACE("same version at start: silent, the date stored");
    THelpFixture f;
    EXPECT_TRUE(run(f, "/same/", false, QMessageBox::Ok).isEmpty());
    EXPECT_GT(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0), 0);
  }
  {
    SCOPED_TRACE("no version file: nothing new, no date");
    THelpFixture f;
    EXPECT_EQ(run(f, "/gone/", true, QMessageBox::Ok),
              QStringList{QStringLiteral("There is no new Lyrano versions available.")});
    EXPECT_EQ(ProgramSettings.ReadDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"), 0), 0);
  }
}

TEST(HelpCommands, ClosingDuringACheck)
{
  QJsonObject slow = Route(QStringLiteral("/slow/"), 200, QStringLiteral("Lyrano\r\n"));
  slow[QStringLiteral("chunks")] = QJsonArray{QJsonArray{20, QStringLiteral("391402\r\n0\r\nhttp://127.0.0.1/a\r\nb")}};
  TFakeServer server({slow});
  ASSERT_TRUE(server.Ok());
  {
    THelpFixture f;
    f.Help->SetVersionFileUrl(server.Base() + QStringLiteral("/slow/LyranoVersion.txt"));
    f.Help->CheckForProgramUpdate(true);
    QThread::msleep(300);
    EXPECT_EQ(LiveHttpRequestCount(), 1);
    f.Main.reset(); // the window goes while the request runs
  }
  EXPECT_EQ(LiveHttpRequestCount(), 0);
  // The answer that never comes is ignored; nothing asks or opens.
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
