// Ogg Vorbis, Speex and Opus files: reading what the encoders and mutagen
// wrote, writing what mutagen, vorbiscomment, ogginfo and opusinfo accept with
// the audio decoding identically, the page layer's renumbering and lacing,
// damaged and unusual files, and both picture styles.

#include "tests/common/vorbis_util.h"

#include "taglib/ogg/vorbis_file.h"
#include "taglib/ogg/ogg_pages.h"
#include "taglib/ogg/opus_file.h"
#include "taglib/ogg/speex_file.h"
#include "taglib/music_file.h"
#include "taglib/xiph/vorbis_pictures.h"

#include <QFileInfo>

#include <memory>

using namespace vorbistest;

namespace {

// One page as the test reads the format.
struct TPage {
  qint64 Offset = 0;
  int Flags = 0;
  qint64 Granule = 0;
  quint32 Serial = 0;
  quint32 Sequence = 0;
  QByteArray Lacing;
  QByteArray Payload;
  qint64 Size = 0;
};

QList<TPage> Pages(const QByteArray& File)
{
  QList<TPage> pages;
  qint64 pos = 0;
  while (pos + 27 <= File.size() && File.mid(pos, 4) == "OggS") {
    TPage p;
    p.Offset = pos;
    const char* h = File.constData() + pos;
    p.Flags = quint8(h[5]);
    p.Granule = qFromLittleEndian<qint64>(h + 6);
    p.Serial = qFromLittleEndian<quint32>(h + 14);
    p.Sequence = qFromLittleEndian<quint32>(h + 18);
    p.Lacing = File.mid(pos + 27, quint8(h[26]));
    qint64 n = 0;
    for (char v : p.Lacing)
      n += quint8(v);
    p.Payload = File.mid(pos + 27 + p.Lacing.size(), n);
    p.Size = 27 + p.Lacing.size() + n;
    pages << p;
    pos += p.Size;
  }
  return pages;
}

// The first Count packets of the stream of the first page.
QList<QByteArray> Packets(const QByteArray& File, int Count)
{
  QList<QByteArray> packets;
  QByteArray current;
  const QList<TPage> pages = Pages(File);
  for (const TPage& p : pages) {
    if (p.Serial != pages.first().Serial)
      continue;
    qint64 off = 0;
    for (char v : p.Lacing) {
      current += p.Payload.mid(off, quint8(v));
      off += quint8(v);
      if (quint8(v) < 255) {
        packets << current;
        current.clear();
        if (packets.size() == Count)
          return packets;
      }
    }
  }
  return packets;
}

// Number of pages before the first audio page (granule above 0).
int HeaderPageCount(const QList<TPage>& Pages)
{
  int n = 0;
  while (n < Pages.size() && Pages[n].Granule <= 0)
    ++n;
  return n;
}

void ExpectValidOgg(const QString& Path)
{
  const TRunResult info = RunProgram(QStringLiteral("ogginfo"), {Path});
  EXPECT_EQ(info.ExitCode, 0) << info.Out.constData();
  EXPECT_FALSE(info.Out.contains("WARNING")) << info.Out.constData();
  if (Path.endsWith(QStringLiteral(".opus"))) {
    const TRunResult opus = RunProgram(QStringLiteral("opusinfo"), {Path});
    EXPECT_EQ(opus.ExitCode, 0) << opus.Out.constData();
    EXPECT_FALSE(opus.Out.contains("WARNING")) << opus.Out.constData();
  }
  // Sequence numbers of each stream run without a gap.
  QHash<quint32, quint32> next;
  for (const TPage& p : Pages(ReadFileBytes(Path))) {
    if (next.contains(p.Serial) && !(p.Flags & 2)) {
      EXPECT_EQ(p.Sequence, next[p.Serial]) << "page at " << p.Offset;
    }
    next[p.Serial] = p.Sequence + 1;
  }
}

class OggFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    Dir = new TTempDir;
    const QString wav = MakeWav(*Dir, QStringLiteral("tone.wav"));
    const QString mono = MakeWav(*Dir, QStringLiteral("mono.wav"), 16000, 1);
    RunOk(QStringLiteral("oggenc"), {QStringLiteral("-Q"), wav, QStringLiteral("-o"), Dir->File(QStringLiteral("a.ogg"))});
    RunOk(QStringLiteral("opusenc"), {QStringLiteral("--quiet"), wav, Dir->File(QStringLiteral("a.opus"))});
    RunOk(QStringLiteral("speexenc"), {mono, Dir->File(QStringLiteral("a.spx"))});
    RunOk(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-s"), QStringLiteral("4242"), mono,
                                   QStringLiteral("-o"), Dir->File(QStringLiteral("b.ogg"))});
    for (const char* f : {"a.ogg", "a.opus", "a.spx", "b.ogg"})
      Pcm->insert(QString::fromLatin1(f), DecodePcm(Dir->File(QString::fromLatin1(f))));
  }
  static void TearDownTestSuite()
  {
    delete Dir;
    Dir = nullptr;
    Pcm->clear();
  }
  void SetUp() override { Reporter = std::make_unique<TRecordingReporter>(); }

  // A fresh copy of a fixture.
  QString Copy(const QString& Fixture, const QString& Name = QString())
  {
    const QString path = Local.File(Name.isEmpty() ? Fixture : Name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(Dir->File(Fixture), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  static void ExpectAudio(const QString& Path, const QString& Fixture)
  {
    ExpectValidOgg(Path);
    EXPECT_TRUE(DecodePcm(Path) == Pcm->value(Fixture)) << "audio of " << Path.toStdString() << " changed";
  }

  static bool Write(const QString& Path, const std::function<void(TFileTagData&)>& Change,
                    QByteArray* Cover = nullptr)
  {
    TFileTagData d;
    QByteArray cover;
    if (!ReadFileTagData(d, Path, &cover, true))
      return false;
    Change(d);
    return WriteFileTagData(d, Path, Cover);
  }

  static inline TTempDir* Dir = nullptr;
  static inline std::unique_ptr<QHash<QString, QByteArray>> Pcm = std::make_unique<QHash<QString, QByteArray>>();
  TTempDir Local;
  TOptionsGuard Options;
  std::unique_ptr<TRecordingReporter> Reporter;
};

} // namespace

TEST_F(OggFiles, EachFormatReadsAndWritesItsComments)
{
  struct Case {
    const char* fixture;
    const char* channels;
    int samplerate;
    const char* vendorStart;
  } cases[] = {{"a.ogg", "stereo", 44100, "Xiph.Org libVorbis"},
               {"a.opus", "stereo", 44100, "libopus"},
               {"a.spx", "mono", 16000, "Encoded with Speex"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString fixture = QString::fromLatin1(c.fixture);
    const QString path = Copy(fixture);
    MutagenSetTags(path, QJsonObject{{"TITLE", QJsonArray{"Tïtle ✓"}},
                                     {"ARTIST", QJsonArray{"A", "B"}},
                                     {"DISCNUMBER", QJsonArray{"1"}},
                                     {"DISCTOTAL", QJsonArray{"2"}},
                                     {"MYFIELD", QJsonArray{"keep"}}});
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true)) << LastTagErrorMessage().toStdString();
    EXPECT_EQ(d.Title, QStringLiteral("Tïtle ✓"));
    EXPECT_EQ(d.Artist, QStringLiteral("A/B"));
    EXPECT_EQ(d.DiscNr, QStringLiteral("1/2"));
    const TFileProperties& p = d.FileProperties;
    EXPECT_EQ(p.Channels, QString::fromLatin1(c.channels));
    EXPECT_EQ(p.Samplerate, c.samplerate);
    EXPECT_EQ(p.Duration, 2);
    EXPECT_GT(p.Bitrate, 0);
    EXPECT_EQ(p.BitDepth, 16);
    EXPECT_EQ(p.FileSize, QFileInfo(path).size());
    EXPECT_TRUE(p.Encoder.startsWith(QString::fromLatin1(c.vendorStart))) << p.Encoder.toStdString();
    EXPECT_EQ(p.TagVersion, QStringLiteral("VorbisComment"));

    d.Title = QStringLiteral("Neuer Titel ♫");
    d.Album = QStringLiteral("Album");
    d.TrackNr = QStringLiteral("7");
    d.Rating = 3;
    d.Lyrics = QStringLiteral("one\r\ntwo");
    ASSERT_TRUE(WriteFileTagData(d, path, nullptr)) << LastTagErrorMessage().toStdString();
    ExpectAudio(path, fixture);
    const QJsonObject t = MutagenTags(path);
    EXPECT_EQ(MutagenValue(t, "title"), d.Title);
    EXPECT_EQ(MutagenValue(t, "artist"), QStringLiteral("A/B"));
    EXPECT_EQ(MutagenValue(t, "album"), d.Album);
    EXPECT_EQ(MutagenValue(t, "tracknumber"), d.TrackNr);
    EXPECT_EQ(MutagenValue(t, "rating"), QStringLiteral("3"));
    EXPECT_EQ(MutagenValue(t, "lyrics"), d.Lyrics);
    EXPECT_EQ(MutagenValue(t, "myfield"), QStringLiteral("keep"));
    EXPECT_EQ(MutagenValue(t, "discnumber"), QStringLiteral("1/2"));
    EXPECT_FALSE(t.contains(QStringLiteral("disctotal")));
    if (fixture.endsWith(QStringLiteral(".ogg"))) {
      const TRunResult list = RunOk(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), path});
      EXPECT_TRUE(QString::fromUtf8(list.Out).contains(QStringLiteral("TITLE=Neuer Titel ♫")));
    }

    ASSERT_TRUE(DeleteFileTags(path)) << LastTagErrorMessage().toStdString();
    ExpectAudio(path, fixture);
    EXPECT_TRUE(MutagenTags(path).isEmpty());
    ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
    EXPECT_TRUE(d.TagExists);
    EXPECT_TRUE(d.FileProperties.Encoder.startsWith(QString::fromLatin1(c.vendorStart)));
  }
}

