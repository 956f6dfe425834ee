#include "core/settings/settings_store.h"

#include "core/util/file_utils.h"
#include "core/settings/ini_file.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void(const QString&)>& IniWriteErrorHandler()
{
  static std::function<void(const QString&)> handler;
  return handler;
}

QString TrimLow(const QString& S)
{
  qsizetype b = 0, e = S.size();
  while (b < e && S[b].unicode() <= u' ')
    ++b;
  while (e > b && S[e - 1].unicode() <= u' ')
    --e;
  return S.mid(b, e - b);
}

// ---- native store: addressing without regard to case -------------------

// A section path as groups: "RenameActions\0001" is RenameActions/0001.
QStringList SectionParts(const QString& Key)
{
  QStringList parts;
  for (const QString& p : Key.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts))
    parts.append(p);
  return parts;
}

QString JoinKey(const QString& Group, const QString& Name) { return Group.isEmpty() ? Name : Group + u'/' + Name; }

// The stored spelling of a child group or value of Group that equals Name
// without regard to case; a null string when there is none.
QString ChildMatch(QSettings& S, const QString& Group, const QString& Name, bool Groups)
{
  if (!Group.isEmpty())
    S.beginGroup(Group);
  const QStringList children = Groups ? S.childGroups() : S.childKeys();
  if (!Group.isEmpty())
    S.endGroup();
  if (children.contains(Name))
    return Name;
  for (const QString& c : children)
    if (c.compare(Name, Qt::CaseInsensitive) == 0)
      return c;
  return QString();
}

// Group receives the stored spelling of as much of the section path as
// exists, the rest as given; true when the whole section exists.
bool ResolveGroup(QSettings& S, const QString& Key, QString& Group)
{
  Group.clear();
  bool exists = true;
  for (const QString& part : SectionParts(Key)) {
    QString actual = part;
    if (exists) {
      const QString match = ChildMatch(S, Group, part, true);
      if (match.isNull())
        exists = false;
      else
        actual = match;
    }
    Group = JoinKey(Group, actual);
  }
  return exists;
}

std::optional<QString> ResolveValue(QSettings& S, const QString& Key, const QString& ValueName)
{
  const QString direct = JoinKey(SectionParts(Key).join(u'/'), ValueName);
  if (S.contains(direct))
    return direct;
  QString group;
  if (!ResolveGroup(S, Key, group))
    return std::nullopt;
  const QString name = ChildMatch(S, group, ValueName, false);
  if (name.isNull())
    return std::nullopt;
  return JoinKey(group, name);
}

QString WriteAddress(QSettings& S, const QString& Key, const QString& ValueName)
{
  if (auto existing = ResolveValue(S, Key, ValueName))
    return *existing;
  QString group;
  ResolveGroup(S, Key, group);
  return JoinKey(group, ValueName);
}

// What a stored value is, the same way before and after the file is read
// again: QSettings keeps no types in its file, and a list of one item reads
// back as plain text and an empty list as no value.
struct TStored {
  bool IsList = false;
  QString Text;
  QStringList Lines;
};

TStored Classify(const QVariant& V)
{
  TStored r;
  if (!V.isValid()) {
    r.IsList = true;
    return r;
  }
  if (V.metaType().id() == QMetaType::QStringList || V.metaType().id() == QMetaType::QVariantList) {
    const QStringList l = V.toStringList();
    if (l.size() == 1) {
      r.Text = l.front();
      return r;
    }
    r.IsList = true;
    r.Lines = l;
    return r;
  }
  r.Text = V.toString();
  return r;
}

QStringList LinesFromStored(const TStored& S)
{
  QStringList lines = S.IsList ? S.Lines : QStringList{S.Text};
  const QString marker = QString::fromUtf16(EmptySubstringMarker);
  for (QString& l : lines)
    if (l == marker)
      l.clear();
  return lines;
}

} // namespace

// ---- number texts ----------------------------------------------------------

