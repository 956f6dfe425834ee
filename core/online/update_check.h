#pragma once
// The check for a newer version: the version file (five lines: the product
// name, the newest release's number, the newest beta's number, the release's
// address, the beta's address) fetched from the maker's server, and what it
// means for this build.

#include "core/online/http_get.h"
#include "core/util/program_version.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

// This build's number.
inline constexpr int ProgramBuildNumber = LYRANO_BUILD_NUMBER;

struct TUpdateCheckReply {
  bool Answered = false;   // the reply held text (the date of the check is then stored)
  bool NewerFound = false; // a newer version with an address that may be opened
  QString Address;
  QString Error; // why nothing came, when the reply was refused (too large)
};

// Reads a version file's bytes. An address is offered only when it is http
// or https on the host of VersionFileUrl.
TUpdateCheckReply ParseVersionReply(const QByteArray& Bytes, bool Betas, const QString& VersionFileUrl,
                                    int OwnBuild = ProgramBuildNumber);

// True when an automatic check is due: the option is on and the last
// answered check (days since 1899-12-30; 0 none) is 5 or more days old.
bool AutoUpdateCheckDue(bool AutoCheckForUpdates, double LastCheckDays, double TodayDays);

// Runs one check at a time in a request thread; Finished comes on the
// owner's thread. Without a version-file address nothing is ever fetched.
class TUpdateChecker : public QObject {
  Q_OBJECT
public:
  explicit TUpdateChecker(QObject* Parent = nullptr);
  ~TUpdateChecker() override;

  QString VersionFileUrl() const { return FVersionFileUrl; }
  void SetVersionFileUrl(const QString& Url) { FVersionFileUrl = Url.trimmed(); }
  bool Available() const { return !FVersionFileUrl.isEmpty(); }
  bool Running() const { return FHttpGetTread != nullptr; }

  // False (and nothing starts) without an address or while a check runs.
  bool Start(const TProxySettings& Proxy, bool Betas);
  // Detaches from the running check, which then ends on its own.
  void Abandon();

signals:
  void Finished(const TUpdateCheckReply& Reply);

private:
  void UpdateCheckFinished(const TMyStrClass& Reply);
  QString FVersionFileUrl;
  QPointer<TorvHttpGetStringTread> FHttpGetTread;
  bool FBetas = false;
};