TEST_F(OggFiles, CommentGrowthRenumbersLaterPagesAndSameSizeLeavesTheRestAlone)
{
  for (const char* f : {"a.ogg", "a.opus", "a.spx"}) {
    SCOPED_TRACE(f);
    const QString fixture = QString::fromLatin1(f);
    const QString path = Copy(fixture);
    const QList<TPage> before = Pages(ReadFileBytes(path));
    const int headersBefore = HeaderPageCount(before);
    // About 130 000 bytes: the comment grows from one page to three.
    QString big;
    for (int i = 0; big.size() < 130000; ++i)
      big += QString::number(i * 7919) + u' ';
    big += QStringLiteral("end");
    ASSERT_TRUE(Write(path, [&](TFileTagData& d) { d.Lyrics = big; }));
    ExpectAudio(path, fixture);
    const QList<TPage> grown = Pages(ReadFileBytes(path));
    const int headersGrown = HeaderPageCount(grown);
    EXPECT_GE(headersGrown, headersBefore + 2);
    ASSERT_EQ(grown.size() - headersGrown, before.size() - headersBefore);
    for (qsizetype i = 0; i < before.size() - headersBefore; ++i) {
      const TPage& o = before[headersBefore + i];
      const TPage& n = grown[headersGrown + i];
      EXPECT_EQ(n.Sequence, o.Sequence + quint32(headersGrown - headersBefore));
      EXPECT_EQ(n.Payload, o.Payload);
      EXPECT_EQ(n.Granule, o.Granule);
      EXPECT_EQ(n.Flags, o.Flags);
    }
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
    EXPECT_EQ(d.Lyrics, big);

    // A comment of the same size: everything after the header pages stays.
    const QByteArray grownBytes = ReadFileBytes(path);
    const qint64 audioStart = grown[headersGrown].Offset;
    ASSERT_TRUE(Write(path, [&](TFileTagData& d) { d.Lyrics[0] = u'X'; }));
    const QByteArray same = ReadFileBytes(path);
    ASSERT_EQ(same.size(), grownBytes.size());
    EXPECT_TRUE(same.mid(audioStart) == grownBytes.mid(audioStart));

    // And back down.
    ASSERT_TRUE(Write(path, [&](TFileTagData& d) { d.Lyrics.clear(); }));
    ExpectAudio(path, fixture);
    EXPECT_EQ(HeaderPageCount(Pages(ReadFileBytes(path))), headersBefore);
  }
}