namespace {

// The magnitude of a stored number, its sign taken off: decimal digits, or
// hexadecimal ones after "$", "0x" or "0X"; nullopt for anything else and
// past 32 bits.
std::optional<quint32> SettingMagnitude(QStringView T, bool& Hex)
{
  qsizetype p = 0;
  Hex = false;
  if (p < T.size() && T[p] == u'$') {
    Hex = true;
    ++p;
  } else if (p + 1 < T.size() && T[p] == u'0' && (T[p + 1] == u'x' || T[p + 1] == u'X')) {
    Hex = true;
    p += 2;
  }
  if (p >= T.size())
    return std::nullopt;
  quint64 n = 0;
  for (; p < T.size(); ++p) {
    const char16_t c = T[p].unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (Hex && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (Hex && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return std::nullopt;
    n = n * (Hex ? 16 : 10) + quint64(digit);
    if (n > 0xFFFFFFFFull)
      return std::nullopt;
  }
  return quint32(n);
}

} // namespace

bool ParseSettingInteger(const QString& Text, int& Value)
{
  const QString t = TrimLow(Text);
  qsizetype p = 0;
  bool negative = false;
  if (p < t.size() && (t[p] == u'-' || t[p] == u'+'))
    negative = t[p++] == u'-';
  bool hex = false;
  const std::optional<quint32> n = SettingMagnitude(QStringView(t).mid(p), hex);
  if (!n)
    return false;
  qint64 v;
  if (hex) {
    // Eight hexadecimal digits are the 32 bits of the number.
    v = qint32(*n);
  } else {
    v = qint64(*n);
  }
  if (negative)
    v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  Value = int(v);
  return true;
}

bool ParseSettingUnsigned(const QString& Text, quint32& Value)
{
  bool hex = false;
  const std::optional<quint32> n = SettingMagnitude(TrimLow(Text), hex);
  if (!n)
    return false;
  Value = *n;
  return true;
}

bool ParseSettingDouble(const QString& Text, double& Value)
{
  QString t = TrimLow(Text);
  if (t.isEmpty())
    return false;
  if (t.contains(u',') && !t.contains(u'.'))
    t.replace(u',', u'.');
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = c.toDouble(t, &ok);
  if (!ok)
    return false;
  Value = v;
  return true;
}

QString SettingDoubleToText(double Value) { return QString::number(Value, 'g', QLocale::FloatingPointShortest); }

// ---- the store ---------------------------------------------------------------

TOrvOtionsRW::TOrvOtionsRW() = default;

TOrvOtionsRW::~TOrvOtionsRW() { Close(); }

QSettings& TOrvOtionsRW::Registry()
{
  if (!FRegistry) {
    FRegistry = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QString::fromLatin1(SettingsOrganization),
                                            QString::fromLatin1(SettingsApplication));
    // Only the user's own settings, as the registry's current-user branch.
    FRegistry->setFallbacksEnabled(false);
    FNativeFilePrepared = false;
    const QString file = FRegistry->fileName();
    if (FRegistry->status() != QSettings::NoError && !FReadProblemTaken && FReadProblem.isEmpty())
      FReadProblem = QCoreApplication::translate("Settings", "The settings file \"%1\" could not be read completely "
                                                             "(%2). Settings that could not be read have their "
                                                             "default values.")
                         .arg(file, FRegistry->status() == QSettings::AccessError
                                        ? QCoreApplication::translate("Settings", "access denied")
                                        : QCoreApplication::translate("Settings", "its content is damaged"));
    // A file left readable by others by an older version is closed now.
    const QByteArray native = QFile::encodeName(file);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0)
      ::chmod(native.constData(), st.st_mode & 0700);
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    if (::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0)
      ::chmod(folder.constData(), st.st_mode & 0700);
  }
  return *FRegistry;
}

QString TOrvOtionsRW::TakeReadProblem()
{
  if (FUseRegistry)
    Registry();
  FReadProblemTaken = true;
  return std::exchange(FReadProblem, QString());
}

void TOrvOtionsRW::PrepareNativeFile()
{
  if (FNativeFilePrepared)
    return;
  FNativeFilePrepared = true;
  const QString file = Registry().fileName();
  // Every folder that has to be made is the user's alone (the standard
  // configuration folder included, as the base-directory rules ask).
  const QString folder = QFileInfo(file).absolutePath();
  QStringList missing;
  for (QString f = folder; !f.isEmpty() && !QFileInfo::exists(f); f = QFileInfo(f).path()) {
    missing.prepend(f);
    if (f == QFileInfo(f).path())
      break;
  }
  for (const QString& f : missing)
    if (::mkdir(QFile::encodeName(f).constData(), 0700) != 0 && errno != EEXIST)
      return; // the write that follows fails and says so
  // An empty file of our mode: the store keeps the mode of the file it
  // replaces when it writes.
  const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0)
    ::close(fd);
}

