#include "taglib/riff/iff_chunks.h"

#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"

#include <algorithm>

QByteArray IffU32Bytes(quint32 Value, bool BigEndian)
{
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i)
    b[BigEndian ? 3 - i : i] = char((Value >> (8 * i)) & 0xFF);
  return b;
}

namespace {

// The layout is read the same way from a file opened for reading and from
// one opened for an update.
qint64 SizeOf(QFile& File) { return File.size(); }
qint64 SizeOf(TReadFile& File) { return File.Size(); }
QByteArray ReadAt(QFile& File, qint64 Offset, qint64 Count)
{
  if (Offset < 0 || !File.seek(Offset))
    return {};
  return File.read(Count);
}
QByteArray ReadAt(TReadFile& File, qint64 Offset, qint64 Count) { return File.Read(Offset, Count); }

// Four printable characters, as every chunk identifier is.
template <typename TFile> bool PlausibleHeaderAt(TFile& File, qint64 Offset, qint64 FileSize)
{
  if (Offset + 8 > FileSize)
    return false;
  const QByteArray id = ReadAt(File, Offset, 4);
  return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; });
}

template <typename TFile>
bool ReadLayout(TFile& File, bool BigEndian, const QByteArray& Magic, const std::vector<QByteArray>& FormTypes,
                TIffLayout& Layout)
{
  Layout = TIffLayout();
  Layout.FileSize = SizeOf(File);
  const QByteArray head = ReadAt(File, 0, 12);
  if (head.size() < 12 || !head.startsWith(Magic))
    return false;
  Layout.FormType = head.mid(8, 4);
  if (std::find(FormTypes.begin(), FormTypes.end(), Layout.FormType) == FormTypes.end())
    return false;

  const qint64 fileSize = Layout.FileSize;
  TByteReader sizeField(head.mid(4, 4));
  const qint64 declaredEnd = 8 + qint64(BigEndian ? sizeField.U32be() : sizeField.U32le());
  const QByteArray audioId = Magic == "RIFF" ? QByteArrayLiteral("data") : QByteArrayLiteral("SSND");
  bool audioSeen = false, padCounted = false;
  qint64 pos = 12;
  while (pos + 8 <= fileSize) {
    // The declared end is taken only where it falls on a chunk boundary
    // behind the audio (some writers leave the last pad byte out of the
    // count); any other disagreement is the size field's fault, and the
    // chunks are followed to the end of the file as before.
    if (Layout.ContainerEnd < 0 && audioSeen && declaredEnd < fileSize &&
        (pos == declaredEnd || (padCounted && pos == declaredEnd + 1)))
      Layout.ContainerEnd = pos;
    TByteReader h(ReadAt(File, pos, 8), pos);
    if (h.Size() < 8)
      break;
    TIffChunk c;
    c.Id = h.Bytes(4);
    c.Start = pos;
    c.Outside = Layout.ContainerEnd >= 0;
    c.Size = BigEndian ? h.U32be() : h.U32le();
    if (c.Id == "LIST" && c.Size >= 4 && c.DataStart() + 4 <= fileSize)
      c.ListType = ReadAt(File, c.DataStart(), 4);
    if (c.DataEnd() > fileSize) {
      c.Truncated = true;
      c.End = fileSize;
      Layout.Chunks.push_back(c);
      return true;
    }
    c.End = c.DataEnd() + (c.Size & 1);
    if (c.Size & 1) {
      // Some writers leave out the pad byte after an odd-sized chunk: at the
      // end of the file, or where the next identifier starts right after the
      // data instead of one byte later.
      if (c.End > fileSize) {
        c.PadMissing = true;
        c.End = c.DataEnd();
      } else if (c.End < fileSize && !PlausibleHeaderAt(File, c.End, fileSize) &&
                 ReadAt(File, c.DataEnd(), 1) != QByteArray(1, '\0') &&
                 PlausibleHeaderAt(File, c.DataEnd(), fileSize)) {
        c.PadMissing = true;
        c.End = c.DataEnd();
      }
    }
    Layout.Chunks.push_back(c);
    audioSeen = audioSeen || (!c.Outside && c.Id == audioId);
    padCounted = (c.Size & 1) && !c.PadMissing;
    pos = c.End;
  }
  Layout.TrailingBytes = fileSize - pos;
  return true;
}

} // namespace