TEST_F(OggFiles, RenumberingKeepsADamagedPageDamaged)
{
  const QString path = Copy(QStringLiteral("a.ogg"));
  QByteArray bytes = ReadFileBytes(path);
  const QList<TPage> before = Pages(bytes);
  const TPage& victim = before[HeaderPageCount(before) + 1];
  bytes[victim.Offset + victim.Size - 3] = char(bytes[victim.Offset + victim.Size - 3] ^ 0x55);
  WriteFileBytes(path, bytes);
  const QByteArray damaged = bytes.mid(victim.Offset + 27 + victim.Lacing.size(), victim.Payload.size());
  ASSERT_TRUE(Write(path, [](TFileTagData& d) { d.Lyrics = QString(140000, u'z'); }));
  const QByteArray out = ReadFileBytes(path);
  const QList<TPage> after = Pages(out);
  int bad = 0;
  for (const TPage& p : after) {
    QByteArray page = out.mid(p.Offset, p.Size);
    const quint32 stored = qFromLittleEndian<quint32>(page.constData() + 22);
    memset(page.data() + 22, 0, 4);
    if (UpdateOggCrc(0, page.constData(), page.size()) != stored) {
      ++bad;
      EXPECT_TRUE(p.Payload == damaged);
    }
  }
  EXPECT_EQ(bad, 1);
}

