#include "gui/app/language.h"

#include "core/util/file_utils.h"
#include "core/settings/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator>& Translator()
{
  static std::unique_ptr<QTranslator> t;
  return t;
}
int& Current()
{
  static int n = -1;
  return n;
}

} // namespace

int LocaleNumberOf(const QLocale& Locale)
{
  return static_cast<int>(Locale.language()) * 65536 + static_cast<int>(Locale.territory());
}

QList<TInterfaceLanguage> AvailableLanguages()
{
  QList<TInterfaceLanguage> list{{-1, QStringLiteral("English"), QString()}};
  const QDir dir(ExeFolder() + QStringLiteral("translations"));
  for (const QString& f : dir.entryList({QStringLiteral("lyrano_*.qm")}, QDir::Files, QDir::Name)) {
    const QString name = f.mid(7, f.size() - 7 - 3);
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
      continue;
    list.push_back({LocaleNumberOf(locale), QLocale::languageToString(locale.language()), dir.filePath(f)});
  }
  return list;
}

int CurrentLanguageNumber()
{
  return Current();
}

int SwitchLanguage(int LocaleNumber)
{
  if (Translator()) {
    QCoreApplication::removeTranslator(Translator().get());
    Translator().reset();
  }
  Current() = -1;
  if (LocaleNumber == -1)
    return -1;
  for (const TInterfaceLanguage& l : AvailableLanguages()) {
    if (l.LocaleNumber != LocaleNumber || l.FileName.isEmpty())
      continue;
    auto t = std::make_unique<QTranslator>();
    if (t->load(l.FileName) && QCoreApplication::instance()) {
      QCoreApplication::installTranslator(t.get());
      Translator() = std::move(t);
      Current() = LocaleNumber;
    }
    break;
  }
  return Current();
}

int ReadInterfaceLanguage()
{
  try {
    ProgramSettings.SetUseRegistry(false);
  } catch (const ESettingsError&) {
    return -1;
  }
  return ProgramSettings.ReadInteger(QStringLiteral("Config"), QStringLiteral("InterfaceLanguage"), -1);
}

void InitInterfaceLanguage()
{
  int number = -1;
  if (IsPortableMode())
    number = ReadInterfaceLanguage();
  else
    number = ProgramSettings.ReadInteger(QStringLiteral("InterfaceLanguage"), QStringLiteral("LocalizerExt"), -1);
  SwitchLanguage(number);
}

void StoreNativeLanguage(int LocaleNumber)
{
  ProgramSettings.WriteInteger(QStringLiteral("InterfaceLanguage"), QStringLiteral("LocalizerExt"), LocaleNumber);
}
