// The help pages as a user reads them: every page in English and in German,
// every menu path a page names ("View › Search Subfolders") a real item of
// the started main window's menus in that language, every link leading to a
// page, the pages following the interface's language, page by page, and the
// synchronisation wizard's page naming the wizard's options.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"

#include "gui/common/window_help.h"
#include "gui/main_window/help_commands.h"
#include "gui/options/program_options_dialog.h"
#include "gui/tools/id3_sync_wizard.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

const QString HelpSource = QStringLiteral(LYRANO_SOURCE_DIR "/resources/help");

// The pages of one language as the source tree holds them: English in help/,
// German in help/de/.
QStringList PagesIn(const QString& Folder)
{
  return QDir(Folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QString PageText(const QString& Path) { return QString::fromUtf8(ReadFileBytes(Path)); }

QString Unescaped(QString Html)
{
  Html.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return Html;
}

// The menu paths a page names: the bold texts that hold a " › ".
QStringList MenuPathsOf(const QString& Page)
{
  static const QRegularExpression bold(QStringLiteral("<b>([^<]*\u203a[^<]*)</b>"));
  QStringList paths;
  for (auto m = bold.globalMatch(Page); m.hasNext();)
    paths << Unescaped(m.next().captured(1)).simplified();
  return paths;
}

// The item of a menu with that caption (access keys ignored), after the menu
// has filled itself as it does when it opens.
QAction* ItemOf(QMenu* Menu, const QString& Caption)
{
  emit Menu->aboutToShow();
  for (QAction* a : Menu->actions())
    if (!a->isSeparator() && mainwindow::Plain(a->text()) == Caption)
      return a;
  return nullptr;
}

// Whether "Menu › Submenu › Item" is an item of the window's menu bar.
bool MenuPathExists(TFormMain& Form, const QString& Path, QString* Missing)
{
  const QStringList parts = Path.split(QStringLiteral(" \u203a "));
  QMenu* menu = mainwindow::TopMenu(Form, parts.first());
  if (!menu) {
    *Missing = parts.first();
    return false;
  }
  for (qsizetype i = 1; i < parts.size(); ++i) {
    QAction* item = ItemOf(menu, parts[i]);
    if (!item || (i + 1 < parts.size() && !item->menu())) {
      *Missing = parts[i];
      return false;
    }
    menu = item->menu();
  }
  return true;
}

} // namespace

// A page that tells the way to a command names it as the menus of its
// language read: a renamed or moved command makes this fail until the page
// follows.
TEST(HelpPages, EveryMenuPathAPageNamesIsAnItemOfTheMenusOfItsLanguage)
{
  App();
  const struct {
    bool German;
    QString Folder;
  } languages[] = {{false, HelpSource}, {true, HelpSource + QStringLiteral("/de")}};
  for (const auto& l : languages) {
    TPrivateSettings settings;
    TDesktopLanguage language(l.German);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir empty;
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(empty.Path());
    const QStringList pages = PagesIn(l.Folder);
    ASSERT_FALSE(pages.isEmpty());
    int checked = 0;
    for (const QString& page : pages) {
      const QString text = PageText(QDir(l.Folder).filePath(page));
      const QStringList paths = MenuPathsOf(text);
      // Every "›" of the page stands in a path that is checked.
      EXPECT_EQ(text.count(u'\u203a'), paths.join(QString()).count(u'\u203a'))
          << page.toStdString() << " names a menu path outside <b>...</b>";
      for (const QString& path : paths) {
        QString missing;
        EXPECT_TRUE(MenuPathExists(*form, path, &missing))
            << page.toStdString() << ": \"" << path.toStdString() << "\" - no \"" << missing.toStdString()
            << "\" in the menus";
        ++checked;
      }
    }
    EXPECT_GT(checked, 50); // the pages do name their menus
  }
}

// Each page has its German page; every link of either leads to a page of the
// same language, the style sheet included.
TEST(HelpPages, EveryPageIsTranslatedAndEveryLinkLeadsToAPage)
{
  const QString german = HelpSource + QStringLiteral("/de");
  const QStringList english = PagesIn(HelpSource);
  EXPECT_EQ(PagesIn(german), english);
  const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
  for (const auto& [folder, lang] : {std::pair{HelpSource, QStringLiteral("en")}, std::pair{german, QStringLiteral("de")}})
    for (const QString& page : PagesIn(folder)) {
      const QString text = PageText(QDir(folder).filePath(page));
      EXPECT_TRUE(text.contains(QStringLiteral("<html lang=\"%1\">").arg(lang))) << page.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << page.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("http-equiv=\"refresh\""))) << page.toStdString() << " only forwards";
      for (auto m = link.globalMatch(text); m.hasNext();) {
        const QString target = m.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(target)))
            << lang.toStdString() << "/" << page.toStdString() << " -> " << target.toStdString();
      }
    }
}

