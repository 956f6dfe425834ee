// The shared utility routines: texts of durations, sizes and times, file facts,
// and the private temporary folder.

#include "core/util/file_utils.h"
#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

using namespace lytest;

namespace {

// Runs a test body under a fixed locale and puts the default back.
class TLocaleGuard {
public:
  // FSaved is taken before the new default is set, and the destructor puts it back. Nested guards
  // unwind in reverse order, so the German guard restores C and the outer guard restores the start
  // locale.
  explicit TLocaleGuard(const QLocale& L) : FSaved(QLocale()) { QLocale::setDefault(L); }
  ~TLocaleGuard() { QLocale::setDefault(FSaved); }

private:
  QLocale FSaved;
};

// Under an hour the text is mm:ss, and from 3600 s on it is hh:mm:ss. Hours are not capped: 10^10
// s is 2777777 h 46 min 40 s. A negative time shows "00:00".
TEST(FileUtils, SecondsToTimeStr)
{
  const struct {
    qint64 secs;
    const char* text;
  } cases[] = {{0, "00:00"},         {5, "00:05"},        {59, "00:59"},       {60, "01:00"},
               {75, "01:15"},        {599, "09:59"},      {600, "10:00"},      {3599, "59:59"},
               {3600, "01:00:00"},   {3725, "01:02:05"},  {35999, "09:59:59"}, {36000, "10:00:00"},
               {360000, "100:00:00"}, {-5, "00:00"},
               {10000000000LL, "2777777:46:40"}};
  for (const auto& c : cases)
    EXPECT_EQ(SecondsToTimeStr(c.secs), QString::fromLatin1(c.text)) << c.secs;
}

// Each unit is 1024 of the one below, and three digits are kept with the rest cut off. 2047 / 1024
// = 1.999 gives "1.99", 12345 / 1024 = 12.06 gives "12.0", and 1023 × 1024 bytes is 0.999 MB,
// "0.99 MB". qint64's maximum is just under 8 EB. Negative sizes keep their sign.
TEST(FileUtils, FormatByteSize)
{
  TLocaleGuard locale(QLocale::c());
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {{0, "0 bytes"},
               {1023, "1023 bytes"},
               {1024, "1.00 KB"},
               {1536, "1.50 KB"},
               {2047, "1.99 KB"},  // cut, not rounded
               {10240, "10.0 KB"},
               {12345, "12.0 KB"},
               {102400, "100 KB"},
               {1023 * 1024, "0.99 MB"},
               {1048576, "1.00 MB"},
               {5LL * 1024 * 1024 * 1024, "5.00 GB"},
               {1099511627776LL, "1.00 TB"},
               {std::numeric_limits<qint64>::max(), "7.99 EB"},
               {-1, "-1 bytes"},
               {-2048, "-2.00 KB"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatByteSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
  // The user's decimal separator.
  TLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
  // Under the German locale the decimal separator is a comma.
  EXPECT_EQ(FormatByteSize(1536), QStringLiteral("1,50 KB"));
}




TEST(FileUtils, SmallTables)
{
  EXPECT_EQ(EncloseInAngleBrackets("Artist"), "<Artist>");
  // The mood list has twelve entries, and these checks pin the first, the tenth and the last name.
  EXPECT_EQ(MoodNamesList().size(), 12);
  EXPECT_EQ(MoodNamesList().front(), "Angry");
  EXPECT_EQ(MoodNamesList().at(9), "Sunday Brunch");
  EXPECT_EQ(MoodNamesList().back(), "Work");
}

TEST(FileUtils, ProgramFolderAndPortableTest)
{
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  // ExeFolder is the folder of the /proc/self/exe link target, with a trailing slash. Both ini
  // names sit in it.
  EXPECT_EQ(ExeFolder(), QFileInfo(exe).absolutePath() + "/");
  EXPECT_EQ(GetIniFileName(), ExeFolder() + "Lyrano.ini");
  EXPECT_EQ(GetIni2FileName(), ExeFolder() + "Lyrano2.ini");
  EXPECT_EQ(IsPortableMode(), PortableIniFound());
  EXPECT_EQ(PortableIniFound(), QFile::exists(ExeFolder() + "Lyrano.ini"));

  TTempDir dir;
  EXPECT_FALSE(DetectPortableIni(dir.Path()));
  // Only a regular file named Lyrano.ini counts, not a folder with that name. The folder path is
  // accepted with or without a trailing slash, and an empty path is false.
  QDir().mkpath(dir.File("Lyrano.ini/sub"));  // a folder of that name is no ini file
  EXPECT_FALSE(DetectPortableIni(dir.Path()));
  TTempDir dir2;
  WriteFileBytes(dir2.File("Lyrano.ini"), "");
  EXPECT_TRUE(DetectPortableIni(dir2.Path()));
  EXPECT_TRUE(DetectPortableIni(dir2.Path() + "/"));
  EXPECT_FALSE(DetectPortableIni(QString()));
}

TEST(FileUtils, FileSizeAndTimes)
{
  TTempDir dir;
  const QString f = dir.File("a.bin");
  WriteFileBytes(f, QByteArray(1234, 'x'));
  EXPECT_EQ(GetFileSizeByName(f), 1234);
  EXPECT_EQ(GetFileSizeByName(dir.File("missing")), -1);
  // Both a missing file and a folder give -1.
  EXPECT_EQ(GetFileSizeByName(dir.Path()), -1);

  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
  QDateTime created, written;
  ASSERT_TRUE(GetFileTimes(created, written, f));
  EXPECT_TRUE(written.isValid());
  EXPECT_GE(written, before);
  // The creation time may come back invalid, so it is checked only when it is valid.
  if (created.isValid()) {
    EXPECT_GE(created, before);
  }

  // A file that cannot be looked at leaves the outputs as they were.
  const QDateTime mark(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
  QDateTime c2 = mark, w2 = mark;
  // On failure both outputs keep the values they held before the call.
  EXPECT_FALSE(GetFileTimes(c2, w2, dir.File("missing")));
  EXPECT_EQ(c2, mark);
  EXPECT_EQ(w2, mark);
}

TEST(FileUtils, DateTimeTextAlwaysHasTheTime)
{
  TLocaleGuard locale(QLocale::c());
  const QDateTime midnight(QDate(2024, 3, 9), QTime(0, 0), Qt::LocalTime);
  const QString text = FileTimeToLocalDateTimeStr(midnight.toUTC());
  // Local midnight still gets " 00:00:00" behind the C-locale short date, and an invalid QDateTime
  // gives empty text.
  EXPECT_EQ(text, QLocale::c().toString(QDate(2024, 3, 9), QLocale::ShortFormat) + " 00:00:00");
  const QDateTime afternoon(QDate(2024, 3, 9), QTime(15, 4, 5), Qt::LocalTime);
  EXPECT_TRUE(FileTimeToLocalDateTimeStr(afternoon).endsWith(" 15:04:05")) << FileTimeToLocalDateTimeStr(afternoon).toStdString();
  // A time that could not be read is empty text, no failure.
  EXPECT_EQ(FileTimeToLocalDateTimeStr(QDateTime()), QString());
}

TEST(FileUtils, TempFolderIsPrivateAndStays)
{
  // Each call returns the same path. The folder is owned by the current user with mode 0700, and
  // it is not the system temp folder itself.
  const QString t = GetTempFolder();
  ASSERT_FALSE(t.isEmpty());
  EXPECT_TRUE(t.endsWith('/'));
  EXPECT_EQ(GetTempFolder(), t);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(t).constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_NE(QDir(t).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}




} // namespace

TEST(FileUtils, RemoveInvisibleChars)
{
  // Zero-width characters, the soft hyphen, the word joiner, the byte-order mark, U+2061 and
  // U+115F are all removed, leaving "abcdefghij".
  const QString in = QString::fromUtf16(u"a\u200Db\u00ADc\u200Bd\u200Ce\u200Ef\u2060g\uFEFFh\u2061i\u115Fj");
  EXPECT_EQ(RemoveInvisibleChars(in), QStringLiteral("abcdefghij"));
  // The right-to-left mark is no invisible character of this list.
  const QString rlm = QString::fromUtf16(u"x\u200Fy");
  EXPECT_EQ(RemoveInvisibleChars(rlm), rlm);
}
