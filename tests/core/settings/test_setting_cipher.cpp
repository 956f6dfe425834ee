// The stored-value cipher against an independent Blowfish (python3-cryptography),
// with the 8-bit feedback loop written out in the script.

#include "tests/common/test_util.h"

#include "core/settings/build_serials.h"
#include "core/settings/setting_cipher.h"
#include "core/settings/settings_store.h"

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// Each argument "serial:hex:e" or "serial:base64hex:d" gives one output line.
const char* const PythonCfb8 = R"PY(
import sys, hashlib, base64, warnings
warnings.simplefilter("ignore")
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
for arg in sys.argv[1:]:
    serial, hexdata, mode = arg.split(":")
    serial = int(serial); data = bytes.fromhex(hexdata); decrypt = mode == "d"
    key = hashlib.sha1(("%010X" % serial).encode()).digest()
    ecb = Cipher(algorithms.Blowfish(key), modes.ECB()).encryptor()
    reg = ecb.update(bytes(8))
    if decrypt:
        data = base64.b64decode(data)
    out = bytearray()
    for b in data:
        k = ecb.update(bytes(reg))[0]
        o = b ^ k
        out.append(o)
        reg = reg[1:] + bytes([b if decrypt else o])
    print(bytes(out).hex() if decrypt else base64.b64encode(bytes(out)).decode())
)PY";

QString Arg(std::uint32_t Serial, const QByteArray& Data, bool Decrypt)
{
  return QStringLiteral("%1:%2:%3").arg(Serial).arg(QString::fromLatin1(Data.toHex()), Decrypt ? "d" : "e");
}

TEST(SettingCipher, MatchesAnIndependentBlowfishInEightBitFeedback)
{
  const QList<QByteArray> values{"a", "AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                                 QByteArray("\x00\xff\x80 mixed bytes \x01", 17), QByteArray(300, 'x')};
  const QList<std::uint32_t> serials{0u, 0x1234ABCDu, 0xFFFFFFFFu, BuiltInPortableMachineSerial};
  QStringList args;
  QList<QByteArray> ours;
  for (const std::uint32_t serial : serials)
    for (const QByteArray& v : values) {
      ours << EncryptSettingBytes(v, serial);
      args << Arg(serial, v, false) << Arg(serial, ours.back(), true);
    }
  const TRunResult r = RunPython(QString::fromLatin1(PythonCfb8), args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QList<QByteArray> lines = r.Out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), args.size());
  int n = 0;
  for (const std::uint32_t serial : serials)
    for (const QByteArray& v : values) {
      SCOPED_TRACE(v.toStdString());
      const QByteArray& mine = ours[n / 2];
      EXPECT_EQ(mine, lines[n].trimmed()) << serial;                   // their encipherment equals ours
      EXPECT_EQ(QByteArray::fromHex(lines[n + 1].trimmed()), v);        // they decipher ours
      EXPECT_EQ(DecryptSettingBytes(lines[n].trimmed(), serial), v);    // we decipher theirs
      EXPECT_EQ(mine.size(), 4 * ((v.size() + 2) / 3));                 // n bytes: 4 * ceil(n / 3) characters
      n += 2;
    }
}

TEST(SettingCipher, KeyTextEmptyValuesAndMachines)
{
  EXPECT_EQ(MachineKeyText(0x1234ABCDu), QByteArray("001234ABCD"));
  EXPECT_EQ(MachineKeyText(0), QByteArray("0000000000"));
  EXPECT_TRUE(EncryptSettingBytes({}, 7).isEmpty());
  EXPECT_TRUE(DecryptSettingBytes({}, 7).isEmpty());
  // Equal values on one machine give equal texts; another machine another text.
  EXPECT_EQ(EncryptSettingBytes("secret", 1), EncryptSettingBytes("secret", 1));
  EXPECT_NE(EncryptSettingBytes("secret", 1), EncryptSettingBytes("secret", 2));
  EXPECT_NE(DecryptSettingBytes(EncryptSettingBytes("secret", 1), 2), QByteArray("secret"));
  // Not Base64: meaningless bytes, no failure.
  (void)DecryptSettingBytes("%%%not base64%%%", 1);
  // Text level: every character survives.
  EXPECT_EQ(DecryptSettingValue(EncryptSettingValue(QStringLiteral("pässwörd – 密码"), ProgramSettings), ProgramSettings),
            QStringLiteral("pässwörd – 密码"));
}

