// The library keeps nothing between calls: many threads reading at once get
// exactly what one thread gets.

#include "tests/common/test_util.h"
#include "taglib/music_file.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace lytest;

namespace {

QByteArray SilentMp3Frames()
{
  QByteArray frame(417, '\0');
  frame[0] = char(0xFF);
  frame[1] = char(0xFB);
  frame[2] = char(0x90);
  return frame.repeated(12);
}

QByteArray Le32(quint32 V)
{
  QByteArray b(4, '\0');
  qToLittleEndian(V, b.data());
  return b;
}

QByteArray Le16(quint16 V)
{
  QByteArray b(2, '\0');
  qToLittleEndian(V, b.data());
  return b;
}

// A short 16-bit stereo PCM file.
QByteArray PcmWav(int Seed)
{
  QByteArray data(4000 + 4 * Seed, char(Seed));
  QByteArray fmt = Le16(1) + Le16(2) + Le32(44100) + Le32(44100 * 4) + Le16(4) + Le16(16);
  QByteArray body = QByteArray("WAVE") + "fmt " + Le32(quint32(fmt.size())) + fmt + "data" +
                    Le32(quint32(data.size())) + data;
  return QByteArray("RIFF") + Le32(quint32(body.size())) + body;
}

QByteArray Id3v1(const QByteArray& Title, quint8 Track)
{
  QByteArray b(128, '\0');
  b.replace(0, 3, "TAG");
  b.replace(3, Title.size(), Title);
  b[126] = char(Track);
  b[127] = char(12);
  return b;
}

struct TRead {
  bool Ok = false;
  QString Message;
  TFileTagData Data;
  QByteArray Cover;
  TId3v1Tag V1;
  bool operator==(const TRead&) const = default;
};

TRead ReadOne(const QString& File, const TWriteTagsOptions& Options)
{
  TRead r;
  const TTagResult result = ReadFileTagData(r.Data, File, r.Cover, Options, &r.V1);
  r.Ok = result.Ok;
  r.Message = result.Message;
  return r;
}

} // namespace

TEST(ThreadedReads, EightThreadsOverTwoThousandFilesReadWhatOneThreadReads)
{
  TTempDir dir;
  const TWriteTagsOptions options;
  // A few differently tagged originals of each kind (one damaged), then
  // 2,000 files copied from them.
  QList<QByteArray> originals;
  QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000000100000000808020000004B6D29DC");
  for (int i = 0; i < 8; ++i) {
    const QString mp3 = dir.File(QStringLiteral("o%1.mp3").arg(i));
    WriteFileBytes(mp3, SilentMp3Frames() + (i % 2 ? Id3v1("v1 title " + QByteArray::number(i), quint8(i)) : QByteArray()));
    TFileTagData d;
    d.Title = QStringLiteral("Title %1").arg(i);
    d.Artist = QString::fromUtf8("Ärtist %1 \u65e5").arg(i);
    d.Year = QStringLiteral("20%1").arg(10 + i);
    d.TrackNr = QStringLiteral("%1/8").arg(i + 1);
    const QByteArray cover = png + QByteArray(i * 10, char(i));
    ASSERT_TRUE(::WriteFileTagData(d, mp3, i % 3 ? &cover : nullptr, options));
    originals << ReadFileBytes(mp3);

    const QString wav = dir.File(QStringLiteral("o%1.wav").arg(i));
    WriteFileBytes(wav, PcmWav(i));
    d.Album = QStringLiteral("Album %1").arg(i);
    ASSERT_TRUE(::WriteFileTagData(d, wav, nullptr, options));
    originals << ReadFileBytes(wav);
  }
  originals << QByteArray("ID3\x03\x00\x00\x00\x00\x80\x10", 10) + SilentMp3Frames(); // refused by the reader

  QStringList files;
  for (int i = 0; i < 2000; ++i) {
    const int o = i % int(originals.size());
    const bool wav = o < 16 && o % 2 == 1;
    const QString file = dir.File(QStringLiteral("f%1.%2").arg(i).arg(wav ? "wav" : "mp3"));
    WriteFileBytes(file, originals[o]);
    files << file;
  }

  std::vector<TRead> single;
  single.reserve(size_t(files.size()));
  for (const QString& f : files)
    single.push_back(ReadOne(f, options));
  int failures = 0;
  for (const TRead& r : single)
    failures += r.Ok ? 0 : 1;
  EXPECT_GT(failures, 0) << "the damaged file is among them";
  EXPECT_LT(failures, 200);

  std::vector<TRead> parallel(size_t(files.size()));
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Each thread its own copy of the options, as the program's workers would have.
      const TWriteTagsOptions mine = t % 2 ? options : TWriteTagsOptions();
      for (int i = next++; i < files.size(); i = next++)
        parallel[size_t(i)] = ReadOne(files[i], mine);
    });
  for (std::thread& t : threads)
    t.join();

  for (qsizetype i = 0; i < files.size(); ++i)
    ASSERT_TRUE(parallel[size_t(i)] == single[size_t(i)]) << files[i].toStdString();
  EXPECT_EQ(single[1].Data.Title, QStringLiteral("Title 0"));
  EXPECT_TRUE(single[2].V1.TagExist);
  EXPECT_EQ(single[2].V1.Title, QStringLiteral("v1 title 1"));
  EXPECT_FALSE(single[0].V1.TagExist);
}

