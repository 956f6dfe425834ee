#pragma once
// The stored-value cipher: a few setting values are kept in the settings store
// enciphered under a key derived from a number of the machine, so the stored
// text cannot be read directly and means nothing on another machine.
//
// Key: the machine number as ten upper-case hexadecimal digits, hashed with
// SHA-1; Blowfish takes all 160 bits. Mode: 8-bit cipher feedback starting from
// the Blowfish encryption of eight zero bytes. Stored form: Base64.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class TOrvOtionsRW;

// The number the key is made from: from /etc/machine-id (or D-Bus's copy of
// it) on an installed program; a fixed number in the portable edition or when
// the machine has no readable id, read from Store.
std::uint32_t GetMachineSerial(TOrvOtionsRW& Store);
// The same, with the edition and the id files given (tests).
std::uint32_t MachineSerialFrom(bool Portable, const QStringList& MachineIdFiles, TOrvOtionsRW& Store);

// The fixed numbers: the settings "PortableMachineSerial" (the portable
// edition's) and "UnknownMachineSerial" (when no machine id can be read) of
// section "Config", decimal or hexadecimal after "0x" or "$"; the build's
// numbers when a value is missing or no 32-bit number.
inline constexpr char MachineSerialSection[] = "Config";
inline constexpr char PortableMachineSerialName[] = "PortableMachineSerial";
inline constexpr char UnknownMachineSerialName[] = "UnknownMachineSerial";
std::uint32_t PortableMachineSerial(TOrvOtionsRW& Store);
std::uint32_t UnknownMachineSerial(TOrvOtionsRW& Store);

// "00" followed by eight upper-case hexadecimal digits.
QByteArray MachineKeyText(std::uint32_t Serial);

// Byte level: the enciphered bytes of Plain as Base64 text, and back. An empty
// input gives an empty output; a stored text that is not Base64 deciphers to
// whatever its decoded bytes give (no error).
QByteArray EncryptSettingBytes(const QByteArray& Plain, std::uint32_t Serial);
QByteArray DecryptSettingBytes(const QByteArray& Stored, std::uint32_t Serial);

// Text level, under the machine number that Store gives: the text is
// enciphered as UTF-8 so that every character survives (an ASCII text gives
// the same bytes as any single-byte code page would).
QString EncryptSettingValue(const QString& Value, TOrvOtionsRW& Store);
QString DecryptSettingValue(const QString& Value, TOrvOtionsRW& Store);
