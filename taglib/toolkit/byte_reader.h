#pragma once
// Small read helpers shared by the stream-property readers of the APE-tagged
// formats: they read little-endian numbers from byte arrays and skip a
// leading ID3v2 tag. Nothing here writes.

#include "taglib/toolkit/file_io.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cmath>

namespace PropRead {

inline quint16 U16(const QByteArray& B, qsizetype At) { return qFromLittleEndian<quint16>(B.constData() + At); }
inline quint32 U32(const QByteArray& B, qsizetype At) { return qFromLittleEndian<quint32>(B.constData() + At); }

// Rounds half to even (the default floating-point rounding mode).
inline qint64 RoundEven(double V)
{
  if (!std::isfinite(V))
    return 0;
  if (V > 9.0e18)
    return qint64(9.0e18);
  if (V < -9.0e18)
    return qint64(-9.0e18);
  return qint64(std::nearbyint(V));
}

// Where the audio begins: behind a leading ID3v2 tag, else 0.
inline qint64 AudioStart(QFile& File)
{
  if (!File.seek(0))
    return 0;
  return LeadingId3v2TagEnd(File.read(10));
}

// Up to Count bytes at Offset; fewer (or none) when the file ends first.
inline QByteArray ReadAt(QFile& File, qint64 Offset, qint64 Count)
{
  if (Offset < 0 || Offset > File.size() || !File.seek(Offset))
    return {};
  return File.read(std::min(Count, File.size() - Offset));
}

} // namespace PropRead
