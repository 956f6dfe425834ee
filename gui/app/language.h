#pragma once
// The interface language: the program's built-in (native) texts, or a
// translation "lyrano_<locale>.qm" from the "translations" folder beside the
// program. A language is stored as a number: -1 for the native texts, else
// language * 65536 + territory of its QLocale.

#include <QList>
#include <QLocale>
#include <QString>

struct TInterfaceLanguage {
  int LocaleNumber = -1;
  QString EnglishName;
  QString FileName; // empty for the native language
};

int LocaleNumberOf(const QLocale& Locale);
// The native language first, then every translation found.
QList<TInterfaceLanguage> AvailableLanguages();
// The language now in use.
int CurrentLanguageNumber();
// Switches to a language; an unknown number, or a translation that cannot be
// loaded, gives the native language. Returns the number now in use.
int SwitchLanguage(int LocaleNumber);

// Start-up: picks the language. Portable edition: "InterfaceLanguage" of
// "Config" in "Lyrano.ini" (the store is switched to the ini file here);
// otherwise the value the program keeps under "InterfaceLanguage" in the native
// store. Any failure gives the native language.
void InitInterfaceLanguage();
// The portable edition's stored language: switches ProgramSettings to the ini
// file and reads "Config"/"InterfaceLanguage", -1 when absent.
int ReadInterfaceLanguage();
// Remembers the language in the native store (the installed edition).
void StoreNativeLanguage(int LocaleNumber);
