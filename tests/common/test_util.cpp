/*
 * Helpers shared by the tests: temporary folders, whole-file reads and writes, running outside
 * programs and the lytag executable, finding where a killed write stands, and reading, writing or
 * deleting tags with TestOptions while recording each result's message. RunProgram is the base
 * that RunPython and RunLytag build on. RunLytagKilledAt runs lytag with a preloaded library that
 * counts calls and kills at one of them, and RewriteKillPoint repeats it to locate the file
 * exchange. TRecordingReporter objects nest through one global pointer that the tag wrappers
 * report into.
 */
#include "tests/common/test_util.h"

#include "taglib/toolkit/write_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <stdexcept>

namespace lytest {

TTempDir::TTempDir()
{
  // Throwing here means no test goes on with a folder that was never made.
  if (!FDir.isValid())
    throw std::runtime_error("cannot create a temporary folder");
}

QByteArray ReadFileBytes(const QString& Path)
{
  QFile f(Path);
  // A missing or unreadable file gives empty bytes, just as an empty file does; SharedFixture
  // takes empty to mean "not made yet".
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

void WriteFileBytes(const QString& Path, const QByteArray& Bytes)
{
  QFile f(Path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size())
    throw std::runtime_error("cannot write test file " + Path.toStdString());
}

TRunResult RunProgram(const QString& Program, const QStringList& Args, int TimeoutMs)
{
  TRunResult r;
  QProcess p;
  p.start(Program, Args);
  // When the program cannot start within 10 s, or times out, r is returned as first made, with no
  // output.
  if (!p.waitForStarted(10000))
    return r;
  // Closing stdin lets a program that reads it see end of input instead of waiting until the
  // timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(TimeoutMs)) {
    p.kill();
    // Waiting after the kill reaps the process before p is destroyed.
    p.waitForFinished();
    return r;
  }
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  // A crashed or killed program reports -1, whatever its exit code.
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

TRunResult RunPython(const QString& Script, const QStringList& Args)
{
  return RunProgram(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Args);
}

bool HaveProgram(const QString& Program)
{
  return !QStandardPaths::findExecutable(Program).isEmpty();
}

QByteArray SharedFixture(const QString& Name, const std::function<QByteArray()>& Make)
{
  const QString dir = QStringLiteral(LYTEST_FIXTURE_DIR);
  const QString path = dir + u'/' + Name;
  QByteArray bytes = ReadFileBytes(path);
  if (!bytes.isEmpty())
    return bytes;
  bytes = Make();
  // A failed Make is not stored, so the next call tries again.
  if (bytes.isEmpty() || !QDir().mkpath(dir))
    return bytes;
  // Written whole under a private name and renamed, so a process that reads
  // it at the same moment sees either nothing or the whole file.
  QSaveFile f(path);
  // Without commit the QSaveFile drops its private copy, so no partial fixture is left behind.
  if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
    f.commit();
  return bytes;
}

bool InCi()
{
  const QByteArray ci = qgetenv("CI").trimmed().toLower();
  // "TRUE" or " 1 " count as well, since the value is trimmed and lowercased first.
  return ci == "true" || ci == "1";
}

QString LytagPath() { return QStringLiteral(LYTAG_EXE); }

TRunResult RunLytag(const QStringList& Args) { return RunProgram(LytagPath(), Args); }

TKilledRun RunLytagKilledAt(const QStringList& Args, long KillAt, long FailAt)
{
  TTempDir scratch;
  const QString countFile = scratch.File("count");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LYTEST_KILL_AT_CALL));
  env.insert(QStringLiteral("LYRANO_KILL_AT"), QString::number(KillAt));
  env.insert(QStringLiteral("LYRANO_FAIL_AT"), QString::number(FailAt));
  // The preloaded library is told which call to kill at, which to fail at, and the file in which
  // to leave its count.
  env.insert(QStringLiteral("LYRANO_KILL_COUNT"), countFile);
  // The library comes before the sanitizers' runtime.
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(LytagPath(), Args);
  TKilledRun r;
  if (!p.waitForStarted(10000) || !p.waitForFinished(120000))
    return r;
  r.Killed = p.exitStatus() == QProcess::CrashExit;
  r.ExitCode = r.Killed ? -1 : p.exitCode();
  r.Err = p.readAllStandardError();
  bool ok = false;
  const long calls = ReadFileBytes(countFile).trimmed().toLong(&ok);
  // Calls is -1 when the count file is missing or holds no number.
  r.Calls = ok ? calls : -1;
  return r;
}

