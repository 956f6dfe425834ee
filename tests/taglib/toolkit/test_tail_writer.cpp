// The one in-place tail writer: what it writes, and that a full disk (here a
// file size limit, which stops a write the same way) stops every writer that
// changes the end of a file before a byte of the file changes.

#include "tests/common/file_size_limit.h"
#include "tests/common/test_util.h"
#include "taglib/ape/apev2_tag.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/tag_error.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace lytest;

namespace {

using lytest::TFileSizeLimit;

// Each byte is computed from its index, so a shifted, cut or misplaced region shows up as a
// mismatch, and the same Size always gives the same bytes.
QByteArray Pattern(int Size)
{
  QByteArray b(Size, '\0');
  for (int i = 0; i < Size; ++i)
    b[i] = char((i * 131 + 7) & 0xFF);
  return b;
}

// Gives the sizeof(T) bytes of V, low byte first; Be below gives them high byte first.
template <typename T> QByteArray Le(T V)
{
  QByteArray b(int(sizeof(T)), '\0');
  qToLittleEndian(V, b.data());
  return b;
}

template <typename T> QByteArray Be(T V)
{
  QByteArray b(int(sizeof(T)), '\0');
  qToBigEndian(V, b.data());
  return b;
}

QByteArray SilentMp3Frames()
{
  // Ten copies of a 417-byte frame, 4170 bytes in all, with only the first three bytes of each
  // frame set.
  QByteArray frame(417, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x90);
  return frame.repeated(10);
}

QByteArray PcmWav()
{
  const QByteArray data = Pattern(6000);
  // The fmt payload is 2+2+4+4+2+2 = 16 bytes, so the body is 4+8+16+8+6000 = 6036 (the RIFF size
  // field) and the file is 6044 bytes.
  const QByteArray fmt = Le<quint16>(1) + Le<quint16>(2) + Le<quint32>(44100) + Le<quint32>(44100 * 4) +
                         Le<quint16>(4) + Le<quint16>(16);
  const QByteArray body = QByteArray("WAVE") + "fmt " + Le<quint32>(quint32(fmt.size())) + fmt + "data" +
                          Le<quint32>(quint32(data.size())) + data;
  return QByteArray("RIFF") + Le<quint32>(quint32(body.size())) + body;
}

QByteArray PcmAiff()
{
  const QByteArray sound = Pattern(6000);
  // 44100 as an 80-bit extended number.
  const QByteArray rate = QByteArray::fromHex("400EAC44000000000000");
  // Two channels of 16-bit samples turn 6000 bytes into 1500 frames; COMM is 18 bytes and SSND
  // 6008, so the FORM size is 4+8+18+8+6008 = 6046.
  const QByteArray comm = Be<quint16>(2) + Be<quint32>(1500) + Be<quint16>(16) + rate;
  const QByteArray ssnd = Be<quint32>(0) + Be<quint32>(0) + sound;
  const QByteArray body = QByteArray("AIFF") + "COMM" + Be<quint32>(quint32(comm.size())) + comm + "SSND" +
                          Be<quint32>(quint32(ssnd.size())) + ssnd;
  return QByteArray("FORM") + Be<quint32>(quint32(body.size())) + body;
}

QByteArray Dsf()
{
  const QByteArray sound = Pattern(8192);
  // The chunk counts its own 12-byte header: 12 + 6×4 + 8 + 2×4 = 52, the size written into it.
  const QByteArray fmt = "fmt " + Le<quint64>(52) + Le<quint32>(1) + Le<quint32>(0) + Le<quint32>(2) +
                         Le<quint32>(2) + Le<quint32>(2822400) + Le<quint32>(1) + Le<quint64>(32768) +
                         Le<quint32>(4096) + Le<quint32>(0);
  const QByteArray data = "data" + Le<quint64>(12 + sound.size()) + sound;
  // The 28-byte header, plus 52, plus 12 + 8192 = 8204, gives 8284 bytes.
  const qint64 total = 28 + fmt.size() + data.size();
  return "DSD " + Le<quint64>(28) + Le<quint64>(quint64(total)) + Le<quint64>(0) + fmt + data;
}

// Runs a library operation; its failure comes back as the message.
QString LibraryWrite(const QString& File)
{
  TFileTagData d;
  d.Title = QStringLiteral("A title long enough to need room");
  d.Artist = QStringLiteral("Artist");
  const TTagResult r = WriteFileTagData(d, File, nullptr, TWriteTagsOptions());
  // A failure without a message becomes "failed", so an empty result means success and nothing
  // else.
  return r.Ok ? QString() : (r.Message.isEmpty() ? QStringLiteral("failed") : r.Message);
}

// Runs a writer that throws; its failure comes back as the message.
QString Thrown(const std::function<void()>& Fn)
{
  try {
    Fn();
  } catch (const ETagError& e) {
    return e.Message();
  }
  // Empty when Fn returns normally; exceptions other than ETagError reach the test itself.
  return {};
}

} // namespace

