// The bounded byte reader and the read-once file: no read ever goes past the
// bytes that are there, a failed read changes nothing and the failure sticks;
// a size taken from a file cannot make a read larger than the file.

#include "tests/common/test_util.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/text.h"

#include <QtEndian>

#include <QFile>
#include <climits>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

using namespace lytest;

namespace {

const QByteArray kBytes = QByteArray::fromHex("0102030405060708090a");

TEST(ByteReader, NumbersInBothOrders)
{
  TByteReader r(kBytes, 100);
  EXPECT_EQ(r.U8(), 0x01);
  EXPECT_EQ(r.U16le(), 0x0302);
  EXPECT_EQ(r.FilePos(), 103);
  r.Seek(0);
  EXPECT_EQ(r.U16be(), 0x0102);
  EXPECT_EQ(r.U24be(), 0x030405u);
  r.Seek(0);
  EXPECT_EQ(r.U32le(), 0x04030201u);
  EXPECT_EQ(r.U32be(), 0x05060708u);
  r.Seek(0);
  EXPECT_EQ(r.U64le(), 0x0807060504030201ull);
  r.Seek(0);
  EXPECT_EQ(r.U64be(), 0x0102030405060708ull);
  EXPECT_EQ(r.Bytes(2), QByteArray::fromHex("090a"));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.U32beAt(6), 0x0708090au);
  EXPECT_EQ(r.U16leAt(8), 0x0a09);
}

