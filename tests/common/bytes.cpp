#include "tests/common/bytes.h"

#include <QStringList>

namespace lytest {

quint64 ReadUInt(const QByteArray& B, qint64 At, int Count, TEndian Endian)
{
  quint64 v = 0;
  for (int i = 0; i < Count; ++i) {
    const int k = Endian == TEndian::Big ? i : Count - 1 - i;
    v = (v << 8) | quint8(B.at(At + k));
  }
  return v;
}

QByteArray UIntBytes(quint64 V, int Count, TEndian Endian)
{
  QByteArray b(Count, '\0');
  for (int i = 0; i < Count; ++i)
    b[Endian == TEndian::Little ? i : Count - 1 - i] = char(V >> (8 * i));
  return b;
}

QByteArray IffChunk(const QByteArray& Id, const QByteArray& Data, TEndian Endian, bool Pad)
{
  QByteArray b = Id + UIntBytes(quint32(Data.size()), 4, Endian) + Data;
  if (Pad && (Data.size() & 1))
    b += '\0';
  return b;
}

std::vector<TChunk> IffChunks(const QByteArray& F, TEndian Endian)
{
  std::vector<TChunk> out;
  qint64 pos = 12;
  while (pos + 8 <= F.size()) {
    const qint64 size = qint64(ReadUInt(F, pos + 4, 4, Endian));
    out.push_back({F.mid(pos, 4), pos, F.mid(pos + 8, size)});
    pos += 8 + size + (size & 1);
  }
  return out;
}

QString IffChunkIds(const QByteArray& F, TEndian Endian)
{
  QStringList ids;
  for (const TChunk& c : IffChunks(F, Endian))
    ids << QString::fromLatin1(c.Id);
  return ids.join(u'|');
}

QByteArray IffChunkData(const QByteArray& F, const QByteArray& Id, TEndian Endian)
{
  QByteArray data;
  for (const TChunk& c : IffChunks(F, Endian))
    if (c.Id == Id)
      data = c.Data;
  return data;
}

} // namespace lytest
