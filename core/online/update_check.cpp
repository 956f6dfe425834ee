/*
 * Reads the version file and runs its fetch through a request thread. TUpdateChecker holds the
 * running thread in a guarded pointer, which is what Running() reports, and the path runs Loaded,
 * then UpdateCheckFinished, then ParseVersionReply, then Finished.
 */
#include "core/online/update_check.h"

#include "core/online/cddb_client.h"
#include "core/online/service_addresses.h"
#include "taglib/toolkit/legacy_codec.h"

#include <QRegularExpression>
#include <QUrl>

TUpdateCheckReply ParseVersionReply(const QByteArray& Bytes, bool Betas, const QString& VersionFileUrl, int OwnBuild)
{
  TUpdateCheckReply r;
  const QString text = TrimLow(TLegacyCodec().Decode(Bytes));
  if (text.isEmpty())
    return r;
  // Any text counts as answered, even when the format checks below then fail.
  r.Answered = true;
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = text.split(lineBreak);
  // Exactly five lines, and the first must match the product name exactly.
  if (lines.size() != 5 || lines[0] != QLatin1String("Lyrano"))
    return r;
  const auto number = [](const QString& S) {
    bool ok = false;
    const int n = TrimLow(S).toInt(&ok);
    // An unreadable number counts as 0 and so is never newer than a positive build.
    return ok ? n : 0;
  };
  QString address;
  // The release wins over the beta. Example: OwnBuild 100, release 100, beta 105, Betas on: the
  // beta address is offered.
  if (number(lines[1]) > OwnBuild)
    address = TrimLow(lines[3]);
  else if (Betas && number(lines[2]) > OwnBuild)
    address = TrimLow(lines[4]);
  else
    return r;
  // Only a web address on the maker's own server is opened.
  const QUrl url(address, QUrl::StrictMode);
  const QUrl source(VersionFileUrl);
  // The host must match the version file's host, ignoring case, and an address carrying user
  // information is refused.
  if (!IsWebAddress(url) || url.host().compare(source.host(), Qt::CaseInsensitive) != 0 || !url.userInfo().isEmpty())
    return r;
  r.NewerFound = true;
  r.Address = url.toString();
  return r;
}

bool AutoUpdateCheckDue(bool AutoCheckForUpdates, double LastCheckDays, double TodayDays)
{
  // Example: last check 45000 and today 45004.9 give 4.9 days, not due; today 45005 is due.
  return AutoCheckForUpdates && (LastCheckDays == 0 || TodayDays - LastCheckDays >= 5);
}

TUpdateChecker::TUpdateChecker(QObject* Parent) : QObject(Parent), FVersionFileUrl(UpdateVersionFileUrl()) {}

TUpdateChecker::~TUpdateChecker() { Abandon(); }

bool TUpdateChecker::Start(const TProxySettings& Proxy, bool Betas)
{
  if (!Available() || Running() || !IsWebAddress(FVersionFileUrl))
    return false;
  FBetas = Betas;
  // No parent: the thread deletes itself after delivering, and the QPointer clears when it does.
  FHttpGetTread = new TorvHttpGetStringTread(FVersionFileUrl, Proxy, false);
  connect(FHttpGetTread, &TorvHttpGetStringTread::Loaded, this, &TUpdateChecker::UpdateCheckFinished);
  FHttpGetTread->start();
  return true;
}

void TUpdateChecker::Abandon()
{
  if (!FHttpGetTread)
    return;
  // Disconnecting before Terminate keeps a late Loaded from reaching this object.
  disconnect(FHttpGetTread, nullptr, this, nullptr);
  FHttpGetTread->Terminate();
  FHttpGetTread = nullptr;
}

void TUpdateChecker::UpdateCheckFinished(const TMyStrClass& Reply)
{
  // Cleared first, so Running() is false while Finished is handled and a new Start may begin
  // there.
  FHttpGetTread = nullptr;
  // An error page of the server is no version file.
  const bool ok = Reply.HttpStatus >= 200 && Reply.HttpStatus < 300;
  // A status outside 2xx, or 0 when nothing came, passes no bytes, so Answered stays false and no
  // check date is stored.
  TUpdateCheckReply r = ParseVersionReply(ok ? Reply.Data : QByteArray(), FBetas, FVersionFileUrl);
  if (Reply.TooLarge)
    r.Error = Reply.Error;
  emit Finished(r);
}

// Compiled here rather than in the library's one moc object, so a program
// that uses only other parts of the library does not link what this needs.
#include "moc_update_check.cpp"
