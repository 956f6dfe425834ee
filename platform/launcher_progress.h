#pragma once
// Progress of long list operations on the program's launcher (dock or task-bar
// entry), through the freedesktop launcher-entry signal
// "com.canonical.Unity.LauncherEntry.Update" on the session bus. Where no dock
// listens, the signal goes nowhere; without a session bus nothing is sent.
//
// Every change is applied later, from the event loop: a setter that changes a
// value posts one update, and the update sends the values current when it runs.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

enum TTaskbarListProgressState { pbsNormal, pbsError, pbsPaused, pbsNoProgress, pbsIndeterminate };

class TTaskbarListProgress : public QObject {
  Q_OBJECT
public:
  // AppUri names the launcher entry ("application://lyrano.desktop").
  explicit TTaskbarListProgress(QObject* Owner = nullptr,
                                const QString& AppUri = QStringLiteral("application://lyrano.desktop"));

  const QString& AppUri() const { return FAppUri; }
  quint64 Min() const { return FMin; }
  quint64 Max() const { return FMax; }
  quint64 Position() const { return FPosition; }
  TTaskbarListProgressState State() const { return FState; }
  void SetMin(quint64 Value);
  void SetMax(quint64 Value);
  void SetPosition(quint64 Value);
  void SetState(TTaskbarListProgressState Value);

  // The properties an update sends for the present values.
  QVariantMap LauncherProperties() const;

  // Where updates go; the session bus by default (tests put a recorder here).
  using TSender = std::function<void(const QString& AppUri, const QVariantMap& Properties)>;
  void SetSender(TSender Sender) { FSender = std::move(Sender); }

  // Number of updates posted and not yet run.
  int PendingUpdates() const { return FPending; }

private:
  void PostUpdateMessage();
  void DoUpdate();

  quint64 FMin = 0;
  quint64 FMax = 100;
  quint64 FPosition = 0;
  TTaskbarListProgressState FState = pbsNormal;
  QString FAppUri;
  TSender FSender;
  int FPending = 0;
};
