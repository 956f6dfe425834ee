// The interface language as a user on a German desktop meets it: the program
// starts in German, the Language menu switches the open main window to
// English and back at once, and windows opened afterwards come up in the
// language chosen.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"

#include "core/settings/secret_store.h"
#include "gui/app/language.h"
#include "gui/app/startup.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/help_commands.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

using namespace lytest;
using namespace lytest::tagpanel;
using namespace lytest::mainwindow;

namespace {

QStringList MenuTitles(TFormMain& Main)
{
  QStringList titles;
  for (QAction* a : Main.menuBar()->actions())
    if (a->menu())
      titles << a->text();
  return titles;
}

QStringList ColumnCaptions(TFormMain& Main)
{
  QStringList captions;
  QAbstractItemModel* m = Main.MusicFilesList->header()->model();
  for (int c = 0; c < m->columnCount(); ++c)
    captions << m->headerData(c, Qt::Horizontal).toString();
  return captions;
}

QStringList ActionTexts(const QMenu* Menu)
{
  QStringList texts;
  for (QAction* a : Menu->actions())
    texts << a->text();
  return texts;
}

// What the user reads in the main window, in one language or the other.
struct TShownTexts {
  const char* File;
  const char* View;
  const char* Help;
  const char* ArtistColumn;
  const char* HelpCommand;
  const char* FoldersDock;
  const char* RenameTab;
  const char* TotalFiles;
};

void ExpectShown(TFormMain& Main, const TShownTexts& T, const char* Where)
{
  SCOPED_TRACE(Where);
  const QStringList menus = MenuTitles(Main);
  for (const char* title : {T.File, T.View, T.Help})
    EXPECT_TRUE(menus.contains(QString::fromUtf8(title))) << title << " in " << menus.join(u'|').toStdString();
  EXPECT_TRUE(ColumnCaptions(Main).contains(QString::fromUtf8(T.ArtistColumn)));
  // The second-sort submenu names the columns as the header does.
  EXPECT_TRUE(ActionTexts(Main.tbxSubmenuSecondSort).contains(QString::fromUtf8(T.ArtistColumn)));
  EXPECT_EQ(Main.FHelpCommands->actHelp_Help->text(), QString::fromUtf8(T.HelpCommand));
  EXPECT_EQ(Main.DockablePanelFolders->windowTitle(), QString::fromUtf8(T.FoldersDock));
  EXPECT_EQ(Main.DockablePanelFolders->toggleViewAction()->text(), QString::fromUtf8(T.FoldersDock));
  QStringList tabs;
  for (int i = 0; i < Main.PageControl->count(); ++i)
    tabs << Main.PageControl->tabText(i);
  EXPECT_TRUE(tabs.contains(QString::fromUtf8(T.RenameTab))) << tabs.join(u'|').toStdString();
  EXPECT_TRUE(Main.StatusPanels[0]->text().startsWith(QString::fromUtf8(T.TotalFiles)))
      << Main.StatusPanels[0]->text().toStdString();
}

constexpr TShownTexts German{"&Datei", "&Ansicht", "&Hilfe", "Interpret", "Lyrano-Hilfe", "Ordner",
                             "Dateien umbenennen (F4)", "Dateien gesamt: "};
constexpr TShownTexts English{"&File", "&View", "&Help", "Artist", "Lyrano Help", "Folders", "Rename Files (F4)",
                              "Total files: "};

// The first page's caption of the options dialog, opened from its menu command.
QString OptionsFirstPageCaption(TFormMain& Main)
{
  QString caption;
  TModalAnswerer answer([&caption](QWidget* W) {
    if (auto* tabs = W->findChild<QTabWidget*>(QStringLiteral("PageControlOptions")))
      caption = tabs->tabText(0);
    W->close();
    return true;
  });
  for (QAction* a : Main.findChildren<QAction*>())
    if (a->objectName() == QStringLiteral("actOptions_ProgramOptions"))
      a->trigger();
  return caption;
}

} // namespace

TEST(InterfaceLanguage, GermanDesktopStartsInGermanAndTheMenuSwitchesTheOpenWindow)
{
  App();
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation and the help pages";
  TPrivateSettings settings;
  TEnvironment env{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANGUAGE", nullptr}};
  SetProgramKeyring(nullptr);

  // As the program starts: nothing stored, so the desktop's language.
  InitInterfaceLanguage();
  EXPECT_EQ(StoredLanguageNumber(), -1);
  TTempDir folder;
  std::unique_ptr<TFormMain> main = RunStartupSequence({folder.Path()});
  ASSERT_TRUE(main);
  ExpectShown(*main, German, "at start");
  // Each language is named in itself, for a reader of it to find whatever
  // language is shown.
  const auto languageItems = [&main] {
    QStringList items;
    for (QAction* a : main->LanguageMenuItem->actions())
      items << a->text();
    return items;
  };
  EXPECT_EQ(languageItems(), (QStringList{"English", "Deutsch"})) << "in German";
  ASSERT_NE(LanguageItem(*main, QStringLiteral("Deutsch")), nullptr);
  EXPECT_TRUE(LanguageItem(*main, QStringLiteral("Deutsch"))->isChecked());

  ChooseLanguage(*main, QStringLiteral("English"));
  ExpectShown(*main, English, "after choosing English");
  EXPECT_TRUE(LanguageItem(*main, QStringLiteral("English"))->isChecked());
  EXPECT_EQ(languageItems(), (QStringList{"English", "Deutsch"})) << "in English";
  EXPECT_EQ(StoredLanguageNumber(), NativeLanguageNumber()); // an explicit choice is kept
  EXPECT_EQ(OptionsFirstPageCaption(*main), QStringLiteral("General"));

  ChooseLanguage(*main, QStringLiteral("Deutsch"));
  ExpectShown(*main, German, "after choosing German again");
  EXPECT_EQ(OptionsFirstPageCaption(*main), QStringLiteral("Allgemein"));
  // Qt's own texts follow (its translations are a dependency of the package).
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));

  main.reset();
  SwitchLanguage(NativeLanguageNumber());
}

TEST(InterfaceLanguage, TheSystemLanguageIsReadAsGettextReadsIt)
{
  App();
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  const int german = LocaleNumberOf(QLocale(QLocale::German, QLocale::Germany));
  const int english = NativeLanguageNumber();
  const struct {
    const char *LcAll, *LcMessages, *Lang, *Language;
    int Expected;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, german},
      {nullptr, "de_AT.UTF-8", "en_US.UTF-8", nullptr, german}, // the language of another territory
      {"C", nullptr, "de_DE.UTF-8", nullptr, english},          // LC_ALL wins
      {nullptr, nullptr, "en_GB.UTF-8", "fr:de", german},       // LANGUAGE lists preferences
      {nullptr, nullptr, "C", "de", english},                   // but not for the C locale
      {nullptr, nullptr, "fr_FR.UTF-8", nullptr, english},      // no French translation
      {nullptr, nullptr, nullptr, nullptr, english},
  };
  for (const auto& c : cases) {
    TEnvironment env{{"LC_ALL", c.LcAll}, {"LC_MESSAGES", c.LcMessages}, {"LANG", c.Lang}, {"LANGUAGE", c.Language}};
    EXPECT_EQ(SystemLanguageNumber(), c.Expected) << (c.Lang ? c.Lang : "-") << " " << (c.Language ? c.Language : "-");
  }
}