bool ReadIffLayout(QFile& File, bool BigEndian, const QByteArray& Magic, const std::vector<QByteArray>& FormTypes,
                   TIffLayout& Layout)
{
  return ReadLayout(File, BigEndian, Magic, FormTypes, Layout);
}

bool ReadIffLayout(TReadFile& File, bool BigEndian, const QByteArray& Magic, const std::vector<QByteArray>& FormTypes,
                   TIffLayout& Layout)
{
  return ReadLayout(File, BigEndian, Magic, FormTypes, Layout);
}

bool UpdateIffTagChunks(QFile& File, const TIffLayout& Layout, const TIffTagUpdate& Update)
{
  // Never cut or extend a file whose chunks we do not fully understand: the
  // bytes past a broken chunk may be sound data.
  for (const TIffChunk& c : Layout.Chunks)
    if (c.Truncated)
      throw ETagError(Update.BadStructureText(&c));
  if (Layout.TrailingBytes != 0)
    throw ETagError(Update.BadStructureText(nullptr));

  // The chunks behind the container's declared end stay behind it, as they are.
  const qint64 insideEnd = Layout.InsideEnd();
  const auto inside = [](const TIffChunk& c) { return !c.Outside; };

  qint64 audioEnd = 0;
  for (const TIffChunk& c : Layout.Chunks)
    if (inside(c) && c.Id == Update.AudioId)
      audioEnd = std::max(audioEnd, c.End);

  // Tag chunks in front of the audio become JUNK in place; the first tag chunk
  // behind it marks where the rebuilt tail starts.
  std::vector<qint64> junk;
  qint64 tailStart = insideEnd;
  bool replacing = false;
  const TIffChunk* lastInside = nullptr;
  for (const TIffChunk& c : Layout.Chunks) {
    if (!inside(c))
      continue;
    lastInside = &c;
    if (!Update.IsTagChunk(c))
      continue;
    if (c.Start < audioEnd)
      junk.push_back(c.Start);
    else if (!replacing) {
      tailStart = c.Start;
      replacing = true;
    }
  }

  QByteArray tail;
  if (replacing) {
    // Everything from tailStart on lies behind the last audio chunk; the
    // chunks that are not ours are small and move down in front of the new tag.
    for (const TIffChunk& c : Layout.Chunks) {
      if (!inside(c) || c.Start < tailStart || Update.IsTagChunk(c))
        continue;
      tail += ReadExactly(File, c.Start, c.End - c.Start);
      if (c.PadMissing)
        tail += '\0';
    }
  } else if (lastInside && lastInside->PadMissing && !Update.NewChunks.empty()) {
    tail += '\0'; // the pad byte of the last chunk, so the new chunk starts where readers look
  }
  for (const auto& [id, data] : Update.NewChunks) {
    tail += id.left(4);
    tail += IffU32Bytes(quint32(data.size()), Update.BigEndian);
    tail += data;
    if (data.size() & 1)
      tail += '\0';
  }
  const qint64 containerSize = tailStart + tail.size();
  const qint64 outsideSize = Layout.FileSize - insideEnd;
  if (outsideSize > 0) {
    if (replacing || !Update.NewChunks.empty())
      tail += ReadExactly(File, insideEnd, outsideSize);
    else
      tailStart = Layout.FileSize; // only names change: the end stays as it is
  }

  if (junk.empty() && !replacing && Update.NewChunks.empty())
    return false;

  const qint64 newSize = tailStart + tail.size();
  if (newSize > Update.MaxFileSize)
    throw ETagError(Update.TooBigText);

  // Nothing has been written so far; the tail writer reserves the space
  // before the first byte changes.
  std::vector<TTailPatch> patches;
  for (qint64 at : junk)
    patches.push_back({at, QByteArrayLiteral("JUNK")});
  patches.push_back({4, IffU32Bytes(quint32(containerSize - 8), Update.BigEndian)});
  ReplaceTail(File, tailStart, tail, patches);
  return true;
}
