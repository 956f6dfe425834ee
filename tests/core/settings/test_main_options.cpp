// The main window's settings table: every value round-trips through both back
// ends, first-run defaults, clamping, fix-ups, and secrets never in the clear.

#include "tests/common/test_util.h"

#include "core/settings/main_options.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "core/settings/setting_cipher.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using namespace lytest;

namespace {

// Picks the back end for one parameterised run: Native keeps settings at the path QSettings'
// native format points to, and Ini turns the native store off through SetUseRegistry(false) so the
// ini file is used.
enum class TBackEnd { Native, Ini };

// A keyring in memory, or one that does not answer.
class TFakeKeyring : public TSecretKeyring {
public:
  // Answers is fixed for the object's whole life, and false models a keyring that refuses every
  // read and write.
  explicit TFakeKeyring(bool Answers) : FAnswers(Answers) {}
  bool Available() override { return FAnswers; }
  std::optional<QString> Read(const QString& Name) override
  {
    // A silent keyring reports no entry, even for a name it already holds, so the load has to fall
    // back to the store.
    if (!FAnswers || !Entries.contains(Name))
      return std::nullopt;
    return Entries.value(Name);
  }
  bool Write(const QString& Name, const QString& Value) override
  {
    if (!FAnswers)
      return false;
    Entries.insert(Name, Value);
    return true;
  }
  // Remove drops the entry whatever FAnswers is, but it reports success only when the keyring
  // answers.
  bool Remove(const QString& Name) override
  {
    Entries.remove(Name);
    return FAnswers;
  }
  // Public so tests can check by name, such as "Config/ProxySettings_ProxyPassword", which secrets
  // landed in the keyring.
  QMap<QString, QString> Entries;

private:
  bool FAnswers;
};

// Each test in this fixture runs twice, once per TBackEnd as set by the instantiation below, and
// each run starts with a store in a fresh temporary directory.
class MainFormSettings : public ::testing::TestWithParam<TBackEnd> {
protected:
  void SetUp() override
  {
    // Test mode keeps QStandardPaths away from the user's real locations, and setPath puts
    // native-format files inside the temporary directory, so neither back end touches real
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("native"));
    FIni = FDir.File("Lyrano.ini");
    // FIni must be set before Open, because Open passes it to the new store.
    FStore = Open();
  }
  // Every store gets the same ini name, and only the portable run turns the native back end off.
  std::unique_ptr<TOrvOtionsRW> Open()
  {
    auto s = std::make_unique<TOrvOtionsRW>();
    s->SetIniFileName(FIni);
    if (Portable())
      s->SetUseRegistry(false);
    return s;
  }
  bool Portable() const { return GetParam() == TBackEnd::Ini; }
  // Builds the environment that load and save read: edition, executable path, an optional keyring,
  // the genre names and a fixed today, so the date-based checks repeat exactly.
  TMainFormSettingsEnv Env(TSecretKeyring* Keyring = nullptr) const
  {
    TMainFormSettingsEnv e;
    e.Portable = Portable();
    e.ExeName = QStringLiteral("/opt/lyrano/lyrano");
    e.Keyring = Keyring;
    e.GenreNames = Id3v1GenreNames();
    e.Today = QDate(2026, 6, 15);
    return e;
  }
  // Writes everything out and opens the store again from disk.
  void Reopen()
  {
    // Close comes before reset so pending writes reach disk before the file is copied or opened
    // again.
    FStore->Close();
    FStore.reset();
    if (!Portable()) {
      // A fresh location, so the next store reads the file and not a cache.
      const QString fresh = FDir.File(QStringLiteral("native%1").arg(++FGeneration));
      QDir().mkpath(fresh + "/Orvalin");
      // The copy keeps the Orvalin/Lyrano3.7.conf layout under the new root, and FNativeFile
      // records the copy so NativeFile and StoredBytes follow it.
      QFile::copy(NativeFile(), fresh + "/Orvalin/Lyrano3.7.conf");
      FNativeFile = fresh + "/Orvalin/Lyrano3.7.conf";
      QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fresh);
    }
    FStore = Open();
  }
  // Before any reopen the native file sits at the path set in SetUp; after a reopen it is the
  // latest copy.
  QString NativeFile() const
  {
    return FNativeFile.isEmpty() ? FDir.File("native/Orvalin/Lyrano3.7.conf") : FNativeFile;
  }
  // Raw bytes of whichever file the current back end writes, so tests can search them for secrets.
  QByteArray StoredBytes() const { return ReadFileBytes(Portable() ? FIni : NativeFile()); }

  TTempDir FDir;
  QString FIni;
  QString FNativeFile;
  // Counts reopens so that each copy gets a new directory: native1, native2, and so on.
  int FGeneration = 0;
  std::unique_ptr<TOrvOtionsRW> FStore;
};