TEST_F(OggFiles, LacingAtPageLimitsKeepsTheSetupPacket)
{
  // Comment packet sizes at the lacing limits, and one whose setup packet
  // starts in the last lacing value of a full page.
  const qint64 sizes[] = {65025, 64770, 510, 253 * 255 + 100};
  for (qint64 target : sizes) {
    SCOPED_TRACE(target);
    const QString path = Copy(QStringLiteral("a.ogg"));
    const QByteArray setup = Packets(ReadFileBytes(path), 3).value(2);
    ASSERT_GT(setup.size(), 255);
    TOGGFile file;
    ASSERT_TRUE(file.LoadFromFile(path));
    // Packet: 7 head + 4 + vendor + 4 count + 4 length + "LYRICS=" + text + framing.
    const qint64 text = target - (7 + 4 + file.Vendor().size() + 4 + 4 + 7 + 1);
    ASSERT_GT(text, 0);
    file.OGGTagFieldObjects().Clear();
    file.SetStringAttributeByID("LYRICS", QString(text, u'L'));
    ASSERT_TRUE(file.SaveToFile(path));
    ExpectValidOgg(path);
    const QByteArray bytes = ReadFileBytes(path);
    const QList<QByteArray> packets = Packets(bytes, 3);
    ASSERT_EQ(packets.size(), 3);
    EXPECT_EQ(packets[1].size(), target);
    EXPECT_EQ(packets[2], setup);
    const QList<TPage> pages = Pages(bytes);
    if (target == 65025) {
      EXPECT_EQ(pages[1].Lacing, QByteArray(255, char(255)));
      EXPECT_EQ(pages[2].Flags & 1, 1);
      EXPECT_EQ(pages[2].Lacing[0], 0);
    } else if (target == 64770) {
      EXPECT_EQ(pages[1].Lacing, QByteArray(254, char(255)) + QByteArray(1, 0));
      EXPECT_EQ(pages[2].Flags & 1, 0);
    } else if (target == 510) {
      EXPECT_TRUE(pages[1].Lacing.startsWith(QByteArray::fromHex("ffff00")));
    } else {
      EXPECT_EQ(quint8(pages[1].Lacing.back()), 255); // the setup packet's first bytes end the page
      EXPECT_EQ(pages[2].Flags & 1, 1);
    }
    // Saving such a file again keeps the setup packet whole.
    TFileTagData d;
    ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
    EXPECT_EQ(d.Lyrics.size(), text);
    ASSERT_TRUE(Write(path, [](TFileTagData& d) { d.Lyrics = QStringLiteral("short"); }));
    ExpectAudio(path, QStringLiteral("a.ogg"));
    EXPECT_EQ(Packets(ReadFileBytes(path), 3).value(2), setup);
  }
}

