#include "gui/main_window/help_commands.h"

#include "core/online/service_addresses.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/about_dialog.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

QString HelpPagePath(int HelpContext)
{
  QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/help")};
  for (const QString& d : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("lyrano/help"),
                                                    QStandardPaths::LocateDirectory))
    folders << d;
  for (const QString& folder : folders) {
    const QFileInfo page(QDir(folder).filePath(QStringLiteral("%1.html").arg(HelpContext)));
    if (page.isFile())
      return page.absoluteFilePath();
  }
  return QString();
}

THelpCommands::THelpCommands(TFormMain* Main)
    : QObject(Main), OpenUrl([](const QUrl& Url) { return QDesktopServices::openUrl(Url); }), FMain(Main),
      FUpdateChecker(new TUpdateChecker(this))
{
  Menu = Main->menuBar()->addMenu(tr("&Help"));
  Menu->setObjectName(QStringLiteral("HelpMenu"));
  const auto add = [this](const QString& Name, const QString& Caption) {
    QAction* a = Menu->addAction(Caption);
    a->setObjectName(Name);
    return a;
  };
  actHelp_Help = add(QStringLiteral("actHelp_Help"), tr("Lyrano Help"));
  actHelp_Help->setShortcut(QKeySequence(Qt::Key_F1));
  actHelp_KeyboardShortcuts = add(QStringLiteral("actHelp_KeyboardShortcuts"), tr("Lyrano Keyboard Shortcuts"));
  actHelp_FileList = add(QStringLiteral("actHelp_FileList"), tr("Lyrano File List Overview"));
  actHelp_FAQ = add(QStringLiteral("actHelp_FAQ"), tr("Lyrano FAQ"));
  Menu->addSeparator();
  actHelp_VisitSite = add(QStringLiteral("actHelp_VisitSite"), tr("Visit Lyrano Web Site"));
  actHelp_ChekUpdate = add(QStringLiteral("actHelp_ChekUpdate"), tr("Check for Lyrano Updates..."));
  Menu->addSeparator();
  actHelp_About = add(QStringLiteral("actHelp_About"), tr("About..."));

  // A build without the maker's addresses has neither command.
  actHelp_VisitSite->setVisible(IsWebAddress(ProductPageUrl()));
  actHelp_ChekUpdate->setVisible(FUpdateChecker->Available());

  connect(actHelp_Help, &QAction::triggered, this, [this] { ShowHelp(1000); });
  connect(actHelp_KeyboardShortcuts, &QAction::triggered, this, [this] { ShowHelp(1210); });
  connect(actHelp_FileList, &QAction::triggered, this, [this] { ShowHelp(1040); });
  connect(actHelp_FAQ, &QAction::triggered, this, [this] { ShowHelp(1230); });
  connect(actHelp_VisitSite, &QAction::triggered, this, [this] { OpenWebAddress(ProductPageUrl()); });
  connect(actHelp_ChekUpdate, &QAction::triggered, this, [this] { CheckForProgramUpdate(true); });
  connect(actHelp_About, &QAction::triggered, this, [this] {
    TFormAbout about(FMain, actHelp_About->text());
    about.exec();
  });
  connect(FUpdateChecker, &TUpdateChecker::Finished, this, &THelpCommands::UpdateCheckFinished);
  SetTaskDialogHelpHandler([this](int Context) { ShowHelp(Context); });
}

THelpCommands::~THelpCommands() { SetTaskDialogHelpHandler({}); }

void THelpCommands::SetVersionFileUrl(const QString& Url)
{
  FUpdateChecker->SetVersionFileUrl(Url);
  actHelp_ChekUpdate->setVisible(FUpdateChecker->Available());
}

void THelpCommands::ShowHelp(int HelpContext)
{
  const QString page = HelpPagePath(HelpContext);
  if (page.isEmpty() || !OpenUrl(QUrl::fromLocalFile(page)))
    OrvlMessageDlg(tr("The help pages are not installed."), mtInformation, mbOK);
}

void THelpCommands::OpenWebAddress(const QString& Address)
{
  const QUrl url(Address, QUrl::StrictMode);
  if (IsWebAddress(url))
    OpenUrl(url); // a failed browser start is not reported
}

void THelpCommands::CheckForProgramUpdate(bool ShowNoUpdatesFoundMessage)
{
  if (!FUpdateChecker->Available() || FUpdateChecker->Running())
    return;
  FShowNoUpdatesFlag = ShowNoUpdatesFoundMessage;
  actHelp_ChekUpdate->setEnabled(false);
  if (!FUpdateChecker->Start(FMain->Options.ProxySettings, FMain->Options.AutoCheckForUpdatesBetas))
    UpdateCheckFinished(TUpdateCheckReply());
}

void THelpCommands::AutoCheckForUpdateWhenDue()
{
  if (FMain->Options.NeedToAutoCheckForUpdate)
    CheckForProgramUpdate(false);
}

void THelpCommands::UpdateCheckFinished(const TUpdateCheckReply& Reply)
{
  if (Reply.Answered) {
    FMain->Options.AutoCheckForUpdatesDate = DateToSettingDays(QDate::currentDate());
    ProgramSettings.WriteDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"),
                                FMain->Options.AutoCheckForUpdatesDate);
  }
  if (Reply.NewerFound) {
    if (OrvlMessageDlg(tr("New Lyrano version is available. Download it now?"), mtInformation, mbYes | mbNo) == mrYes)
      OpenWebAddress(Reply.Address);
  } else if (FShowNoUpdatesFlag) {
    OrvlMessageDlg(tr("There is no new Lyrano versions available."), mtInformation, mbOK);
  }
  actHelp_ChekUpdate->setEnabled(true);
}