// A value for every field that differs from its default and survives the
// reading rules.
void SetDistinctValues(TMainFormOptions& O)
{
  // def is default-constructed and only supplies each field's default value for comparison.
  const TMainFormOptions def;
  int n = 0;
  // n counts descriptors from 1, so each unclamped integer gets its own value (the third gets
  // 1003), and two fields swapped on load show up as a mismatch.
  for (const TSettingDescriptor& d : MainFormSettingsTable()) {
    ++n;
    // Field takes a non-const reference, hence the cast; the fields of def are only read.
    TMainFormOptions& dd = const_cast<TMainFormOptions&>(def);
    const TSettingRef ref = d.Field(O);
    const TSettingRef dref = d.Field(dd);
    const QString tag = QString::fromLatin1(d.Name);
    if (auto* b = std::get_if<bool*>(&ref)) {
      // The update date is read only while the check is on.
      if (tag != QLatin1String("AutoCheckForUpdates"))
        **b = !*std::get<bool*>(dref);
    } else if (auto* i = std::get_if<int*>(&ref)) {
      // A clamped field takes a value just above Min so the reading rules keep it, stepping once
      // more when that equals the default: Min 0 with default 1 gives 2.
      if (d.Flags & sfClamp) {
        int v = d.Min + 1;
        if (v == *std::get<int*>(dref))
          v = d.Min + 2;
        **i = v;
      } else {
        **i = 1000 + n;
      }
    } else if (auto* r = std::get_if<double*>(&ref)) {
      **r = 45000.5;
    } else if (auto* s = std::get_if<QString*>(&ref)) {
      **s = QStringLiteral("value of %1 – ü").arg(tag);
    } else if (auto* l = std::get_if<QStringList*>(&ref)) {
      **l = QStringList{QStringLiteral("first %1").arg(tag), QStringLiteral("second %1").arg(tag)};
    }
  }
  // The standard genre list always ends up holding an empty entry.
  O.StdGenresList << QString();
}