TEST(TailWriter, GrowsShrinksAndPatchesInFront)
{
  TTempDir dir;
  const QString file = dir.File("t.bin");
  const QByteArray original = Pattern(1000);
  const struct {
    qint64 offset;
    QByteArray tail;
    std::vector<TTailPatch> patches;
  } cases[] = {
      {1000, Pattern(300), {}},                 // appended
      {900, QByteArray(50, 'x'), {}},           // shorter tail: cut
      {900, QByteArray(400, 'y'), {{4, "SIZE"}}}, // longer tail and a size field
      {0, QByteArray(), {}},                    // everything
      {1000, QByteArray(), {{0, "HEAD"}, {996, "LAST"}}},
  };
  for (const auto& c : cases) {
    // Every case starts from the same 1000 bytes, so no case sees what an earlier one wrote.
    WriteFileBytes(file, original);
    TSharedFile f;
    OpenForUpdate(f, file);
    ReplaceTail(f, c.offset, c.tail, c.patches);
    f.close();
    // For the third case this is 900 original bytes followed by 400 'y', with bytes 4..7 then
    // overwritten by SIZE, 1300 bytes long.
    QByteArray expect = original.left(c.offset) + c.tail;
    for (const TTailPatch& p : c.patches)
      expect.replace(p.Offset, p.Bytes.size(), p.Bytes);
    EXPECT_EQ(ReadFileBytes(file), expect) << c.offset << " " << c.tail.size();
  }

  // A tail beyond the end or a patch into the tail is refused untouched.
  WriteFileBytes(file, original);
  TSharedFile f;
  OpenForUpdate(f, file);
  // Offset 1001 lies past the 1000-byte end, and the patch covering 498..501 runs into a tail that
  // starts at 500.
  EXPECT_THROW(ReplaceTail(f, 1001, "x"), ETagError);
  EXPECT_THROW(ReplaceTail(f, 500, "x", {{498, "abcd"}}), ETagError);
  f.close();
  EXPECT_EQ(ReadFileBytes(file), original);
}

TEST(TailWriter, AFullDiskStopsEveryTailWriterBeforeAByteChanges)
{
  TTempDir dir;
  const struct {
    const char* name;
    QByteArray bytes;
    std::function<QString(const QString&)> write;
  } cases[] = {
      {"id3v1.mp3", SilentMp3Frames(),
       [](const QString& f) {
         return Thrown([&] {
           TId3v1Tag v1;
           v1.Title = QStringLiteral("Title");
           WriteId3v1Tag(f, v1, TLegacyCodec());
         });
       }},
      {"apev2.wv", Pattern(5000),
       [](const QString& f) {
         return Thrown([&] {
           TApeFile tag{TLegacyCodec()};
           tag.LoadFromFile(f);
           tag.SetValueByKey(QStringLiteral("TITLE"), QStringLiteral("Title"));
           tag.SaveToFile(f);
         });
       }},
      {"chunks.wav", PcmWav(), LibraryWrite},
      {"chunks.aiff", PcmAiff(), LibraryWrite},
      {"tag.dsf", Dsf(), LibraryWrite},
  };
  for (const auto& c : cases) {
    const QString file = dir.File(QString::fromLatin1(c.name));
    WriteFileBytes(file, c.bytes);
    QString message;
    {
      // Only 8 bytes past the current size are allowed, so any writer that grows the file by more
      // hits the limit; it is lifted when the block ends.
      TFileSizeLimit limit(rlim_t(c.bytes.size() + 8));
      message = c.write(file);
    }
    EXPECT_FALSE(message.isEmpty()) << c.name;
    // The failure message must name the path, and the file must still hold exactly its original
    // bytes.
    EXPECT_TRUE(message.contains(file)) << c.name << ": " << message.toStdString();
    EXPECT_EQ(ReadFileBytes(file), c.bytes) << c.name;
    // With room the same write goes through.
    EXPECT_TRUE(c.write(file).isEmpty()) << c.name;
    EXPECT_GT(ReadFileBytes(file).size(), c.bytes.size()) << c.name;
  }
}
