#pragma once
// The interface language: the program's built-in English texts, or a
// translation "lyrano_<locale>.qm" from a "translations" folder (beside the
// program, or installed in share/lyrano/translations; see ProgramDataFolders).
// Qt's own texts (standard buttons, file dialogs) follow from Qt's
// translations of the same language. A language is stored as a number:
// language * 65536 + territory of its QLocale; -1 (or nothing stored) means
// "the system's language" (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
//
// Every text the program passes through tr() is remembered with its source,
// so a switch at run time can translate the texts already shown in every
// window again (RetranslateWidgets), as a window built afterwards would show them.

#include <QList>
#include <QLocale>
#include <QString>

class QObject;

struct TInterfaceLanguage {
  int LocaleNumber = -1;
  QString Name; // in the language itself ("English", "Deutsch")
  QString FileName; // empty for the built-in English
};

// Puts the program's translator in place (once; before the first window is
// made, so every text of it is remembered).
void InstallProgramTranslator();

int LocaleNumberOf(const QLocale& Locale);
// The locale a locale number stands for.
QLocale LocaleOfNumber(int Number);
// The built-in English's number.
int NativeLanguageNumber();
// A language by its own name, as a reader of it looks for it whatever
// language is shown: "English", "Deutsch", "Français".
QString LanguageNameInItself(int LocaleNumber);
// English first, then every translation found.
QList<TInterfaceLanguage> AvailableLanguages();
// The language now in use (never -1).
int CurrentLanguageNumber();
// The language to store: -1 while the system's language is followed, else
// the one the user chose.
int StoredLanguageNumber();
// The translation that fits the system's languages, in their order of
// preference; English when none does.
int SystemLanguageNumber();
// Switches to a language; -1 follows the system. An unknown number, or a
// translation that cannot be loaded, gives English. Every open window's
// texts are translated again. Returns the number now in use.
int SwitchLanguage(int LocaleNumber);

// Translates the texts of Root and everything below it (actions, menus,
// buttons, labels, tabs, docks, toolbars, tool tips) into the present
// language, as far as they came from tr().
void RetranslateWidgets(QObject* Root);
// The shown text in the present language; Text itself when it did not come from tr().
QString RetranslatedText(const QString& Text);

// Start-up: picks the language. Portable edition: "InterfaceLanguage" of
// "Config" in "Lyrano.ini" (the store is switched to the ini file here);
// otherwise the value the program keeps under "InterfaceLanguage" in the native
// store. Nothing stored follows the system.
void InitInterfaceLanguage();
// The portable edition's stored language: switches ProgramSettings to the ini
// file and reads "Config"/"InterfaceLanguage", -1 when absent.
int ReadInterfaceLanguage();
// Remembers the language in the native store (the installed edition).
void StoreNativeLanguage(int LocaleNumber);