TEST_F(OggFiles, OpusCommentDropsPaddingAndEndsWithOneByte)
{
  const QString path = Copy(QStringLiteral("a.opus"));
  // opusenc leaves padding after the entries.
  const QByteArray before = Packets(ReadFileBytes(path), 2).value(1);
  ASSERT_TRUE(Write(path, [](TFileTagData& d) { d.Title = QStringLiteral("t"); }));
  ExpectAudio(path, QStringLiteral("a.opus"));
  const QByteArray after = Packets(ReadFileBytes(path), 2).value(1);
  ASSERT_TRUE(after.startsWith("OpusTags"));
  EXPECT_EQ(after.back(), '\x01');
  EXPECT_TRUE(after.contains("TITLE=t"));
  EXPECT_LE(after.size(), before.size() + 20);

  // Binary data after the entries that is marked to be kept stays with the
  // packet.
  const QByteArray file = ReadFileBytes(path);
  const QList<TPage> pages = Pages(file);
  const QByteArray kept = QByteArray("\x01" "binary" "\x00" "data", 12);
  QByteArray rebuilt = file.left(pages[1].Offset);
  for (const QByteArray& page : PaginateOggPackets({after.chopped(1) + kept}, pages[0].Serial, 1, false))
    rebuilt += page;
  rebuilt += file.mid(pages[2].Offset);
  WriteFileBytes(path, rebuilt);
  ASSERT_TRUE(Write(path, [](TFileTagData& d) { d.Title = QStringLiteral("title two"); }));
  ExpectAudio(path, QStringLiteral("a.opus"));
  const QByteArray again = Packets(ReadFileBytes(path), 2).value(1);
  EXPECT_TRUE(again.endsWith(kept));
  EXPECT_TRUE(again.contains("TITLE=title two"));
}

TEST_F(OggFiles, SpeexExtraHeadersAreKept)
{
  const QByteArray file = ReadFileBytes(Dir->File(QStringLiteral("a.spx")));
  const QList<TPage> pages = Pages(file);
  const QList<QByteArray> packets = Packets(file, 2);
  // Announce one extra header packet in the Speex header and put it after
  // the comment packet.
  QByteArray header = packets[0];
  qToLittleEndian<qint32>(1, header.data() + 68);
  const QByteArray extra = QByteArray("extra header packet ") + QByteArray(300, 'e');
  QByteArray rebuilt;
  for (const QByteArray& page : PaginateOggPackets({header}, pages[0].Serial, 0, false))
    rebuilt += page;
  rebuilt[5] = 2; // first page of the stream
  memset(rebuilt.data() + 22, 0, 4);
  qToLittleEndian<quint32>(UpdateOggCrc(0, rebuilt.constData(), rebuilt.size()), rebuilt.data() + 22);
  for (const QByteArray& page : PaginateOggPackets({packets[1], extra}, pages[0].Serial, 1, false))
    rebuilt += page;
  rebuilt += file.mid(pages[2].Offset);
  const QString path = Local.File(QStringLiteral("extra.spx"));
  WriteFileBytes(path, rebuilt);

  ASSERT_TRUE(Write(path, [](TFileTagData& d) { d.Lyrics = QString(70000, u'x'); }))
      << LastTagErrorMessage().toStdString();
  const QByteArray out = ReadFileBytes(path);
  const QList<QByteArray> after = Packets(out, 3);
  ASSERT_EQ(after.size(), 3);
  EXPECT_EQ(after[0], header);
  EXPECT_EQ(after[2], extra);
  EXPECT_TRUE(out.endsWith(file.mid(pages[2].Offset + pages[2].Size + 100).right(1000)));
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true));
  EXPECT_EQ(d.Lyrics.size(), 70000);
}

