#pragma once
// Shared helpers for the test programs.

#include "core/tagging/tag_operations.h" // the reporter interface only (header-only)
#include "taglib/music_file.h"
#include "taglib/record/write_options.h"
#include "taglib/toolkit/tag_error.h"

#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <sys/stat.h>

// Ends the test for a missing outside tool or fixture: fails in CI, skips elsewhere.
// One statement, so that it may stand unbraced under an if.
#define LYTEST_MISSING(Why)                                                                                  \
  do {                                                                                                       \
    if (::lytest::InCi())                                                                                    \
      GTEST_FAIL() << Why;                                                                                   \
    else                                                                                                     \
      GTEST_SKIP() << Why;                                                                                   \
  } while (false)

namespace lytest {

// A private folder that disappears with the test.
// Every entry of a folder, hidden ones too, sorted by name: what a write left behind.
inline QStringList FolderEntries(const QString& Dir)
{
  return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class TTempDir {
public:
  TTempDir();
  QString Path() const { return FDir.path(); }
  QString File(const QString& Name) const { return FDir.filePath(Name); }

private:
  QTemporaryDir FDir;
};

// The user's locale (QLocale's default, which the program's text order
// follows) for as long as it lives; the one before it again afterwards.
class TDefaultLocale {
public:
  explicit TDefaultLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
  ~TDefaultLocale() { QLocale::setDefault(FOld); }
  TDefaultLocale(const TDefaultLocale&) = delete;
  TDefaultLocale& operator=(const TDefaultLocale&) = delete;

private:
  QLocale FOld; // made before the constructor's body changes the default
};

QByteArray ReadFileBytes(const QString& Path);
void WriteFileBytes(const QString& Path, const QByteArray& Bytes);

struct TRunResult {
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};
// Runs a program with an argument list (no shell); ExitCode -1 when it could
// not start or ran past the time limit.
TRunResult RunProgram(const QString& Program, const QStringList& Args, int TimeoutMs = 60000);
// Runs Debian's own interpreter (the one python3-mutagen is installed for).
TRunResult RunPython(const QString& Script, const QStringList& Args = {});
bool HaveProgram(const QString& Program);
// True in CI (CI=true), where the install script has put every outside tool
// in place: a missing tool or a fixture that could not be made is a failure
// there, and only a skip on a developer's machine.
bool InCi();
// A fixture file that many test processes share: made by Make once per test
// run (scripts/test.sh clears the folder first) and kept in the build tree, so
// each test program does not run the encoders again. Empty when it could not
// be made.
QByteArray SharedFixture(const QString& Name, const std::function<QByteArray()>& Make);
// The developer tool built beside the tests.
QString LytagPath();
TRunResult RunLytag(const QStringList& Args);

struct TKilledRun {
  bool Killed = false;
  int ExitCode = -1;
  long Calls = -1;
  QByteArray Err;
};
// lytag with the killing library (common/kill_at_call.cpp) in front of it:
// killed at call KillAt (0: never), or that call failing with EIO (FailAt);
// the number of calls it made when it was not killed.
TKilledRun RunLytagKilledAt(const QStringList& Args, long KillAt, long FailAt = 0);
// The call of lytag's write Args, which rewrites File, at which a kill leaves
// the rewrite's new file beside File: the last one before the new file takes
// File's name or, with AfterExchange, the first one after it (the old file
// then lies at the temporary name); 0 when there is none. File holds what it
// held before at the end, and nothing the tries left stays beside it or in
// the recovery folder.
long RewriteKillPoint(const QStringList& Args, const QString& File, bool AfterExchange);

// Records every failure shown to it and answers write errors from a queue
// (Ok when it is empty). It is a reporter for TTagging (core and window
// tests), and while it lives the library calls below record their failures
// in it too.
class TRecordingReporter : public TTagErrorReporter {
public:
  TRecordingReporter();
  ~TRecordingReporter() override;
  TRecordingReporter(const TRecordingReporter&) = delete;
  TRecordingReporter& operator=(const TRecordingReporter&) = delete;
  void ShowReadError(const QString& Message) override;
  TTagErrorAnswer ShowWriteError(const QString& Message) override;
  QStringList Messages;
  std::deque<TTagErrorAnswer> Answers;

private:
  TRecordingReporter* FPrevious;
};

// The write options the library calls below pass (the tests of one program
// run on one thread). TOptionsGuard puts them back to their defaults.
TWriteTagsOptions& TestOptions();
class TOptionsGuard {
public:
  TOptionsGuard();
  ~TOptionsGuard();
};

// The library's three operations in the tests' short form: the test
// options, a bool, the failure's text kept for LastTagErrorMessage() and
// recorded by the living TRecordingReporter (a read only when not Silent).
bool ReadFileTagData(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream = nullptr,
                     bool Silent = false);
bool WriteFileTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream = nullptr);
bool DeleteFileTags(const QString& FileName);
const QString& LastTagErrorMessage();

// A file's status by its name (of the link itself where FollowLinks is false);
// all zero when there is none.
inline struct stat StatOf(const QString& Name, bool FollowLinks = true)
{
  struct stat st {};
  const QByteArray native = QFile::encodeName(Name);
  if ((FollowLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
    st = {};
  return st;
}

// The read-only state of a file is the absence of every write permission bit.
inline bool TagFileIsReadOnly(const QString& FileName)
{
  return (StatOf(FileName).st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Takes every write permission bit away, or gives the owner's back.
inline bool TagSetReadOnly(const QString& FileName, bool ReadOnly)
{
  const mode_t mode = StatOf(FileName).st_mode & 07777;
  return ::chmod(QFile::encodeName(FileName).constData(),
                 ReadOnly ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR) == 0;
}

} // namespace lytest
