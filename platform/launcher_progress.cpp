/*
 * Shows a progress bar on the program's launcher entry by sending the launcher-entry Update signal
 * on the session bus. Each setter stores a changed value and posts one queued DoUpdate, so the
 * signal goes out later from the event loop. DoUpdate builds its properties from the values
 * current when it runs, so several quick changes send several signals that all carry the latest
 * values. FSender decides where an update goes; it is the session-bus sender unless SetSender
 * replaces it.
 */
#include "platform/launcher_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaObject>

namespace {

void SendOnSessionBus(const QString& AppUri, const QVariantMap& Properties)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus the update is dropped silently, so the progress calls still work where
  // no desktop session exists.
  if (!bus.isConnected())
    return;
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/orvalin/lyrano/launcherentry"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                   QStringLiteral("Update"));
  // The signal carries the entry's URI and a string-to-variant map, in that order.
  signal << AppUri << Properties;
  bus.send(signal);
}

} // namespace

// FSender starts as the session-bus sender; SetSender can later swap in another one, such as a
// recorder.
TTaskbarListProgress::TTaskbarListProgress(QObject* Owner, const QString& AppUri)
    : QObject(Owner), FAppUri(AppUri), FSender(SendOnSessionBus)
{
}

void TTaskbarListProgress::SetMin(quint64 Value)
{
  // An unchanged value posts no update, so repeated equal calls send nothing.
  if (Value == FMin)
    return;
  FMin = Value;
  PostUpdateMessage();
}

void TTaskbarListProgress::SetMax(quint64 Value)
{
  if (Value == FMax)
    return;
  FMax = Value;
  PostUpdateMessage();
}

void TTaskbarListProgress::SetPosition(quint64 Value)
{
  if (Value == FPosition)
    return;
  FPosition = Value;
  PostUpdateMessage();
}

void TTaskbarListProgress::SetState(TTaskbarListProgressState Value)
{
  if (Value == FState)
    return;
  FState = Value;
  PostUpdateMessage();
}

void TTaskbarListProgress::PostUpdateMessage()
{
  ++FPending;
  // The queued call runs DoUpdate on a later pass of the object's event loop, never inside the
  // setter; FPending counts these calls until they run.
  QMetaObject::invokeMethod(this, [this] { DoUpdate(); }, Qt::QueuedConnection);
}

QVariantMap TTaskbarListProgress::LauncherProperties() const
{
  QVariantMap p;
  const bool shown = FState != pbsNoProgress;
  p.insert(QStringLiteral("progress-visible"), shown);
  p.insert(QStringLiteral("urgent"), FState == pbsError);
  // An indeterminate state has no value: the dock keeps the bar without one.
  if (shown && FState != pbsIndeterminate) {
    // Both differences are clamped at zero: with min 10, max 110 and position 60, total is 100,
    // done is 50 and progress is 0.5; a position below min gives 0, and max at or below min gives
    // a total of 0 and so progress 0.
    const quint64 total = FMax > FMin ? FMax - FMin : 0;
    const quint64 done = FPosition > FMin ? FPosition - FMin : 0;
    double fraction = total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total);
    // A position above max would give more than 1, so it is capped at a full bar.
    if (fraction > 1.0)
      fraction = 1.0;
    p.insert(QStringLiteral("progress"), fraction);
  }
  return p;
}

void TTaskbarListProgress::DoUpdate()
{
  // The check keeps the count from going below zero.
  if (FPending > 0)
    --FPending;
  // An empty sender still counts the update as run but sends nothing.
  if (FSender)
    FSender(FAppUri, LauncherProperties());
}

// Compiled here rather than in the library's one moc object, so a program
// that uses only other parts of the library does not link what this needs.
#include "moc_launcher_progress.cpp"