QString TOrvOtionsRW::IniFileName() const { return FIniFileName.isEmpty() ? GetIniFileName() : FIniFileName; }

void TOrvOtionsRW::SetIniFileName(const QString& FileName) { FIniFileName = FileName; }

void TOrvOtionsRW::SetUseRegistry(bool Value)
{
  if (Value == FUseRegistry)
    return;
  if (!Value) {
    auto ini = std::make_unique<TOrvMemIniFile>(IniFileName());
    QString error;
    if (!ini->Load(&error))
      throw ESettingsError(error);
    FIniFile = std::move(ini);
    FUseRegistry = false;
    return;
  }
  FlushIni();
  FIniFile.reset();
  FUseRegistry = true;
}

bool TOrvOtionsRW::UpdateIniFile(QString* Error)
{
  if (!FIniFile || !FIniFile->Modified())
    return true;
  return FIniFile->Save(Error);
}

void TOrvOtionsRW::FlushIni()
{
  QString error;
  if (UpdateIniFile(&error))
    return;
  if (IniWriteErrorHandler())
    IniWriteErrorHandler()(error);
  else
    qWarning("%s", qUtf8Printable(error));
}

void TOrvOtionsRW::Close()
{
  if (FIniFile) {
    FlushIni();
    FIniFile.reset();
  }
  FUseRegistry = true;
  FRegistry.reset();  // writes pending native changes
  FRegistryWritable.reset();
  // The next opening reads the file afresh and may report it again.
  FReadProblem.clear();
  FReadProblemTaken = false;
}

void TOrvOtionsRW::SetIniWriteErrorHandler(std::function<void(const QString&)> Handler)
{
  IniWriteErrorHandler() = std::move(Handler);
}