TEST_F(OggFiles, UnusualAndDamagedFiles)
{
  // A first stream that is not Vorbis.
  const QString opusAsOgg = Copy(QStringLiteral("a.opus"), QStringLiteral("opus.ogg"));
  TFileTagData d;
  EXPECT_FALSE(ReadFileTagData(d, opusAsOgg, nullptr, true));
  EXPECT_TRUE(LastTagErrorMessage().contains(QStringLiteral("Error in vorbis stream - bad file!\r\n")));
  const QString vorbisAsOpus = Copy(QStringLiteral("a.ogg"), QStringLiteral("vorbis.opus"));
  EXPECT_FALSE(ReadFileTagData(d, vorbisAsOpus, nullptr, true));
  EXPECT_TRUE(LastTagErrorMessage().contains(QStringLiteral("Error in OPUS stream - bad file!\r\n")));

  const QByteArray ogg = ReadFileBytes(Dir->File(QStringLiteral("a.ogg")));
  const QList<TPage> pages = Pages(ogg);
  const QByteArray second = ReadFileBytes(Dir->File(QStringLiteral("b.ogg")));
  // The setup packet followed by another packet on its page.
  const QList<QByteArray> headers = Packets(ogg, 3);
  QByteArray shared = ogg.left(pages[1].Offset);
  for (const QByteArray& page :
       PaginateOggPackets({headers[1], headers[2], QByteArray(100, 'a')}, pages[0].Serial, 1, false))
    shared += page;
  shared += ogg.mid(pages[2].Offset);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool readable;
    bool writable;
  } cases[] = {
      {"cut in the comment", ogg.left(pages[1].Offset + 40), false, false},
      {"cut in the header page", ogg.left(pages[1].Offset + pages[1].Size - 10), false, false},
      {"no OggS", QByteArray("OggX") + ogg.mid(4), false, false},
      {"foreign page among the headers",
       ogg.left(pages[1].Offset) + second.left(Pages(second)[0].Size) + ogg.mid(pages[1].Offset), true, false},
      {"setup packet shares its page", shared, true, false},
      {"trailing bytes", ogg + QByteArray("TRAILING-BYTES-0123456789abcdefghijklmnop"), true, true},
      {"chained", ogg + second, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Local.File(QStringLiteral("case.ogg"));
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(ReadFileTagData(d, path, nullptr, true), c.readable) << LastTagErrorMessage().toStdString();
    Reporter->Messages.clear();
    // Growth renumbers the later pages.
    const bool wrote = Write(path, [](TFileTagData& x) { x.Lyrics = QString(70000, u'y'); });
    EXPECT_EQ(wrote, c.writable) << LastTagErrorMessage().toStdString();
    if (!c.writable) {
      EXPECT_EQ(ReadFileBytes(path), c.bytes);
      if (c.readable) {
        EXPECT_TRUE(LastTagErrorMessage().contains(QStringLiteral("Error in OGG frame - bad file!")))
            << LastTagErrorMessage().toStdString();
        EXPECT_FALSE(DeleteFileTags(path));
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
      }
      continue;
    }
    const QByteArray out = ReadFileBytes(path);
    const QByteArray tail = c.bytes.mid(ogg.size());
    EXPECT_TRUE(out.endsWith(tail)); // what follows the first stream is copied as it is
    const QString first = Local.File(QStringLiteral("first.ogg"));
    WriteFileBytes(first, out.left(out.size() - tail.size()));
    ExpectAudio(first, QStringLiteral("a.ogg"));
  }
}

// The comment packet cut short inside its page while the lacing values still
// count the old length: read by the lacing, the header would end inside the
// first audio page, and a rewrite would drop that page's header. Such a file
// is refused with its bytes unchanged, whether or not the checksum was made
// to agree with the lacing.
TEST_F(OggFiles, HeaderPageShorterThanItsLacingIsNotWritten)
{
  for (const char* fixture : {"a.opus", "a.ogg", "a.spx"}) {
    const QByteArray good = ReadFileBytes(Dir->File(QLatin1String(fixture)));
    const QList<TPage> pages = Pages(good);
    ASSERT_GE(pages.size(), 3);
    const TPage& comment = pages[1];
    for (const bool fixCrc : {false, true}) {
      SCOPED_TRACE(std::string(fixture) + (fixCrc ? " checksum over the lacing" : " checksum left"));
      QByteArray bad = good;
      // Ten bytes out of the end of the comment page's body (the comment
      // packet's padding, or the setup packet that shares its page).
      bad.remove(comment.Offset + comment.Size - 30, 10);
      if (fixCrc) {
        QByteArray page = bad.mid(comment.Offset, comment.Size);
        memset(page.data() + 22, 0, 4);
        qToLittleEndian<quint32>(UpdateOggCrc(0, page.constData(), page.size()), bad.data() + comment.Offset + 22);
      }
      const QString path = Local.File(QStringLiteral("short") + QString::fromLatin1(fixture).mid(1));
      WriteFileBytes(path, bad);
      TFileTagData d;
      ReadFileTagData(d, path, nullptr, true);
      d.Title = QStringLiteral("must not land");
      Reporter->Messages.clear();
      EXPECT_FALSE(WriteFileTagData(d, path));
      EXPECT_FALSE(DeleteFileTags(path));
      EXPECT_EQ(ReadFileBytes(path), bad);
      ASSERT_EQ(Reporter->Messages.size(), 2);
      // The file object saved on its own (the page check opens the file
      // itself) refuses the same way.
      if (std::string(fixture) == "a.opus") {
        TOpusFile opus;
        ASSERT_TRUE(opus.LoadFromFile(path));
        opus.SetStringAttributeByID("TITLE", QStringLiteral("must not land"));
        EXPECT_THROW(opus.SaveToFile(path), ETagError);
        EXPECT_EQ(ReadFileBytes(path), bad);
      }
      // Opus has no header packet behind the comment, so there the comment
      // still reads and only the page check stands between it and the damage.
      if (std::string(fixture) == "a.opus") {
        for (const QString& m : Reporter->Messages)
          EXPECT_TRUE(m.contains(QStringLiteral("Failed to write file"))) << m.toStdString();
      }
    }
  }
}

