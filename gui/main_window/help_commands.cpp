/*
 * Builds the Help menu and opens its pages. A help context becomes a "<context>.html" path, looked
 * up first under the interface language's subfolder and then in the plain help folder, and
 * ShowHelp hands it to the replaceable OpenUrl. The keyboard-shortcuts page is instead generated
 * on every request from the window's menus, its other visible actions and the window key table,
 * then saved to the temporary folder. For updates, CheckForProgramUpdate disables its command and
 * starts TUpdateChecker. UpdateCheckFinished, reached from the checker's Finished signal or
 * directly when Start fails, stores the date, reports the result and enables the command again.
 */
#include "gui/main_window/help_commands.h"

#include "core/online/service_addresses.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/about_dialog.h"
#include "gui/common/window_help.h"
#include "gui/common/window_keys.h"
#include "gui/app/language.h"
#include "gui/common/widget_helpers.h"
#include "core/util/data_folders.h"
#include "core/util/file_utils.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

QString HelpLanguage()
{
  // The native language gives the empty code, which HelpPagePath reads as the top help folder. Any
  // other number is turned into its locale's language code, such as "de".
  const int number = CurrentLanguageNumber();
  if (number == NativeLanguageNumber())
    return QString();
  return QLocale::languageToCode(LocaleOfNumber(number).language());
}

QString HelpPagePath(int HelpContext, const QString& Language)
{
  // Context 1040, for example, gives "1040.html".
  const QString name = QStringLiteral("%1.html").arg(HelpContext);
  // A page not yet translated is shown in English.
  if (!Language.isEmpty())
    if (QString page = FindProgramDataFile(QStringLiteral("help/") + Language, name); !page.isEmpty())
      return page;
  // Empty when neither folder has the page; ShowHelp then falls back to the main window's page.
  return FindProgramDataFile(QStringLiteral("help"), name);
}

QString HelpPagePath(int HelpContext) { return HelpPagePath(HelpContext, HelpLanguage()); }

namespace {

// Everything placed in the generated page passes through here, because captions and key texts may
// contain "<" or "&".
QString HtmlText(const QString& Text) { return Text.toHtmlEscaped(); }

// The keys of a command, as the page shows them.
QString KeysText(const QList<QKeySequence>& Keys)
{
  // Every shortcut of the command is listed in the platform's native form and joined with ", ", so
  // two keys give "Ctrl+C, Ctrl+Insert".
  QStringList texts;
  for (const QKeySequence& k : Keys)
    texts << HtmlText(k.toString(QKeySequence::NativeText));
  return texts.join(QStringLiteral(", "));
}

QString KeyRow(const QString& Keys, const QString& Caption)
{
  // Keys arrive already escaped by KeysText, so only the caption is escaped here; escaping them
  // again would show "&amp;".
  return QStringLiteral("<tr><td class=\"key\">%1</td><td>%2</td></tr>\n").arg(Keys, HtmlText(Caption));
}

QString KeySection(const QString& Heading, const QString& Rows)
{
  // Empty rows give no heading at all, so a menu without any keyed command leaves no empty table
  // on the page.
  return Rows.isEmpty() ? QString() : QStringLiteral("<h2>%1</h2>\n<table>\n%2</table>\n").arg(HtmlText(Heading), Rows);
}

void AddMenuRows(const QMenu* Menu, const QString& Path, QString& Html, QSet<const QAction*>& Listed)
{
  QString rows;
  // This first pass lists the menu's own commands, so its rows come before the sections of its
  // submenus.
  for (QAction* a : Menu->actions()) {
    if (a->isSeparator() || a->menu())
      continue;
    // Hidden and keyless actions are marked as listed before they are skipped, so the later pass
    // over all the window's actions does not put them under "Other keys".
    Listed.insert(a);
    if (!a->isVisible()) // a command this build hides has no key either
      continue;
    const QList<QKeySequence> keys = a->shortcuts();
    if (keys.isEmpty())
      continue;
    rows += KeyRow(KeysText(keys), PlainCaption(a->text()));
  }
  Html += KeySection(Path, rows);
  // The second pass recurses with a longer heading, so a submenu "Tags" under "Edit" gets the
  // section "Edit › Tags".
  for (QAction* a : Menu->actions())
    if (a->menu())
      AddMenuRows(a->menu(), Path + QStringLiteral(" \u203a ") + PlainCaption(a->text()), Html, Listed);
}

} // namespace

