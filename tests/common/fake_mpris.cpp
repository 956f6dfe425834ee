#include "tests/common/fake_mpris.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace lytest {

TPrivateSessionBus::TPrivateSessionBus() : FDaemon(std::make_unique<QProcess>())
{
  FDaemon->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  if (!FDaemon->waitForStarted(5000))
    return;
  QElapsedTimer t;
  t.start();
  while (!FDaemon->canReadLine() && t.elapsed() < 5000)
    FDaemon->waitForReadyRead(100);
  Address = QString::fromUtf8(FDaemon->readLine()).trimmed();
}

TPrivateSessionBus::~TPrivateSessionBus()
{
  if (FDaemon->state() != QProcess::NotRunning) {
    FDaemon->kill();
    FDaemon->waitForFinished(5000);
  }
}

void PumpEvents(int Ms)
{
  QDeadlineTimer t(Ms);
  while (!t.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

} // namespace lytest