TEST_F(OggFiles, PictureStylesConvertAsTheOptionsSay)
{
  const QByteArray png = MakeImage(20, 10, "PNG");
  const QByteArray jpeg = MakeImage(6, 6, "JPG");
  const QString pngB64 = QString::fromLatin1(png.toBase64());
  const QString blockB64 = QString::fromLatin1(EncodeFlacPictureBlock(jpeg).toBase64());
  const auto entries = [](const QString& Path) {
    const TRunResult r = RunPython(QStringLiteral(R"(
import sys, base64, mutagen
from mutagen.flac import Picture
m = mutagen.File(sys.argv[1])
for k, v in m.tags:
    if k.upper() == 'METADATA_BLOCK_PICTURE':
        p = Picture(base64.b64decode(v))
        print('MBP', p.type, p.mime, p.width, p.height, len(p.data))
    elif k.upper().startswith('COVERART'):
        print(k.upper(), len(v))
)"),
                                   {Path});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
    return QString::fromUtf8(r.Out).trimmed().split(u'\n', Qt::SkipEmptyParts);
  };
  const QString pngLine = QStringLiteral("MBP 3 image/png 20 10 %1").arg(png.size());

  // The picture steps are the same code for the three formats.
  for (const char* f : {"a.ogg"}) {
    SCOPED_TRACE(f);
    const QString fixture = QString::fromLatin1(f);
    const QStringList oldPair{QStringLiteral("COVERARTMIME 9"), QStringLiteral("COVERART %1").arg(pngB64.size())};
    // Old style only, option on: a save that leaves the picture alone keeps
    // the pair; writing the picture makes one new-style entry.
    TestOptions().UseNewStandardOggCoverArt = true;
    QString path = Copy(fixture);
    MutagenSetTags(path, QJsonObject{{"COVERART", QJsonArray{pngB64}}, {"COVERARTMIME", QJsonArray{"image/png"}}});
    TFileTagData d;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    EXPECT_EQ(cover, png);
    ASSERT_TRUE(WriteFileTagData(d, path, nullptr));
    QStringList untouched = entries(path);
    untouched.sort();
    EXPECT_EQ(untouched, QStringList({oldPair[1], oldPair[0]}));
    ASSERT_TRUE(WriteFileTagData(d, path, &cover));
    ExpectAudio(path, fixture);
    EXPECT_EQ(entries(path), QStringList{pngLine});

    // Both styles, option on: untouched, both stay; the picture written, the
    // new entry stays and the old pair goes.
    MutagenSetTags(path, QJsonObject{{"COVERART", QJsonArray{QString::fromLatin1(jpeg.toBase64())}},
                                     {"COVERARTMIME", QJsonArray{"image/jpeg"}}});
    ASSERT_TRUE(Write(path, [](TFileTagData&) {}));
    EXPECT_EQ(entries(path).size(), 3);
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    EXPECT_EQ(cover, png);
    ASSERT_TRUE(WriteFileTagData(d, path, &cover));
    EXPECT_EQ(entries(path), QStringList{pngLine});

    // Option off, new style only: untouched it stays, written it becomes the old pair.
    TestOptions().UseNewStandardOggCoverArt = false;
    ASSERT_TRUE(Write(path, [](TFileTagData&) {}));
    EXPECT_EQ(entries(path), QStringList{pngLine});
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    ASSERT_TRUE(WriteFileTagData(d, path, &cover));
    EXPECT_EQ(entries(path), oldPair);
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    EXPECT_EQ(cover, png);

    // Two new-style entries: the first is read, replaced and removed; the second stays.
    TestOptions().UseNewStandardOggCoverArt = true;
    path = Copy(fixture);
    MutagenSetTags(path, QJsonObject{{"METADATA_BLOCK_PICTURE", QJsonArray{blockB64, blockB64}}});
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    EXPECT_EQ(cover, jpeg);
    QByteArray newCover = png;
    ASSERT_TRUE(WriteFileTagData(d, path, &newCover));
    EXPECT_EQ(entries(path), (QStringList{pngLine, QStringLiteral("MBP 3 image/jpeg 6 6 %1").arg(jpeg.size())}));
    QByteArray empty;
    ASSERT_TRUE(WriteFileTagData(d, path, &empty));
    EXPECT_EQ(entries(path), (QStringList{QStringLiteral("MBP 3 image/jpeg 6 6 %1").arg(jpeg.size())}));
    ExpectAudio(path, fixture);

    // A picture block cut short reads as none; COVERART without its MIME type is none.
    QByteArray cut = EncodeFlacPictureBlock(jpeg);
    cut.chop(7);
    path = Copy(fixture);
    MutagenSetTags(path, QJsonObject{{"METADATA_BLOCK_PICTURE", QJsonArray{QString::fromLatin1(cut.toBase64())}}});
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    EXPECT_TRUE(cover.isEmpty());
    path = Copy(fixture);
    MutagenSetTags(path, QJsonObject{{"COVERART", QJsonArray{pngB64}}});
    ASSERT_TRUE(ReadFileTagData(d, path, &cover, true));
    EXPECT_TRUE(cover.isEmpty());
    EXPECT_FALSE(d.CoverImageProperties.IsExists);
  }
}

