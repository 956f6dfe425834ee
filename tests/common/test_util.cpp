#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace lytest {

TTempDir::TTempDir()
{
  if (!FDir.isValid())
    throw std::runtime_error("cannot create a temporary folder");
}

QByteArray ReadFileBytes(const QString& Path)
{
  QFile f(Path);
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
  if (!p.waitForStarted(10000))
    return r;
  p.closeWriteChannel();
  if (!p.waitForFinished(TimeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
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
  if (bytes.isEmpty() || !QDir().mkpath(dir))
    return bytes;
  // Written whole under a private name and renamed, so a process that reads
  // it at the same moment sees either nothing or the whole file.
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
    f.commit();
  return bytes;
}

bool InCi()
{
  const QByteArray ci = qgetenv("CI").trimmed().toLower();
  return ci == "true" || ci == "1";
}

QString LytagPath() { return QStringLiteral(LYTAG_EXE); }

TRunResult RunLytag(const QStringList& Args) { return RunProgram(LytagPath(), Args); }

TRecordingReporter::TRecordingReporter() : FPrevious(TagErrorReporter()) { SetTagErrorReporter(this); }
TRecordingReporter::~TRecordingReporter() { SetTagErrorReporter(FPrevious); }

void TRecordingReporter::ShowReadError(const QString& Message) { Messages << Message; }

TTagErrorAnswer TRecordingReporter::ShowWriteError(const QString& Message)
{
  Messages << Message;
  if (Answers.empty())
    return TTagErrorAnswer::Ok;
  const TTagErrorAnswer a = Answers.front();
  Answers.pop_front();
  return a;
}

TOptionsGuard::TOptionsGuard() { SetDefaultWriteTagsOptions(WriteTagsOptions); }
TOptionsGuard::~TOptionsGuard() { SetDefaultWriteTagsOptions(WriteTagsOptions); }

} // namespace lytest