QString KeyboardShortcutsPage(const QMainWindow* Window)
{
  // The title fills both %1 places and the intro fills %2. The style is inline, so the single
  // saved file shows properly in a browser.
  QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1</title>\n"
                                "<style>body{font-family:sans-serif;max-width:50em;margin:1em auto;padding:0 1em}"
                                "table{border-collapse:collapse;width:100%}td{border-bottom:1px solid #ddd;"
                                "padding:.2em .5em}td.key{white-space:nowrap;width:14em;font-weight:bold}</style>\n"
                                "</head><body>\n<h1>%1</h1>\n<p>%2</p>\n")
                     .arg(HtmlText(THelpCommands::tr("Lyrano Keyboard Shortcuts")),
                          HtmlText(THelpCommands::tr("The keys of the main window's commands, menu by menu, as "
                                                     "this copy of Lyrano has them, and then the keys the "
                                                     "windows take themselves.")));
  // One set is shared by all menus and the later pass, so each action appears at most once on the
  // page.
  QSet<const QAction*> listed;
  if (Window && Window->menuBar())
    for (QAction* top : Window->menuBar()->actions())
      if (top->menu())
        AddMenuRows(top->menu(), PlainCaption(top->text()), html, listed);
  // Keys of commands that are in no menu (toolbars, the list itself).
  QString rows;
  if (Window)
    for (const QAction* a : Window->findChildren<QAction*>()) {
      // Submenu entries, hidden or keyless actions, and actions without a caption are left out,
      // along with those the menus already listed.
      if (listed.contains(a) || a->menu() || !a->isVisible() || a->shortcuts().isEmpty() || a->text().isEmpty())
        continue;
      listed.insert(a);
      rows += KeyRow(KeysText(a->shortcuts()), PlainCaption(a->text()));
    }
  html += KeySection(THelpCommands::tr("Other keys"), rows);
  // The keys the windows take themselves, from the table their handlers use,
  // by place in the table's order: a place the table gains is listed too.
  QList<TKeyPlace> places;
  // Places are collected in the order in which they first appear, so the sections follow the
  // table's order.
  for (const TWindowKey& k : WindowKeys())
    if (!places.contains(k.Place))
      places << k.Place;
  for (const TKeyPlace place : places) {
    QString placeRows;
    for (const TWindowKey& k : WindowKeys())
      if (k.Place == place)
        placeRows += KeyRow(HtmlText(WindowKeyText(k.Key, k.Modifiers)), WindowKeyDescription(k));
    html += KeySection(KeyPlaceCaption(place), placeRows);
  }
  html += QStringLiteral("</body></html>\n");
  return html;
}

THelpCommands::THelpCommands(TFormMain* Main)
    : QObject(Main), OpenUrl([](const QUrl& Url) { return QDesktopServices::openUrl(Url); }), FMain(Main),
      FUpdateChecker(new TUpdateChecker(this))
{
  // The menu is added to the bar when this object is constructed, so its position depends on when
  // the main window creates it.
  Menu = Main->menuBar()->addMenu(tr("&Help"));
  Menu->setObjectName(QStringLiteral("HelpMenu"));
  // The object name lets other code find each action with findChild.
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

  // Each command passes a fixed help context to ShowHelp. KeyboardShortcutsHelpContext is
  // generated rather than looked up.
  connect(actHelp_Help, &QAction::triggered, this, [this] { ShowHelp(1000); });
  connect(actHelp_KeyboardShortcuts, &QAction::triggered, this, [this] { ShowHelp(KeyboardShortcutsHelpContext); });
  connect(actHelp_FileList, &QAction::triggered, this, [this] { ShowHelp(1040); });
  connect(actHelp_FAQ, &QAction::triggered, this, [this] { ShowHelp(1230); });
  connect(actHelp_VisitSite, &QAction::triggered, this, [this] { OpenWebAddress(ProductPageUrl()); });
  // A check started by hand also reports when nothing new is found.
  connect(actHelp_ChekUpdate, &QAction::triggered, this, [this] { CheckForProgramUpdate(true); });
  connect(actHelp_About, &QAction::triggered, this, [this] {
    TFormAbout about(FMain, actHelp_About->text());
    about.exec();
  });
  connect(FUpdateChecker, &TUpdateChecker::Finished, this, &THelpCommands::UpdateCheckFinished);
  // Help buttons in task dialogs are routed here; the destructor clears this handler because it
  // captures this object.
  SetTaskDialogHelpHandler([this](int Context) { ShowHelp(Context); });
  // F1 in the other windows opens their pages.
  qApp->installEventFilter(new TF1HelpFilter(Main, [this](int Context) { ShowHelp(Context); }, this));
}

