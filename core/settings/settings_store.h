#pragma once
// The settings store: every persistent setting of the program is read and
// written through the one object ProgramSettings, addressed by a section name
// (Key) and a value name. The values live either in the user's native
// settings store (QSettings, organisation "Orvalin", application "Lyrano3.7")
// or, in the portable edition, in "Lyrano.ini" beside the program. No read or
// write throws: a missing or unreadable value gives the caller's default.
//
// Sections are groups of the native store, a backslash making a sub-group
// ("RenameActions\0001" is the group 0001 inside RenameActions); in the ini
// file the section name keeps its backslash. Section and value names are
// found without regard to case on both back ends.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;
class QVariant;
class TOrvMemIniFile;

inline constexpr char SettingsOrganization[] = "Orvalin";
inline constexpr char SettingsApplication[] = "Lyrano3.7";

// An empty line of a list as the Windows registry form of the settings stores
// it (an empty item would end such a list); read back as an empty line.
inline constexpr char16_t EmptySubstringMarker[] = u"\x0001" "EMPTY_SUBSTRING" "\x0001";

// Thrown by the switch to the ini file when "Lyrano.ini" exists but cannot be
// read; the store then stays on the native back end.
class ESettingsError : public std::runtime_error {
public:
  explicit ESettingsError(const QString& Message)
      : std::runtime_error(Message.toStdString()), FMessage(Message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

class TOrvOtionsRW {
public:
  // Starts on the native back end; nothing is opened until first used.
  TOrvOtionsRW();
  // Writes the ini file (portable edition) and releases both back ends.
  ~TOrvOtionsRW();
  TOrvOtionsRW(const TOrvOtionsRW&) = delete;
  TOrvOtionsRW& operator=(const TOrvOtionsRW&) = delete;

  bool UseRegistry() const { return FUseRegistry; }
  // False: loads the ini file into memory (an absent file gives an empty
  // store); throws ESettingsError when it exists but cannot be read. True:
  // writes the ini file back (a failure goes to the ini error handler) and
  // returns to the native store. Setting the present value does nothing.
  void SetUseRegistry(bool Value);

  // The ini file of the portable edition; GetIniFileName() unless set (tests).
  // Takes effect at the next switch to the ini file.
  QString IniFileName() const;
  void SetIniFileName(const QString& FileName);

  bool ReadBool(const QString& Key, const QString& ValueName, bool DefValue);
  int ReadInteger(const QString& Key, const QString& ValueName, int DefValue);
  double ReadDouble(const QString& Key, const QString& ValueName, double DefValue);
  // Native store: the stored text, also when it is empty. Ini file: DefValue
  // when the value is missing or empty.
  QString ReadString(const QString& Key, const QString& ValueName, const QString& DefValue);
  // Native store: false and AStrings untouched when the value is missing;
  // else AStrings is replaced by the stored lines and the result is true.
  // Ini file: AStrings is replaced by the stored lines (emptied when the value
  // is missing); always true.
  bool ReadMultiString(const QString& Key, const QString& ValueName, QStringList& AStrings);

  // True when the value was set (ini file: in memory, always true; native
  // store: false when it cannot be written).
  bool WriteBool(const QString& Key, const QString& ValueName, bool AValue);
  bool WriteInteger(const QString& Key, const QString& ValueName, int AValue);
  bool WriteDouble(const QString& Key, const QString& ValueName, double AValue);
  bool WriteString(const QString& Key, const QString& ValueName, const QString& AValue);
  bool WriteMultiString(const QString& Key, const QString& ValueName, const QStringList& AStrings);

  bool ValueExists(const QString& Key, const QString& ValueName);
  // Native store: removes the section with all its sub-sections; false when
  // it does not exist or cannot be removed. Ini file: erases the section;
  // always true.
  bool DeleteKey(const QString& Key);

  // Writes the ini file now when it holds changes (ini mode only); false with
  // the reason when it cannot be written, and the old file stays as it was.
  bool UpdateIniFile(QString* Error = nullptr);
  // Writes what is pending (ini file, native store) and releases both back
  // ends; the store is then on the native back end again.
  void Close();

  // The reason the native store's file could not be read when it was
  // opened (its name included), once per opening; empty when it was read or
  // absent. The values that could not be read then read as their defaults.
  QString TakeReadProblem();

  // Receives the message when the ini file cannot be written at a switch back
  // or at the end (the settings of that run are then lost). The application
  // installs one that shows it; by default it goes to the warning log.
  static void SetIniWriteErrorHandler(std::function<void(const QString& Message)> Handler);

private:
  QSettings& Registry();
  bool RegistryWritable();
  bool NativeWrite(const QString& Key, const QString& ValueName, const QVariant& Value);
  void FlushIni();
  // The native store's file and folder are the user's alone: the file may hold
  // enciphered secrets. Made so before the first write creates them.
  void PrepareNativeFile();

  std::unique_ptr<QSettings> FRegistry;
  std::optional<bool> FRegistryWritable;
  bool FNativeFilePrepared = false;
  QString FReadProblem;
  bool FReadProblemTaken = false;
  bool FUseRegistry = true;
  std::unique_ptr<TOrvMemIniFile> FIniFile;
  QString FIniFileName;
};

// The one settings store of the program. Released when the application object
// goes away (or at the end of the process).
extern TOrvOtionsRW ProgramSettings;

// Parsing of stored numbers, shared by both back ends: decimal, or hexadecimal
// after "0x", "0X" or "$", surrounding blanks allowed.
bool ParseSettingInteger(const QString& Text, int& Value);
// The same grammar without a sign, for the full range of 32 bits unsigned.
bool ParseSettingUnsigned(const QString& Text, quint32& Value);
// Doubles are written with "." and read with "." or ",", so that a file moves
// between machines and locales.
bool ParseSettingDouble(const QString& Text, double& Value);
QString SettingDoubleToText(double Value);
