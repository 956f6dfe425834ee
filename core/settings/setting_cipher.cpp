/*
 * Enciphers settings values with Blowfish in 8-bit cipher feedback, keyed by the SHA-1 of a 32-bit
 * machine serial written as upper-case hexadecimal, and stores the result as Base64. The serial
 * comes from the first eight hex digits of a system machine-id file. In portable mode, or when no
 * id file can be read, it is a number from the store or a built-in one. EncryptSettingValue and
 * DecryptSettingValue fetch the serial again on each call, so a value deciphers only where the
 * same serial comes back.
 */
#include "core/settings/setting_cipher.h"

#include "core/settings/build_serials.h"
#include "core/settings/settings_store.h"
#include "core/util/file_utils.h"

#include <QCryptographicHash>
#include <QFile>

#include <cryptopp/blowfish.h>
#include <cryptopp/misc.h>

#include <array>
#include <optional>

namespace {

std::optional<std::uint32_t> ReadMachineId(const QString& FileName)
{
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  // Reads at most 64 bytes. Returning nullopt on a short or non-hexadecimal id lets the caller try
  // the next file.
  const QByteArray id = f.read(64).trimmed();
  // The id is 32 hexadecimal digits of a random number; its first eight are
  // as good a machine number as any.
  if (id.size() < 8)
    return std::nullopt;
  bool ok = false;
  const std::uint32_t value = id.left(8).toUInt(&ok, 16);
  if (!ok)
    return std::nullopt;
  return value;
}

// One cipher run in 8-bit feedback. Decrypting feeds the input (cipher) byte
// back, encrypting the output byte; so both shift in the enciphered byte.
QByteArray Cfb8(const QByteArray& In, std::uint32_t Serial, bool Decrypt)
{
  // SHA-1 turns the key text into a 20-byte Blowfish key.
  const QByteArray key = QCryptographicHash::hash(MachineKeyText(Serial), QCryptographicHash::Sha1);
  CryptoPP::Blowfish::Encryption cipher(reinterpret_cast<const CryptoPP::byte*>(key.constData()),
                                        static_cast<size_t>(key.size()));
  std::array<CryptoPP::byte, 8> reg{};
  cipher.ProcessBlock(reg.data()); // the vector: E(0)
  std::array<CryptoPP::byte, 8> block{};
  QByteArray out(In.size(), '\0');
  for (qsizetype i = 0; i < In.size(); ++i) {
    // Each byte enciphers the whole register and uses only its first byte. The register then
    // shifts left one byte and takes the enciphered byte at the end, so the output is exactly as
    // long as the input.
    cipher.ProcessAndXorBlock(reg.data(), nullptr, block.data());
    const auto inByte = static_cast<CryptoPP::byte>(In[i]);
    const auto outByte = static_cast<CryptoPP::byte>(inByte ^ block[0]);
    out[i] = static_cast<char>(outByte);
    for (size_t k = 0; k + 1 < reg.size(); ++k)
      reg[k] = reg[k + 1];
    reg[7] = Decrypt ? inByte : outByte;
  }
  // Wipes the keystream and register bytes before they go out of scope.
  CryptoPP::SecureWipeArray(block.data(), block.size());
  CryptoPP::SecureWipeArray(reg.data(), reg.size());
  return out;
}

// A fixed number from the settings; Default when it is missing or no 32-bit
// number.
std::uint32_t StoredSerial(TOrvOtionsRW& Store, const char* Name, std::uint32_t Default)
{
  const QString text = Store.ReadString(QLatin1String(MachineSerialSection), QLatin1String(Name), QString());
  quint32 value = 0;
  // Parse failure, including empty text for an absent key, gives Default.
  return ParseSettingUnsigned(text, value) ? value : Default;
}

} // namespace

std::uint32_t PortableMachineSerial(TOrvOtionsRW& Store)
{
  return StoredSerial(Store, PortableMachineSerialName, BuiltInPortableMachineSerial);
}

std::uint32_t UnknownMachineSerial(TOrvOtionsRW& Store)
{
  return StoredSerial(Store, UnknownMachineSerialName, BuiltInUnknownMachineSerial);
}

// In portable mode the id files are ignored. Otherwise they are tried in order, and the store is
// read only when none of them yields an id.
std::uint32_t MachineSerialFrom(bool Portable, const QStringList& MachineIdFiles, TOrvOtionsRW& Store)
{
  if (Portable)
    return PortableMachineSerial(Store);
  for (const QString& f : MachineIdFiles)
    if (auto v = ReadMachineId(f))
      return *v;
  return UnknownMachineSerial(Store);
}

std::uint32_t GetMachineSerial(TOrvOtionsRW& Store)
{
  return MachineSerialFrom(IsPortableMode(), {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")},
                           Store);
}

QByteArray MachineKeyText(std::uint32_t Serial)
{
  // Example: serial 255 gives "ff", then "FF", then "00000000FF". A 32-bit serial has at most
  // eight hex digits, so the text is always padded to ten.
  return QByteArray::number(Serial, 16).toUpper().rightJustified(10, '0');
}

QByteArray EncryptSettingBytes(const QByteArray& Plain, std::uint32_t Serial)
{
  // Empty input gives empty output in both directions, so an empty secret is stored as empty text.
  if (Plain.isEmpty())
    return {};
  QByteArray enciphered = Cfb8(Plain, Serial, false);
  QByteArray result = enciphered.toBase64();
  // The raw enciphered bytes are zeroed once the Base64 copy exists.
  enciphered.fill('\0');
  return result;
}

QByteArray DecryptSettingBytes(const QByteArray& Stored, std::uint32_t Serial)
{
  if (Stored.isEmpty())
    return {};
  return Cfb8(QByteArray::fromBase64(Stored), Serial, true);
}

QString EncryptSettingValue(const QString& Value, TOrvOtionsRW& Store)
{
  // Base64 output is plain ASCII, so fromLatin1 keeps it byte for byte.
  return QString::fromLatin1(EncryptSettingBytes(Value.toUtf8(), GetMachineSerial(Store)));
}

QString DecryptSettingValue(const QString& Value, TOrvOtionsRW& Store)
{
  // toLatin1 gets the Base64 bytes back exactly, and the deciphered bytes are read as UTF-8 to
  // match toUtf8 on the way in.
  return QString::fromUtf8(DecryptSettingBytes(Value.toLatin1(), GetMachineSerial(Store)));
}