// The interface's language chooses the page: German pages under a German
// desktop, through F1 and through a dialog's Help button alike; a page not
// translated is shown in English.
TEST(HelpPages, TheInterfaceLanguageChoosesThePage)
{
  App();
  for (const bool german : {false, true}) {
    TPrivateSettings settings;
    TInstalledData installed; // the English pages where an installed program has them
    ASSERT_TRUE(installed.Ok) << "the build did not copy the help pages beside the program";
    TDesktopLanguage language(german);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir empty;
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(empty.Path());
    QStringList opened;
    form->FHelpCommands->OpenUrl = [&opened](const QUrl& Url) {
      opened << Url.toLocalFile();
      return true;
    };
    const QString folder = german ? QStringLiteral("/help/de/") : QStringLiteral("/help/");
    mainwindow::PressKey(*form, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.back().endsWith(folder + QStringLiteral("1000.html"))) << opened.back().toStdString();
    EXPECT_TRUE(QFileInfo(opened.back()).isFile());

    // The options dialog, opened by its key, on its Advanced page: Help
    // opens that page's help.
    mainwindow::TWindowWatcher watcher;
    watcher.Inspect = [](QWidget* W) {
      if (auto* options = qobject_cast<TFormProgramOptions*>(W)) {
        options->PageControlOptions->setCurrentIndex(TFormProgramOptions::Advanced);
        options->ButtonHelp->click();
      }
    };
    mainwindow::PressKey(*form, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(watcher.Classes(), QStringList{QStringLiteral("TFormProgramOptions")});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.back().endsWith(folder + QStringLiteral("1205.html"))) << opened.back().toStdString();

    // The keyboard page is made in the interface's language, the window's own keys too.
    ASSERT_TRUE(mainwindow::ClickMenuItem(*form, mainwindow::Plain(form->FHelpCommands->Menu->title()),
                                          form->FHelpCommands->actHelp_KeyboardShortcuts));
    ASSERT_EQ(opened.size(), 3);
    const QString keys = PageText(opened.back());
    EXPECT_TRUE(keys.contains(german ? QStringLiteral("<td class=\"key\">Ziffernblock +</td>")
                                     : QStringLiteral("<td class=\"key\">Keypad +</td>")));
    EXPECT_TRUE(keys.contains(german ? QStringLiteral("<h2>Hauptfenster, wo immer der Fokus ist</h2>")
                                     : QStringLiteral("<h2>Main window, wherever the focus is</h2>")));
  }

  // Page by page: a German page where there is one, else the English one.
  TTempDir data;
  const QString help = data.File(QStringLiteral("lyrano/help"));
  ASSERT_TRUE(QDir().mkpath(help + QStringLiteral("/de")));
  for (const char* page : {"lyrano/help/1000.html", "lyrano/help/1040.html", "lyrano/help/de/1000.html"})
    WriteFileBytes(data.File(QLatin1String(page)), "<html></html>");
  TEnvironment env{{"XDG_DATA_DIRS", data.Path().toLocal8Bit().constData()}};
  EXPECT_EQ(HelpPagePath(1000, QStringLiteral("de")), help + QStringLiteral("/de/1000.html"));
  EXPECT_EQ(HelpPagePath(1040, QStringLiteral("de")), help + QStringLiteral("/1040.html"));
  EXPECT_EQ(HelpPagePath(1000, QString()), help + QStringLiteral("/1000.html"));
  EXPECT_TRUE(HelpPagePath(1050, QStringLiteral("de")).isEmpty());
}

// The page of the ID3 synchronisation wizard names its options as the
// wizard that F11 opens shows them in the page's language: every bold name
// that is no menu path and every quoted item of its steps is a group, an
// item or a button of the wizard or of its progress window.
TEST(HelpPages, TheId3WizardPageNamesTheWizardsOwnOptions)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  for (const bool german : {false, true}) {
    TPrivateSettings settings;
    TDesktopLanguage language(german);
    SCOPED_TRACE(language.Name());
    ASSERT_TRUE(language.Ok) << "the build did not make the German translation";
    TTempDir dir;
    WriteFileBytes(dir.File("1.mp3"), SilentMp3());
    std::unique_ptr<TFormMain> form = mainwindow::StartMainWindow(dir.Path());
    mainwindow::PressKey(*form, Qt::Key_A, Qt::ControlModifier);
    QSet<QString> shown;
    TModalAnswerer answer([&](QWidget* W) {
      auto* wizard = qobject_cast<TFormId3TagWizard*>(W);
      if (!wizard)
        return false;
      TFormWizardProgress progress(wizard);
      for (QWidget* window : {static_cast<QWidget*>(wizard), static_cast<QWidget*>(&progress)}) {
        for (const QGroupBox* g : window->findChildren<QGroupBox*>())
          shown << mainwindow::Plain(g->title());
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
          shown << mainwindow::Plain(b->text());
      }
      wizard->ButtonCancel->click();
      return true;
    });
    mainwindow::PressKey(*form, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Answered == 1; }));

    const QString page = PageText(HelpSource + (german ? QStringLiteral("/de/1080.html") : QStringLiteral("/1080.html")));
    QStringList named;
    static const QRegularExpression bold(QStringLiteral("<b>([^<]*)</b>"));
    for (auto m = bold.globalMatch(page); m.hasNext();)
      if (const QString b = Unescaped(m.next().captured(1)).simplified(); !b.contains(u'\u203a'))
        named << b;
    const QString steps = page.section(QStringLiteral("<ol>"), 1).section(QStringLiteral("</ol>"), 0, 0);
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    for (auto m = quoted.globalMatch(steps); m.hasNext();)
      named << Unescaped(m.next().captured(1)).simplified();
    EXPECT_GE(named.size(), 12) << named.join(u'|').toStdString();
    for (const QString& name : named)
      EXPECT_TRUE(shown.contains(name)) << "the page names \"" << name.toStdString() << "\"; the wizard shows "
                                        << QStringList(shown.begin(), shown.end()).join(u'|').toStdString();
    form.reset();
  }
}