long RewriteKillPoint(const QStringList& Args, const QString& File, bool AfterExchange)
{
  const QByteArray bytes = ReadFileBytes(File);
  const QString folder = QFileInfo(File).path();
  const QString recovery = QFile::decodeName(RecoveryFolderPath());
  const auto restore = [&] {
    for (const QString& e : FolderEntries(folder))
      if (e.startsWith(QStringLiteral(".lyrano-tmp-")))
        QFile::remove(folder + u'/' + e);
    for (const QString& e : FolderEntries(recovery))
      QFile::remove(recovery + u'/' + e);
    WriteFileBytes(File, bytes);
  };
  const TKilledRun counted = RunLytagKilledAt(Args, 0);
  long after = 0, before = 0;
  // From the last counted call down: each kill that leaves exactly one .lyrano-tmp- file lands on
  // "before" when File keeps its inode, else on "after". With 5 calls, kills at 5 and 4 giving a
  // new inode and 3 the old one, after is 4 and before is 3; the search then stops. A missing
  // point stays 0.
  for (long n = counted.Calls; n >= 1 && before == 0; --n) {
    restore();
    const ino_t inode = StatOf(File).st_ino;
    // A run that is not killed means n is beyond what lytag reaches with these arguments.
    if (!RunLytagKilledAt(Args, n).Killed)
      break;
    if (FolderEntries(folder).filter(QStringLiteral(".lyrano-tmp-")).size() != 1)
      continue;
    (StatOf(File).st_ino == inode ? before : after) = n;
  }
  restore();
  return AfterExchange ? after : before;
}

namespace {
TRecordingReporter* gRecorder = nullptr;
QString gLastMessage;

void Recorded(const TTagResult& Result, bool Show, bool Write)
{
  gLastMessage = Result.Message;
  // The last message is kept even when nothing is shown or no reporter is alive.
  if (Result.Message.isEmpty() || !Show || !gRecorder)
    return;
  if (Write)
    gRecorder->Messages << Result.Message;
  else
    gRecorder->ShowReadError(Result.Message);
}
} // namespace

// Reporters must end in reverse order of making, each putting back the one it hid.
TRecordingReporter::TRecordingReporter() : FPrevious(gRecorder) { gRecorder = this; }
TRecordingReporter::~TRecordingReporter() { gRecorder = FPrevious; }

void TRecordingReporter::ShowReadError(const QString& Message) { Messages << Message; }

TTagErrorAnswer TRecordingReporter::ShowWriteError(const QString& Message)
{
  Messages << Message;
  // Answers are used in order; once they run out, every write error is answered Ok.
  if (Answers.empty())
    return TTagErrorAnswer::Ok;
  const TTagErrorAnswer a = Answers.front();
  Answers.pop_front();
  return a;
}

TWriteTagsOptions& TestOptions()
{
  static TWriteTagsOptions options;
  return options;
}

TOptionsGuard::TOptionsGuard() { SetDefaultWriteTagsOptions(TestOptions()); }
TOptionsGuard::~TOptionsGuard() { SetDefaultWriteTagsOptions(TestOptions()); }

bool ReadFileTagData(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream, bool Silent)
{
  QByteArray scratch;
  // Without CoverStream the cover is read into a buffer that is thrown away.
  const TTagResult r = ::ReadFileTagData(Data, FileName, CoverStream ? *CoverStream : scratch, TestOptions());
  Recorded(r, !Silent, false);
  return r.Ok;
}

bool WriteFileTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream)
{
  const TTagResult r = ::WriteFileTagData(Data, FileName, CoverStream, TestOptions());
  Recorded(r, true, true);
  return r.Ok;
}

bool DeleteFileTags(const QString& FileName)
{
  const TTagResult r = ::DeleteFileTags(FileName, TestOptions());
  Recorded(r, true, true);
  return r.Ok;
}

const QString& LastTagErrorMessage() { return gLastMessage; }

} // namespace lytest