// Saves distinct values, reopens from disk, loads, and compares each table field through the
// pointer type its variant holds.
TEST_P(MainFormSettings, EveryValueOfTheTableRoundTrips)
{
  TMainFormOptions saved;
  SetDistinctValues(saved);
  SaveMainFormOptions(*FStore, saved, Env());
  Reopen();
  TMainFormOptions loaded;
  LoadMainFormOptions(*FStore, loaded, Env());

  for (const TSettingDescriptor& d : MainFormSettingsTable()) {
    SCOPED_TRACE(d.Name);
    // The flags decide how each field is checked: write-only fields by presence only, native-only
    // fields by absence in the portable run, and every other field by equality.
    const unsigned f = d.Flags;
    const QString sec = QString::fromLatin1(d.Section);
    const QString name = QString::fromLatin1(d.Name);
    if (f & (sfWriteOnly | sfPortableWriteOnly)) {
      // Stored for the start to read (or for the language in the portable edition).
      const bool expected = !(f & sfPortableWriteOnly) || Portable();
      EXPECT_EQ(FStore->ValueExists(sec, name), expected);
      continue;
    }
    // For a native-only field in the portable run, the loaded ShowShellExt must be false and the
    // key must be absent from the store.
    if ((f & sfNativeOnly) && Portable()) {
      EXPECT_FALSE(loaded.ShowShellExt);
      EXPECT_FALSE(FStore->ValueExists(sec, name));
      continue;
    }
    const TSettingRef a = d.Field(saved);
    const TSettingRef b = d.Field(loaded);
    if (auto* x = std::get_if<bool*>(&a)) {
      EXPECT_EQ(**x, *std::get<bool*>(b));
    } else if (auto* x = std::get_if<int*>(&a)) {
      EXPECT_EQ(**x, *std::get<int*>(b));
    } else if (auto* x = std::get_if<double*>(&a)) {
      EXPECT_EQ(**x, *std::get<double*>(b));
    } else if (auto* x = std::get_if<QString*>(&a)) {
      EXPECT_EQ(**x, *std::get<QString*>(b));
    } else if (auto* x = std::get_if<QStringList*>(&a)) {
      EXPECT_EQ(**x, *std::get<QStringList*>(b));
    }
  }
  // ViewMode and CurrentFolder are read straight from the store to confirm that the keys
  // themselves were written.
  EXPECT_EQ(FStore->ReadInteger("Config", "ViewMode", 0), saved.ViewMode);
  EXPECT_EQ(FStore->ReadString("Config", "CurrentFolder", QString()), saved.CurrentFolder);
  if (Portable()) {
    // The portable edition keeps everything in its ini file and names its language there.
    EXPECT_EQ(FStore->ReadInteger("Config", "InterfaceLanguage", -1), saved.InterfaceLanguage);
    // The portable run may create nothing under the native path, neither the file nor its
    // directory.
    EXPECT_FALSE(QFile::exists(FDir.File("native/Orvalin/Lyrano3.7.conf")));
    EXPECT_FALSE(QDir(FDir.File("native")).exists());
  } else {
    // In the native run the shell value and the executable path from Env are written to the store.
    EXPECT_TRUE(FStore->ReadBool("Config", "ShowShellExt", false) == loaded.ShowShellExt);
    EXPECT_EQ(FStore->ReadString("Config", "LyranoExeName", QString()), "/opt/lyrano/lyrano");
    EXPECT_FALSE(FStore->ValueExists("Config", "InterfaceLanguage"));
  }
}

// Loads from an empty store and checks the values a first run must produce.
TEST_P(MainFormSettings, FirstRunGivesTheDefaults)
{
  TMainFormOptions o;
  LoadMainFormOptions(*FStore, o, Env());
  // Every ID3v1 genre name, and one empty entry.
  QStringList genres = Id3v1GenreNames();
  // The expected list gets exactly one empty entry whether or not the genre names already hold
  // one, which matches the count check two lines below.
  if (!genres.contains(QString()))
    genres << QString();
  EXPECT_EQ(o.StdGenresList, genres);
  EXPECT_EQ(o.StdGenresList.count(QString()), 1);
  EXPECT_EQ(o.WriteOptions.KeepStrCase, DefaultKeepStrCase());
  // 25 entries, the same count the options dialog tests expect from CapitalizeRestoreDefaultsText.
  EXPECT_EQ(o.WriteOptions.CapitalizeConfiguration.size(), 25);
  EXPECT_TRUE(o.HistoryList.isEmpty());
  EXPECT_TRUE(o.FavoritesList.isEmpty());
  EXPECT_EQ(o.FileColor, 14155716);
  EXPECT_EQ(o.FolderColor, 16766924);
  EXPECT_EQ(o.ErrorColor, 15191295);
  EXPECT_EQ(o.LowBitrateColor, 16553082);
  // Position and window state that were never stored read as SettingAbsent, not as a number.
  EXPECT_EQ(o.Left, SettingAbsent);
  EXPECT_EQ(o.State, SettingAbsent);
  EXPECT_EQ(o.RenameFileNameMask, "%1 - %2");
  EXPECT_EQ(o.FileToTagFileNameMask, "%1-%2");
  EXPECT_EQ(o.ProxySettings.ProxyPort, 80);
  // With no stored date, the update check is due at once.
  EXPECT_TRUE(o.NeedToAutoCheckForUpdate);
  if (Portable()) {
    // The portable edition writes nothing at start and never the shell values.
    EXPECT_FALSE(o.ShowShellExt);
    EXPECT_FALSE(FStore->ValueExists("Config", "ShowShellExt"));
    EXPECT_FALSE(FStore->ValueExists("Config", "LyranoExeName"));
  } else {
    // In the installed edition the load itself writes the shell value and the executable path,
    // even though nothing was saved before.
    EXPECT_TRUE(o.ShowShellExt);
    EXPECT_TRUE(FStore->ReadBool("Config", "ShowShellExt", false));
    EXPECT_EQ(FStore->ReadString("Config", "LyranoExeName", QString()), "/opt/lyrano/lyrano");
  }
}

