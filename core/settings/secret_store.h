#pragma once
// Where the program's secrets (service tokens, passwords, keys) are kept: the
// desktop keyring when one answers; otherwise the settings store, enciphered
// with the stored-value cipher. A secret is never stored in the clear.

#include <QString>

#include <memory>
#include <optional>

class TOrvOtionsRW;

// A keyring: a place that keeps secrets by name outside the settings.
class TSecretKeyring {
public:
  virtual ~TSecretKeyring() = default;
  // Whether the keyring answers at all (asked once; false from then on after
  // a failure).
  virtual bool Available() = 0;
  // The stored secret; nullopt when there is none or the keyring fails.
  virtual std::optional<QString> Read(const QString& Name) = 0;
  virtual bool Write(const QString& Name, const QString& Value) = 0;
  virtual bool Remove(const QString& Name) = 0;
};

// The desktop keyring through QtKeychain (the freedesktop Secret Service or
// KWallet). Each call waits for the answer, at most TimeoutMs.
std::unique_ptr<TSecretKeyring> MakeDesktopKeyring(const QString& ServiceName, int TimeoutMs = 5000);

// The keyring the program uses; the desktop one unless a test put another in
// place. nullptr: no keyring.
TSecretKeyring* ProgramKeyring();
// Installs a keyring (or none); the previous one is released.
void SetProgramKeyring(std::unique_ptr<TSecretKeyring> Keyring);

// Reads and writes one secret value of the settings.
class TSecretSettings {
public:
  // Keyring may be nullptr (portable edition, tests): then the enciphered
  // settings value alone is used.
  TSecretSettings(TOrvOtionsRW& Store, TSecretKeyring* Keyring) : FStore(Store), FKeyring(Keyring) {}

  // The keyring's entry when it has one; else the enciphered settings value
  // deciphered (empty when absent).
  QString Read(const QString& Section, const QString& ValueName);
  // Into the keyring when it takes it, the settings value then emptied so that
  // no older copy stays behind; else enciphered into the settings value.
  void Write(const QString& Section, const QString& ValueName, const QString& Value);

  // The keyring entry's name of a value.
  static QString KeyringName(const QString& Section, const QString& ValueName);

private:
  TOrvOtionsRW& FStore;
  TSecretKeyring* FKeyring;
};