bool TOrvOtionsRW::ReadBool(const QString& Key, const QString& ValueName, bool DefValue)
{
  if (!FUseRegistry) {
    const auto v = FIniFile->Value(Key, ValueName);
    int n;
    return v && ParseSettingInteger(*v, n) ? n != 0 : DefValue;
  }
  QSettings& s = Registry();
  const auto addr = ResolveValue(s, Key, ValueName);
  if (!addr)
    return DefValue;
  const TStored v = Classify(s.value(*addr));
  if (v.IsList)
    return DefValue;
  int n;
  if (ParseSettingInteger(v.Text, n))
    return n != 0;
  const QString t = TrimLow(v.Text);
  if (t.compare(u"true", Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(u"false", Qt::CaseInsensitive) == 0)
    return false;
  return DefValue;
}

int TOrvOtionsRW::ReadInteger(const QString& Key, const QString& ValueName, int DefValue)
{
  std::optional<QString> text;
  if (!FUseRegistry) {
    text = FIniFile->Value(Key, ValueName);
  } else {
    QSettings& s = Registry();
    if (const auto addr = ResolveValue(s, Key, ValueName)) {
      const TStored v = Classify(s.value(*addr));
      if (!v.IsList)
        text = v.Text;
    }
  }
  int n;
  return text && ParseSettingInteger(*text, n) ? n : DefValue;
}

double TOrvOtionsRW::ReadDouble(const QString& Key, const QString& ValueName, double DefValue)
{
  std::optional<QString> text;
  if (!FUseRegistry) {
    text = FIniFile->Value(Key, ValueName);
  } else {
    QSettings& s = Registry();
    if (const auto addr = ResolveValue(s, Key, ValueName)) {
      const TStored v = Classify(s.value(*addr));
      if (!v.IsList)
        text = v.Text;
    }
  }
  double d;
  return text && ParseSettingDouble(*text, d) ? d : DefValue;
}

QString TOrvOtionsRW::ReadString(const QString& Key, const QString& ValueName, const QString& DefValue)
{
  if (!FUseRegistry) {
    const auto v = FIniFile->Value(Key, ValueName);
    return v && !v->isEmpty() ? *v : DefValue;
  }
  QSettings& s = Registry();
  const auto addr = ResolveValue(s, Key, ValueName);
  if (!addr)
    return DefValue;
  const TStored v = Classify(s.value(*addr));
  return v.IsList ? DefValue : v.Text;
}

bool TOrvOtionsRW::ReadMultiString(const QString& Key, const QString& ValueName, QStringList& AStrings)
{
  if (!FUseRegistry) {
    const auto v = FIniFile->Value(Key, ValueName);
    AStrings = v ? CommaTextToStrings(*v) : QStringList();
    return true;
  }
  QSettings& s = Registry();
  const auto addr = ResolveValue(s, Key, ValueName);
  if (!addr)
    return false;
  AStrings = LinesFromStored(Classify(s.value(*addr)));
  return true;
}

bool TOrvOtionsRW::NativeWrite(const QString& Key, const QString& ValueName, const QVariant& Value)
{
  PrepareNativeFile();
  QSettings& s = Registry();
  s.setValue(WriteAddress(s, Key, ValueName), Value);
  return s.status() == QSettings::NoError && RegistryWritable();
}

bool TOrvOtionsRW::RegistryWritable()
{
  // Asked once per opening: the question makes the folder and a trial file.
  if (!FRegistryWritable)
    FRegistryWritable = Registry().isWritable();
  return *FRegistryWritable;
}

bool TOrvOtionsRW::WriteBool(const QString& Key, const QString& ValueName, bool AValue)
{
  const QString text = AValue ? QStringLiteral("1") : QStringLiteral("0");
  if (!FUseRegistry) {
    FIniFile->SetValue(Key, ValueName, text);
    return true;
  }
  return NativeWrite(Key, ValueName, text);
}

bool TOrvOtionsRW::WriteInteger(const QString& Key, const QString& ValueName, int AValue)
{
  const QString text = QString::number(AValue);
  if (!FUseRegistry) {
    FIniFile->SetValue(Key, ValueName, text);
    return true;
  }
  return NativeWrite(Key, ValueName, text);
}

bool TOrvOtionsRW::WriteDouble(const QString& Key, const QString& ValueName, double AValue)
{
  const QString text = SettingDoubleToText(AValue);
  if (!FUseRegistry) {
    FIniFile->SetValue(Key, ValueName, text);
    return true;
  }
  return NativeWrite(Key, ValueName, text);
}

bool TOrvOtionsRW::WriteString(const QString& Key, const QString& ValueName, const QString& AValue)
{
  if (!FUseRegistry) {
    FIniFile->SetValue(Key, ValueName, AValue);
    return true;
  }
  return NativeWrite(Key, ValueName, AValue);
}

bool TOrvOtionsRW::WriteMultiString(const QString& Key, const QString& ValueName, const QStringList& AStrings)
{
  if (!FUseRegistry) {
    FIniFile->SetValue(Key, ValueName, StringsToCommaText(AStrings));
    return true;
  }
  return NativeWrite(Key, ValueName, QVariant(AStrings));
}

bool TOrvOtionsRW::ValueExists(const QString& Key, const QString& ValueName)
{
  if (!FUseRegistry)
    return FIniFile->ValueExists(Key, ValueName);
  return ResolveValue(Registry(), Key, ValueName).has_value();
}

bool TOrvOtionsRW::DeleteKey(const QString& Key)
{
  if (!FUseRegistry) {
    FIniFile->EraseSection(Key);
    return true;
  }
  // Never the whole store: a section name is required.
  if (SectionParts(Key).isEmpty())
    return false;
  QSettings& s = Registry();
  QString group;
  if (!ResolveGroup(s, Key, group))
    return false;
  PrepareNativeFile();
  s.remove(group);
  return s.status() == QSettings::NoError && RegistryWritable();
}

// ---- the program's one store ---------------------------------------------------

TOrvOtionsRW ProgramSettings;

namespace {

// The settings unit's finalisation: runs when the application object goes
// away, while Qt is still whole, so the ini file and the native store are
// written at a well-defined point of the shutdown.
void FinalizeProgramSettings() { ProgramSettings.Close(); }

[[maybe_unused]] const bool gFinalizerRegistered = (qAddPostRoutine(FinalizeProgramSettings), true);

} // namespace