// Writes damaged raw values straight into the store, reopens, and checks how the load clamps,
// replaces or trims each one.
TEST_P(MainFormSettings, StoredValuesAreClampedAndFixedUp)
{
  TOrvOtionsRW& s = *FStore;
  s.WriteInteger("Config", "FileColor", 0);
  s.WriteInteger("Config", "PageControlActivePage", 9);
  s.WriteInteger("Config", "RenameFilesCaseItemIndex", -4);
  s.WriteInteger("Config", "QSavePlaylistsCaseIndex", 77);
  s.WriteInteger("Config", "TagWriteOptionsCoverArtJpegQuality", 500);
  s.WriteInteger("Config", "TagWriteOptionsMaxCoverArtDimension", 0);
  // Stored under SecondSearchColumnNumber but loaded into SecondSortColumnNumber, where 51 comes
  // back as 50.
  s.WriteInteger("Config", "SecondSearchColumnNumber", 51);
  s.WriteInteger("Config", "Width", -20);
  // The key is spelled "Heigth" because that is the name the load reads.
  s.WriteInteger("Config", "Heigth", 0);
  s.WriteInteger("Config", "FoldersWidth", -1);
  s.WriteInteger("Config", "ProxySettings_ProxyPort", 70000);
  s.WriteString("Config", "SpecificStartFolder", "  /music  ");
  s.WriteString("Config", "CapitalizeConfiguration", "   ");
  // 30 paths with a blank inserted at index 1: the load drops the blank and cuts the list to
  // MaxHistoryEntries from the front, so /music/0 and /music/1 stay first.
  QStringList history;
  for (int i = 0; i < 30; ++i)
    history << QStringLiteral("/music/%1").arg(i);
  history.insert(1, "   ");
  // ReplStrBefore holds one blank entry, so the key exists while the loaded list is empty; the
  // keep-case check below relies on this.
  s.WriteMultiString("Config", "ReplStrBefore", {" "});
  s.WriteMultiString("Config", "ReplStrAfter", {});
  s.WriteMultiString("Config", "HistoryList", history);
  s.WriteMultiString("Config", "FavoritesList", {"/a", " ", "/b"});
  s.WriteMultiString("Config", "AdditionalGenresList", {"  ", " Chiptune", "Vaporwave ", ""});
  Reopen();

  TMainFormOptions o;
  LoadMainFormOptions(*FStore, o, Env());
  // A colour of 0 is rejected and reads as the default.
  EXPECT_EQ(o.FileColor, DefaultFileColor);
  // Each value is clamped to its range: page 9 becomes 2, rename case -4 becomes 0, playlist case
  // 77 becomes 3, quality 500 becomes 100, and port 70000 becomes 65535.
  EXPECT_EQ(o.PageControlActivePage, 2);
  EXPECT_EQ(o.RenameFilesCaseItemIndex, 0);
  EXPECT_EQ(o.QSavePlaylistsCaseIndex, 3);
  EXPECT_EQ(o.WriteOptions.CoverArtJpegQuality, 100);
  EXPECT_EQ(o.WriteOptions.MaxCoverArtDimension, 10); // the smallest the options dialog offers
  EXPECT_EQ(o.SecondSortColumnNumber, 50);
  // A width or height of zero or less reads as SettingAbsent, while a FoldersWidth of -1 falls
  // back to 300.
  EXPECT_EQ(o.Width, SettingAbsent);
  EXPECT_EQ(o.Heigth, SettingAbsent);
  EXPECT_EQ(o.FoldersWidth, 300);
  EXPECT_EQ(o.ProxySettings.ProxyPort, 65535);
  EXPECT_EQ(o.SpecificStartFolder, "/music");
  // A capitalisation entry that is all blanks is replaced by the default configuration.
  EXPECT_EQ(o.WriteOptions.CapitalizeConfiguration, DefaultCapitalizeConfiguration());
  ASSERT_EQ(o.HistoryList.size(), MaxHistoryEntries);
  EXPECT_EQ(o.HistoryList.front(), "/music/0");
  EXPECT_EQ(o.HistoryList[1], "/music/1");
  EXPECT_EQ(o.FavoritesList, (QStringList{"/a", "/b"}));
  EXPECT_TRUE(o.WriteOptions.ReplStrBefore.isEmpty());
  EXPECT_TRUE(o.WriteOptions.ReplStrAfter.isEmpty());
  // The lists follow "ReplStrBefore": it exists, so the keep-case list is not filled.
  EXPECT_TRUE(o.WriteOptions.KeepStrCase.isEmpty());
  // Blank genres are dropped and the remaining ones are trimmed on both sides.
  EXPECT_EQ(o.AdditionalGenresList, (QStringList{"Chiptune", "Vaporwave"}));
}