// The code page travels with each call: threads reading the same files with
// different code pages at once each see their own decoding, and a write
// encodes in the code page it is given.
TEST(ThreadedReads, EachCallUsesTheCodePageOfItsOwnOptions)
{
  TTempDir dir;
  TWriteTagsOptions cp1252;
  cp1252.AlwaysSaveUnicodeToID3 = false;
  cp1252.AlwaysSaveASCIIToID3 = true; // single-byte ID3v2 frames
  TWriteTagsOptions latin1 = cp1252;
  latin1.LegacyCodePage = *TLegacyCodec::ByName(QStringLiteral("ISO-8859-1"));
  const QString euro = QString(QChar(0x20AC));
  const QString c1 = QString(QChar(0x80)); // what byte 0x80 is in ISO-8859-1

  // Written in Windows-1252: "€" is the byte 0x80 in the ID3v2 frame, in the
  // ID3v1 tag and in the WAV INFO item.
  const QString mp3 = dir.File(QStringLiteral("a.mp3"));
  WriteFileBytes(mp3, SilentMp3Frames() + Id3v1("\x80 v1", 3));
  const QString wav = dir.File(QStringLiteral("a.wav"));
  WriteFileBytes(wav, PcmWav(1));
  TFileTagData d;
  d.Title = euro;
  ASSERT_TRUE(::WriteFileTagData(d, mp3, nullptr, cp1252));
  ASSERT_TRUE(::WriteFileTagData(d, wav, nullptr, cp1252));
  EXPECT_TRUE(ReadFileBytes(mp3).contains(QByteArray("TIT2") + QByteArray("\0\0\0\x02\0\0\0\x80", 8)));
  EXPECT_TRUE(ReadFileBytes(wav).contains(QByteArray("INAM") + QByteArray("\x02\0\0\0\x80\0", 6)));

  // The same text written in ISO-8859-1, which has no euro sign, becomes "?".
  const QString mp3Latin = dir.File(QStringLiteral("b.mp3"));
  WriteFileBytes(mp3Latin, SilentMp3Frames());
  ASSERT_TRUE(::WriteFileTagData(d, mp3Latin, nullptr, latin1));
  EXPECT_EQ(ReadOne(mp3Latin, cp1252).Data.Title, QStringLiteral("?"));

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      const TWriteTagsOptions& mine = t % 2 ? latin1 : cp1252;
      const QString want = t % 2 ? c1 : euro;
      for (int i = 0; i < 150; ++i) {
        const TRead m = ReadOne(mp3, mine);
        const TRead w = ReadOne(wav, mine);
        if (m.Data.Title != want || m.V1.Title != want + QStringLiteral(" v1") || w.Data.Title != want)
          ++wrong;
      }
    });
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(wrong.load(), 0);
}
