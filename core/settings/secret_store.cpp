/*
 * Keeps secret settings in the desktop keyring through QtKeychain when one answers, and otherwise
 * as enciphered values in the settings store. TDesktopKeyring runs each keyring job to its end
 * inside a local event loop bounded by a timer. It remembers whether the keyring answers, and a
 * time-out switches it off for the rest of the object's life. ProgramKeyring creates the desktop
 * keyring on first use unless SetProgramKeyring ran earlier; the two share a pair of
 * function-local statics. TSecretSettings asks the keyring first and uses the store when the
 * keyring is absent, not answering, has no entry, or refuses a write.
 */
#include "core/settings/secret_store.h"

#include "core/settings/settings_store.h"
#include "core/settings/setting_cipher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

class TDesktopKeyring : public TSecretKeyring {
public:
  TDesktopKeyring(const QString& Service, int TimeoutMs) : FService(Service), FTimeoutMs(TimeoutMs) {}

  bool Available() override
  {
    if (!FAvailable.has_value()) {
      // A read of a name nobody stores tells whether a keyring answers:
      // "not found" is an answer, a missing back end or a time-out is not.
      QKeychain::Error error = QKeychain::OtherError;
      Run(std::make_unique<QKeychain::ReadPasswordJob>(FService), QStringLiteral("probe"), &error);
      FAvailable = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    }
    return *FAvailable;
  }

  std::optional<QString> Read(const QString& Name) override
  {
    if (!Available())
      return std::nullopt;
    QKeychain::Error error = QKeychain::OtherError;
    // Run returns nullptr on a time-out or when there is no application object, so the pointer is
    // tested along with the error. The job it returns is the ReadPasswordJob made here, which
    // makes the static_cast valid.
    auto finished = Run(std::make_unique<QKeychain::ReadPasswordJob>(FService), Name, &error);
    if (error != QKeychain::NoError || !finished)
      return std::nullopt;
    return static_cast<QKeychain::ReadPasswordJob*>(finished.get())->textData();
  }

  bool Write(const QString& Name, const QString& Value) override
  {
    if (!Available())
      return false;
    auto job = std::make_unique<QKeychain::WritePasswordJob>(FService);
    job->setTextData(Value);
    QKeychain::Error error = QKeychain::OtherError;
    Run(std::move(job), Name, &error);
    return error == QKeychain::NoError;
  }

  bool Remove(const QString& Name) override
  {
    if (!Available())
      return false;
    QKeychain::Error error = QKeychain::OtherError;
    Run(std::make_unique<QKeychain::DeletePasswordJob>(FService), Name, &error);
    // A missing entry counts as removed, so emptying a value that was never stored still lets
    // TSecretSettings::Write clear the settings value.
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
  }

private:
  // Runs a job and waits for it; a job that does not finish in time marks the
  // keyring as not answering (the job then ends on its own).
  std::unique_ptr<QKeychain::Job> Run(std::unique_ptr<QKeychain::Job> Job, const QString& Name,
                                      QKeychain::Error* Error)
  {
    // Without a QCoreApplication no event loop can run, so the job is never started. When the
    // probe returns NoBackendAvailable, Available reports false.
    if (!QCoreApplication::instance()) {
      *Error = QKeychain::NoBackendAvailable;
      return nullptr;
    }
    // Never the plain-text fallback of the library: that would put the
    // secret into a settings file in the clear.
    Job->setInsecureFallback(false);
    Job->setKey(Name);
    bool done = false;
    QEventLoop loop;
    QObject::connect(Job.get(), &QKeychain::Job::finished, &loop, [&] {
      done = true;
      loop.quit();
    });
    QTimer::singleShot(FTimeoutMs, &loop, &QEventLoop::quit);
    Job->start();
    // done is tested before exec because a job may finish inside start(). That way exec is not
    // entered to wait for the timer.
    if (!done)
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
      FAvailable = false;
      *Error = QKeychain::OtherError;
      // After release, the unique_ptr no longer deletes a job that is still running; the job
      // deletes itself when it finishes.
      Job->setAutoDelete(true); // it goes when it ends
      (void)Job.release();
      return nullptr;
    }
    *Error = Job->error();
    return Job;
  }

  QString FService;
  int FTimeoutMs;
  std::optional<bool> FAvailable;
};

std::unique_ptr<TSecretKeyring>& KeyringSlot()
{
  // The slot and the chosen flag are kept apart, so a nullptr installed on purpose by
  // SetProgramKeyring is not later replaced by a desktop keyring.
  static std::unique_ptr<TSecretKeyring> keyring;
  return keyring;
}
bool& KeyringChosen()
{
  static bool chosen = false;
  return chosen;
}

} // namespace

std::unique_ptr<TSecretKeyring> MakeDesktopKeyring(const QString& ServiceName, int TimeoutMs)
{
  return std::make_unique<TDesktopKeyring>(ServiceName, TimeoutMs);
}

TSecretKeyring* ProgramKeyring()
{
  if (!KeyringChosen()) {
    KeyringChosen() = true;
    // The service name is the organization and the application joined by a slash; the time-out is
    // the header's default of 5000 ms.
    KeyringSlot() = MakeDesktopKeyring(QString::fromLatin1(SettingsOrganization) + QLatin1Char('/') +
                                       QString::fromLatin1(SettingsApplication));
  }
  return KeyringSlot().get();
}

void SetProgramKeyring(std::unique_ptr<TSecretKeyring> Keyring)
{
  KeyringChosen() = true;
  KeyringSlot() = std::move(Keyring);
}

QString TSecretSettings::KeyringName(const QString& Section, const QString& ValueName)
{
  // Example: section "Proxy" and value "Password" give the entry name "Proxy/Password".
  return Section + QLatin1Char('/') + ValueName;
}

QString TSecretSettings::Read(const QString& Section, const QString& ValueName)
{
  // A keyring that has no entry returns nullopt and falls through here, so a value kept enciphered
  // in the settings is still read.
  if (FKeyring && FKeyring->Available())
    if (auto v = FKeyring->Read(KeyringName(Section, ValueName)))
      return *v;
  return DecryptSettingValue(FStore.ReadString(Section, ValueName, QString()), FStore);
}

void TSecretSettings::Write(const QString& Section, const QString& ValueName, const QString& Value)
{
  if (FKeyring && FKeyring->Available()) {
    const QString name = KeyringName(Section, ValueName);
    // An empty value removes the entry instead of storing empty text. If the keyring refuses, the
    // code falls through and the value is enciphered into the store.
    const bool stored = Value.isEmpty() ? FKeyring->Remove(name) : FKeyring->Write(name, Value);
    if (stored) {
      FStore.WriteString(Section, ValueName, QString());
      return;
    }
  }
  FStore.WriteString(Section, ValueName, EncryptSettingValue(Value, FStore));
}