TEST_P(MainFormSettings, ADamagedPaddingLimitReadsAsTheDefault)
{
  // 0 would make every save rewrite the whole music file.
  const struct {
    const char* Stored;
    int Read;
  } cases[] = {{"-5", 300}, {"2000000", 300}, {"not a number", 300}, {"0", 0}, {"64", 64}, {"1048576", 1048576}};
  for (const auto& c : cases) {
    // Each case goes through a reopen, so the text is parsed from the file rather than taken from
    // memory.
    SCOPED_TRACE(c.Stored);
    FStore->WriteString("Config", "MaxPaddingSize", c.Stored);
    Reopen();
    TMainFormOptions o;
    LoadMainFormOptions(*FStore, o, Env());
    EXPECT_EQ(o.WriteOptions.MaxPaddingSize, c.Read);
  }
}

TEST_P(MainFormSettings, TheCodePageOfTagTextsIsTakenFromTheStoreWhenKnown)
{
  const struct {
    const char* Stored;
    const char* Used;
  } cases[] = {{nullptr, "Windows-1252"}, {"latin1", "ISO-8859-1"}, {"no-such-page", "Windows-1252"}, {"  ", "Windows-1252"}};
  for (const auto& c : cases) {
    if (c.Stored)
      FStore->WriteString("Config", "LegacyCodePage", c.Stored);
    Reopen();
    TMainFormOptions o;
    LoadMainFormOptions(*FStore, o, Env());
    EXPECT_EQ(o.WriteOptions.LegacyCodePage.Name(), QString::fromLatin1(c.Used)) << (c.Stored ? c.Stored : "(none)");
  }
}

// Writes a date some days before Env's today: after 4 days the check is not due, after 5 it is.
TEST_P(MainFormSettings, UpdateCheckIsDueAfterFiveDays)
{
  const TMainFormSettingsEnv env = Env();
  // Both rounds reuse the same store and overwrite the same two keys.
  for (const int days : {4, 5}) {
    FStore->WriteBool("Config", "AutoCheckForUpdates", true);
    FStore->WriteDouble("Config", "AutoCheckForUpdatesDate", DateToSettingDays(env.Today) - days);
    TMainFormOptions o;
    LoadMainFormOptions(*FStore, o, env);
    EXPECT_EQ(o.NeedToAutoCheckForUpdate, days == 5) << days;
  }
  // With the check off, the load neither marks it due nor reads the stored date, so the date field
  // stays 0.
  FStore->WriteBool("Config", "AutoCheckForUpdates", false);
  TMainFormOptions off;
  LoadMainFormOptions(*FStore, off, env);
  EXPECT_FALSE(off.NeedToAutoCheckForUpdate);
  EXPECT_EQ(off.AutoCheckForUpdatesDate, 0); // not read while the check is off
}

