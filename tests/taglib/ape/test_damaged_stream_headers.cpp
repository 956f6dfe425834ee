// A damaged stream header in a file with a sound tag: the read succeeds with
// the tag, the stream properties stay empty, and the library's log says why
// (no crash, no silence).

#include "tests/common/test_util.h"
#include "taglib/music_file.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

QStringList gLog;

void Collect(QtMsgType, const QMessageLogContext& Context, const QString& Text)
{
  if (Context.category && QByteArrayView(Context.category) == "lyrano.tag")
    gLog << Text;
}

// Captures what the library logs while it lives.
class TLogCapture {
public:
  TLogCapture() : FPrevious(qInstallMessageHandler(Collect)) { gLog.clear(); }
  ~TLogCapture() { qInstallMessageHandler(FPrevious); }

private:
  QtMessageHandler FPrevious;
};

QByteArray Le32(quint32 V)
{
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[i] = char(V >> (8 * i));
  return b;
}

// An APEv2 tag with one TITLE item, header and footer.
QByteArray ApeTag(const QByteArray& Title)
{
  QByteArray item = Le32(quint32(Title.size())) + Le32(0) + "Title" + QByteArray(1, '\0') + Title;
  const quint32 size = quint32(item.size() + 32);
  auto head = [&](quint32 Flags) {
    return QByteArray("APETAGEX") + Le32(2000) + Le32(size) + Le32(1) + Le32(Flags) + QByteArray(8, '\0');
  };
  return head(0xA0000000u) + item + head(0x80000000u);
}

TEST(DamagedStreamHeader, TagIsReadPropertiesStayEmptyAndTheReasonIsLogged)
{
  TTempDir dir;
  struct TCase {
    const char* Name;
    QByteArray Audio;
    const char* Why;
  };
  const TCase cases[] = {
      // An old RIFF-wrapped WavPack whose format chunk says it is empty.
      {"empty.wv", QByteArray("RIFF") + Le32(100) + "WAVEfmt " + Le32(0), "WavPack"},
      // Monkey's Audio: a descriptor that claims to be shorter than itself.
      {"desc.ape", QByteArray("MAC ") + QByteArray::fromHex("a00f") + Le32(8) + QByteArray(60, '\0'),
       "Monkey's Audio"},
      // True Audio without a sample rate.
      {"norate.tta", QByteArray("TTA1") + QByteArray(18, '\0'), "True Audio"},
      // OptimFROG with a truncated header.
      {"cut.ofr", QByteArray("OFR ") + Le32(15), "OptimFROG"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = dir.File(QString::fromLatin1(c.Name));
    WriteFileBytes(file, c.Audio + ApeTag("Song"));
    TLogCapture log;
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, file)) << LastTagErrorMessage().toStdString();
    EXPECT_EQ(d.Title, QStringLiteral("Song"));
    EXPECT_EQ(d.FileProperties.Duration, 0);
    EXPECT_EQ(d.FileProperties.Samplerate, 0);
    EXPECT_TRUE(d.FileProperties.Encoder.isEmpty()) << d.FileProperties.Encoder.toStdString();
    EXPECT_EQ(d.FileProperties.TagVersion, QStringLiteral("APEv2"));
    ASSERT_EQ(gLog.size(), 1) << gLog.join(u'\n').toStdString();
    EXPECT_TRUE(gLog.first().contains(file)) << gLog.first().toStdString();
    EXPECT_TRUE(gLog.first().contains(QLatin1String(c.Why))) << gLog.first().toStdString();
  }
}

TEST(DamagedStreamHeader, DamagedAsfHeaderReadsAsNoTagAndIsLogged)
{
  TTempDir dir;
  const QString file = dir.File(QStringLiteral("bad.wma"));
  // The ASF header object's identifier, then a size far past the file's end.
  QByteArray bytes = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
  bytes += QByteArray::fromHex("ffffff0000000000") + QByteArray(6, '\0') + QByteArray(64, '\x11');
  WriteFileBytes(file, bytes);
  TLogCapture log;
  TFileTagData d;
  EXPECT_FALSE(ReadFileTagData(d, file, nullptr, true));
  EXPECT_FALSE(d.TagExists);
  ASSERT_EQ(gLog.size(), 1);
  EXPECT_TRUE(gLog.first().contains(QStringLiteral("damaged"))) << gLog.first().toStdString();
}

} // namespace