THelpCommands::~THelpCommands() { SetTaskDialogHelpHandler({}); }

void THelpCommands::SetVersionFileUrl(const QString& Url)
{
  FUpdateChecker->SetVersionFileUrl(Url);
  // Visibility is recomputed because the new address decides whether the checker is available.
  actHelp_ChekUpdate->setVisible(FUpdateChecker->Available());
}

QString THelpCommands::WriteKeyboardShortcutsPage()
{
  // Made from the window's actions each time, so it always tells the keys
  // this copy has; written into the program's private temporary folder.
  const QString folder = GetTempFolder();
  if (folder.isEmpty())
    return QString();
  const QString path = QDir(folder).filePath(QStringLiteral("keyboard-shortcuts.html"));
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // never leaves a half-written page.
  QSaveFile file(path);
  const QByteArray html = KeyboardShortcutsPage(FMain).toUtf8();
  // Any failure to open, a short write or a failed commit returns empty, and ShowHelp then falls
  // back to the main page.
  if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size() || !file.commit())
    return QString();
  return path;
}

void THelpCommands::ShowHelp(int HelpContext)
{
  QString page = HelpContext == KeyboardShortcutsHelpContext ? WriteKeyboardShortcutsPage() : HelpPagePath(HelpContext);
  // A window without a page of its own gets the main page rather than nothing.
  if (page.isEmpty())
    page = HelpPagePath(MainWindowHelpContext);
  if (page.isEmpty())
    OrvlMessageDlg(tr("The help pages are not installed."), mtInformation, mbOK);
  else if (!OpenUrl(QUrl::fromLocalFile(page)))
    // The page is there; the desktop has nothing to show it with.
    OrvlMessageDlg(tr("No program could open the help page %1.").arg(QDir::toNativeSeparators(page)), mtWarning,
                   mbOK);
}

void THelpCommands::OpenWebAddress(const QString& Address)
{
  // StrictMode makes a malformed address an invalid URL instead of silently fixing it, and nothing
  // is opened unless IsWebAddress accepts it.
  const QUrl url(Address, QUrl::StrictMode);
  if (IsWebAddress(url))
    OpenUrl(url); // a failed browser start is not reported
}

void THelpCommands::CheckForProgramUpdate(bool ShowNoUpdatesFoundMessage)
{
  // A request while a check is running is dropped, and the running check keeps its own flag.
  if (!FUpdateChecker->Available() || FUpdateChecker->Running())
    return;
  // The flag is kept for UpdateCheckFinished because the reply arrives later.
  FShowNoUpdatesFlag = ShowNoUpdatesFoundMessage;
  // The command stays disabled until UpdateCheckFinished enables it again, which it does on every
  // path.
  actHelp_ChekUpdate->setEnabled(false);
  // When the check cannot start, it is finished at once with a default reply, so the command is
  // not left disabled.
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
  // The stored date moves only when the server answered, and it is written to the settings
  // immediately rather than when the window closes.
  if (Reply.Answered) {
    FMain->Options.AutoCheckForUpdatesDate = DateToSettingDays(QDate::currentDate());
    ProgramSettings.WriteDouble(QStringLiteral("Config"), QStringLiteral("AutoCheckForUpdatesDate"),
                                FMain->Options.AutoCheckForUpdatesDate);
  }
  // A newer version is offered even by the automatic check; the flag only governs the "nothing
  // found" and error messages.
  if (Reply.NewerFound) {
    if (OrvlMessageDlg(tr("New Lyrano version is available. Download it now?"), mtInformation, mbYes | mbNo) == mrYes)
      OpenWebAddress(Reply.Address);
  } else if (FShowNoUpdatesFlag && !Reply.Error.isEmpty()) {
    // Something came, but too much to be a version file: "no new version"
    // would be a guess.
    OrvlMessageDlg(Reply.Error, mtWarning, mbOK);
  } else if (FShowNoUpdatesFlag) {
    OrvlMessageDlg(tr("There is no new Lyrano versions available."), mtInformation, mbOK);
  }
  actHelp_ChekUpdate->setEnabled(true);
}