TEST_F(OggFiles, OpusWithManyChannels)
{
  const QString wav = MakeWav(Local, QStringLiteral("six.wav"), 48000, 6, QStringLiteral("1"));
  const QString path = Local.File(QStringLiteral("six.opus"));
  RunOk(QStringLiteral("opusenc"), {QStringLiteral("--quiet"), wav, path});
  const QByteArray pcm = DecodePcm(path);
  TFileTagData d;
  ASSERT_TRUE(ReadFileTagData(d, path, nullptr, true)) << LastTagErrorMessage().toStdString();
  EXPECT_EQ(d.FileProperties.Channels, QStringLiteral("6"));
  EXPECT_EQ(d.FileProperties.Duration, 1);
  d.Title = QStringLiteral("six");
  ASSERT_TRUE(WriteFileTagData(d, path, nullptr));
  ExpectValidOgg(path);
  EXPECT_TRUE(DecodePcm(path) == pcm);
}

// The last page is looked for from the end of the file, over at most 12 060
// bytes (Vorbis, Speex) or 120 510 bytes (Opus) in which its header must
// start. Bytes that are no page after it (a tag another program appended)
// move it back: still found at the border of that stretch, including past
// the first block the read takes, and not found a byte beyond it.
TEST_F(OggFiles, LastPageIsFoundUpToTheSearchLimitAndNoFurther)
{
  const auto samples = [](const QString& Path, const QString& Fixture) {
    std::unique_ptr<TOggCommentFile> f;
    if (Fixture.endsWith(QStringLiteral(".opus")))
      f = std::make_unique<TOpusFile>();
    else
      f = std::make_unique<TSpeexFile>();
    EXPECT_TRUE(f->LoadFromFile(Path));
    return f->Samples();
  };
  for (const char* fixture : {"a.opus", "a.spx"}) {
    SCOPED_TRACE(fixture);
    const QString name = QString::fromLatin1(fixture);
    const QByteArray good = ReadFileBytes(Dir->File(name));
    const QList<TPage> pages = Pages(good);
    ASSERT_FALSE(pages.isEmpty());
    const qint64 lastPage = pages.back().Size; // from its start to the end of the file
    const qint64 span = (name.endsWith(QStringLiteral(".opus")) ? 500 : 50) * 241 + 10;
    const qint64 granule = pages.back().Granule;
    ASSERT_GT(granule, 0);
    EXPECT_EQ(samples(Copy(name), name), granule);
    const struct {
      qint64 Junk;
      bool Found;
    } cases[] = {{20000, span > 20000 + lastPage}, {span - lastPage - 1, true}, {span - lastPage, true},
                 {span - lastPage + 1, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Junk);
      const QString path = Local.File(QStringLiteral("junk") + name.mid(1));
      WriteFileBytes(path, good + QByteArray(c.Junk, 'x'));
      EXPECT_EQ(samples(path, name), c.Found ? granule : 0);
    }
  }
}
