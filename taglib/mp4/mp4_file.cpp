// MP4 atom tree: loading the parts a tag edit needs, and writing the item
// list and the Xtra atom back with every enclosing size and chunk offset kept
// right.
//
// Writing works on the "moov" atom held in memory (plus, where a form needs
// it, the atoms behind it): the edit is spliced into that copy, the sizes of
// the enclosing atoms and the chunk offsets of every track are corrected in
// memory, and only then is the file touched, either in place (when the copy
// keeps its length, or when it reaches to the end of the file) or through one
// safe rewrite. So a file we cannot handle fully is never half-written.

#include "taglib/mp4/mp4_file.h"
#include "taglib/mp4/mp4_bytes.h"

#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/byte_reader.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/record/write_options.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

using namespace Mp4Bytes;

namespace {

QString Error1Text() { return TTagTexts::tr("Error #1 reading file."); }

// Undersized: a size of 0 inside a container, or one smaller than the atom's
// own header. Nothing behind such an atom can be found again.
enum class THeader { Ok, Short, Bad, Undersized };

// Reads an atom header from P, where Avail bytes are left in the container
// (P holds at least min(16, Avail) bytes). Size 1 takes the 64-bit size that
// follows the type; size 0 reaches to the end of the file, and only at the
// top level (TopLevel).
THeader ParseAtomHeader(const char* P, qint64 Avail, qint64 Offset, TMp4AtomRef& A, QByteArray& Type,
                        bool TopLevel = false)
{
  if (Avail < 8)
    return THeader::Short;
  TByteReader r(QByteArray::fromRawData(P, std::min<qint64>(Avail, 16)));
  const quint32 size32 = r.U32be();
  Type = r.Bytes(4);
  A = TMp4AtomRef();
  A.Offset = Offset;
  if (size32 == 1) {
    const quint64 size64 = r.U64be();
    if (!r.Ok())
      return THeader::Bad;
    if (size64 < 16)
      return THeader::Undersized;
    if (size64 > quint64(Avail))
      return THeader::Bad;
    A.Size = qint64(size64);
    A.HeaderSize = 16;
  } else if (size32 == 0) {
    if (!TopLevel)
      return THeader::Undersized;
    A.Size = Avail;
    A.SizeToEnd = true;
  } else {
    if (size32 < 8)
      return THeader::Undersized;
    if (qint64(size32) > Avail)
      return THeader::Bad;
    A.Size = size32;
  }
  return THeader::Ok;
}

THeader ReadAtomHeader(TReadFile& F, qint64 Pos, qint64 Limit, TMp4AtomRef& A, QByteArray& Type, bool TopLevel = false)
{
  const qint64 avail = Limit - Pos;
  if (avail < 8)
    return THeader::Short;
  const QByteArray head = F.ReadExactly(Pos, std::min<qint64>(16, avail));
  return ParseAtomHeader(head.constData(), avail, Pos, A, Type, TopLevel);
}

// Walks the children of the file range [Begin, End). Fn returns false to stop.
// Fewer than 8 bytes left over end the walk (old QuickTime lists end with a
// zero word); a child that runs past End throws. An undersized child ends the
// walk and sets Damaged (the file is then read as far as it goes, but never
// written). Returns where the last whole child ends.
qint64 WalkChildren(TReadFile& F, qint64 Begin, qint64 End,
                    const std::function<bool(const TMp4AtomRef&, const QByteArray&)>& Fn, bool& Damaged)
{
  qint64 pos = Begin;
  while (pos < End) {
    TMp4AtomRef a;
    QByteArray type;
    const THeader h = ReadAtomHeader(F, pos, End, a, type);
    if (h == THeader::Short)
      break;
    if (h == THeader::Undersized) {
      Damaged = true;
      break;
    }
    if (h == THeader::Bad)
      throw ETagError(Error1Text());
    pos = a.End();
    if (!Fn(a, type))
      break;
  }
  return pos;
}

bool FindChild(TReadFile& F, const TMp4AtomRef& Parent, const char* Name, TMp4AtomRef& Out, bool& Damaged)
{
  bool found = false;
  WalkChildren(
      F, Parent.Offset + Parent.HeaderSize, Parent.End(),
      [&](const TMp4AtomRef& a, const QByteArray& t) {
        if (SameBoxName(t, Name)) {
          Out = a;
          found = true;
          return false;
        }
        return true;
      },
      Damaged);
  return found;
}

QByteArray ReadContent(TReadFile& F, const TMp4AtomRef& A, qint64 Max = -1)
{
  qint64 n = A.Size - A.HeaderSize;
  if (Max >= 0)
    n = std::min(n, Max);
  return F.ReadExactly(A.Offset + A.HeaderSize, n);
}

QByteArray FreeAtom(qint64 Size)
{
  QByteArray b(int(Size), '\0');
  PutBe32(b, 0, quint32(Size));
  b.replace(4, 4, "free");
  return b;
}

QByteArray HdlrAtom()
{
  QByteArray b(34, '\0');
  PutBe32(b, 0, 34);
  b.replace(4, 4, "hdlr");
  b.replace(16, 4, "mdir");
  b.replace(20, 4, "appl");
  return b;
}

QByteArray MetaAtom(const QByteArray& Ilst)
{
  QByteArray b = Be32Bytes(quint32(Ilst.size() + 1078)) + QByteArray("meta") + QByteArray(4, '\0');
  b += HdlrAtom();
  b += Ilst;
  b += FreeAtom(1032);
  return b;
}

QByteArray XtraAtom(const QByteArray& Content)
{
  return Be32Bytes(quint32(Content.size() + 8)) + QByteArray("Xtra") + Content;
}

QString FileChangedText(const QString& FileName)
{
  return TTagTexts::tr("The file was changed by another program while it was being written: %1").arg(FileName);
}

// A byte range of the file starting at the "moov" atom, as it is and as it
// is to become.
struct TRegion {
  qint64 Start = 0;
  QByteArray Old;
  QByteArray New;

