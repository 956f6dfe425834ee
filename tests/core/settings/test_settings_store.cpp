// The settings store on both back ends, the ini file and its comma text.

#include "core/settings/ini_file.h"
#include "core/settings/settings_store.h"
#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace lytest;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// ---- comma text ---------------------------------------------------------------

TEST(CommaText, ListsRoundTripThroughTheirText)
{
  const struct {
    QStringList list;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"a,b"}, "\"a,b\""},
      {{" x"}, "\" x\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"q\"q"}, "\"q\"\"q\""},
      {{"a", ""}, "a,"},
      {{"", ""}, ","},
      {{"", "a"}, ",a"},
      {{"x ", "tab\tin"}, "\"x \",\"tab\tin\""},
      {{"C:\\Music\\Rock", "Zo\xC3\xAB"}, "C:\\Music\\Rock,Zo\xC3\xAB"},
      {{"two\r\nlines"}, "\"two\r\nlines\""},
  };
  for (const auto& c : cases) {
    const QString text = U(c.text);
    EXPECT_EQ(StringsToCommaText(c.list), text) << c.text;
    EXPECT_EQ(CommaTextToStrings(text), c.list) << c.text;
  }
}

TEST(CommaText, ParsingSplitsAtUnquotedBlanksAndIgnoresOuterBlanks)
{
  const struct {
    const char* text;
    QStringList list;
  } cases[] = {
      {"a b", {"a", "b"}},
      {"  a , b  ", {"a", "b"}},
      {"\"a\"b", {"a", "b"}},
      {"\"unclosed", {"unclosed"}},
      {"a\"b", {"a\"b"}},
      {"   ", {}},
      {"a,  ,b", {"a", "", "b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommaTextToStrings(U(c.text)), c.list) << c.text;
}

// ---- number texts ---------------------------------------------------------------

TEST(SettingNumbers, IntegersAreDecimalOrHexadecimal)
{
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"42", true, 42},          {"-7", true, -7},          {" 12 ", true, 12},
               {"0x1F", true, 31},        {"0XfF", true, 255},       {"$10", true, 16},
               {"0xFFFFFFFF", true, -1},  {"2147483647", true, 2147483647},
               {"2147483648", false, 0},  {"-2147483648", true, int(-2147483648LL)},
               {"", false, 0},            {"12a", false, 0},         {"0x", false, 0},
               {"1.5", false, 0},         {"0x100000000", false, 0}, {"true", false, 0}};
  for (const auto& c : cases) {
    int v = 12345;
    EXPECT_EQ(ParseSettingInteger(U(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// The machine numbers of the cipher are stored so: no sign, the full 32 bits.
TEST(SettingNumbers, UnsignedNumbersTakeAll32BitsAndNoSign)
{
  const struct {
    const char* text;
    bool ok;
    quint32 value;
  } cases[] = {{"4294967295", true, 0xFFFFFFFFu}, {" $ffffffff ", true, 0xFFFFFFFFu}, {"0X1f", true, 31u},
               {"0", true, 0u},                   {"4294967296", false, 0u},          {"-5", false, 0u},
               {"+5", false, 0u},                 {"0x", false, 0u},                  {"12 34", false, 0u},
               {"", false, 0u}};
  for (const auto& c : cases) {
    quint32 v = 12345;
    EXPECT_EQ(ParseSettingUnsigned(U(c.text), v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 12345u) << c.text;
  }
}

TEST(SettingNumbers, DoublesReadWithPointOrComma)
{
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1.5", true, 1.5},   {"1,5", true, 1.5},        {"-0,25", true, -0.25},
               {"2", true, 2.0},     {"1E3", true, 1000.0},     {"1,5E-2", true, 0.015},
               {"", false, 0},       {"abc", false, 0},         {"1,234.5", false, 0},
               {"1.2.3", false, 0},  {" 3.25 ", true, 3.25}};
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(ParseSettingDouble(U(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  for (double d : {0.1, 1.0 / 3.0, -1e-300, 123456789.125, 0.0}) {
    double back = 1;
    ASSERT_TRUE(ParseSettingDouble(SettingDoubleToText(d), back));
    EXPECT_EQ(back, d);
    EXPECT_FALSE(SettingDoubleToText(d).contains(u','));
  }
}

// ---- both back ends ---------------------------------------------------------------

enum class TBackEnd { Native, Ini };

// A private native store and a private ini file for each test: the user's own
// settings are never touched.
class SettingsStore : public ::testing::TestWithParam<TBackEnd> {
protected:
  void SetUp() override
  {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("native"));
    FIni = FDir.File("Lyrano.ini");
  }
  void TearDown() override { TOrvOtionsRW::SetIniWriteErrorHandler({}); }

  std::unique_ptr<TOrvOtionsRW> Open()
  {
    auto s = std::make_unique<TOrvOtionsRW>();
    s->SetIniFileName(FIni);
    if (GetParam() == TBackEnd::Ini)
      s->SetUseRegistry(false);
    return s;
  }
  QString NativeFile() const { return FDir.File("native/Orvalin/Lyrano3.7.conf"); }

  // Moves the written native file to a fresh location so that the next store
  // reads it from disk instead of from the settings cache of this process.
  void ReloadNativeFromDisk()
  {
    const QString fresh = FDir.File(QStringLiteral("native%1").arg(++FGeneration));
    ASSERT_TRUE(QDir().mkpath(fresh + "/Orvalin"));
    ASSERT_TRUE(QFile::copy(NativeFile(), fresh + "/Orvalin/Lyrano3.7.conf"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fresh);
  }
  void Reopen()
  {
    if (GetParam() == TBackEnd::Native)
      ReloadNativeFromDisk();
  }

  TTempDir FDir;
  QString FIni;
  int FGeneration = 0;
};

const QStringList kLists[] = {{},
                              {""},
                              {"a", "", "b"},
                              {"a,b"},
                              {" x"},
                              {"say \"hi\""},
                              {"", ""},
                              {"one"},
                              {"/music/Rock", "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC", "a, b", "@x"}};

TEST_P(SettingsStore, EveryValueTypeRoundTrips)
{
  {
    auto s = Open();
    EXPECT_TRUE(s->WriteBool("Config", "FlagOn", true));
    EXPECT_TRUE(s->WriteBool("Config", "FlagOff", false));
    EXPECT_TRUE(s->WriteInteger("Config", "Int", -123456));
    EXPECT_TRUE(s->WriteInteger("Config", "IntMax", 2147483647));
    EXPECT_TRUE(s->WriteDouble("Config", "Double", 0.1));
    EXPECT_TRUE(s->WriteDouble("Config", "DoubleBig", -1.5e300));
    EXPECT_TRUE(s->WriteString("Config", "Text", U("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC, \"quoted\" @x")));
    EXPECT_TRUE(s->WriteString("Config", "Spaces", U("  padded  ")));
    EXPECT_TRUE(s->WriteString("Config", "Lines", U("first\r\nsecond\nthird\x01")));
    EXPECT_TRUE(s->WriteString("RenameActions\\0001", "Mask", U("%artist% - %title%")));
    for (size_t i = 0; i < std::size(kLists); ++i)
      EXPECT_TRUE(s->WriteMultiString("Lists", QStringLiteral("L%1").arg(i), kLists[i]));
  }
  Reopen();
  auto s = Open();
  EXPECT_TRUE(s->ReadBool("Config", "FlagOn", false));
  EXPECT_FALSE(s->ReadBool("Config", "FlagOff", true));
  EXPECT_EQ(s->ReadInteger("Config", "Int", 0), -123456);
  EXPECT_EQ(s->ReadInteger("Config", "IntMax", 0), 2147483647);
  EXPECT_EQ(s->ReadDouble("Config", "Double", 0), 0.1);
  EXPECT_EQ(s->ReadDouble("Config", "DoubleBig", 0), -1.5e300);
  EXPECT_EQ(s->ReadString("Config", "Text", "def"), U("Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC, \"quoted\" @x"));
  EXPECT_EQ(s->ReadString("Config", "Spaces", "def"), U("  padded  "));
  EXPECT_EQ(s->ReadString("Config", "Lines", "def"), U("first\r\nsecond\nthird\x01"));
  EXPECT_EQ(s->ReadString("RenameActions\\0001", "Mask", "def"), U("%artist% - %title%"));
  for (size_t i = 0; i < std::size(kLists); ++i) {
    QStringList got{"untouched"};
    EXPECT_TRUE(s->ReadMultiString("Lists", QStringLiteral("L%1").arg(i), got));
    EXPECT_EQ(got, kLists[i]) << i;
  }
}

TEST_P(SettingsStore, MissingValuesAndSectionsGiveTheDefault)
{
  auto s = Open();
  ASSERT_TRUE(s->WriteString("Config", "Present", "x"));
  for (const char* section : {"Config", "NoSuchSection"}) {
    EXPECT_TRUE(s->ReadBool(section, "Missing", true));
    EXPECT_EQ(s->ReadInteger(section, "Missing", 77), 77);
    EXPECT_EQ(s->ReadDouble(section, "Missing", 2.5), 2.5);
    EXPECT_EQ(s->ReadString(section, "Missing", "def"), "def");
    EXPECT_FALSE(s->ValueExists(section, "Missing"));
    QStringList list{"kept"};
    const bool found = s->ReadMultiString(section, "Missing", list);
    if (GetParam() == TBackEnd::Native) {
      EXPECT_FALSE(found);
      EXPECT_EQ(list, QStringList{"kept"});
    } else {
      EXPECT_TRUE(found);
      EXPECT_TRUE(list.isEmpty());
    }
  }
}

TEST_P(SettingsStore, ValuesThatAreNoNumbersGiveTheDefault)
{
  auto s = Open();
  s->WriteString("Config", "Word", "seven");
  s->WriteString("Config", "Empty", "");
  s->WriteString("Config", "Comma", "2,5");
  EXPECT_EQ(s->ReadInteger("Config", "Word", 9), 9);
  EXPECT_TRUE(s->ReadBool("Config", "Word", true));
  EXPECT_FALSE(s->ReadBool("Config", "Word", false));
  EXPECT_EQ(s->ReadDouble("Config", "Word", 1.25), 1.25);
  EXPECT_EQ(s->ReadDouble("Config", "Empty", 1.25), 1.25);
  EXPECT_EQ(s->ReadInteger("Config", "Empty", 4), 4);
  EXPECT_EQ(s->ReadDouble("Config", "Comma", 0), 2.5);
  s->WriteInteger("Config", "Five", 5);
  EXPECT_TRUE(s->ReadBool("Config", "Five", false));
  EXPECT_EQ(s->ReadDouble("Config", "Five", 0), 5.0);
}

TEST_P(SettingsStore, EmptyStringReadsAsDefaultOnlyFromTheIniFile)
{
  auto s = Open();
  ASSERT_TRUE(s->WriteString("Config", "Blank", ""));
  EXPECT_TRUE(s->ValueExists("Config", "Blank"));
  EXPECT_EQ(s->ReadString("Config", "Blank", "def"), GetParam() == TBackEnd::Ini ? "def" : "");
}

TEST_P(SettingsStore, NamesAreFoundWithoutRegardToCase)
{
  {
    auto s = Open();
    s->WriteInteger("RenameActions\\000A", "Width", 640);
    s->WriteInteger("config", "heigth", 480);
    // Writing under another spelling replaces the value, it adds none.
    s->WriteInteger("CONFIG", "Heigth", 500);
  }
  Reopen();
  auto s = Open();
  EXPECT_EQ(s->ReadInteger("renameactions\\000a", "WIDTH", 0), 640);
  EXPECT_EQ(s->ReadInteger("Config", "HEIGTH", 0), 500);
  EXPECT_TRUE(s->ValueExists("CoNfIg", "hEiGtH"));
}

TEST_P(SettingsStore, DeleteKeyRemovesTheSection)
{
  auto s = Open();
  s->WriteString("RenameActions\\0001", "Name", "one");
  s->WriteString("RenameActions\\0002", "Name", "two");
  s->WriteString("Config", "Keep", "yes");
  EXPECT_TRUE(s->DeleteKey("renameactions\\0001"));
  EXPECT_FALSE(s->ValueExists("RenameActions\\0001", "Name"));
  EXPECT_EQ(s->ReadString("RenameActions\\0002", "Name", ""), "two");
  EXPECT_EQ(s->ReadString("Config", "Keep", ""), "yes");
  // A section that is not there: the registry form says so, the ini form
  // does not care.
  EXPECT_EQ(s->DeleteKey("NoSuchSection"), GetParam() == TBackEnd::Ini);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, SettingsStore, ::testing::Values(TBackEnd::Native, TBackEnd::Ini),
                         [](const auto& info) {
                           return std::string(info.param == TBackEnd::Native ? "Native" : "Ini");
                         });

// ---- the native store ----------------------------------------------------------------

TEST_P(SettingsStore, TheFileAndTheFoldersMadeForItAreTheUsersAlone)
{
  // The store may hold enciphered secrets whose key anyone on the machine can
  // find, so nobody else may read it.
  auto s = Open();
  ASSERT_TRUE(s->WriteString("Config", "Name", "value"));
  s.reset();
  const QString file = GetParam() == TBackEnd::Native ? NativeFile() : FIni;
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (GetParam() == TBackEnd::Native) {
    for (const char* folder : {"native", "native/Orvalin"}) {
      ASSERT_EQ(::stat(QFile::encodeName(FDir.File(folder)).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
  }
  // Written again, it keeps its mode.
  s = Open();
  ASSERT_TRUE(s->WriteString("Config", "Name", "other"));
  s.reset();
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

using NativeStore = SettingsStore;

TEST_F(NativeStore, AFileLeftOpenToOthersIsClosedWhenTheStoreOpens)
{
  QDir().mkpath(FDir.File("native/Orvalin"));
  WriteFileBytes(NativeFile(), "[Config]\nName=kept\n");
  ASSERT_EQ(::chmod(QFile::encodeName(NativeFile()).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(FDir.File("native/Orvalin")).constData(), 0755), 0);
  TOrvOtionsRW s;
  EXPECT_EQ(s.ReadString("Config", "Name", QString()), "kept");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(NativeFile()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(FDir.File("native/Orvalin")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(NativeStore, AFileThatCannotBeReadIsReportedOnceWithItsName)
{
  // A fresh place: the store's cache of this process has not seen it.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("damaged"));
  const QString file = FDir.File("damaged/Orvalin/Lyrano3.7.conf");
  QDir().mkpath(FDir.File("damaged/Orvalin"));
  WriteFileBytes(file, "[Config\nMaxPaddingSize=5\n");
  TOrvOtionsRW s;
  s.ReadInteger("Config", "MaxPaddingSize", 300); // what could be read is used
  const QString problem = s.TakeReadProblem();
  EXPECT_TRUE(problem.contains(file)) << problem.toStdString();
  EXPECT_TRUE(s.TakeReadProblem().isEmpty()); // once

  // A file that reads well has nothing to report.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("fine"));
  TOrvOtionsRW good;
  good.WriteInteger("Config", "X", 1);
  EXPECT_TRUE(good.TakeReadProblem().isEmpty());
}

TEST_F(NativeStore, SectionsWithBackslashesAreNestedGroupsAndDeletedWhole)
{
  auto s = std::make_unique<TOrvOtionsRW>();
  s->WriteString("RenameActions\\0001", "Mask", "m1");
  s->WriteString("RenameActions\\0002", "Mask", "m2");
  s->Close();
  {
    QSettings raw(NativeFile(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("RenameActions/0001/Mask").toString(), "m1");
    raw.beginGroup("RenameActions");
    EXPECT_EQ(raw.childGroups(), (QStringList{"0001", "0002"}));
  }
  EXPECT_TRUE(s->DeleteKey("RenameActions"));
  EXPECT_FALSE(s->ValueExists("RenameActions\\0002", "Mask"));
  EXPECT_FALSE(s->DeleteKey("RenameActions"));
  EXPECT_FALSE(s->DeleteKey(""));
}

TEST_F(NativeStore, ListsAndTextsKeepTheirKind)
{
  auto s = std::make_unique<TOrvOtionsRW>();
  s->WriteMultiString("Lists", "Two", {"a", "b"});
  s->WriteMultiString("Lists", "Empty", {});
  s->Close();
  ReloadNativeFromDisk();
  // A list read as text gives the default.
  EXPECT_EQ(s->ReadString("Lists", "Two", "def"), "def");
  EXPECT_EQ(s->ReadInteger("Lists", "Two", 3), 3);
  QStringList l{"x"};
  EXPECT_TRUE(s->ReadMultiString("Lists", "Empty", l));
  EXPECT_TRUE(l.isEmpty());
  EXPECT_TRUE(s->ValueExists("Lists", "Empty"));
}

TEST_F(NativeStore, EmptyLineMarkersOfTheRegistryFormReadAsEmptyLines)
{
  {
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, SettingsOrganization, SettingsApplication);
    raw.setValue("Lists/Marked", QStringList{"a", QString::fromUtf16(EmptySubstringMarker), "b"});
  }
  EXPECT_EQ(QString::fromUtf16(EmptySubstringMarker).size(), 17);
  TOrvOtionsRW s;
  QStringList l;
  EXPECT_TRUE(s.ReadMultiString("Lists", "Marked", l));
  EXPECT_EQ(l, (QStringList{"a", "", "b"}));
}

TEST_F(NativeStore, WritesFailWhenTheStoreCannotBeWritten)
{
  // The store's folder is a file: nothing can be made there.
  WriteFileBytes(FDir.File("blocked"), "x");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("blocked"));
  TOrvOtionsRW s;
  EXPECT_FALSE(s.WriteInteger("Config", "X", 1));
  EXPECT_EQ(s.ReadInteger("Config", "Missing", 5), 5);
}

// ---- the ini file ----------------------------------------------------------------------

using IniStore = SettingsStore;

TEST_F(IniStore, FileIsWrittenOnlyAtTheSwitchBackAndKeepsItsBytes)
{
  const QByteArray fixture = "; kept comment\r\n"
                             "[Config]\r\n"
                             "Ratio=1,5\r\n"
                             "Ratio2=2.25\r\n"
                             "Name=Zo\xC3\xAB\r\n"
                             "\r\n"
                             "[RenameActions\\0001]\r\n"
                             "Mask=%artist%\r\n";
  WriteFileBytes(FIni, fixture);
  TOrvOtionsRW s;
  s.SetIniFileName(FIni);
  s.SetUseRegistry(false);
  s.SetUseRegistry(false);  // the second switch changes nothing
  EXPECT_EQ(s.ReadDouble("Config", "Ratio", 0), 1.5);
  EXPECT_EQ(s.ReadDouble("Config", "Ratio2", 0), 2.25);
  EXPECT_EQ(s.ReadString("Config", "Name", ""), U("Zo\xC3\xAB"));
  EXPECT_EQ(s.ReadString("renameactions\\0001", "mask", ""), "%artist%");

  s.WriteDouble("Config", "Ratio", 0.75);
  s.WriteString("Config", "Title", U("\xE6\x97\xA5\xE6\x9C\xAC"));
  s.WriteBool("Config", "Flag", true);
  s.WriteInteger("CDDB", "Port", 8880);
  s.WriteMultiString("CDDB", "Servers", {"a b", "", "c"});
  s.WriteString("RenameActions\\0002", "Mask", "x");
  EXPECT_EQ(ReadFileBytes(FIni), fixture);  // nothing reached the disk yet

  s.SetUseRegistry(true);
  EXPECT_EQ(ReadFileBytes(FIni), QByteArray("; kept comment\n"
                                            "[Config]\n"
                                            "Ratio=0.75\n"
                                            "Ratio2=2.25\n"
                                            "Name=Zo\xC3\xAB\n"
                                            "Title=\xE6\x97\xA5\xE6\x9C\xAC\n"
                                            "Flag=1\n"
                                            "\n"
                                            "[RenameActions\\0001]\n"
                                            "Mask=%artist%\n"
                                            "\n"
                                            "[CDDB]\n"
                                            "Port=8880\n"
                                            "Servers=\"a b\",,c\n"
                                            "\n"
                                            "[RenameActions\\0002]\n"
                                            "Mask=x\n"));
}

TEST_F(IniStore, PythonConfigParserReadsWhatWeWrite)
{
  {
    TOrvOtionsRW s;
    s.SetIniFileName(FIni);
    s.SetUseRegistry(false);
    s.WriteString("Config", "LastFolder", U("/music/Bj\xC3\xB6rk 100%"));
    s.WriteDouble("Config", "Zoom", 1.25);
    s.WriteBool("Config", "ShowShellExt", true);
    s.WriteMultiString("Config", "History", {"/a", "/b c"});
    s.WriteString("RenameActions\\0001", "Mask", "%track% - %title%");
    s.WriteString("FormFind", "Text", U("two\nlines"));
  }  // the store's end writes the file
  const TRunResult r = RunPython(QStringLiteral(R"PY(
import configparser, json, sys
p = configparser.RawConfigParser(strict=True, interpolation=None)
p.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    p.read_file(f)
print(json.dumps({s: dict(p.items(s)) for s in p.sections()}, ensure_ascii=True))
)PY"),
                                 {FIni});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.Out).object();
  EXPECT_EQ(o.keys(), (QStringList{"Config", "FormFind", "RenameActions\\0001"}));
  const QJsonObject config = o["Config"].toObject();
  EXPECT_EQ(config["LastFolder"].toString(), U("/music/Bj\xC3\xB6rk 100%"));
  EXPECT_EQ(config["Zoom"].toString(), "1.25");
  EXPECT_EQ(config["ShowShellExt"].toString(), "1");
  EXPECT_EQ(config["History"].toString(), "/a,\"/b c\"");
  EXPECT_EQ(o["RenameActions\\0001"].toObject()["Mask"].toString(), "%track% - %title%");
  // A line break stays inside its one line.
  EXPECT_EQ(o["FormFind"].toObject()["Text"].toString(), U("two\x01nlines"));
}

TEST_F(IniStore, NothingIsWrittenWithoutChanges)
{
  TOrvOtionsRW s;
  s.SetIniFileName(FIni);
  s.SetUseRegistry(false);
  EXPECT_EQ(s.ReadInteger("Config", "X", 3), 3);
  s.Close();
  EXPECT_FALSE(QFile::exists(FIni));  // an empty file would make the next start portable
}

TEST_F(IniStore, UnreadableFileFailsTheSwitch)
{
  ASSERT_TRUE(QDir().mkpath(FIni));  // a folder where the file should be
  TOrvOtionsRW s;
  s.SetIniFileName(FIni);
  EXPECT_THROW(s.SetUseRegistry(false), ESettingsError);
  EXPECT_TRUE(s.UseRegistry());
}

TEST_F(IniStore, FailedWriteKeepsTheOldFileAndIsReported)
{
  const QByteArray old = "[Config]\nA=1\n";
  WriteFileBytes(FIni, old);
  QStringList reported;
  TOrvOtionsRW::SetIniWriteErrorHandler([&](const QString& m) { reported.append(m); });
  TOrvOtionsRW s;
  s.SetIniFileName(FIni);
  s.SetUseRegistry(false);
  s.WriteString("Config", "Big", QString(4096, u'x'));

  // Files of this process may not grow past 64 bytes: the new file cannot be
  // written (also for root, whom folder permissions would not stop).
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  s.SetUseRegistry(true);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported.value(0).contains(FIni)) << reported.value(0).toStdString();
  EXPECT_EQ(ReadFileBytes(FIni), old);
  EXPECT_EQ(QDir(FDir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lyrano.ini"});
}

TEST_F(IniStore, WritingFollowsASymbolicLink)
{
  const QString real = FDir.File("real.ini");
  WriteFileBytes(real, "[Config]\nA=1\n");
  ASSERT_TRUE(QFile::link(real, FIni));
  TOrvOtionsRW s;
  s.SetIniFileName(FIni);
  s.SetUseRegistry(false);
  s.WriteInteger("Config", "A", 2);
  s.Close();
  EXPECT_TRUE(QFileInfo(FIni).isSymLink());
  EXPECT_EQ(ReadFileBytes(real), QByteArray("[Config]\nA=2\n"));
}

TEST(IniFile, LoadingFollowsWindowsRules)
{
  TOrvMemIniFile ini(QString{});
  ini.FromBytes("\xEF\xBB\xBF"
                "  [ Sec ]  \n"
                "  Name = value with blanks \r"
                "name=second of that name\r\n"
                "no equals sign\n"
                "; Comment=not a value\n"
                "[sec]\n"
                "Other=merged\n"
                "Latin=caf\xE9\n");
  EXPECT_EQ(ini.Sections(), QStringList{"Sec"});
  EXPECT_EQ(ini.Value("SEC", "name").value_or("-"), " value with blanks ");
  EXPECT_EQ(ini.Value("Sec", "Other").value_or("-"), "merged");
  // A line that is no UTF-8 is read in the legacy code page.
  EXPECT_EQ(ini.Value("Sec", "Latin").value_or("-"), U("caf\xC3\xA9"));
  EXPECT_FALSE(ini.ValueExists("Sec", "; Comment"));
  EXPECT_EQ(ini.Names("sec"), (QStringList{"Name", "name", "Other", "Latin"}));
}

} // namespace

namespace {

TEST(ProgramSettingsStore, TheOneStoreWritesItsIniFileWhenClosed)
{
  TTempDir dir;
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.File("native"));
  const QString ini = dir.File("Lyrano.ini");
  ProgramSettings.SetIniFileName(ini);
  ProgramSettings.SetUseRegistry(false);
  EXPECT_FALSE(ProgramSettings.UseRegistry());
  EXPECT_EQ(ProgramSettings.ReadInteger("Config", "InterfaceLanguage", -1), -1);
  ProgramSettings.WriteInteger("Config", "InterfaceLanguage", 3);
  EXPECT_FALSE(QFile::exists(ini));
  ProgramSettings.Close();  // what the end of the application does
  EXPECT_TRUE(ProgramSettings.UseRegistry());
  EXPECT_EQ(ReadFileBytes(ini), QByteArray("[Config]\nInterfaceLanguage=3\n"));
  ProgramSettings.SetIniFileName(QString());
}

} // namespace
