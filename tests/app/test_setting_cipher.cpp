// The stored-value cipher against an independent Blowfish (python3-cryptography),
// with the 8-bit feedback loop written out in the script.

#include "common/TestUtil.h"

#include "app/orvUnitSettingCipher.h"

#include <gtest/gtest.h>

using namespace lytest;

namespace {

const char* const PythonCfb8 = R"PY(
import sys, hashlib, base64, warnings
warnings.simplefilter("ignore")
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
serial = int(sys.argv[1]); data = bytes.fromhex(sys.argv[2]); decrypt = sys.argv[3] == "d"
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

QByteArray Python(std::uint32_t Serial, const QByteArray& Data, bool Decrypt)
{
  const TRunResult r = RunPython(QString::fromLatin1(PythonCfb8),
                                 {QString::number(Serial), QString::fromLatin1(Data.toHex()), Decrypt ? "d" : "e"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return r.Out.trimmed();
}

TEST(SettingCipher, MatchesAnIndependentBlowfishInEightBitFeedback)
{
  const QList<QByteArray> values{"a", "AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                                 QByteArray("\x00\xff\x80 mixed bytes \x01", 17), QByteArray(300, 'x')};
  for (const std::uint32_t serial : {0u, 0x1234ABCDu, 0xFFFFFFFFu, PortableMachineSerial}) {
    for (const QByteArray& v : values) {
      const QByteArray ours = EncryptSettingBytes(v, serial);
      EXPECT_EQ(ours, Python(serial, v, false)) << serial << " " << v.toStdString();
      // Their enciphered text deciphers with ours, and ours with theirs.
      EXPECT_EQ(DecryptSettingBytes(ours, serial), v);
      EXPECT_EQ(QByteArray::fromHex(Python(serial, ours, true)), v);
      // n bytes give 4 * ceil(n / 3) characters.
      EXPECT_EQ(ours.size(), 4 * ((v.size() + 2) / 3));
    }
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