  void Splice(qint64 AbsPos, qint64 RemoveLen, const QByteArray& Insert)
  {
    const qint64 rel = AbsPos - Start;
    if (rel < 0 || RemoveLen < 0 || rel + RemoveLen > New.size())
      throw ETagError(Error1Text());
    New.replace(rel, RemoveLen, Insert);
  }

  // Sets the size field of an atom whose header lies in the region before
  // every splice made so far.
  void SetSize(const TMp4AtomRef& A, qint64 NewSize)
  {
    const qint64 rel = A.Offset - Start;
    if (rel < 0 || rel + A.HeaderSize > New.size())
      throw ETagError(Error1Text());
    if (A.HeaderSize == 16) {
      PutBe64(New, rel + 8, quint64(NewSize));
      return;
    }
    if (NewSize > 0xFFFFFFFFLL)
      throw ETagError(TTagTexts::tr("The tag would make an atom of this file larger than 4 GB."));
    PutBe32(New, rel, quint32(NewSize));
  }

  void Grow(const TMp4AtomRef& A, qint64 Delta)
  {
    if (A.Found())
      SetSize(A, A.Size + Delta);
  }
};

// Opened (may be nullptr): the file as it was loaded, read again through its
// descriptor instead of a new open.
QByteArray ReadRegion(const TMp4File& M, qint64 Start, qint64 Length, TReadFile* Opened = nullptr)
{
  TSharedFile f;
  bool open = false;
  if (Opened) {
    open = f.OpenShared(Opened->Handle(), M.FFileName, QIODevice::ReadOnly);
  } else {
    const int fd = OpenHeldFile(M.FFileName, O_RDONLY);
    open = fd >= 0 && f.OpenOwned(fd, M.FFileName, QIODevice::ReadOnly);
  }
  if (!open)
    throw ETagError(FailedToWriteFileText(M.FFileName, f.errorString()));
  if (f.size() != M.FFileSize)
    throw ETagError(FileChangedText(M.FFileName));
  return ReadExactly(f, Start, Length);
}

// Writes the region: in place when it keeps its length or reaches to the end
// of the file (only the bytes that differ are written), otherwise through one
// safe rewrite of the whole file.
void CommitRegion(const TMp4File& M, const TRegion& R, bool InPlace, TReadFile* Opened = nullptr)
{
  if (R.New == R.Old)
    return;
  const qint64 oldEnd = R.Start + R.Old.size();
  const qint64 growth = qint64(R.New.size()) - R.Old.size();
  if (InPlace) {
    if (growth != 0 && oldEnd != M.FFileSize)
      throw ETagError(Error1Text());
    TSharedFile f;
    if (Opened)
      OpenForUpdate(f, *Opened);
    else
      OpenForUpdate(f, M.FFileName);
    if (f.size() != M.FFileSize || ReadExactly(f, R.Start, R.Old.size()) != R.Old)
      throw ETagError(FileChangedText(M.FFileName));
    const qint64 common = std::min(R.Old.size(), R.New.size());
    if (growth != 0) {
      // The region ends the file: from its first changed byte on it is the
      // new end of the file, written by the one tail writer.
      qint64 first = 0;
      while (first < common && R.Old[first] == R.New[first])
        ++first;
      ReplaceTail(f, R.Start + first, R.New.mid(first));
      f.close();
      return;
    }
    std::vector<TTailPatch> runs;
    qint64 i = 0;
    while (i < common) {
      if (R.Old[i] == R.New[i]) {
        ++i;
        continue;
      }
      // Take the run of differing bytes, bridging short equal gaps.
      qint64 j = i + 1, lastDiff = i;
      while (j < common && j - lastDiff <= 16) {
        if (R.Old[j] != R.New[j])
          lastDiff = j;
        ++j;
      }
      runs.push_back({R.Start + i, R.New.mid(i, lastDiff - i + 1)});
      i = lastDiff + 1;
    }
    OverwriteInPlace(f, runs);
    f.close();
    return;
  }
  if (M.FFragmented && growth != 0 && oldEnd < M.FFileSize)
    throw ETagError(TTagTexts::tr("This is a fragmented MP4 file: the tag does not fit into the free space "
                                   "of the file, and moving the media data of such a file is not supported."));
  RewriteFileViaTemp(
      M.FFileName,
      [&](QFile& In, QFile& Out) {
        if (In.size() != M.FFileSize || ReadExactly(In, R.Start, R.Old.size()) != R.Old)
          throw ETagError(FileChangedText(M.FFileName));
        CopyRangeOrThrow(In, 0, R.Start, Out);
        WriteOrThrow(Out, R.New);
        CopyRangeOrThrow(In, oldEnd, M.FFileSize - oldEnd, Out);
      },
      Opened);
}

bool IsChunkContainer(const QByteArray& T)
{
  for (const char* n : {"trak", "edts", "mdia", "minf", "dinf", "stbl", "mvex"})
    if (SameBoxName(T, n))
      return true;
  return false;
}

void FixChunkOffsetsIn(QByteArray& B, qint64 Begin, qint64 End, qint64 Threshold, qint64 Delta, int Depth)
{
  if (Depth > 32)
    throw ETagError(Error1Text());
  qint64 pos = Begin;
  while (pos < End) {
    TMp4AtomRef a;
    QByteArray type;
    const THeader h = ParseAtomHeader(B.constData() + pos, End - pos, pos, a, type);
    if (h == THeader::Short)
      break;
    if (h == THeader::Bad || h == THeader::Undersized)
      throw ETagError(Error1Text());
    const qint64 cBegin = pos + a.HeaderSize, cEnd = a.End();
    if (Depth == 0 ? SameBoxName(type, "trak") : IsChunkContainer(type)) {
      FixChunkOffsetsIn(B, cBegin, cEnd, Threshold, Delta, Depth + 1);
    } else if (Depth > 0 && (SameBoxName(type, "stco") || SameBoxName(type, "co64"))) {
      QByteArray content = B.mid(cBegin, cEnd - cBegin);
      if (SameBoxName(type, "stco"))
        TMp4File::AddToStcoOffsets(content, Threshold, Delta);
      else
        TMp4File::AddToCo64Offsets(content, Threshold, Delta);
      B.replace(cBegin, content.size(), content);
    }
    pos = cEnd;
  }
}

// The channel count of an MPEG-4 audio entry ("mp4a") lives in the decoder
// configuration of its "esds" box; the sample entry itself holds a fixed 2.
// Returns 0 when the entry says nothing usable.
int EsdsChannels(const QByteArray& Stsd)
{
  if (Stsd.size() < 44 || !SameBoxName(Stsd.mid(12, 4), "mp4a"))
    return 0;
  TByteReader r(Stsd);
  const qint64 entryEnd = std::min<qint64>(Stsd.size(), 8 + qint64(r.U32beAt(8)));
  const int version = r.U16beAt(24);
  qint64 pos = 8 + 36 + (version == 1 ? 16 : version == 2 ? 36 : 0);
  while (entryEnd - pos >= 8) {
    const qint64 size = r.U32beAt(pos);
    if (size < 8 || size > entryEnd - pos)
      return 0;
    if (SameBoxName(Stsd.mid(pos + 4, 4), "esds")) {
      const QByteArray d = Stsd.mid(pos + 12, size - 12); // behind version and flags
      qint64 p = 0;
      // Descriptors: tag, a length of up to four 7-bit groups, content.
      auto descriptor = [&](int Tag, qint64& Len) {
        if (p >= d.size() || quint8(d[p]) != Tag)
          return false;
        ++p;
        Len = 0;
        for (int i = 0; i < 4 && p < d.size(); ++i) {
          const quint8 b = quint8(d[p++]);
          Len = (Len << 7) | (b & 0x7F);
          if (!(b & 0x80))
            break;
        }
        return true;
      };
      qint64 len = 0;
      if (!descriptor(0x03, len) || d.size() - p < 3)
        return 0;
      const quint8 flags = quint8(d[p + 2]);
      p += 3;
      if (flags & 0x80)
        p += 2;
      if (flags & 0x40)
        p += 1 + (p < d.size() ? quint8(d[p]) : 0);
      if (flags & 0x20)
        p += 2;
      if (!descriptor(0x04, len) || d.size() - p < 13)
        return 0;
      p += 13;
      if (!descriptor(0x05, len) || len < 2 || d.size() - p < 2)
        return 0;
      const quint8 objectType = quint8(d[p]) >> 3;
      const int frequencyIndex = ((quint8(d[p]) & 0x07) << 1) | (quint8(d[p + 1]) >> 7);
      if (objectType == 31 || frequencyIndex == 15)
        return 0;
      const int config = (quint8(d[p + 1]) >> 3) & 0x0F;
      return config >= 1 && config <= 6 ? config : config == 7 ? 8 : 0;
    }
    pos += size;
  }
  return 0;
}

} // namespace

