#pragma once
// Big-endian byte helpers shared by the MP4 units.

#include <QByteArray>
#include <QtEndian>

namespace Mp4Bytes {

inline quint16 Be16(const char* P) { return qFromBigEndian<quint16>(P); }
inline quint32 Be32(const char* P) { return qFromBigEndian<quint32>(P); }
inline quint64 Be64(const char* P) { return qFromBigEndian<quint64>(P); }

inline void PutBe32(QByteArray& B, qint64 At, quint32 V) { qToBigEndian(V, B.data() + At); }
inline void PutBe64(QByteArray& B, qint64 At, quint64 V) { qToBigEndian(V, B.data() + At); }

inline QByteArray Be16Bytes(quint16 V)
{
  QByteArray b(2, '\0');
  qToBigEndian(V, b.data());
  return b;
}
inline QByteArray Be32Bytes(quint32 V)
{
  QByteArray b(4, '\0');
  qToBigEndian(V, b.data());
  return b;
}

} // namespace Mp4Bytes
