/*
 * Turns a block of bytes into checked reads: Take and At are the only places that test bounds, and
 * each typed read goes through one of them, so a read that does not fit yields 0 or an empty
 * result. Sub readers share the block's storage and carry their own file base. The two rounding
 * helpers clamp before converting, so no conversion ever gets a value outside the target type.
 */
#include "taglib/toolkit/byte_reader.h"

#include <climits>
#include <cmath>

// FData is taken from FOwner after the move, not from Data; this relies on FOwner being declared
// before FData and FSize, since members are set up in declaration order.
TByteReader::TByteReader(QByteArray Data, qint64 Base)
    : FOwner(std::move(Data)), FData(reinterpret_cast<const uchar*>(FOwner.constData())), FSize(FOwner.size()),
      FBase(Base)
{
}

const uchar* TByteReader::Take(qint64 Count)
{
  // Has already answers false on a failed reader, so once failed, Take never advances FPos.
  if (!Has(Count)) {
    FFailed = true;
    return nullptr;
  }
  const uchar* p = FData + FPos;
  FPos += Count;
  return p;
}

const uchar* TByteReader::At(qint64 At, qint64 Count)
{
  // Comparing Count with FSize - At avoids overflow in At + Count; with FSize 10, At 8 and Count
  // 4, the test 4 > 2 fails the read.
  if (FFailed || At < 0 || Count < 0 || At > FSize || Count > FSize - At) {
    FFailed = true;
    return nullptr;
  }
  return FData + At;
}

bool TByteReader::Skip(qint64 Count) { return Take(Count) != nullptr; }

bool TByteReader::Seek(qint64 Pos)
{
  if (FFailed || Pos < 0 || Pos > FSize) {
    FFailed = true;
    return false;
  }
  FPos = Pos;
  return true;
}

namespace {

// Walks from the last byte down, so p[n-1] ends up most significant: bytes 0x34 0x12 give 0x1234.
quint64 Le(const uchar* p, int n)
{
  quint64 v = 0;
  for (int i = n; i-- > 0;)
    v = (v << 8) | p[i];
  return v;
}

quint64 Be(const uchar* p, int n)
{
  quint64 v = 0;
  for (int i = 0; i < n; ++i)
    v = (v << 8) | p[i];
  return v;
}

} // namespace

quint8 TByteReader::U8()
{
  const uchar* p = Take(1);
  return p ? p[0] : 0;
}

// A failed Take gives a null pointer, so each generated read returns 0 instead of touching memory.
#define LY_NUMBER(Name, Type, Bytes, Order)                                                                     \
  Type TByteReader::Name()                                                                                      \
  {                                                                                                             \
    const uchar* p = Take(Bytes);                                                                               \
    return p ? Type(Order(p, Bytes)) : 0;                                                                       \
  }
LY_NUMBER(U16le, quint16, 2, Le)
LY_NUMBER(U16be, quint16, 2, Be)
LY_NUMBER(U24be, quint32, 3, Be)
LY_NUMBER(U32le, quint32, 4, Le)
LY_NUMBER(U32be, quint32, 4, Be)
LY_NUMBER(U64le, quint64, 8, Le)
LY_NUMBER(U64be, quint64, 8, Be)
#undef LY_NUMBER

#define LY_NUMBER_AT(Name, Type, Bytes, Order)                                                                  \
  Type TByteReader::Name(qint64 Offset)                                                                         \
  {                                                                                                             \
    const uchar* p = At(Offset, Bytes);                                                                         \
    return p ? Type(Order(p, Bytes)) : 0;                                                                       \
  }
LY_NUMBER_AT(U8At, quint8, 1, Le)
LY_NUMBER_AT(U16leAt, quint16, 2, Le)
LY_NUMBER_AT(U16beAt, quint16, 2, Be)
LY_NUMBER_AT(U32leAt, quint32, 4, Le)
LY_NUMBER_AT(U32beAt, quint32, 4, Be)
LY_NUMBER_AT(U64leAt, quint64, 8, Le)
LY_NUMBER_AT(U64beAt, quint64, 8, Be)
#undef LY_NUMBER_AT

QByteArray TByteReader::Bytes(qint64 Count)
{
  const uchar* p = Take(Count);
  return p ? QByteArray(reinterpret_cast<const char*>(p), Count) : QByteArray();
}

QByteArrayView TByteReader::View(qint64 Count)
{
  const uchar* p = Take(Count);
  return p ? QByteArrayView(p, Count) : QByteArrayView();
}

// start is saved before Take moves FPos. The sub reader keeps a copy of FOwner so the block lives
// as long as it does. With Base 100 and position 12, Sub(8) has Base 112.
TByteReader TByteReader::Sub(qint64 Count)
{
  const qint64 start = FPos;
  TByteReader sub;
  if (!Take(Count)) {
    sub.FFailed = true;
    return sub;
  }
  sub.FOwner = FOwner;
  sub.FData = FData + start;
  sub.FSize = Count;
  sub.FBase = FBase + start;
  return sub;
}

bool TByteReader::PeekIs(QByteArrayView Text) const
{
  // Has is checked first, so the view is never built past the block's end.
  return Has(Text.size()) && QByteArrayView(FData + FPos, Text.size()) == Text;
}

QByteArrayView TByteReader::Rest() const
{
  if (FFailed)
    return {};
  return QByteArrayView(FData + FPos, FSize - FPos);
}

qint32 RoundToInt(double Value)
{
  // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2.
  // Infinities, NaN and INT_MIN itself all give 0.
  if (!std::isfinite(Value) || Value <= double(INT_MIN))
    return 0;
  if (Value >= double(INT_MAX))
    return INT_MAX;
  return qint32(std::nearbyint(Value));
}

qint64 RoundToInt64(double Value)
{
  if (!std::isfinite(Value))
    return 0;
  // 9e18 lies below the qint64 maximum of about 9.22e18, so the clamped value always converts
  // exactly.
  if (Value > 9.0e18)
    return qint64(9.0e18);
  if (Value < -9.0e18)
    return qint64(-9.0e18);
  return qint64(std::nearbyint(Value));
}