// A store of our own (an ini file in a private folder), like the portable
// edition's.
struct TIniStore {
  TTempDir Dir;
  TOrvOtionsRW Store;
  TIniStore()
  {
    Store.SetIniFileName(Dir.File("Lyrano.ini"));
    Store.SetUseRegistry(false);
  }
};

TEST(SettingCipher, MachineNumberFromTheMachineId)
{
  TIniStore s;
  TTempDir dir;
  const QString id = dir.File("machine-id");
  WriteFileBytes(id, "3f9a0c1e5b7d4e2f8a6c9b0d1e2f3a4b\n");
  EXPECT_EQ(MachineSerialFrom(false, {id}, s.Store), 0x3f9a0c1eu);
  EXPECT_EQ(MachineSerialFrom(false, {dir.File("missing"), id}, s.Store), 0x3f9a0c1eu);
  // Two portable copies agree, whatever machine they run on.
  EXPECT_EQ(MachineSerialFrom(true, {id}, s.Store), BuiltInPortableMachineSerial);
  EXPECT_EQ(MachineSerialFrom(false, {dir.File("missing")}, s.Store), BuiltInUnknownMachineSerial);
  WriteFileBytes(id, "zz");
  EXPECT_EQ(MachineSerialFrom(false, {id}, s.Store), BuiltInUnknownMachineSerial);
}

// The fixed numbers are settings, the build's numbers by default; each is
// read where the number is needed.
TEST(SettingCipher, FixedMachineNumbersAreSettings)
{
  TIniStore s;
  TTempDir dir;
  const QStringList noId{dir.File("missing")};
  const QString portable = QLatin1String(PortableMachineSerialName);
  const QString unknown = QLatin1String(UnknownMachineSerialName);
  struct TCase {
    QString Text;
    std::uint32_t Value;
  } cases[] = {
      {"0x12AB34CD", 0x12AB34CDu}, {"$ffffffff", 0xFFFFFFFFu}, {" 305419896 ", 305419896u}, {"0", 0u},
      // No 32-bit number: the build's.
      {"0x100000000", BuiltInPortableMachineSerial}, {"12 34", BuiltInPortableMachineSerial},
      {"-5", BuiltInPortableMachineSerial}, {"0x", BuiltInPortableMachineSerial}, {"", BuiltInPortableMachineSerial},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    s.Store.WriteString("Config", portable, c.Text);
    EXPECT_EQ(MachineSerialFrom(true, noId, s.Store), c.Value);
    EXPECT_EQ(PortableMachineSerial(s.Store), c.Value);
  }
  // The other number is read only without a machine id.
  s.Store.WriteString("Config", unknown, "0x0BADF00D");
  EXPECT_EQ(MachineSerialFrom(false, noId, s.Store), 0x0BADF00Du);
  EXPECT_EQ(UnknownMachineSerial(s.Store), 0x0BADF00Du);

  // A value stored under one portable number reads back under it, and means
  // nothing under another.
  s.Store.WriteString("Config", portable, "0x12AB34CD");
  const QByteArray stored = EncryptSettingBytes("tag-20", MachineSerialFrom(true, noId, s.Store));
  EXPECT_EQ(DecryptSettingBytes(stored, 0x12AB34CDu), "tag-20");
  EXPECT_NE(stored, EncryptSettingBytes("tag-20", BuiltInPortableMachineSerial));
}

} // namespace
