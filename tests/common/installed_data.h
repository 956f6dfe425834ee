#pragma once
// The program's data as an installed copy has it (help pages and the German
// translation built by this build), put into a private XDG data folder that
// the program finds through XDG_DATA_DIRS, or no data at all; the
// environment variables a test sets, and the desktop's language; all given
// back when the test ends.

#include "tests/common/test_util.h"

#include "gui/app/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>
#include <string>

namespace lytest {

// Sets environment variables (an empty value unsets) and gives them back.
class TEnvironment {
public:
  TEnvironment(std::initializer_list<std::pair<const char*, const char*>> Values)
  {
    for (const auto& [name, value] : Values) {
      if (!FOld.count(name))
        FOld[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
      if (value && *value)
        qputenv(name, value);
      else
        qunsetenv(name);
    }
  }
  ~TEnvironment()
  {
    for (const auto& [name, value] : FOld)
      if (value)
        qputenv(name.c_str(), *value);
      else
        qunsetenv(name.c_str());
  }

private:
  std::map<std::string, std::optional<QByteArray>> FOld;
};

class TInstalledData {
public:
  TInstalledData()
  {
    const QString share = FDir.File(QStringLiteral("share/lyrano"));
    Ok = QDir().mkpath(share + QStringLiteral("/translations")) &&
         QFile::copy(QStringLiteral(LYRANO_BINARY_DIR "/translations/lyrano_de.qm"),
                     share + QStringLiteral("/translations/lyrano_de.qm")) &&
         QFile::link(QStringLiteral(LYRANO_BINARY_DIR "/help"), share + QStringLiteral("/help")) &&
         QFileInfo(share + QStringLiteral("/help/1000.html")).isFile();
    const QByteArray dirs = FDir.File(QStringLiteral("share")).toLocal8Bit() + ":/usr/local/share:/usr/share";
    FEnv.emplace(std::initializer_list<std::pair<const char*, const char*>>{{"XDG_DATA_DIRS", dirs.constData()}});
  }
  // The translation and the help pages were built and are in place.
  bool Ok = false;

private:
  TTempDir FDir;
  std::optional<TEnvironment> FEnv;
};

// No installed copy of the program's data where the program looks for it,
// whatever the machine has installed (a package in /usr/share, a copy in
// /usr/local/share): the XDG data folders are one empty private folder for
// as long as it lives. A test binary has no data beside it or in
// "../share/lyrano" from it, so nothing is found.
class TNoInstalledData {
public:
  TNoInstalledData()
  {
    const QByteArray dirs = FDir.Path().toLocal8Bit();
    FEnv.emplace(std::initializer_list<std::pair<const char*, const char*>>{{"XDG_DATA_DIRS", dirs.constData()}});
  }

private:
  TTempDir FDir;
  std::optional<TEnvironment> FEnv;
};

// The desktop's language for as long as it lives: English, as the tests run
// anyway, or German: the built translation where an installed program finds
// it, the language variables of a German user, and the interface chosen as
// the program chooses it at start (nothing stored in the settings of the
// test: the desktop's language). English again afterwards.
class TDesktopLanguage {
public:
  explicit TDesktopLanguage(bool German)
  {
    if (!German)
      return;
    FData.emplace();
    FEnv.emplace(std::initializer_list<std::pair<const char*, const char*>>{
        {"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANGUAGE", nullptr}});
    Ok = FData->Ok;
    if (Ok)
      InitInterfaceLanguage();
  }
  ~TDesktopLanguage()
  {
    if (FData)
      SwitchLanguage(NativeLanguageNumber());
  }
  TDesktopLanguage(const TDesktopLanguage&) = delete;
  TDesktopLanguage& operator=(const TDesktopLanguage&) = delete;
  // The language is in place (for German: the translation was built).
  bool Ok = true;
  const char* Name() const { return FData ? "German" : "English"; }

private:
  std::optional<TInstalledData> FData;
  std::optional<TEnvironment> FEnv;
};

} // namespace lytest
