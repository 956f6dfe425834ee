#pragma once
// Byte helpers of the format tests: big- and little-endian numbers read from
// and written into byte arrays, and the chunk walker of IFF-style files (RIFF
// WAV little-endian, AIFF big-endian).

#include <QByteArray>
#include <QString>

#include <vector>

namespace lytest {

enum class TEndian { Little, Big };

// The number of Count bytes at At (At + Count must lie inside B).
quint64 ReadUInt(const QByteArray& B, qint64 At, int Count, TEndian Endian);
inline quint32 Be32(const QByteArray& B, qint64 At) { return quint32(ReadUInt(B, At, 4, TEndian::Big)); }
inline quint32 Le32(const QByteArray& B, qint64 At) { return quint32(ReadUInt(B, At, 4, TEndian::Little)); }

QByteArray UIntBytes(quint64 V, int Count, TEndian Endian);
inline QByteArray Be32Bytes(quint32 V) { return UIntBytes(V, 4, TEndian::Big); }
inline QByteArray Le32Bytes(quint32 V) { return UIntBytes(V, 4, TEndian::Little); }

// One chunk of an IFF-style file: its id, where its header starts and its data.
struct TChunk {
  QByteArray Id;
  qint64 Offset = 0;
  QByteArray Data;
};

// Id, size and data, with the pad byte after odd data when Pad.
QByteArray IffChunk(const QByteArray& Id, const QByteArray& Data, TEndian Endian, bool Pad = true);
// The chunks after the 12-byte form header, as a careful reader walks them
// (pad bytes skipped).
std::vector<TChunk> IffChunks(const QByteArray& F, TEndian Endian);
// The chunk ids joined by "|".
QString IffChunkIds(const QByteArray& F, TEndian Endian);
// The data of the last chunk with Id (empty when there is none).
QByteArray IffChunkData(const QByteArray& F, const QByteArray& Id, TEndian Endian);

} // namespace lytest
