#include "tests/fuzz/fuzz_util.h"

#include "taglib/music_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fuzz {

namespace {

QTemporaryDir& Folder()
{
  static std::unique_ptr<QTemporaryDir> dir = [] {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/lyrano-fuzz-XXXXXX"));
    if (!d->isValid()) {
      std::fprintf(stderr, "cannot make a temporary folder\n");
      std::abort();
    }
    return d;
  }();
  return *dir;
}

quint32 Le32(const QByteArray& B, qint64 At) { return qFromLittleEndian<quint32>(B.constData() + At); }
quint64 Le64(const QByteArray& B, qint64 At) { return qFromLittleEndian<quint64>(B.constData() + At); }
quint32 Be32(const QByteArray& B, qint64 At) { return qFromBigEndian<quint32>(B.constData() + At); }
quint64 Be64(const QByteArray& B, qint64 At) { return qFromBigEndian<quint64>(B.constData() + At); }

// The 10 bytes of a 2.4 footer behind the tag that starts at Pos with Size
// bytes of frames: only where the flag announces one and it is really there
// ("3DI"); a flag without a footer leaves the bytes behind the tag to what
// follows it.
qint64 FooterBytes(const QByteArray& B, qint64 Pos, qint64 Size)
{
  const auto* h = reinterpret_cast<const uchar*>(B.constData() + Pos);
  const qint64 end = Pos + 10 + Size;
  return h[3] == 4 && (h[5] & 0x10) && end + 10 <= B.size() && B.mid(end, 3) == "3DI" ? 10 : 0;
}

// Where the run of ID3v2 tags at the start ends.
qint64 LeadingTagsEnd(const QByteArray& B)
{
  qint64 pos = 0;
  while (pos + 10 <= B.size() && B.mid(pos, 3) == "ID3") {
    const auto* h = reinterpret_cast<const uchar*>(B.constData() + pos);
    if (h[3] < 2 || h[3] > 4 || ((h[6] | h[7] | h[8] | h[9]) & 0x80))
      break;
    const qint64 size = (qint64(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
    const qint64 end = pos + 10 + size + FooterBytes(B, pos, size);
    if (end > B.size())
      break;
    pos = end;
  }
  return pos;
}

// Where the run of ID3v1, APEv2 and Lyrics3 tags at the end begins. An APEv2
// footer at the very end is taken first: the 128 bytes before it may hold
// "TAG" by chance, while an ID3v1 tag that ends the file would have to hold
// "APETAGEX" in its last 32 bytes to be mistaken.
qint64 TrailingTagsStart(const QByteArray& B, qint64 Floor)
{
  qint64 end = B.size();
  for (;;) {
    if (end - 32 >= Floor && B.mid(end - 32, 8) == "APETAGEX") {
      const qint64 size = Le32(B, end - 32 + 12);
      const quint32 flags = Le32(B, end - 32 + 20);
      qint64 whole = size + ((flags & 0x80000000u) ? 32 : 0);
      // A header in front of the items with the same size belongs to the tag
      // even when the footer does not announce it, as the reader takes it.
      if (!(flags & 0x80000000u) && size >= 32 && end - size - 32 >= Floor &&
          B.mid(end - size - 32, 8) == "APETAGEX" && Le32(B, end - size - 32 + 12) == quint32(size))
        whole = size + 32;
      if (size >= 32 && end - whole >= Floor) {
        end -= whole;
        continue;
      }
    }
    if (end - 15 >= Floor && B.mid(end - 9, 9) == "LYRICS200") {
      bool ok = false;
      const qint64 size = B.mid(end - 15, 6).toLongLong(&ok);
      if (ok && size >= 0 && end - 15 - size >= Floor) {
        end -= 15 + size;
        continue;
      }
    }
    if (end - 128 >= Floor && B.mid(end - 128, 3) == "TAG") {
      end -= 128;
      continue;
    }
    return end;
  }
}

QByteArray TaggedStream(const QByteArray& B)
{
  const qint64 start = LeadingTagsEnd(B);
  return B.mid(start, TrailingTagsStart(B, start) - start);
}

QByteArray FlacAudio(const QByteArray& B)
{
  qint64 pos = LeadingTagsEnd(B);
  if (B.mid(pos, 4) != "fLaC")
    return {};
  pos += 4;
  for (;;) {
    if (pos + 4 > B.size())
      return {};
    const quint8 head = quint8(B[pos]);
    const qint64 len = (qint64(quint8(B[pos + 1])) << 16) | (quint8(B[pos + 2]) << 8) | quint8(B[pos + 3]);
    pos += 4 + len;
    if (pos > B.size())
      return {};
    if (head & 0x80)
      break;
  }
  return B.mid(pos, TrailingTagsStart(B, pos) - pos);
}

// Pages from the first audio page of the first stream on, without their
// sequence numbers and checksums (a save renumbers the pages behind a header
// that changed its page count). A page whose lacing values do not lead to the
// next page is followed by a search for the next "OggS", so a page whose
// header was lost goes missing from the list.
QByteArray OggAudio(const QByteArray& B)
{
  QByteArray out;
  qint64 pos = B.startsWith("OggS") ? 0 : B.indexOf("OggS");
  bool audio = false, first = true;
  quint32 serial = 0;
  while (pos >= 0 && pos + 27 <= B.size()) {
    const int segments = quint8(B[pos + 26]);
    qint64 payload = 0;
    for (int i = 0; i < segments && pos + 27 + i < B.size(); ++i)
      payload += quint8(B[pos + 27 + i]);
    const qint64 size = 27 + segments + payload;
    const bool whole = pos + size <= B.size() && (pos + size == B.size() || B.mid(pos + size, 4) == "OggS");
    const quint32 s = Le32(B, pos + 14);
    const qint64 granule = qint64(Le64(B, pos + 6));
    if (first)
      serial = s;
    first = false;
    if (!audio && whole && s == serial && granule > 0 && !(quint8(B[pos + 5]) & 2))
      audio = true;
    if (audio)
      out += whole ? B.mid(pos, 18) + B.mid(pos + 26, size - 26) : QByteArray("<damaged page>");
    pos = whole ? pos + size : B.indexOf("OggS", pos + 4);
    if (pos >= 0 && B.mid(pos, 4) != "OggS")
      pos = B.indexOf("OggS", pos);
  }
  return out;
}

// One atom of an MP4 file. Types are compared without regard to the case of
// letters, as the format is read here ("MOOV" is a "moov"); Type holds them in
// lower case.
struct TMp4Atom {
  QByteArray Type;
  qint64 Begin = 0, Content = 0, End = 0;
};

// The atom at Pos inside a range that ends at End: a 32-bit size, a 64-bit one
// behind the type when that is 1, and (at the top level only) the rest of the
// file when it is 0. False when the header is cut short or the size does not
// fit the range.
bool Mp4AtomAt(const QByteArray& B, qint64 Pos, qint64 End, bool TopLevel, TMp4Atom& A)
{
  if (Pos + 8 > End)
    return false;
  qint64 size = Be32(B, Pos), head = 8;
  if (size == 1) {
    if (Pos + 16 > End)
      return false;
    const quint64 wide = Be64(B, Pos + 8);
    if (wide > quint64(End - Pos))
      return false;
    size = qint64(wide);
    head = 16;
  } else if (size == 0 && TopLevel) {
    size = End - Pos;
  }
  if (size < head || size > End - Pos)
    return false;
  A.Type = B.mid(Pos + 4, 4).toLower();
  A.Begin = Pos;
  A.Content = Pos + head;
  A.End = Pos + size;
  return true;
}

// Where a chunk offset points: into the content of a media data atom (which
// one, and where in it), or somewhere that holds no sound (the metadata, a
// "free" atom, past the end), which a write may change or move at will.
QByteArray Mp4Target(qint64 At, const std::vector<TMp4Atom>& Top)
{
  int media = 0;
  for (const TMp4Atom& t : Top) {
    if (t.Type != "mdat")
      continue;
    if (At >= t.Content && At < t.End)
      return "@mdat" + QByteArray::number(media) + '+' + QByteArray::number(At - t.Content);
    ++media;
  }
  return "@-";
}

// The chunk offsets a player follows: the tables in "stbl" of "minf" of "mdia"
// of every "trak" of the movie. A table anywhere else (a stray "stco" at the
// top level, one in a second "moov") is nothing a player reads, and a write
// may leave it pointing wherever it did.
void Mp4ChunkOffsets(const QByteArray& B, const TMp4Atom& Parent, int Level, const std::vector<TMp4Atom>& Top,
                     QByteArray& Out)
{
  static const char* const kPath[] = {"trak", "mdia", "minf", "stbl"};
  TMp4Atom a;
  for (qint64 pos = Parent.Content; Mp4AtomAt(B, pos, Parent.End, false, a); pos = a.End) {
    if (Level < 4) {
      if (a.Type == kPath[Level])
        Mp4ChunkOffsets(B, a, Level + 1, Top, Out);
    } else if ((a.Type == "stco" || a.Type == "co64") && a.End - a.Content >= 8) {
      const qint64 count = Be32(B, a.Content + 4);
      const int width = a.Type == "stco" ? 4 : 8;
      for (qint64 i = 0; i < count && a.Content + 8 + (i + 1) * width <= a.End; ++i) {
        const qint64 entry = a.Content + 8 + i * width;
        const quint64 at = width == 4 ? Be32(B, entry) : Be64(B, entry);
        Out += at < quint64(B.size()) ? Mp4Target(qint64(at), Top) : QByteArray("@-");
      }
    }
  }
}

// The content of every media data atom, where every chunk offset of the
// movie's tracks points in it, and the bytes behind the last whole atom.
QByteArray Mp4Audio(const QByteArray& B)
{
  std::vector<TMp4Atom> top;
  qint64 end = 0;
  for (TMp4Atom a; Mp4AtomAt(B, end, B.size(), true, a); end = a.End)
    top.push_back(a);
  QByteArray out;
  for (const TMp4Atom& t : top)
    if (t.Type == "mdat")
      out += "mdat" + B.mid(t.Content, t.End - t.Content);
  out += "tail" + B.mid(end);
  // The first "moov" is the movie; the writer keeps its offsets right.
  for (const TMp4Atom& t : top)
    if (t.Type == "moov") {
      Mp4ChunkOffsets(B, t, 0, top, out);
      break;
    }
  return out;
}

const QByteArray kAsfHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const QByteArray kAsfData("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const QByteArray kAsfIndex("\x90\x08\x00\x33\xB1\xE5\xCF\x11\x89\xF4\x00\xA0\xC9\x03\x49\xCB", 16);

// Everything from the Data object on, without the file identifier that a
// rewrite stamps into the Data and Simple Index objects.
QByteArray AsfAudio(const QByteArray& B)
{
  if (B.size() < 30 || !B.startsWith(kAsfHeader))
    return {};
  // The Data object is where the header says it ends, when it is there;
  // otherwise (a header that lies about its size must not hide a write that
  // cut into the Data object) the first one behind the header's objects,
  // walked by their own sizes. Its identifier is enough to know it: a Data
  // object cut short behind it is still where the sound begins.
  const quint64 declared = Le64(B, 16);
  qint64 data = declared >= 30 && declared + 16 <= quint64(B.size()) && B.mid(qint64(declared), 16) == kAsfData
                    ? qint64(declared)
                    : 30;
  while (data + 24 <= B.size() && B.mid(data, 16) != kAsfData) {
    const quint64 size = Le64(B, data + 16);
    if (size < 24 || size > quint64(B.size() - data)) {
      data = -1;
      break;
    }
    data += qint64(size);
  }
  // Only when neither finds one: the first Data identifier anywhere.
  if (data < 0 || B.mid(data, 16) != kAsfData)
    data = B.indexOf(kAsfData, 30);
  if (data < 0)
    return {};
  QByteArray out = B.mid(data);
  qint64 pos = 0;
  while (pos + 24 <= out.size()) {
    const QByteArray id = out.mid(pos, 16);
    const quint64 size = Le64(out, pos + 16);
    if ((id == kAsfData || id == kAsfIndex) && pos + 40 <= out.size())
      out.replace(pos + 24, 16, QByteArray(16, '\0'));
    if (size < 24 || size > quint64(out.size() - pos))
      break;
    pos += qint64(size);
  }
  return out;
}

// The chunks that carry the sound: "fmt " and "data" of WAV, "COMM" and
// "SSND" of AIFF.
QByteArray IffAudio(const QByteArray& B, bool BigEndian)
{
  QByteArray out;
  qint64 pos = 12;
  while (pos + 8 <= B.size()) {
    const QByteArray id = B.mid(pos, 4);
    const qint64 size = BigEndian ? Be32(B, pos + 4) : Le32(B, pos + 4);
    const bool sound = BigEndian ? (id == "COMM" || id == "SSND") : (id == "fmt " || id == "data");
    if (sound)
      out += id + B.mid(pos + 8, size);
    pos += 8 + size + (size & 1);
  }
  return out;
}

QByteArray DsfAudio(const QByteArray& B)
{
  if (B.size() < 28 || !B.startsWith("DSD "))
    return {};
  qint64 pos = qint64(Le64(B, 4));
  QByteArray out;
  while (pos >= 0 && pos + 12 <= B.size()) {
    const QByteArray id = B.mid(pos, 4);
    const quint64 size = Le64(B, pos + 4);
    if (size < 12 || size > quint64(B.size() - pos)) {
      out += id + B.mid(pos + 12);
      break;
    }
    out += id + B.mid(pos + 12, qint64(size) - 12);
    if (id == "data")
      break;
    pos += qint64(size);
  }
  return out;
}

} // namespace

qint64 FirstId3v2TagEnd(const QByteArray& Bytes)
{
  const qint64 all = LeadingTagsEnd(Bytes);
  if (all == 0)
    return 0;
  const auto* h = reinterpret_cast<const uchar*>(Bytes.constData());
  const qint64 size = (qint64(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
  return 10 + size + FooterBytes(Bytes, 0, size);
}

qint64 Id3v2TagsEnd(const QByteArray& Bytes) { return LeadingTagsEnd(Bytes); }

QString InputFile(const QString& Extension) { return Folder().filePath(QStringLiteral("input") + Extension); }

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
  QFile f(Path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Bytes) != Bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    std::abort();
  }
}

QByteArray ReadBytes(const QString& Path)
{
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray("<missing>");
  return f.readAll();
}

void ReadAs(const uint8_t* Data, size_t Size, const QStringList& Extensions)
{
  const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  for (const QString& ext : Extensions) {
    const QString path = InputFile(ext);
    WriteBytes(path, bytes);
    TFileTagData data;
    QByteArray cover;
    ReadFileTagData(data, path, cover, TWriteTagsOptions{});
  }
}

QString SniffExtension(const QByteArray& B)
{
  const QByteArray rest = B.mid(LeadingTagsEnd(B));
  if (rest.startsWith("fLaC"))
    return QStringLiteral(".flac");
  if (rest.startsWith("MAC "))
    return QStringLiteral(".ape");
  if (rest.startsWith("wvpk"))
    return QStringLiteral(".wv");
  if (rest.startsWith("TTA1"))
    return QStringLiteral(".tta");
  if (rest.startsWith("MP+") || rest.startsWith("MPCK"))
    return QStringLiteral(".mpc");
  if (rest.startsWith("OFR "))
    return QStringLiteral(".ofr");
  if (B.startsWith("OggS")) {
    const QByteArray head = B.left(200);
    if (head.contains("OpusHead"))
      return QStringLiteral(".opus");
    if (head.contains("Speex   "))
      return QStringLiteral(".spx");
    return QStringLiteral(".ogg");
  }
  if (B.mid(4, 4) == "ftyp")
    return QStringLiteral(".m4a");
  if (B.startsWith(kAsfHeader))
    return QStringLiteral(".wma");
  if (B.startsWith("RIFF"))
    return QStringLiteral(".wav");
  if (B.startsWith("FORM"))
    return QStringLiteral(".aiff");
  if (B.startsWith("DSD "))
    return QStringLiteral(".dsf");
  return QStringLiteral(".mp3");
}

QByteArray AudioOf(const QByteArray& Bytes, const QString& Extension)
{
  if (Extension == u".mp3" || Extension == u".ape" || Extension == u".wv" || Extension == u".tta" ||
      Extension == u".mpc" || Extension == u".ofr")
    return TaggedStream(Bytes);
  if (Extension == u".flac")
    return FlacAudio(Bytes);
  if (Extension == u".ogg" || Extension == u".opus" || Extension == u".spx")
    return OggAudio(Bytes);
  if (Extension == u".m4a")
    return Mp4Audio(Bytes);
  if (Extension == u".wma")
    return AsfAudio(Bytes);
  if (Extension == u".wav")
    return Bytes.startsWith("RIFF") ? IffAudio(Bytes, false) : QByteArray();
  if (Extension == u".aiff")
    return Bytes.startsWith("FORM") ? IffAudio(Bytes, true) : QByteArray();
  if (Extension == u".dsf")
    return DsfAudio(Bytes);
  return {};
}

void Fail(const char* What, const QString& Extension, const QString& Detail)
{
  std::fprintf(stderr, "\n*** FUZZ FINDING (%s): %s\n%s\n", qPrintable(Extension), What, qPrintable(Detail));
  std::fflush(stderr);
  std::abort();
}

} // namespace fuzz