// Each read placed so that it ends exactly at the end succeeds; one byte
// further it fails, returns nothing, leaves the position and sticks.
TEST(ByteReader, EveryReadAtAndOverTheEnd)
{
  struct TCase {
    const char* Name;
    qint64 Width;
    std::function<quint64(TByteReader&)> Read;
  };
  const TCase cases[] = {
      {"U8", 1, [](TByteReader& r) { return quint64(r.U8()); }},
      {"U16le", 2, [](TByteReader& r) { return quint64(r.U16le()); }},
      {"U16be", 2, [](TByteReader& r) { return quint64(r.U16be()); }},
      {"U24be", 3, [](TByteReader& r) { return quint64(r.U24be()); }},
      {"U32le", 4, [](TByteReader& r) { return quint64(r.U32le()); }},
      {"U32be", 4, [](TByteReader& r) { return quint64(r.U32be()); }},
      {"U64le", 8, [](TByteReader& r) { return r.U64le(); }},
      {"U64be", 8, [](TByteReader& r) { return r.U64be(); }},
      {"Bytes(5)", 5, [](TByteReader& r) { return quint64(r.Bytes(5).size()); }},
      {"View(5)", 5, [](TByteReader& r) { return quint64(r.View(5).size()); }},
      {"Sub(5)", 5, [](TByteReader& r) { return quint64(r.Sub(5).Size()); }},
      {"Skip(5)", 5, [](TByteReader& r) { return quint64(r.Skip(5)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TByteReader fits(kBytes);
    ASSERT_TRUE(fits.Seek(kBytes.size() - c.Width));
    const quint64 v = c.Read(fits);
    EXPECT_TRUE(fits.Ok());
    EXPECT_TRUE(fits.AtEnd());
    EXPECT_NE(v, 0u);

    TByteReader over(kBytes);
    ASSERT_TRUE(over.Seek(kBytes.size() - c.Width + 1));
    EXPECT_EQ(c.Read(over), 0u);
    EXPECT_TRUE(over.Failed());
    EXPECT_EQ(over.Pos(), kBytes.size() - c.Width + 1);
    // The failure sticks: even a read that would fit fails now.
    over.Seek(0);
    EXPECT_EQ(over.U8(), 0);
    EXPECT_TRUE(over.Failed());

    TByteReader empty;
    EXPECT_EQ(c.Read(empty), 0u);
    EXPECT_TRUE(empty.Failed());
  }
}

TEST(ByteReader, HostileCountsAndOffsetsFail)
{
  for (qint64 n : {qint64(-1), qint64(11), qint64(INT_MAX), qint64(LLONG_MAX)}) {
    SCOPED_TRACE(n);
    TByteReader r(kBytes);
    r.Skip(1);
    EXPECT_TRUE(r.Bytes(n).isEmpty());
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Pos(), 1);
    TByteReader s(kBytes);
    EXPECT_FALSE(s.Seek(n));
    TByteReader a(kBytes);
    EXPECT_EQ(a.U32leAt(n), 0u);
    EXPECT_TRUE(a.Failed());
    TByteReader b(kBytes);
    EXPECT_EQ(b.U16beAt(9), 0); // one byte of two left
    EXPECT_TRUE(b.Failed());
  }
}

TEST(ByteReader, SubReaderKeepsItsWindowAndFileOffset)
{
  TByteReader r(kBytes, 1000);
  r.Skip(2);
  TByteReader sub = r.Sub(4);
  EXPECT_EQ(r.Pos(), 6);
  EXPECT_EQ(sub.Base(), 1002);
  EXPECT_EQ(sub.Size(), 4);
  EXPECT_EQ(sub.U32be(), 0x03040506u);
  EXPECT_EQ(sub.U8(), 0); // its window ends where the parent's bytes go on
  EXPECT_TRUE(sub.Failed());
  EXPECT_TRUE(r.Ok());
}

TEST(ByteReader, RoundsHalfToEvenWithinInt)
{
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(3.5), 4);
  EXPECT_EQ(RoundToInt(-1.5), -2);
  EXPECT_EQ(RoundToInt(1e300), INT_MAX);
  EXPECT_EQ(RoundToInt(-1e300), 0);
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
  EXPECT_EQ(RoundToInt64(1e30), qint64(9.0e18));
  EXPECT_EQ(RoundToInt64(4.5), 4);
}

TEST(ReadFile, ReadsAreCutToTheFileAndCountsFromTheFileCannotGrowThem)
{
  TTempDir dir;
  const QString name = dir.File(QStringLiteral("f.bin"));
  QByteArray bytes(200 * 1024, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7);
  WriteFileBytes(name, bytes);

  TReadFile f;
  ASSERT_TRUE(f.Open(name));
  EXPECT_EQ(f.Size(), bytes.size());
  // Head, middle, tail, across the blocks; each exactly the file's bytes.
  const qint64 at[][2] = {{0, 10}, {5, 70000}, {100000, 30}, {bytes.size() - 128, 128}, {bytes.size() - 20000, 20000},
                          {60000, 10000}, {bytes.size() - 10, 10}};
  for (const auto& a : at)
    EXPECT_EQ(f.Read(a[0], a[1]), bytes.mid(a[0], a[1])) << a[0] << " " << a[1];
  // A count past the end is cut, one outside the file gives nothing.
  EXPECT_EQ(f.Read(bytes.size() - 4, LLONG_MAX / 2), bytes.right(4));
  EXPECT_TRUE(f.Read(bytes.size(), 1).isEmpty());
  EXPECT_TRUE(f.Read(-1, 4).isEmpty());
  EXPECT_TRUE(f.Read(0, -4).isEmpty());
  EXPECT_EQ(f.Tail(4), bytes.right(4));
  // Exact reads name the file when the bytes are not there.
  EXPECT_EQ(f.ReadExactly(10, 4), bytes.mid(10, 4));
  for (qint64 n : {qint64(5), qint64(INT_MAX), LLONG_MAX}) {
    try {
      f.ReadExactly(bytes.size() - 4, n);
      ADD_FAILURE() << n;
    } catch (const ETagError& e) {
      EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
    }
  }
  // A pinned block serves the reads inside it.
  f.Pin(150000, 1000);
  EXPECT_EQ(f.Read(150100, 16), bytes.mid(150100, 16));
  EXPECT_EQ(f.Reader(150000, 4).U32be(), qFromBigEndian<quint32>(bytes.constData() + 150000));

  // The same bytes from a file the page cache does not hold (the first block
  // then asks for the other one), or holds in part, whichever block comes
  // first, for every kind of open.
  const auto dropFromCache = [&](qint64 KeepFrom, qint64 KeepCount) {
    QFile raw(name);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    ASSERT_EQ(::fdatasync(raw.handle()), 0);
    ASSERT_EQ(::posix_fadvise(raw.handle(), 0, 0, POSIX_FADV_DONTNEED), 0);
    if (KeepCount > 0) {
      raw.seek(KeepFrom);
      raw.read(KeepCount);
    }
  };
  const qint64 orders[][2] = {{0, 10}, {bytes.size() - 128, 128}, {5, 70000}, {bytes.size() - 20000, 20000}};
  const struct {
    TReadFile::TUse Use;
    qint64 KeepFrom, KeepCount; // what stays in the cache
    bool TailFirst;
  } colds[] = {{TReadFile::TUse::HeadAndTail, 0, 0, false},   {TReadFile::TUse::HeadAndTail, 0, 0, true},
               {TReadFile::TUse::HeadOnly, 0, 0, false},      {TReadFile::TUse::HeadAndTail, 0, 4096, false},
               {TReadFile::TUse::HeadAndTail, 8192, 4096, false}, {TReadFile::TUse::HeadAndTail, bytes.size() - 4096, 4096, true},
               {TReadFile::TUse::SmallBlocks, 0, 0, false},    {TReadFile::TUse::SmallBlocks, 0, 0, true},
               {TReadFile::TUse::SmallBlocks, 0, bytes.size(), false}, {TReadFile::TUse::SmallBlocks, 0, bytes.size(), true}};
  for (const auto& c : colds) {
    dropFromCache(c.KeepFrom, c.KeepCount);
    TReadFile cold;
    ASSERT_TRUE(cold.Open(name, c.Use));
    for (int i = 0; i < 4; ++i) {
      const auto& a = orders[c.TailFirst ? 3 - i : i];
      EXPECT_EQ(cold.Read(a[0], a[1]), bytes.mid(a[0], a[1])) << a[0] << " " << a[1] << " " << c.KeepFrom;
    }
  }

  TReadFile missing;
  EXPECT_FALSE(missing.Open(dir.File(QStringLiteral("missing.bin"))));
  EXPECT_FALSE(missing.ErrorString().isEmpty());
  EXPECT_TRUE(missing.Read(0, 10).isEmpty());
  TReadFile folder;
  EXPECT_FALSE(folder.Open(dir.Path()));
}

TEST(ReusedText, EqualTextsShareOneCopyAndEveryTextStaysItself)
{
  // Built at run time, as a reader builds them: equal, but not shared.
  const auto made = [](const char* T, int N) { return QString::fromLatin1(T) + QString::number(N); };
  const QString first = ReusedText(made("LAME 3.", 100));
  const QString again = ReusedText(made("LAME 3.", 100));
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again.isSharedWith(first));
  // Other texts in between, more than are kept: each comes back as it was.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(ReusedText(made("MPEG-", i)), made("MPEG-", i));
  EXPECT_EQ(ReusedText(made("LAME 3.", 100)), first);
  EXPECT_TRUE(ReusedText(QString()).isNull());
  EXPECT_FALSE(ReusedText(QStringLiteral("")).isNull());
}

} // namespace
