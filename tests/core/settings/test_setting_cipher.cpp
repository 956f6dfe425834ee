// The stored-value cipher against an independent Blowfish (python3-cryptography),
// with the 8-bit feedback loop written out in the script.

#include "tests/common/test_util.h"

#include "core/settings/setting_cipher.h"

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
  const QList<std::uint32_t> serials{0u, 0x1234ABCDu, 0xFFFFFFFFu, PortableMachineSerial};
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
  EXPECT_EQ(DecryptSettingValue(EncryptSettingValue(QStringLiteral("pässwörd – 密码"))), QStringLiteral("pässwörd – 密码"));
}

TEST(SettingCipher, MachineNumberFromTheMachineId)
{
  TTempDir dir;
  const QString id = dir.File("machine-id");
  WriteFileBytes(id, "3f9a0c1e5b7d4e2f8a6c9b0d1e2f3a4b\n");
  EXPECT_EQ(MachineSerialFrom(false, id), 0x3f9a0c1eu);
  // Two portable copies agree, whatever machine they run on.
  EXPECT_EQ(MachineSerialFrom(true, id), PortableMachineSerial);
  EXPECT_EQ(MachineSerialFrom(false, dir.File("missing")), UnknownMachineSerial);
  WriteFileBytes(id, "zz");
  EXPECT_EQ(MachineSerialFrom(false, id), UnknownMachineSerial);
}

} // namespace
