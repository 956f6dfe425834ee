#pragma once
// Big-endian numbers written by the MP4 units (reading goes through
// TByteReader).

#include <QByteArray>
#include <QtEndian>

namespace Mp4Bytes {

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