// The first save, with the flag off, must not write the comment key at all; the second, with the
// flag on, must survive a reopen.
TEST_P(MainFormSettings, TheCommentIsKeptOnlyWhileAsked)
{
  TMainFormOptions o;
  o.SaveTagComment = false;
  o.FormTagEditorComment = "not kept";
  SaveMainFormOptions(*FStore, o, Env());
  EXPECT_FALSE(FStore->ValueExists("Config", "FormTagEditorComment"));
  o.SaveTagComment = true;
  o.FormTagEditorComment = "kept";
  SaveMainFormOptions(*FStore, o, Env());
  Reopen();
  TMainFormOptions r;
  LoadMainFormOptions(*FStore, r, Env());
  EXPECT_EQ(r.FormTagEditorComment, "kept");
}

// Each secret gets a distinct marker string, so ExpectNoSecretInClear can search the stored bytes
// for every one of them.
TMainFormOptions WithSecrets()
{
  TMainFormOptions o;
  o.DiscogsOauthToken = "DiscogsTokenZq81";
  o.DiscogsOauthTokenSecret = "DiscogsSecretVv02";
  o.DiscogsConsumerKey = "ConsumerKeyMm77";
  o.DiscogsConsumerSecret = "ConsumerSecretNn88";
  o.ProxySettings.ProxyPassword = "ProxyPassKk33";
  o.AmazonAssociateTag = "AmazonTagPp44";
  o.AmazonAWSAccessKeyId = "AmazonKeyIdRr55";
  o.AmazonAWSSecretAccessKey = "AmazonSecretTt66";
  return o;
}

// Searches the raw file for each secret as UTF-8, as full base64 and as the first 12 base64
// characters, so both plain storage and simple base64 storage fail.
void ExpectNoSecretInClear(const QByteArray& Stored, const TMainFormOptions& O)
{
  for (const QString& secret : {O.DiscogsOauthToken, O.DiscogsOauthTokenSecret, O.DiscogsConsumerKey, O.DiscogsConsumerSecret,
                                O.ProxySettings.ProxyPassword,
                                O.AmazonAssociateTag, O.AmazonAWSAccessKeyId, O.AmazonAWSSecretAccessKey}) {
    EXPECT_FALSE(Stored.contains(secret.toUtf8())) << secret.toStdString();
    EXPECT_FALSE(Stored.contains(secret.toUtf8().toBase64())) << secret.toStdString();
    EXPECT_FALSE(Stored.contains(secret.toUtf8().toBase64().left(12))) << secret.toStdString();
  }
}

// Secrets pass through a full reopen and must load back unchanged, yet none may appear in the file
// in any of the three forms checked.
TEST_P(MainFormSettings, SecretsAreNeverStoredInTheClear)
{
  const TMainFormOptions o = WithSecrets();
  SaveMainFormOptions(*FStore, o, Env());
  Reopen();
  ExpectNoSecretInClear(StoredBytes(), o);
  TMainFormOptions r;
  LoadMainFormOptions(*FStore, r, Env());
  EXPECT_EQ(r.DiscogsOauthToken, o.DiscogsOauthToken);
  EXPECT_EQ(r.DiscogsOauthTokenSecret, o.DiscogsOauthTokenSecret);
  EXPECT_EQ(r.DiscogsConsumerKey, o.DiscogsConsumerKey);
  EXPECT_EQ(r.DiscogsConsumerSecret, o.DiscogsConsumerSecret);
  EXPECT_EQ(r.ProxySettings.ProxyPassword, o.ProxySettings.ProxyPassword);
  EXPECT_EQ(r.AmazonAssociateTag, o.AmazonAssociateTag);
  EXPECT_EQ(r.AmazonAWSAccessKeyId, o.AmazonAWSAccessKeyId);
  EXPECT_EQ(r.AmazonAWSSecretAccessKey, o.AmazonAWSSecretAccessKey);
  // Stored enciphered for this machine: the text is the cipher's.
  EXPECT_EQ(FStore->ReadString("Config", "OwnAmazonAWSSecretAccessKey", QString()),
            EncryptSettingValue(o.AmazonAWSSecretAccessKey, *FStore));
}