static bool SameBoxBytes(const char* A, const char* B)
{
  for (int i = 0; i < 4; ++i) {
    char x = A[i], y = B[i];
    if (x >= 'A' && x <= 'Z')
      x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = char(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

bool SameBoxName(const QByteArray& A, const char* B)
{
  return A.size() == 4 && qstrlen(B) == 4 && SameBoxBytes(A.constData(), B);
}

bool SameBoxName(const QByteArray& A, const QByteArray& B)
{
  return A.size() == 4 && B.size() == 4 && SameBoxBytes(A.constData(), B.constData());
}

int TMp4File::Duration() const { return int(std::nearbyint(FDuration)); }

void TMp4File::Clear()
{
  FDataFrameList.clear();
  FXtraFrameList.clear();
  FXtraFrameData.clear();
  FXtraTail.clear();
  FLoadedXtraData.clear();
  FOffset_free = FOffset_ilst = FOffset_meta = FOffset_moov = FOffset_stco = FOffset_co64 = FOffset_udta =
      FOffset_Xtra = FOffset_free_after_udta = 0;
  FSize_free = FSize_ilst = FSize_meta = FSize_moov = FSize_stco = FSize_co64 = FSize_udta = FSize_Xtra =
      FSize_free_after_udta = 0;
  FFileSize = FPadding = 0;
  FChanels = FSamplearate = FBitDepth = FBitrate = 0;
  FDuration = 0;
  FMoov = FUdta = FMeta = FIlst = FXtra = TMp4AtomRef();
  FIlstInsertAt = FMoovChildrenEnd = FUdtaChildrenEnd = 0;
  FMetaIsQuickTime = FFragmented = FDamagedTail = FDamagedInside = false;
  FAtomAfterMoov.clear();
}

bool TMp4File::LoadFromFile(const QString& AFileName, TReadFile* ForWrite)
{
  Clear();
  FFileIsBiggerThan2Gb = false;
  FFileName.clear();
  FTagIsAtTheEnd = false;

  TReadFile own;
  TReadFile& f = ForWrite ? *ForWrite : own;
  if (!(ForWrite ? f.OpenForWrite(AFileName) : f.Open(AFileName)))
    throw ETagError(TTagTexts::tr("Cannot open file: %1\r\n%2").arg(AFileName, f.ErrorString()));
  const qint64 fileSize = f.Size();
  if (fileSize > 2147483647LL) {
    FFileIsBiggerThan2Gb = true;
    return false;
  }
  FFileSize = fileSize;
  if (fileSize < 8 || !SameBoxName(f.ReadExactly(4, 4), "ftyp"))
    return false;

  // The top level, header by header; the media data is never read.
  struct TTop {
    TMp4AtomRef A;
    QByteArray Type;
  };
  std::vector<TTop> top;
  int moovIdx = -1;
  qint64 mediaBytes = 0;
  for (qint64 pos = 0; pos < fileSize;) {
    TTop t;
    if (ReadAtomHeader(f, pos, fileSize, t.A, t.Type, true) != THeader::Ok) {
      // Damage in front of "moov" hides it; damage behind it leaves the file
      // readable but not writable.
      if (moovIdx < 0)
        throw ETagError(TTagTexts::tr("Can't find correct stream in file!"));
      FDamagedTail = true;
      break;
    }
    if (moovIdx < 0 && SameBoxName(t.Type, "moov"))
      moovIdx = int(top.size());
    if (SameBoxName(t.Type, "moof"))
      FFragmented = true;
    if (SameBoxName(t.Type, "mdat"))
      mediaBytes += t.A.Size;
    pos = t.A.End();
    top.push_back(t);
  }
  if (moovIdx < 0)
    return false;

  const int firstAfterFtyp = top.size() > 1 && SameBoxName(top[1].Type, "free") ? 2 : 1;
  if (moovIdx != firstAfterFtyp) {
    // The media data comes first: only atoms that nothing points into may
    // follow "moov" up to the next media data, since a growing "moov" moves them.
    FTagIsAtTheEnd = true;
    for (size_t i = size_t(moovIdx) + 1; i < top.size(); ++i) {
      const QByteArray& t = top[i].Type;
      if (SameBoxName(t, "mdat") || SameBoxName(t, "moof")) {
        FTagIsAtTheEnd = false;
        break;
      }
      if (!SameBoxName(t, "free") && !SameBoxName(t, "uuid") && !SameBoxName(t, "----"))
        return false;
    }
  }
  if (size_t(moovIdx) + 1 < top.size())
    FAtomAfterMoov = top[size_t(moovIdx) + 1].Type;

  FMoov = top[size_t(moovIdx)].A;
  FOffset_moov = FMoov.Offset;
  FSize_moov = FMoov.Size;
  // Everything below is read from "moov": one read, then walked in memory.
  f.Pin(FMoov.Offset, FMoov.Size);

  bool trakSeen = false, chunkTable = false;
  bool chainBroken = false;
  FMoovChildrenEnd = WalkChildren(f, FMoov.Offset + FMoov.HeaderSize, FMoov.End(), [&](const TMp4AtomRef& a,
                                                                                      const QByteArray& type) {
    if (SameBoxName(type, "mvhd")) {
      TByteReader c(ReadContent(f, a, 32), a.Offset + a.HeaderSize);
      const quint8 version = c.U8At(0);
      if (c.Size() >= 20 && version == 0) {
        const qint32 scale = qint32(c.U32beAt(12));
        const qint32 duration = qint32(c.U32beAt(16));
        FDuration = scale != 0 ? double(duration) / scale : 0;
      } else if (c.Size() >= 32 && version == 1) {
        const qint32 scale = qint32(c.U32beAt(20));
        const qint64 duration = qint64(c.U64beAt(24));
        FDuration = scale != 0 ? double(duration) / scale : 0;
      }
      // An unknown duration (all bits set) is no duration.
      // Neither is one that does not fit the whole seconds shown.
      if (!(FDuration >= 0 && FDuration <= double(std::numeric_limits<int>::max())))
        FDuration = 0;
    } else if (SameBoxName(type, "trak") && !trakSeen) {
      trakSeen = true;
      TMp4AtomRef mdia, mdhd, minf, stbl, table, stsd;
      if (!FindChild(f, a, "mdia", mdia, FDamagedInside) || !FindChild(f, mdia, "minf", minf, FDamagedInside) || !FindChild(f, minf, "stbl", stbl, FDamagedInside)) {
        chainBroken = true;
        return false;
      }
      if (FindChild(f, stbl, "stco", table, FDamagedInside)) {
        FOffset_stco = table.Offset + table.HeaderSize;
        FSize_stco = table.Size;
        chunkTable = true;
      } else if (FindChild(f, stbl, "co64", table, FDamagedInside)) {
        FOffset_co64 = table.Offset + table.HeaderSize;
        FSize_co64 = table.Size;
        chunkTable = true;
      }
      if (!FindChild(f, stbl, "stsd", stsd, FDamagedInside)) {
        chainBroken = true;
        return false;
      }
      const QByteArray d = ReadContent(f, stsd, 1024);
      if (d.size() >= 44) {
        TByteReader entry(d);
        FChanels = qint16(entry.U16beAt(32));
        if (const int c = EsdsChannels(d))
          FChanels = c;
        FBitDepth = qint16(entry.U16beAt(34));
        FSamplearate = entry.U16beAt(40);
        if (FSamplearate == 22664)
          FSamplearate = 88200;
        // Rates above 65535 do not fit the 16.16 field; the track's time
        // scale then holds the real rate.
        if (FindChild(f, mdia, "mdhd", mdhd, FDamagedInside)) {
          TByteReader h(ReadContent(f, mdhd, 24));
          quint32 scale = 0;
          if (h.Size() >= 16 && h.U8At(0) == 0)
            scale = h.U32beAt(12);
          else if (h.Size() >= 24 && h.U8At(0) == 1)
            scale = h.U32beAt(20);
          if (scale > 65535 && scale <= 1000000 &&
              (FSamplearate == 0 || (scale & 0xFFFF) == quint32(FSamplearate)))
            FSamplearate = int(scale);
        }
      }
    } else if (SameBoxName(type, "udta") && !FUdta.Found()) {
      FUdta = a;
      FOffset_udta = a.Offset;
      FSize_udta = a.Size;
      FUdtaChildrenEnd = WalkChildren(f, a.Offset + a.HeaderSize, a.End(), [&](const TMp4AtomRef& c,
                                                                                const QByteArray& ct) {
        if (SameBoxName(ct, "meta") && !FMeta.Found())
          FMeta = c;
        else if (SameBoxName(ct, "Xtra") && !FXtra.Found())
          FXtra = c;
        return true;
      }, FDamagedInside);
    } else if (SameBoxName(type, "mvex")) {
      FFragmented = true;
    }
    return true;
  }, FDamagedInside);
  if (chainBroken || !trakSeen || !chunkTable) {
    // Damage that hides the track is no file we can read at all.
    if (FDamagedInside)
      throw ETagError(Error1Text());
    return false;
  }

  if (FMeta.Found()) {
    FOffset_meta = FMeta.Offset;
    FSize_meta = FMeta.Size;
    const QByteArray head = ReadContent(f, FMeta, 12);
    if (head.size() < 4)
      throw ETagError(Error1Text());
    // A QuickTime-style "meta" has no version and flags: its first child
    // starts right away (the word we would take for version and flags is
    // then a size, never 0).
    FMetaIsQuickTime = (head.size() >= 8 && SameBoxName(head.mid(4, 4), "hdlr")) || TByteReader(head).U32beAt(0) != 0;
    if (!FMetaIsQuickTime) {
      const qint64 childrenStart = FMeta.Offset + FMeta.HeaderSize + 4;
      bool first = true;
      FOffset_ilst = childrenStart;
      FIlstInsertAt = childrenStart;
      bool afterIlst = false;
      WalkChildren(f, childrenStart, FMeta.End(), [&](const TMp4AtomRef& c, const QByteArray& ct) {
        if (first) {
          FOffset_ilst = c.Offset;
          FIlstInsertAt = SameBoxName(ct, "hdlr") ? c.End() : c.Offset;
          first = false;
        }
        if (afterIlst) {
          // Only a "free" right behind the item list is its padding.
          if (SameBoxName(ct, "free") && c.HeaderSize == 8) {
            FOffset_free = c.Offset;
            FSize_free = c.Size;
            FPadding = c.Size - 8;
          }
          afterIlst = false;
        }
        if (SameBoxName(ct, "ilst") && !FIlst.Found()) {
          FIlst = c;
          afterIlst = true;
        }
        return true;
      }, FDamagedInside);
      if (FIlst.Found()) {
        FOffset_ilst = FIlst.Offset;
        FSize_ilst = FIlst.Size;
        const QByteArray items = ReadContent(f, FIlst);
        qint64 pos = 0;
        while (items.size() - pos > 8) {
          TMp4AtomRef a;
          QByteArray type;
          const THeader h = ParseAtomHeader(items.constData() + pos, items.size() - pos, pos, a, type);
          if (h == THeader::Undersized) {
            FDamagedInside = true;
            break;
          }
          if (h != THeader::Ok)
            throw ETagError(Error1Text());
          TMp4UserDataFrame frame;
          frame.FName = type;
          frame.FData = items.mid(pos + a.HeaderSize, a.Size - a.HeaderSize);
          FDataFrameList.push_back(std::move(frame));
          pos = a.End();
        }
      }
    }
  }

  if (FXtra.Found()) {
    FOffset_Xtra = FXtra.Offset;
    FSize_Xtra = FXtra.Size;
    if (FXtra.Size > FXtra.HeaderSize) {
      FXtraFrameData = ReadContent(f, FXtra);
      FLoadedXtraData = FXtraFrameData;
      ParseXtraFrameData();
    }
    // A "free" directly behind "moov", when the Xtra atom ends both "udta"
    // and "moov", is room for the Xtra atom to grow.
    if (FXtra.End() == FUdta.End() && FUdta.End() == FMoov.End() && size_t(moovIdx) + 1 < top.size()) {
      const TTop& next = top[size_t(moovIdx) + 1];
      if (SameBoxName(next.Type, "free") && next.A.HeaderSize == 8 && !next.A.SizeToEnd) {
        FOffset_free_after_udta = next.A.Offset;
        FSize_free_after_udta = next.A.Size;
      }
    }
  }

  // A duration of a tiny fraction of a second gives no bitrate that fits.
  const double bitrate = FDuration > 0 ? double(mediaBytes) / 1000.0 / FDuration * 8.0 : 0;
  FBitrate = bitrate <= double(std::numeric_limits<int>::max()) ? int(std::nearbyint(bitrate)) : 0;
  FFileName = AFileName;
  return true;
}

void TMp4File::AddToStcoOffsets(QByteArray& Content, qint64 Threshold, qint64 Delta)
{
  if (Content.size() < 8)
    throw ETagError(Error1Text());
  // Over the same bytes the loop rewrites, so the writes never copy the table.
  TByteReader r(QByteArray::fromRawData(Content.constData(), Content.size()));
  const quint32 count = r.U32beAt(4);
  if (count > quint64(Content.size() - 8) / 4)
    throw ETagError(Error1Text());
  for (quint32 i = 0; i < count; ++i) {
    const qint64 at = 8 + qint64(i) * 4;
    const qint64 v = r.U32beAt(at);
    if (v < Threshold)
      continue;
    const qint64 n = v + Delta;
    if (n < 0 || n > 0xFFFFFFFFLL)
      throw ETagError(TTagTexts::tr("The media data of this file would move past the 4 GB reach of its "
                                     "32-bit chunk offsets."));
    PutBe32(Content, at, quint32(n));
  }
}

void TMp4File::AddToCo64Offsets(QByteArray& Content, qint64 Threshold, qint64 Delta)
{
  if (Content.size() < 8)
    throw ETagError(Error1Text());
  // Over the same bytes the loop rewrites, so the writes never copy the table.
  TByteReader r(QByteArray::fromRawData(Content.constData(), Content.size()));
  const quint32 count = r.U32beAt(4);
  if (count > quint64(Content.size() - 8) / 8)
    throw ETagError(Error1Text());
  for (quint32 i = 0; i < count; ++i) {
    const qint64 at = 8 + qint64(i) * 8;
    const quint64 v = r.U64beAt(at);
    if (Threshold >= 0 && v < quint64(Threshold))
      continue;
    if (v > quint64(std::numeric_limits<qint64>::max() / 2))
      throw ETagError(Error1Text());
    const qint64 n = qint64(v) + Delta;
    if (n < 0)
      throw ETagError(Error1Text());
    PutBe64(Content, at, quint64(n));
  }
}

void TMp4File::FixChunkOffsets(QByteArray& Moov, qint64 Threshold, qint64 Delta)
{
  TMp4AtomRef moov;
  QByteArray type;
  if (ParseAtomHeader(Moov.constData(), Moov.size(), 0, moov, type, true) != THeader::Ok || !SameBoxName(type, "moov"))
    throw ETagError(Error1Text());
  FixChunkOffsetsIn(Moov, moov.HeaderSize, moov.Size, Threshold, Delta, 0);
}

QByteArray TMp4File::SaveIlstToStream()
{
  RemoveEmptyFrames();
  QByteArray body;
  for (const TMp4UserDataFrame& f : FDataFrameList) {
    if (f.FData.size() + 8 > 0xFFFFFFFFLL)
      throw ETagError(TTagTexts::tr("An item of the tag is too large."));
    body += Be32Bytes(quint32(f.FData.size() + 8));
    body += f.FName.left(4).leftJustified(4, ' ');
    body += f.FData;
  }
  return Be32Bytes(quint32(body.size() + 8)) + QByteArray("ilst") + body;
}

void TMp4File::RemoveEmptyFrames()
{
  for (size_t i = FDataFrameList.size(); i-- > 0;)
    if (FDataFrameList[i].FData.size() <= 16)
      FDataFrameList.erase(FDataFrameList.begin() + qsizetype(i));
}

bool TMp4File::SaveToFile(const TWriteTagsOptions& Options, TReadFile* Opened)
{
  if (FFileName.isEmpty())
    return false;
  if (FDamagedTail)
    throw ETagError(TTagTexts::tr("The file is damaged: an atom behind \"moov\" runs past the end of the file."));
  if (FDamagedInside)
    throw ETagError(FailedToWriteFileText(
        FFileName, TTagTexts::tr("The file is damaged: an atom inside \"moov\" has a size of 0 or one smaller "
                                  "than its header.")));
  SaveIlst(Options, Opened);
  // The item list may have replaced the file: the Xtra atom opens it afresh.
  return SaveXtraAtom(Options);
}

void TMp4File::SaveIlst(const TWriteTagsOptions& Options, TReadFile* Opened)
{
  const QByteArray ilst = SaveIlstToStream();
  if (FMetaIsQuickTime)
    throw ETagError(TTagTexts::tr("Can't write tag to this tipe of file: %1").arg(FFileName));

  TRegion r;
  r.Start = FMoov.Offset;
  r.Old = ReadRegion(*this, FMoov.Offset, FMoov.Size, Opened);
  r.New = r.Old;
  bool inPlace = false;
  qint64 delta = 0;
  if (!FUdta.Found()) {
    // No "udta": a new one becomes the last child of "moov".
    const QByteArray udta = Be32Bytes(quint32(ilst.size() + 1086)) + QByteArray("udta") + MetaAtom(ilst);
    r.Splice(FMoovChildrenEnd, 0, udta);
    r.Grow(FMoov, udta.size());
  } else if (!FMeta.Found()) {
    const QByteArray meta = MetaAtom(ilst);
    r.Splice(FUdtaChildrenEnd, 0, meta);
    r.Grow(FUdta, meta.size());
    r.Grow(FMoov, meta.size());
  } else {
    if (!FIlst.Found()) {
      const QByteArray insert = ilst + FreeAtom(1032);
      r.Splice(FIlstInsertAt, 0, insert);
      delta = insert.size();
    } else if (FIlst.End() == FFileSize) {
      // The item list ends the file: write it in place and let the file
      // end behind it.
      r.Splice(FIlst.Offset, FIlst.Size, ilst);
      delta = ilst.size() - FIlst.Size;
      inPlace = true;
    } else {
      const qint64 room = FSize_ilst + FPadding - ilst.size();
      const bool usePadding =
          FOffset_free != 0 && FPadding > 0 && room >= 2 &&
          !(Options.OwervriteFileWithBigPadding && room > qint64(Options.MaxPaddingSize) * 1024);
      if (usePadding) {
        // New list and the "free" behind it keep their combined length.
        const qint64 d = ilst.size() - FSize_ilst;
        const qint64 oldContent = FOffset_free + 8 - r.Start;
        QByteArray content = d < 0 ? QByteArray(int(-d), '\0') + r.Old.mid(oldContent, FPadding)
                                   : r.Old.mid(oldContent + d, FPadding - d);
        QByteArray free = Be32Bytes(quint32(FSize_free - d)) + QByteArray("free") + content;
        r.Splice(FIlst.Offset, FSize_ilst + FSize_free, ilst + free);
        inPlace = true;
      } else {
        const qint64 removed = FSize_ilst + (FOffset_free != 0 ? FSize_free : 0);
        const QByteArray insert = ilst + FreeAtom(1032);
        r.Splice(FIlst.Offset, removed, insert);
        delta = insert.size() - removed;
      }
    }
    r.Grow(FMeta, delta);
    r.Grow(FUdta, delta);
    r.Grow(FMoov, delta);
  }
  // An in-place write that moves the end of the file still shifts offsets
  // that point behind "moov": in a cut file they point past the end, and
  // left alone they would land in the new tag.
  const qint64 growth = qint64(r.New.size()) - r.Old.size();
  if (growth != 0)
    FixChunkOffsets(r.New, FMoov.End(), growth);
  CommitRegion(*this, r, inPlace, Opened);
}

bool TMp4File::SaveXtraAtom(const TWriteTagsOptions& Options)
{
  bool write = false;
  switch (Options.AfterSavingMp4) {
  case 0: write = !FXtraFrameData.isEmpty() || FSize_Xtra > 8; break;
  case 1:
    write = (FSize_Xtra > 8 && FXtraFrameData.isEmpty()) || (FSize_Xtra > 0 && !FXtraFrameData.isEmpty());
    break;
  case 2:
    FXtraFrameData.clear();
    write = FSize_Xtra > 8;
    break;
  default: break;
  }
  if (!write)
    return true;
  // Writing the same bytes again would only cost a rewrite.
  if (FXtra.Found() && FXtraFrameData == FLoadedXtraData)
    return true;

  const QByteArray copy = FXtraFrameData;
  const QString fileName = FFileName;
  // The item list may have moved everything: look at the file afresh.
  if (!LoadFromFile(fileName))
    throw ETagError(TTagTexts::tr("Can't write tag to this tipe of file: %1").arg(fileName));
  if (FDamagedTail || !FUdta.Found())
    throw ETagError(TTagTexts::tr("Can't write tag to this tipe of file: %1").arg(fileName));

  TRegion r;
  r.Start = FMoov.Offset;
  bool inPlace = false;
  if (FTagIsAtTheEnd) {
    // Nothing behind "moov" but atoms nobody points into: move them along.
    r.Old = ReadRegion(*this, FMoov.Offset, FFileSize - FMoov.Offset);
    r.New = r.Old;
    const QByteArray atom = copy.isEmpty() ? QByteArray() : XtraAtom(copy);
    qint64 d = 0;
    if (FXtra.Found()) {
      r.Splice(FXtra.Offset, FXtra.Size, atom);
      d = atom.size() - FXtra.Size;
    } else if (!atom.isEmpty()) {
      // Behind an item list that ends the file, the new atom would take the
      // list's place at the end, and the next save, finding neither that
      // place nor padding, would rewrite the file: it goes in front of "meta".
      const bool ilstEndsFile = FMeta.Found() && FIlst.Found() && FIlst.End() == FFileSize;
      r.Splice(ilstEndsFile ? FMeta.Offset : FUdtaChildrenEnd, 0, atom);
      d = atom.size();
    }
    r.Grow(FUdta, d);
    r.Grow(FMoov, d);
    inPlace = true;
  } else if (FXtra.Found() && FOffset_free_after_udta != 0 &&
             copy.size() + 16 <= FSize_Xtra + FSize_free_after_udta) {
    // The "free" behind "moov" gives or takes what the Xtra atom changes.
    const qint64 f = FSize_free_after_udta;
    r.Old = ReadRegion(*this, FMoov.Offset, FMoov.Size + f);
    r.New = r.Old;
    const QByteArray atom = XtraAtom(copy);
    const qint64 d = atom.size() - FXtra.Size;
    const qint64 oldContent = FOffset_free_after_udta + 8 - r.Start;
    QByteArray content = d < 0 ? QByteArray(int(-d), '\0') + r.Old.mid(oldContent, f - 8)
                               : r.Old.mid(oldContent + d, f - 8 - d);
    const QByteArray free = Be32Bytes(quint32(f - d)) + QByteArray("free") + content;
    r.Splice(FXtra.Offset, FXtra.Size + f, atom + free);
    r.Grow(FUdta, d);
    r.Grow(FMoov, d);
    inPlace = true;
  } else {
    const qint64 f = FOffset_free_after_udta != 0 ? FSize_free_after_udta : 0;
    r.Old = ReadRegion(*this, FMoov.Offset, FMoov.Size + f);
    r.New = r.Old;
    const QByteArray atom = XtraAtom(copy);
    qint64 d = 0;
    if (f == 0) {
      if (!FXtra.Found()) {
        r.Splice(FUdtaChildrenEnd, 0, atom);
        d = atom.size();
      } else if (FXtra.End() == FUdtaChildrenEnd) {
        r.Splice(FXtra.Offset, FXtra.Size, atom);
        d = atom.size() - FXtra.Size;
      } else {
        // The Xtra atom moves to the end of "udta", where it can grow.
        r.Splice(FUdtaChildrenEnd, 0, atom);
        r.Splice(FXtra.Offset, FXtra.Size, QByteArray());
        d = atom.size() - FXtra.Size;
      }
      if (FUdta.End() == FMoov.End() && !SameBoxName(FAtomAfterMoov, "free"))
        r.New += FreeAtom(4096);
    } else {
      r.Splice(FXtra.Offset, FXtra.Size + f, atom + FreeAtom(4096));
      d = atom.size() - FXtra.Size;
    }
    r.Grow(FUdta, d);
    r.Grow(FMoov, d);
  }
  // An in-place write that moves the end of the file still shifts offsets
  // that point behind "moov": in a cut file they point past the end, and
  // left alone they would land in the new tag.
  const qint64 growth = qint64(r.New.size()) - r.Old.size();
  if (growth != 0)
    FixChunkOffsets(r.New, FMoov.End(), growth);
  CommitRegion(*this, r, inPlace);
  return true;
}
