#pragma once
// The chunk layer shared by the RIFF (WAV) and IFF (AIFF) containers: walking
// the chunk headers and the one in-place update of the tag chunks.
//
// The update never moves the sound data. A tag chunk that stands before the
// audio is renamed "JUNK" (four bytes written); everything after the last
// audio chunk that is not one of our tag chunks is kept, and the new tag
// chunks follow it. A file whose chunks do not fit its length is refused
// before anything is written.
//
// Whole chunks behind the end the container's own size declares (after the
// audio) are no part of it: readers pass over them, and a write keeps them,
// unchanged, behind the container it rebuilds.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QFile;
class TReadFile;

struct TIffChunk {
  QByteArray Id;          // the four identifier bytes as stored
  qint64 Start = 0;       // position of the 8-byte header
  qint64 Size = 0;        // the size field (data bytes, without pad byte)
  qint64 End = 0;         // after the data and pad byte; the file end for a truncated chunk
  QByteArray ListType;    // the first four data bytes of a "LIST" chunk
  bool PadMissing = false; // odd size, and the writer left out the pad byte
  bool Truncated = false;  // the data runs past the end of the file
  bool Outside = false;    // behind the container's declared end
  qint64 DataStart() const { return Start + 8; }
  qint64 DataEnd() const { return Start + 8 + Size; }
  // Data bytes really present in the file.
  qint64 AvailableSize(qint64 FileSize) const { return qMax<qint64>(0, qMin(DataEnd(), FileSize) - DataStart()); }
};

struct TIffLayout {
  QByteArray FormType;
  qint64 FileSize = 0;
  std::vector<TIffChunk> Chunks;
  qint64 TrailingBytes = 0; // bytes after the last chunk, too few for a header
  // Where the container ends by its size field, when that is a chunk boundary
  // behind the audio and before the end of the file; -1: the container runs
  // to the end of the file (also when its size field says otherwise).
  qint64 ContainerEnd = -1;
  qint64 InsideEnd() const { return ContainerEnd >= 0 ? ContainerEnd : FileSize; }
  // The chunks describe the whole file exactly.
  bool IsSound() const { return TrailingBytes == 0 && (Chunks.empty() || !Chunks.back().Truncated); }
};

// Reads the 12-byte header (Magic, size, form type) and walks the chunk
// headers from offset 12. False when the file does not begin with Magic and
// one of FormTypes. A chunk that runs past the end ends the walk. The audio
// chunk that must lie inside a container whose declared end is honoured is
// "data" for "RIFF" and "SSND" for "FORM".
bool ReadIffLayout(QFile& File, bool BigEndian, const QByteArray& Magic, const std::vector<QByteArray>& FormTypes,
                   TIffLayout& Layout);
bool ReadIffLayout(TReadFile& File, bool BigEndian, const QByteArray& Magic, const std::vector<QByteArray>& FormTypes,
                   TIffLayout& Layout);

QByteArray IffU32Bytes(quint32 Value, bool BigEndian);

struct TIffTagUpdate {
  bool BigEndian = false;
  QByteArray AudioId;                               // "data" or "SSND"
  std::function<bool(const TIffChunk&)> IsTagChunk; // chunks to replace or remove
  std::vector<std::pair<QByteArray, QByteArray>> NewChunks; // identifier, data; written in this order
  qint64 MaxFileSize = 0;                           // the largest file the format allows
  QString TooBigText;                               // the error when the new file would exceed it
  // The error for a file whose chunks do not fit its length (Chunk nullptr:
  // stray bytes after the last chunk).
  std::function<QString(const TIffChunk* Chunk)> BadStructureText;
};

// Applies Update to File (opened for update, Layout read from it). Throws
// ETagError before writing anything when the structure is unsound or the new
// file would be too big. Returns whether anything was written.
bool UpdateIffTagChunks(QFile& File, const TIffLayout& Layout, const TIffTagUpdate& Update);