// With an answering keyring, the native run moves secrets into it under "Section/Name" keys and
// leaves an empty string in the store; the portable run leaves the keyring untouched.
TEST_P(MainFormSettings, AnsweringKeyringTakesTheSecretsOnTheInstalledEdition)
{
  TFakeKeyring keyring(true);
  TMainFormOptions o = WithSecrets();
  SaveMainFormOptions(*FStore, o, Env(&keyring));
  Reopen();
  ExpectNoSecretInClear(StoredBytes(), o);
  if (Portable()) {
    // The portable edition keeps to its ini file.
    EXPECT_TRUE(keyring.Entries.isEmpty());
  } else {
    EXPECT_EQ(keyring.Entries.value("Config/DiscogsOauthToken"), o.DiscogsOauthToken);
    EXPECT_EQ(keyring.Entries.value("Config/ProxySettings_ProxyPassword"), o.ProxySettings.ProxyPassword);
    // The default "x" tells an empty stored value apart from a missing key.
    EXPECT_EQ(FStore->ReadString("Config", "DiscogsOauthToken", "x"), QString());
  }
  TMainFormOptions r;
  LoadMainFormOptions(*FStore, r, Env(&keyring));
  EXPECT_EQ(r.DiscogsOauthToken, o.DiscogsOauthToken);
  EXPECT_EQ(r.AmazonAWSSecretAccessKey, o.AmazonAWSSecretAccessKey);

  // An emptied secret leaves the keyring.
  r.DiscogsOauthToken.clear();
  // Saving an emptied secret must remove its keyring entry, so no stale value remains.
  SaveMainFormOptions(*FStore, r, Env(&keyring));
  EXPECT_FALSE(keyring.Entries.contains("Config/DiscogsOauthToken"));
}

// A keyring that refuses writes leaves each secret in the file in ciphered form: the stored text
// is non-empty, but the secret is not readable in it.
TEST_P(MainFormSettings, SilentKeyringFallsBackToTheCipher)
{
  TFakeKeyring keyring(false);
  const TMainFormOptions o = WithSecrets();
  SaveMainFormOptions(*FStore, o, Env(&keyring));
  Reopen();
  ExpectNoSecretInClear(StoredBytes(), o);
  EXPECT_FALSE(FStore->ReadString("Config", "DiscogsOauthToken", QString()).isEmpty());
  TMainFormOptions r;
  LoadMainFormOptions(*FStore, r, Env(&keyring));
  EXPECT_EQ(r.DiscogsOauthToken, o.DiscogsOauthToken);
}

// Names the runs Native and Ini in test output; each TEST_P above runs once per value.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, MainFormSettings, ::testing::Values(TBackEnd::Native, TBackEnd::Ini),
                         [](const auto& Info) { return Info.param == TBackEnd::Native ? "Native" : "Ini"; });

TEST(MainFormSettingsTable, NamesAreUniquePerSection)
{
  QSet<QString> seen;
  for (const TSettingDescriptor& d : MainFormSettingsTable()) {
    // The key is the section plus the lower-cased name, so "Config/FileColor" and
    // "Config/filecolor" count as duplicates.
    const QString key = QString::fromLatin1(d.Section) + "/" + QString::fromLatin1(d.Name).toLower();
    EXPECT_FALSE(seen.contains(key)) << key.toStdString();
    seen.insert(key);
  }
}

} // namespace
