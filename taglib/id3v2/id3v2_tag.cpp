/*
 * Reads, edits and writes an ID3v2 tag held as lists of frames grouped by kind: text, URL,
 * described TXXX/WXXX, COMM, POPM, one USLT, and raw data frames for everything else. LinkToFile
 * reads the tag bytes and any tags stacked directly after it. LoadFromStream then checks the
 * header, undoes tag-wide unsynchronisation and skips the extended header. It passes each frame to
 * ProcessFrame or ProcessFrame22, which decode it into the matching collection's AddItem. Every
 * collection keeps a ready-to-write body in Data, so NewSize and SaveToStream only add headers to
 * stored bodies. SaveToFile overwrites the old tag in place when the new one fits its room,
 * otherwise rewrites the file through a temporary copy; the output header is always version 2.3.
 */
#include "taglib/id3v2/id3v2_tag.h"

#include "taglib/picture/cover_art.h"
#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/record/write_options.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <vector>
#include <zlib.h>

// ---------------------------------------------------------------------------
// Small text and byte helpers
// ---------------------------------------------------------------------------

static bool IsBlankOrControl(QChar C) { return C.unicode() <= 0x20; }

// Skips every leading character with a code of 0x20 or below, so NUL and control characters go
// along with spaces; an all-blank string gives an empty one.
QString TagTrimLeft(const QString& S)
{
  qsizetype i = 0;
  while (i < S.size() && IsBlankOrControl(S[i]))
    ++i;
  return S.mid(i);
}

// Counts n down past trailing characters at or below 0x20 and keeps the first n; e.g. "Rock\0\0 "
// gives "Rock".
QString TagTrimRight(const QString& S)
{
  qsizetype n = S.size();
  while (n > 0 && IsBlankOrControl(S[n - 1]))
    --n;
  return S.left(n);
}

QString TagTrim(const QString& S) { return TagTrimLeft(TagTrimRight(S)); }

// Two bytes per UTF-16 code unit, low byte first, with neither byte-order mark nor terminator; "A"
// gives 41 00.
QByteArray TagUtf16Le(const QString& S)
{
  QByteArray out(S.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < S.size(); ++i) {
    const char16_t u = S[i].unicode();
    out[2 * i] = char(u & 0xFF);
    out[2 * i + 1] = char(u >> 8);
  }
  return out;
}

// Pairs are read low byte first; an odd trailing byte is dropped because n is Size / 2.
QString TagFromUtf16Le(QByteArrayView Bytes)
{
  const qsizetype n = Bytes.size() / 2;
  QString out(n, Qt::Uninitialized);
  const auto* p = reinterpret_cast<const uchar*>(Bytes.data());
  for (qsizetype i = 0; i < n; ++i)
    out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
  return out;
}

namespace {

// kBom is the little-endian mark put before every UTF-16 text written here; kZero serves as
// encoding byte 0 and as single-byte terminator, kZeroPair as the UTF-16 terminator.
const QByteArray kBom("\xFF\xFE", 2);
const QByteArray kZero(1, '\0');
const QByteArray kZeroPair(2, '\0');

// All single-byte text, in either direction, goes through the tag's legacy codec.
QByteArray Iso(const QString& S, const TLegacyCodec& Codec) { return Codec.Encode(S); }
QString FromIso(QByteArrayView B, const TLegacyCodec& Codec) { return Codec.Decode(B); }

// BigEndian32 reads four bytes, most significant first; Syncsafe32 keeps only the low seven bits
// of each, so 00 00 02 01 gives 2*128+1 = 257, and the largest value is 2^28-1.
quint32 BigEndian32(const uchar* P) { return (quint32(P[0]) << 24) | (P[1] << 16) | (P[2] << 8) | P[3]; }
quint32 Syncsafe32(const uchar* P) { return ((P[0] & 0x7F) << 21) | ((P[1] & 0x7F) << 14) | ((P[2] & 0x7F) << 7) | (P[3] & 0x7F); }
const uchar* U(QByteArrayView V) { return reinterpret_cast<const uchar*>(V.data()); }

QString TagDamagedText(const QString& Why) { return TTagTexts::tr("The ID3v2 tag is damaged: %1").arg(Why); }

// Frame identifiers are upper-case letters and digits; anything else where a
// header should stand is junk after the frames, not a frame.
bool IsValidFrameId(QByteArrayView Id)
{
  for (char c : Id)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

// Removes the zero byte that unsynchronisation put after every FF.
QByteArray DeUnsync(QByteArrayView B)
{
  // Only a zero directly after FF is dropped: FF 00 E0 gives FF E0, while a final FF or an FF
  // followed by anything else stays.
  QByteArray out;
  out.reserve(B.size());
  const uchar* p = U(B);
  for (qsizetype i = 0; i < B.size(); ++i) {
    out += char(p[i]);
    if (p[i] == 0xFF && i + 1 < B.size() && p[i + 1] == 0x00)
      ++i;
  }
  return out;
}

// Byte-order handling of one UTF-16 part: a mark says the order and goes;
// without one the part is little-endian, or big-endian when BigEndianDefault.
QString DecodeUtf16Part(QByteArrayView B, bool BigEndianDefault)
{
  // The default order applies only when no mark leads the part; a mark overrides it and is removed
  // before decoding.
  bool swap = BigEndianDefault;
  if (B.size() >= 2) {
    const uchar* p = U(B);
    if (p[0] == 0xFF && p[1] == 0xFE) {
      swap = false;
      B = B.sliced(2);
    } else if (p[0] == 0xFE && p[1] == 0xFF) {
      swap = true;
      B = B.sliced(2);
    }
  }
  if (!swap)
    return TagFromUtf16Le(B);
  // The length is rounded down to even, so an odd last byte is dropped, and each pair is swapped
  // into the little-endian order TagFromUtf16Le reads.
  QByteArray swapped(B.size() & ~qsizetype(1), Qt::Uninitialized);
  for (qsizetype i = 0; i + 1 < B.size(); i += 2) {
    swapped[i] = B[i + 1];
    swapped[i + 1] = B[i];
  }
  return TagFromUtf16Le(swapped);
}

bool IsUnicodeEncoding(int Enc, int Version) { return Version == 4 ? (Enc >= 1 && Enc <= 3) : Enc == 1; }
bool IsTwoByteEncoding(int Enc, int Version) { return Version == 4 ? (Enc == 1 || Enc == 2) : Enc == 1; }

QString DecodeByEncoding(QByteArrayView B, int Enc, int Version, const TLegacyCodec& Codec)
{
  // Any encoding byte that is neither UTF-8 in 2.4 nor a two-byte encoding, unknown values
  // included, falls through to the legacy codec.
  if (Version == 4 && Enc == 3)
    return QString::fromUtf8(B);
  if (IsTwoByteEncoding(Enc, Version))
    return DecodeUtf16Part(B, Version == 4 && Enc == 2);
  return FromIso(B, Codec);
}

// A zero at the end of a text is its terminator, not part of it.
QString WithoutTerminators(QString S)
{
  // Strips every trailing NUL character, so a value stored with one or more terminators compares
  // equal to one stored with none.
  qsizetype n = S.size();
  while (n > 0 && S[n - 1] == QChar(0))
    --n;
  S.truncate(n);
  return S;
}

// Both halves are views into the caller's body and hold no copy, so they are valid only while that
// body lives.
struct TSplit {
  QByteArrayView Description;
  QByteArrayView Value;
};

// Description and value of a COMM/TXXX/WXXX/USLT body, split at the first
// terminator of the encoding (a zero pair on an even offset for UTF-16).
TSplit SplitBody(QByteArrayView B, int Enc, int Version)
{
  if (!IsTwoByteEncoding(Enc, Version)) {
    // Single-byte and UTF-8 bodies split at the first zero byte; the value starts after it.
    const qsizetype i = B.indexOf('\0');
    if (i >= 0)
      return {B.first(i), B.sliced(i + 1)};
  } else {
    // Stepping by two from offset 0 keeps the search on unit boundaries: in 41 00 00 42 the zero
    // pair at offsets 1-2 straddles two units and is passed over.
    for (qsizetype i = 0; i + 1 < B.size(); i += 2)
      if (B[i] == 0 && B[i + 1] == 0)
        return {B.first(i), B.sliced(i + 2)};
  }
  // No terminator: both halves are the whole body.
  return {B, B};
}

// Inflates a compressed frame body; Expected is the data-length indicator of
// 2.4 or the decompressed size of 2.3 (-1 when the frame has none). Never grows past what a tag can hold.
bool Inflate(QByteArrayView In, qint64 Expected, QByteArray& Out)
{
  // The output may not exceed the expected size when one is given, nor MaxTagSize in any case; a
  // stream that would grow past that is refused.
  const qint64 cap = Expected >= 0 ? std::min<qint64>(Expected, TID3v2Tag::MaxTagSize) : TID3v2Tag::MaxTagSize;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK)
    return false;
  Out.clear();
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
  zs.avail_in = uInt(In.size());
  char buf[16384];
  int rc = Z_OK;
  // Each round inflates into a 16 KiB buffer and appends what came out, until zlib reports the end
  // of the stream or an error.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END)
      break;
    const qint64 got = qint64(sizeof buf - zs.avail_out);
    // Output past the cap turns into Z_DATA_ERROR, so the function returns false and the caller
    // treats the frame as unreadable.
    if (Out.size() + got > cap) {
      rc = Z_DATA_ERROR;
      break;
    }
    Out.append(buf, got);
    // No output while all input is used up means the data ended before the stream's end marker.
    if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
      rc = Z_DATA_ERROR; // truncated stream
      break;
    }
  }
  inflateEnd(&zs);
  // Only a complete stream counts; on false, Out may still hold partial data, which callers do not
  // use.
  return rc == Z_STREAM_END;
}

// Known frame identifiers for choosing how 2.4 frame sizes are stored. The
// text is searched as it stands, run-together groups included.
const char kKnownFrameIds[] =
    "AENC APIC ASPI COMM COMR ENCR EQU2 ETCO GEOB GRID LINK MCDI MLLT OWNE PRIV PCNTPOPM POSS RBUF "
    "RVA2 RVRB SEEK SIGN SYLT SYTC TALB TBPM TCOM TCON TCOP TDEN TDLYTDOR TDRC TDRL TDTG TENC TEXT "
    "TFLT TIPL TIT1 TIT2 TIT3 TKEY TLAN TLEN TMCL TMEDTMOO TOAL TOFN TOLY TOPE TOWN TPE1 TPE2 TPE3 "
    "TPE4 TPOS TPRO TPUB TRCK TRSN TRSOTSOA TSOP TSOT TSRC TSSE TSST TXXX UFID USER USLT WCOM WCOP "
    "WOAF WOAR WOAS WORSWPAY WPUB WXXX";

// Frames that exist only in version 2.4.
bool Is24OnlyId(const TFrameId& Id)
{
  // Checked one by one with TFrameId's comparison against each name.
  static const char* const ids[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDOR", "TDRC", "TDTG",
                                    "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
  for (const char* id : ids)
    if (Id == id)
      return true;
  return false;
}

// The 2.4 sort frames have a home in the record, so they are kept.
bool IsKeptSortId(const TFrameId& Id) { return Id == "TSOA" || Id == "TSOP" || Id == "TSOT"; }

// Every four bytes that occur in the text of known identifiers (a header
// that matches anywhere in it counts, as a substring search would find it),
// sorted for a binary search.
const std::vector<quint32>& KnownFrameIdWindows()
{
  // Built once on first call: every four-byte window at each offset of the text, spaces included,
  // so a window such as "NC A" exists but matches only a header containing those bytes.
  static const std::vector<quint32> windows = [] {
    std::vector<quint32> w;
    // sizeof counts the array's closing NUL, which is excluded from the windows.
    const qsizetype n = qsizetype(sizeof(kKnownFrameIds)) - 1;
    for (qsizetype i = 0; i + 4 <= n; ++i)
      w.push_back(BigEndian32(reinterpret_cast<const uchar*>(kKnownFrameIds) + i));
    std::sort(w.begin(), w.end());
    // Sorted and deduplicated, as std::binary_search in IsKnownFrameId requires.
    w.erase(std::unique(w.begin(), w.end()), w.end());
    return w;
  }();
  return windows;
}

// Header must point to at least four readable bytes; they are compared as one big-endian integer
// against the windows.
bool IsKnownFrameId(const uchar* Header)
{
  const std::vector<quint32>& w = KnownFrameIdWindows();
  return std::binary_search(w.begin(), w.end(), BigEndian32(Header));
}

// Whether the frame sizes of a 2.4 tag are syncsafe: the headers are walked
// reading every size both ways, and the way that meets more known frames
// wins. Sizes below 128 read the same either way, so old writers that stored
// plain sizes make both walks agree. When they count the same frames but a
// size differs (a frame of 128 bytes or more, last before the padding), the
// standard syncsafe form wins as long as every size is well-formed syncsafe
// (no byte with its top bit set) and the walk ends on padding or exactly at
// the end; taking the plain reading there swallowed padding into the frame
// and damaged pictures on the next save. The two walks share each header up
// to the first size that reads differently, so a tag is walked about once.
bool FrameSizesAreSyncsafe(QByteArrayView Region)
{
  // Index into the paired arrays: 0 holds the walk that reads sizes as syncsafe, 1 the walk that
  // reads them as plain integers.
  enum { Safe = 0, Plain = 1 };
  const qsizetype n = Region.size();
  const uchar* b = U(Region);
  qsizetype pos[2] = {0, 0};
  int count[2] = {0, 0};
  bool open[2] = {true, true};
  // Concerns the syncsafe walk only; the plain walk has no form to break.
  bool wellFormed = true;
  // One header of one walk; Known: -1 to look the identifier up.
  const auto step = [&](int W, int Known) {
    const qsizetype p = pos[W];
    // A walk ends where no full header fits or where a zero byte starts one, which is where
    // padding begins.
    if (p + 10 > n || b[p] == 0) {
      open[W] = false;
      return;
    }
    const uchar* h = b + p;
    // A set top bit in any size byte cannot occur in a true syncsafe size.
    if (W == Safe && ((h[4] | h[5] | h[6] | h[7]) & 0x80))
      wellFormed = false;
    const qint64 size = W == Safe ? Syncsafe32(h + 4) : BigEndian32(h + 4);
    // A size that runs past the region ends the walk; the position moves past the header so the
    // end check after the loop sees where it stopped.
    if (size > n - p - 10) {
      if (W == Safe)
        wellFormed = false;
      pos[W] = p + 10;
      open[W] = false;
      return;
    }
    // Known is 1 or 0 when the caller already looked the identifier up for both walks, so the
    // shared header is searched once.
    if (Known < 0 ? IsKnownFrameId(h) : Known > 0)
      ++count[W];
    pos[W] = p + 10 + size;
  };
  while (open[Safe] || open[Plain]) {
    // While both walks stand on the same offset they read the same identifier, looked up once;
    // they part at the first size whose two readings differ, which needs a size of 128 or more.
    if (open[Safe] && open[Plain] && pos[Safe] == pos[Plain]) {
      const qsizetype p = pos[Safe];
      const int known = p + 10 <= n && IsKnownFrameId(b + p) ? 1 : 0;
      step(Safe, known);
      step(Plain, known);
      continue;
    }
    if (open[Safe])
      step(Safe, -1);
    if (open[Plain])
      step(Plain, -1);
  }
  // When the syncsafe walk stops with fewer than ten bytes left and those do not start with zero,
  // it ended inside something that is not padding, so the syncsafe form is not taken as
  // well-formed.
  const qsizetype end = pos[Safe];
  if (end < n && end + 10 > n && Region.at(end) != 0)
    wellFormed = false;
  // E.g. one 200-byte APIC last, 300 bytes of padding: syncsafe 00 00 01 48 reads 200, plain reads
  // 328; both walks count one frame, both stop on zero bytes, no size byte has its top bit set, so
  // the tie goes to syncsafe.
  return count[Safe] > count[Plain] || (count[Safe] == count[Plain] && wellFormed);
}

// Frame bodies.
QByteArray TextBody(bool IsUnicode, const QString& IsoText, const QString& UnicodeText, const TLegacyCodec& Codec)
{
  // A Unicode body is encoding byte 1, the mark and UTF-16LE text without terminator; otherwise
  // byte 0 and codec bytes. Only the text of the chosen encoding is used.
  if (IsUnicode)
    return QByteArray(1, '\x01') + kBom + TagUtf16Le(UnicodeText);
  return kZero + Iso(IsoText, Codec);
}

QByteArray DescribedBody(bool IsUnicode, const QByteArray& Between, const QString& IsoDesc, const QString& IsoValue,
                         const QString& UniDesc, const QString& UniValue, const TLegacyCodec& Codec)
{
  // Between follows the encoding byte (the language for COMM and USLT, nothing for TXXX); the
  // description ends with its terminator, and in Unicode the value gets its own mark but no
  // terminator.
  if (IsUnicode)
    return QByteArray(1, '\x01') + Between + kBom + TagUtf16Le(UniDesc) + kZeroPair + kBom + TagUtf16Le(UniValue);
  return kZero + Between + Iso(IsoDesc, Codec) + kZero + Iso(IsoValue, Codec);
}

// Pads with spaces, then keeps three bytes: "en" becomes "en ", "engl" becomes "eng", an empty
// code three spaces.
QByteArray Lang3(const TLanguage& L) { return (L + QByteArray(3, ' ')).left(3); }

} // namespace

// ---------------------------------------------------------------------------
// Collections
// ---------------------------------------------------------------------------

void TDataFrames::AddItem(const TFrameId& FrameId, TFlags Flags, const QByteArray& Data, int ItemIndex)
{
  TDataFrame f;
  f.Flags = Flags;
  f.FrameId = FrameId;
  f.Data = Data;
  // Data frames never replace each other, so duplicates are kept; an index out of range, -1
  // included, appends, any other inserts before that index, which lets callers delete and re-add
  // in place.
  if (ItemIndex < 0 || ItemIndex >= Count())
    FItems.push_back(std::move(f));
  else
    FItems.insert(FItems.begin() + ItemIndex, std::move(f));
}

// The first frame with that identifier, or -1.
int TDataFrames::IndexOf(const TFrameId& FrameId) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].FrameId == FrameId)
      return i;
  return -1;
}

void TURLFrames::AddItem(const TFrameId& FrameId, TFlags Flags, const QString& URL)
{
  TURLFrame f;
  f.Flags = Flags;
  f.FrameId = FrameId;
  f.URL = URL;
  // The body is the URL in codec bytes only, so URL frames carry no Unicode; the first frame with
  // the same identifier is replaced in its place, otherwise the new one is appended.
  f.Data = Iso(URL, FID3v2Tag->Codec());
  for (auto& item : FItems)
    if (item.FrameId == FrameId) {
      item = std::move(f);
      return;
    }
  FItems.push_back(std::move(f));
}

void TWXXXFrames::AddItem(TFlags Flags, const QString& URL, bool IsUnicode, const QString& ISODescription,
                          const QString& UnicodeDescription)
{
  TWXXXFrame f;
  f.Flags = Flags;
  f.FrameId = "WXXX";
  f.URL = URL;
  f.IsUnicode = IsUnicode;
  // A Unicode body holds a UTF-16 description but a single-byte URL; either way no terminator
  // follows the URL.
  if (IsUnicode) {
    f.UnicodeDescription = UnicodeDescription;
    f.Data = QByteArray(1, '\x01') + kBom + TagUtf16Le(UnicodeDescription) + kZeroPair + Iso(URL, FID3v2Tag->Codec());
  } else {
    f.ISODescription = ISODescription;
    f.Data = kZero + Iso(ISODescription, FID3v2Tag->Codec()) + kZero + Iso(URL, FID3v2Tag->Codec());
  }
  // The match requires the same encoding and the description of that encoding, so an ISO and a
  // Unicode WXXX with equal descriptions are kept side by side.
  for (auto& item : FItems)
    if (item.IsUnicode == IsUnicode &&
        (IsUnicode ? item.UnicodeDescription == UnicodeDescription : item.ISODescription == ISODescription)) {
      item = std::move(f);
      return;
    }
  FItems.push_back(std::move(f));
}

void TTextFrames::AddItem(const TFrameId& FrameId, TFlags Flags, bool IsUnicode, const QString& ISOText,
                          const QString& UnicodeText)
{
  TTextFrame f;
  f.Flags = Flags;
  f.FrameId = FrameId;
  f.IsUnicode = IsUnicode;
  // Only the text of the chosen encoding is stored and the other stays empty, which is why
  // RemoveBlankFrames tests both.
  if (IsUnicode)
    f.UnicodeText = UnicodeText;
  else
    f.ISOText = ISOText;
  f.Data = TextBody(IsUnicode, ISOText, UnicodeText, FID3v2Tag->Codec());
  // TPE2 always goes first: every earlier TPE2 is erased and the new one is put at the front; any
  // other identifier replaces its first frame in place or is appended.
  if (FrameId == "TPE2") {
    std::erase_if(FItems, [](const TTextFrame& t) { return t.FrameId == "TPE2"; });
    FItems.insert(FItems.begin(), std::move(f));
    return;
  }
  for (auto& item : FItems)
    if (item.FrameId == FrameId) {
      item = std::move(f);
      return;
    }
  FItems.push_back(std::move(f));
}

void TPOPMFrames::AddItem(const QString& AEmailToUser, quint8 ARating, const QByteArray& ACounter)
{
  TPOPMFrame f;
  f.FrameId = "POPM";
  f.EmailToUser = AEmailToUser;
  f.Rating = ARating;
  f.Counter = ACounter;
  // Frames are matched on the trimmed email, so " user" and "user" are one entry.
  const QString key = TagTrim(AEmailToUser);
  for (auto& item : FItems)
    if (TagTrim(item.EmailToUser) == key) {
      // A replaced entry keeps its old play counter whenever it had one, even over a counter
      // passed in.
      if (!item.Counter.isEmpty())
        f.Counter = item.Counter;
      // The body is email in codec bytes, a zero, the rating byte and the counter bytes; flags
      // stay default.
      f.Data = Iso(f.EmailToUser, FID3v2Tag->Codec()) + kZero + QByteArray(1, char(f.Rating)) + f.Counter;
      item = std::move(f);
      return;
    }
  f.Data = Iso(f.EmailToUser, FID3v2Tag->Codec()) + kZero + QByteArray(1, char(f.Rating)) + f.Counter;
  FItems.push_back(std::move(f));
}

void TTXXXFrames::AddItem(TFlags Flags, bool IsUnicode, const QString& ISODescription, const QString& ISOText,
                          const QString& UnicodeDescription, const QString& UnicodeText)
{
  TTXXXFrame f;
  f.Flags = Flags;
  f.FrameId = "TXXX";
  f.IsUnicode = IsUnicode;
  if (IsUnicode) {
    f.UnicodeDescription = UnicodeDescription;
    f.UnicodeText = UnicodeText;
  } else {
    f.ISODescription = ISODescription;
    f.ISOText = ISOText;
  }
  f.Data = DescribedBody(IsUnicode, {}, ISODescription, ISOText, UnicodeDescription, UnicodeText, FID3v2Tag->Codec());
  // Matched like WXXX: same encoding and same description of that encoding.
  for (auto& item : FItems)
    if (item.IsUnicode == IsUnicode &&
        (IsUnicode ? item.UnicodeDescription == UnicodeDescription : item.ISODescription == ISODescription)) {
      item = std::move(f);
      return;
    }
  FItems.push_back(std::move(f));
}

void TCommFrames::AddItem(TFlags Flags, const TLanguage& Language, bool IsUnicode, const QString& ISOShortContent,
                          const QString& ISOContent, const QString& UnicodeShortContent,
                          const QString& UnicodeContent)
{
  TCommFrame f;
  f.Flags = Flags;
  f.FrameId = "COMM";
  f.IsUnicode = IsUnicode;
  // The language is cut or padded to three bytes, but the match below ignores it: only encoding
  // and short content count.
  f.Language = Lang3(Language);
  if (IsUnicode) {
    f.UnicodeShortContent = UnicodeShortContent;
    f.UnicodeContent = UnicodeContent;
  } else {
    f.ISOShortContent = ISOShortContent;
    f.ISOContent = ISOContent;
  }
  f.Data = DescribedBody(IsUnicode, f.Language, ISOShortContent, ISOContent, UnicodeShortContent, UnicodeContent,
                         FID3v2Tag->Codec());
  for (auto& item : FItems)
    if (item.IsUnicode == IsUnicode &&
        (IsUnicode ? item.UnicodeShortContent == UnicodeShortContent : item.ISOShortContent == ISOShortContent)) {
      // While reading, a duplicate of a comment already read is dropped, so the first in the file
      // wins; outside reading the new comment replaces the old in its place.
      if (!FID3v2Tag->NowReadingTagFlag())
        item = std::move(f);
      return;
    }
  // A comment read from the file keeps its place in the file's order; were
  // it put in front as a new one is, every save would reverse the comments.
  if (FID3v2Tag->NowReadingTagFlag())
    FItems.push_back(std::move(f));
  else
    FItems.insert(FItems.begin(), std::move(f));
}

void TCommFrames::KeepFirstPlainComment()
{
  // The first wherever it stands: kept only when it stood first of all
  // comments, it would be dropped and made anew in front by the next save,
  // which so changed a file whose comment it did not change.
  const auto plain = [this](int I) {
    const TCommFrame& f = FItems[size_t(I)];
    return !f.IsUnicode && f.ISOShortContent.isEmpty();
  };
  // A plain comment is ISO with an empty short content; first stays at Count() when there is none,
  // and then nothing is deleted.
  int first = 0;
  while (first < Count() && !plain(first))
    ++first;
  // Later plain comments are deleted from the back so the indices still to visit do not shift.
  for (int i = Count() - 1; i > first; --i)
    if (plain(i))
      Delete(i);
}

// ---------------------------------------------------------------------------
// The tag: model
// ---------------------------------------------------------------------------

TID3v2Tag::TID3v2Tag(const TLegacyCodec& Codec)
    : FCodec(Codec), FDataFrames(*this), FURLFrames(*this), FTextFrames(*this), FPOPMFrames(*this), FCommFrames(*this),
      FTXXXFrames(*this), FWXXXFrames(*this)
{
}

// Resets every field read from a file or stream, the stacked-tag end included; the codec stays.
void TID3v2Tag::Clear()
{
  FStrVersion.clear();
  FFileName.clear();
  FTagExists = false;
  FV2_4Tag = false;
  FInitialSize = 0;
  FPadding = 0;
  FFlags = 0;
  FMajorVersion = 0;
  FRevision = 0;
  FFooterSize = 0;
  FTruncated = false;
  FHeaderBytes.clear();
  FStackedTagsEnd = 0;
  FDataFrames.Clear();
  FURLFrames.Clear();
  FTextFrames.Clear();
  FPOPMFrames.Clear();
  FCommFrames.Clear();
  FTXXXFrames.Clear();
  FWXXXFrames.Clear();
  FUnsycLyricsFrame = TUnsycLyricsFrame();
}

// Each non-empty body counts with its 10-byte frame header, the tag header not at all;
// SaveToStream skips the same empty bodies, so this equals the bytes it writes after the header.
qint64 TID3v2Tag::NewSize() const
{
  // Frames with an empty body are never written, so they take no room.
  qint64 size = 0;
  auto add = [&size](const auto& list) {
    for (const auto& f : list)
      if (!f.Data.isEmpty())
        size += f.Data.size() + 10;
  };
  add(FTextFrames);
  add(FPOPMFrames);
  add(FURLFrames);
  add(FWXXXFrames);
  add(FTXXXFrames);
  add(FCommFrames);
  // The lyrics frame counts only while it exists and has a body, as it is written.
  if (FUnsycLyricsFrame.FrameExists && !FUnsycLyricsFrame.WriteData.isEmpty())
    size += FUnsycLyricsFrame.WriteData.size() + 10;
  add(FDataFrames);
  return size;
}

// Only one USLT is held; a call overwrites it. TextEncoding is set to 1 or 0 here, and
// ProcessFrame then puts back the byte it read.
void TID3v2Tag::AddUnsycLyricsFrame(TFlags Flags, const TLanguage& Language, bool IsUnicode,
                                    const QString& ISOShortContent, const QString& ISOContent,
                                    const QString& UnicodeShortContent, const QString& UnicodeContent)
{
  TUnsycLyricsFrame& l = FUnsycLyricsFrame;
  l.FrameExists = true;
  l.TextEncoding = IsUnicode ? 1 : 0;
  l.Flags = Flags;
  l.Language = Lang3(Language);
  l.IsUnicode = IsUnicode;
  l.ContentDescriptor = IsUnicode ? QString() : ISOShortContent;
  l.Lyrics = IsUnicode ? QString() : ISOContent;
  l.UnicodeContentDescriptor = IsUnicode ? UnicodeShortContent : QString();
  l.UnicodeLyrics = IsUnicode ? UnicodeContent : QString();
  l.WriteData =
      DescribedBody(IsUnicode, l.Language, ISOShortContent, ISOContent, UnicodeShortContent, UnicodeContent, FCodec);
}

// The front cover is the first APIC with picture type 3; passing no stream makes
// DecodeAPIC_ToStream parse only as far as the type byte.
int TID3v2Tag::CoverFrontAPIC_DataFrameIndex() const
{
  for (int i = 0; i < FDataFrames.Count(); ++i)
    if (FDataFrames[i].FrameId == "APIC" && DecodeAPIC_ToStream(i, nullptr) == 3)
      return i;
  return -1;
}

// Body layout: encoding byte, zero-ended MIME type, type byte, description ended per encoding,
// picture bytes; e.g. 00 "image/png" 00 03 00 <png> gives type 3 and the png bytes. Returns -1 for
// an index out of range or an empty body, 0 when the body ends before the type byte.
int TID3v2Tag::DecodeAPIC_ToStream(int NumberOfDataFrame, QByteArray* CoverStream) const
{
  if (NumberOfDataFrame < 0 || NumberOfDataFrame >= FDataFrames.Count())
    return -1;
  const QByteArray& b = FDataFrames[NumberOfDataFrame].Data;
  if (b.isEmpty())
    return -1;
  const int enc = quint8(b[0]);
  qsizetype pos = 1;
  while (pos < b.size() && b[pos] != 0) // MIME type
    ++pos;
  if (pos < b.size())
    ++pos;
  int type = 0;
  if (pos < b.size())
    type = quint8(b[pos++]);
  if (CoverStream) {
    // Encodings 1 and 2 end the description with a zero pair, searched in steps of two; any other
    // encoding uses one zero byte.
    if (enc == 1 || enc == 2) {
      while (pos + 1 < b.size() && !(b[pos] == 0 && b[pos + 1] == 0))
        pos += 2;
      // Clamped to the body, so a description without terminator leaves an empty picture.
      pos = std::min<qsizetype>(pos + 2, b.size());
    } else {
      while (pos < b.size() && b[pos] != 0)
        ++pos;
      pos = std::min<qsizetype>(pos + 1, b.size());
    }
    *CoverStream = b.mid(pos);
  }
  return type;
}

void TID3v2Tag::EncodeFileToAPIC(const QByteArray& ImageStream, bool MarkCoverArtAsFront)
{
  const int front = CoverFrontAPIC_DataFrameIndex();
  // The front cover is edited when there is one, else the first APIC.
  const int target = front >= 0 ? front : FDataFrames.IndexOf("APIC");
  // An empty stream removes only that one frame; any other pictures stay.
  if (ImageStream.isEmpty()) {
    if (target >= 0)
      FDataFrames.Delete(target);
    return;
  }
  // The picture the file already shows, given back unchanged, keeps its
  // frame as it is (description, picture type and text encoding).
  QByteArray shown;
  const int shownType = target >= 0 ? DecodeAPIC_ToStream(target, &shown) : -1;
  // Byte-for-byte the same picture as the one shown keeps its frame, unless only its type must
  // change.
  if (shownType >= 0 && shown == ImageStream) {
    // Marking it as the front cover changes its type byte only.
    if (MarkCoverArtAsFront && shownType != 3) {
      const TDataFrame old = FDataFrames[target];
      QByteArray b = old.Data;
      // The search starts after the encoding byte; the type byte follows the MIME terminator, and
      // the frame is re-added at the same index with its old flags.
      const qsizetype mimeEnd = b.indexOf('\0', 1);
      if (mimeEnd > 0 && mimeEnd + 1 < b.size()) {
        b[mimeEnd + 1] = 3;
        FDataFrames.Delete(target);
        FDataFrames.AddItem("APIC", old.Flags, b, target);
      }
    }
    return;
  }
  // A new picture is a front cover when asked for or when it replaces a front cover, else type 0;
  // its description is empty and its encoding byte 0.
  const char type = (MarkCoverArtAsFront || front >= 0) ? 3 : 0;
  const QByteArray body = kZero + CoverImageMimeType(ImageStream).toLatin1() + kZero + QByteArray(1, type) + kZero +
                          ImageStream;
  // Delete then AddItem at the same index keeps the picture's place among the data frames, with
  // flags reset.
  if (target >= 0) {
    FDataFrames.Delete(target);
    FDataFrames.AddItem("APIC", TFlags{}, body, target);
  } else {
    FDataFrames.AddItem("APIC", TFlags{}, body, -1);
  }
}

static bool IsMoodFrame(const TDataFrame& F)
{
  // A PRIV frame whose owner is "WM/Mood" with its zero, and at least one byte after it.
  return F.FrameId == "PRIV" && F.Data.size() > 8 && F.Data.startsWith(QByteArrayView("WM/Mood\0", 8));
}

QString TID3v2Tag::WMPMood() const
{
  QString result;
  // There is no break, so the last mood frame wins.
  for (const auto& f : FDataFrames)
    if (IsMoodFrame(f)) {
      // The value is UTF-16LE after the 8-byte owner; units rounds the rest down to whole code
      // units, and trailing spaces and NULs are stripped.
      const qsizetype units = f.Data.size() / 2 - 4;
      QString s = TagFromUtf16Le(QByteArrayView(f.Data).sliced(8, units * 2));
      qsizetype n = s.size();
      while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == QChar(0)))
        --n;
      result = s.left(n);
    }
  return result;
}

void TID3v2Tag::SetWMPMood(const QString& Value)
{
  int index = -1;
  // The first mood frame is the one edited; a blank value deletes only that one.
  for (int i = 0; i < FDataFrames.Count() && index < 0; ++i)
    if (IsMoodFrame(FDataFrames[i]))
      index = i;
  if (TagTrim(Value).isEmpty()) {
    if (index >= 0)
      FDataFrames.Delete(index);
    return;
  }
  // Owner, then the value as UTF-16LE without mark, ended by a zero pair; an existing frame keeps
  // its flags and place.
  const QByteArray body = QByteArray("WM/Mood\0", 8) + TagUtf16Le(Value) + kZeroPair;
  if (index >= 0) {
    const TFlags flags = FDataFrames[index].Flags;
    FDataFrames.Delete(index);
    FDataFrames.AddItem("PRIV", flags, body, index);
  } else {
    FDataFrames.AddItem("PRIV", TFlags{}, body, -1);
  }
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void TID3v2Tag::LinkToFile(const QString& AFileName)
{
  Clear();
  TReadFile file;
  // A file that cannot be opened throws ETagError with the system's reason.
  if (!file.Open(AFileName))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(AFileName, file.ErrorString()));
  LinkToFile(file);
}

void TID3v2Tag::LinkToFile(TReadFile& File)
{
  Clear();
  const qint64 fileSize = File.Size();
  // Even a file without a tag must have ten bytes, or this throws.
  const QByteArray header = File.Read(0, 10);
  if (header.size() < 10)
    throw ETagError(TTagTexts::tr("Stream read error"));
  QByteArray bytes = header;
  if (header.startsWith("ID3")) {
    const uchar* h = reinterpret_cast<const uchar*>(header.constData());
    // Every size byte must be syncsafe, or the tag counts as damaged.
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80)
      throw ETagError(TagDamagedText(TTagTexts::tr("its size field is not valid.")));
    const qint64 size = Syncsafe32(h + 6);
    // A declared size past the end of the file throws instead of reading a partial tag.
    if (fileSize < 10 + size)
      throw ETagError(TTagTexts::tr("Stream read error: the ID3v2 tag runs past the end of the file."));
    // A 2.4 footer after the tag belongs to it; read it along so the tag's
    // room includes it.
    const bool footer = h[3] == 4 && (h[5] & 0x10);
    const qint64 want = size + (footer ? 10 : 0);
    // Bounded by the file, so a footer flag with no bytes behind it reads no further;
    // LoadFromStream then counts the footer only if its "3DI" is there.
    bytes = File.Read(0, 10 + std::min(want, fileSize - 10));
    if (bytes.size() < 10 + size)
      throw ETagError(TTagTexts::tr("Stream read error"));
  }
  // Without "ID3", bytes is just the ten header bytes and LoadFromStream leaves FTagExists false.
  LoadFromStream(bytes);
  FFileName = File.FileName();
  // Some programs put a new tag in front of the old one instead of replacing
  // it. The tags that directly follow are part of the tag region: a write
  // replaces them all with one, a delete removes them all.
  if (FTagExists) {
    // End of the first tag: 10 header bytes, its declared size and a footer if present.
    qint64 end = qint64(FInitialSize) + FFooterSize + 10;
    while (end + 10 <= fileSize) {
      const QByteArray next = File.Read(end, 10);
      const uchar* n = reinterpret_cast<const uchar*>(next.constData());
      // A following tag is taken only with "ID3", a major version 2 to 4 and a syncsafe size;
      // anything else ends the chain.
      if (next.size() < 10 || !next.startsWith("ID3") || n[3] < 2 || n[3] > 4 || ((n[6] | n[7] | n[8] | n[9]) & 0x80))
        break;
      qint64 tagEnd = end + 10 + Syncsafe32(n + 6);
      // A footer counts only where it is really there, as for the first tag.
      if (n[3] == 4 && (n[5] & 0x10) && tagEnd + 10 <= fileSize && File.Read(tagEnd, 3) == "3DI")
        tagEnd += 10;
      // A tag running past the end of the file ends the chain, and end stays after the last whole
      // tag.
      if (tagEnd > fileSize)
        break;
      end = tagEnd;
    }
    // With no stacked tag this equals the first tag's end, which SaveToFile uses to tell the two
    // cases apart.
    FStackedTagsEnd = end;
  }
}

void TID3v2Tag::LoadFromStream(QByteArrayView Stream)
{
  Clear();
  // Sets FNowReadingTagFlag for the whole parse and clears it on every exit, exceptions included,
  // so TCommFrames::AddItem knows comments come from the file.
  struct TReadingFlag {
    bool& Flag;
    explicit TReadingFlag(bool& F) : Flag(F) { Flag = true; }
    ~TReadingFlag() { Flag = false; }
  } reading(FNowReadingTagFlag);

  // Data that is not a tag is no error: the tag stays empty and FTagExists false.
  if (Stream.size() < 10 || !Stream.startsWith(QByteArrayView("ID3")))
    return;
  const uchar* h = U(Stream);
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80)
    throw ETagError(TagDamagedText(TTagTexts::tr("its size field is not valid.")));
  const int major = h[3];
  FTagExists = true;
  FMajorVersion = major;
  FRevision = h[4];
  switch (major) {
  case 2: FStrVersion = QStringLiteral("ID3v2.2"); break;
  case 3: FStrVersion = QStringLiteral("ID3v2.3"); break;
  case 4: FStrVersion = QStringLiteral("ID3v2.4"); break;
  default: FStrVersion = QStringLiteral("ID3v2.%1").arg(major); break;
  }
  // Only 2.4.0 sets FV2_4Tag; a 2.4 tag with another revision is still read as 2.4 below.
  FV2_4Tag = major == 4 && FRevision == 0;
  FFlags = h[5];
  FInitialSize = qint32(Syncsafe32(h + 6));
  FHeaderBytes = Stream.first(10).toByteArray();
  // Set when the stream holds less than the declared size; LinkToFile throws before that can
  // happen, so only a caller's own stream can be truncated.
  FTruncated = Stream.size() < 10 + qint64(FInitialSize);
  // The footer counts only when flag 0x10 is set and its "3DI" stands right after the declared
  // size.
  if (major == 4 && (FFlags & 0x10) && Stream.size() >= 10 + qint64(FInitialSize) + 10 &&
      Stream.sliced(10 + FInitialSize, 3) == QByteArrayView("3DI"))
    FFooterSize = 10;

  // An unknown version returns with no frames and FPadding still 0.
  if (major < 2 || major > 4)
    return; // a version we do not know: exists, but no frames are read

  QByteArrayView region = Stream.sliced(10, std::min<qint64>(FInitialSize, Stream.size() - 10));
  const bool tagUnsync = FFlags & 0x80;
  QByteArray plain; // the de-unsynchronised tag of 2.2/2.3
  // In 2.2 and 2.3 unsynchronisation covers the whole tag and is undone here; in 2.4 it is applied
  // per frame, so the flag goes to ReadFrames24.
  if (tagUnsync && major < 4) {
    plain = DeUnsync(region);
    region = plain;
  }

  qsizetype start = 0;
  if ((FFlags & 0x40) && major >= 3) {
    if (region.size() < 4)
      throw ETagError(TagDamagedText(TTagTexts::tr("its extended header is cut off.")));
    // The 2.3 extended-header size leaves out its own four bytes, hence the +4 (size 6 skips 10);
    // the 2.4 size is syncsafe and includes them, so at least 4 is skipped.
    qint64 skip = major == 3 ? qint64(BigEndian32(U(region))) + 4 : qint64(Syncsafe32(U(region)));
    if (major == 4 && skip < 4)
      skip = 4;
    if (skip > region.size())
      throw ETagError(TagDamagedText(TTagTexts::tr("its extended header is cut off.")));
    start = qsizetype(skip);
  }
  region = region.sliced(start);

  if (major == 2)
    ReadFrames22(region);
  else if (major == 3)
    ReadFrames23(region);
  else
    ReadFrames24(region, tagUnsync);

  // Declared size minus the size the frames will be written with; it can be negative, e.g. when
  // compressed frames are kept inflated, and is clamped to the qint32 range.
  FPadding = qint32(std::max<qint64>(FInitialSize - NewSize(), std::numeric_limits<qint32>::min()));
  // The 2.3 header flags are cleared once the frames are read; 2.4 keeps them.
  if (major == 3)
    FFlags = 0;
}

// 2.3 headers: four-character identifier, plain big-endian size, status and format flag bytes;
// reading stops at padding, a bad identifier or a size past the region.
void TID3v2Tag::ReadFrames23(QByteArrayView Region)
{
  qsizetype pos = 0;
  while (pos + 10 <= Region.size()) {
    const uchar* h = U(Region) + pos;
    const QByteArrayView id(reinterpret_cast<const char*>(h), 4);
    if (h[0] == 0 || !IsValidFrameId(id))
      break;
    const qint64 size = BigEndian32(h + 4);
    const TFlags flags{h[8], h[9]};
    pos += 10;
    if (size > Region.size() - pos)
      break;
    // A zero-size frame has no body and is skipped.
    if (size == 0)
      continue;
    const QByteArrayView body = Region.sliced(pos, size);
    pos += size;
    // A zlib-compressed body (not encrypted) is read like any other frame:
    // the decompressed size and the group byte come first. It is written
    // back uncompressed.
    if ((flags.Format & 0x80) && !(flags.Format & 0x40)) {
      // The body starts with the four-byte decompressed size, then the group byte when flag 0x20
      // is set.
      const qsizetype skip = 4 + ((flags.Format & 0x20) ? 1 : 0);
      QByteArray inflated;
      if (body.size() >= skip && Inflate(body.sliced(skip), qint64(BigEndian32(U(body))), inflated)) {
        // The format flags are cleared because the body is now stored inflated.
        ProcessFrame(3, id.toByteArray(), TFlags{flags.Status, 0}, inflated);
        continue;
      }
    }
    // Encrypted or grouped bodies, and compressed ones that do not inflate,
    // are no plain text: keep them as they are, flags included, so they are
    // written back intact.
    if (flags.Format & 0xE0)
      FDataFrames.AddItem(id.toByteArray(), flags, body.toByteArray());
    else
      ProcessFrame(3, id.toByteArray(), flags, body);
  }
}

void TID3v2Tag::ReadFrames24(QByteArrayView Region, bool TagUnsync)
{
  const bool syncsafe = FrameSizesAreSyncsafe(Region);
  // Without a footer a frame may run up to 10 bytes past the tag (old
  // writers miscounted); what lies past the tag is never read.
  const qint64 limit = Region.size() + (FFooterSize || (FFlags & 0x10) ? 0 : 10);
  qsizetype pos = 0;
  while (pos + 10 <= Region.size()) {
    const uchar* h = U(Region) + pos;
    const QByteArrayView id(reinterpret_cast<const char*>(h), 4);
    if (h[0] == 0 || !IsValidFrameId(id))
      break;
    const qint64 size = syncsafe ? Syncsafe32(h + 4) : BigEndian32(h + 4);
    const quint8 format = h[9];
    pos += 10;
    // The size may reach into the slack but no further; beyond it the frame list ends.
    if (size > limit - pos)
      break;
    if (size == 0)
      continue;
    // A body that runs past the tag is passed on as empty content, the frame header still
    // counting.
    const bool bodyThere = size <= Region.size() - pos;
    QByteArrayView raw = bodyThere ? Region.sliced(pos, size) : QByteArrayView();
    pos += size;
    // Encrypted frames are dropped, not kept.
    if (format & 0x04)
      continue; // encrypted: nothing we can read or write back
    // Unsynchronisation covers everything after the frame header, the
    // group byte and the data-length indicator included.
    QByteArray content = (TagUnsync || (format & 0x02)) ? DeUnsync(raw) : raw.toByteArray();
    bool ok = bodyThere;
    qint64 dataLength = -1;
    qsizetype skip = 0;
    // Format bit 0x40: a group identifier byte leads the content.
    if (ok && (format & 0x40)) // group identifier
      skip += 1;
    // Format bit 0x01: a four-byte syncsafe data-length indicator follows, used as the expected
    // size when inflating.
    if (ok && (format & 0x01)) { // data-length indicator
      if (content.size() < skip + 4)
        ok = false;
      else
        dataLength = Syncsafe32(reinterpret_cast<const uchar*>(content.constData()) + skip);
      skip += 4;
    }
    if (ok && content.size() < skip)
      ok = false;
    if (ok) {
      content.remove(0, skip);
      // Format bit 0x08: compressed content that fails to inflate is cleared like any other
      // unreadable body.
      if (format & 0x08) {
        QByteArray inflated;
        if (Inflate(content, dataLength, inflated))
          content = std::move(inflated);
        else
          ok = false;
      }
    }
    if (!ok)
      content.clear();
    // Flags are always dropped, since bodies are stored decoded and written back without
    // unsynchronisation, compression or indicators.
    ProcessFrame(4, id.toByteArray(), TFlags{}, content);
  }
}

void TID3v2Tag::ProcessFrame(int Version, const TFrameId& Id, TFlags Flags, QByteArrayView Body)
{
  // The first byte is the text encoding for frames that have one; an empty body counts as encoding
  // 0.
  const int enc = Body.isEmpty() ? 0 : quint8(Body[0]);
  const bool v4 = Version == 4;

  // Every T frame but TXXX, and GRP1, is a plain text frame: encoding byte then text.
  if ((Id.startsWith('T') && Id != "TXXX") || Id == "GRP1") {
    const QByteArrayView text = Body.isEmpty() ? Body : Body.sliced(1);
    // 2.4-only frames are dropped, except the three sort frames; TDRC becomes TYER, always stored
    // as Unicode text.
    if (v4 && Is24OnlyId(Id) && !IsKeptSortId(Id)) {
      if (Id == "TDRC")
        FTextFrames.AddItem("TYER", Flags, true, QString(), DecodeByEncoding(text, enc, 4, FCodec));
      return;
    }
    QString s = DecodeByEncoding(text, enc, Version, FCodec);
    if (v4) {
      // Trailing NULs and blanks go first, then 2.4 value separators become slashes: "Rock\0Pop\0"
      // gives "Rock/Pop".
      s = TagTrimRight(s);
      s.replace(QChar(0), u'/');
    }
    const bool uni = IsUnicodeEncoding(enc, Version);
    FTextFrames.AddItem(Id, Flags, uni, uni ? QString() : s, uni ? s : QString());
    return;
  }
  if (Id.startsWith('W') && Id != "WXXX") {
    // URL frames have no encoding byte: the whole body is codec text.
    FURLFrames.AddItem(Id, Flags, FromIso(Body, FCodec));
    return;
  }
  if (Id == "POPM") {
    // Email, zero, rating byte, counter; with no zero, both email and rest are the whole body.
    const qsizetype z = Body.indexOf('\0');
    QByteArrayView email = z >= 0 ? Body.first(z) : Body;
    QByteArrayView rest = z >= 0 ? Body.sliced(z + 1) : Body;
    const quint8 rating = rest.isEmpty() ? 0 : quint8(rest[0]);
    const QByteArray counter = rest.isEmpty() ? QByteArray() : rest.sliced(1).toByteArray();
    FPOPMFrames.AddItem(FromIso(email, FCodec), rating, counter);
    return;
  }
  if (Id == "COMM") {
    // A body of only encoding byte and language gives an empty plain English comment.
    if (Body.size() <= 4) {
      FCommFrames.AddItem(Flags, "eng", false, QString(), QString(), QString(), QString());
      return;
    }
    const TSplit sp = SplitBody(Body.sliced(4), enc, Version);
    const bool uni = IsUnicodeEncoding(enc, Version);
    const QString d = DecodeByEncoding(sp.Description, enc, Version, FCodec);
    const QString v = WithoutTerminators(DecodeByEncoding(sp.Value, enc, Version, FCodec));
    // The language is bytes 1 to 3 of the body.
    FCommFrames.AddItem(Flags, Body.sliced(1, 3).toByteArray(), uni, uni ? QString() : d, uni ? QString() : v,
                        uni ? d : QString(), uni ? v : QString());
    return;
  }
  if (Id == "TXXX") {
    if (Body.isEmpty())
      return;
    const TSplit sp = SplitBody(Body.sliced(1), enc, Version);
    const bool uni = IsUnicodeEncoding(enc, Version);
    const QString d = DecodeByEncoding(sp.Description, enc, Version, FCodec);
    const QString v = WithoutTerminators(DecodeByEncoding(sp.Value, enc, Version, FCodec));
    FTXXXFrames.AddItem(Flags, uni, uni ? QString() : d, uni ? QString() : v, uni ? d : QString(),
                        uni ? v : QString());
    return;
  }
  if (Id == "WXXX") {
    if (Body.isEmpty())
      return;
    const TSplit sp = SplitBody(Body.sliced(1), enc, Version);
    const bool uni = IsUnicodeEncoding(enc, Version);
    const QString d = DecodeByEncoding(sp.Description, enc, Version, FCodec);
    // The URL is single-byte whatever the encoding byte says; only the description follows it.
    FWXXXFrames.AddItem(Flags, WithoutTerminators(FromIso(sp.Value, FCodec)), uni, uni ? QString() : d, uni ? d : QString());
    return;
  }
  // Only the first USLT becomes the lyrics frame; a later one fails this test and falls through to
  // the raw data frames.
  if (Id == "USLT" && !FUnsycLyricsFrame.FrameExists) {
    if (Body.size() <= 4)
      return;
    const TSplit sp = SplitBody(Body.sliced(4), enc, Version);
    const bool uni = IsUnicodeEncoding(enc, Version);
    const QString d = DecodeByEncoding(sp.Description, enc, Version, FCodec);
    const QString v = WithoutTerminators(DecodeByEncoding(sp.Value, enc, Version, FCodec));
    // d and v are passed as both ISO and Unicode texts; AddUnsycLyricsFrame keeps only the pair
    // matching uni.
    AddUnsycLyricsFrame(Flags, Body.sliced(1, 3).toByteArray(), uni, d, v, d, v);
    FUnsycLyricsFrame.TextEncoding = quint8(enc);
    return;
  }
  // Any other 2.4-only frame is dropped.
  if (v4 && Is24OnlyId(Id))
    return;
  // Everything else is stored raw with its flags, written back byte for byte.
  FDataFrames.AddItem(Id, Flags, Body.toByteArray());
}

void TID3v2Tag::ReadFrames22(QByteArrayView Region)
{
  // 2.2 headers are six bytes: three-character identifier and a three-byte big-endian size; 10
  // bytes of slack are always allowed.
  const qint64 limit = Region.size() + 10;
  qsizetype pos = 0;
  while (pos + 6 <= Region.size()) {
    const uchar* h = U(Region) + pos;
    const QByteArrayView id(reinterpret_cast<const char*>(h), 3);
    if (h[0] == 0 || !IsValidFrameId(id))
      break;
    const qint64 size = (qint64(h[3]) << 16) | (h[4] << 8) | h[5];
    pos += 6;
    if (size > limit - pos)
      break;
    if (size == 0)
      continue;
    const bool bodyThere = size <= Region.size() - pos;
    const QByteArrayView body = bodyThere ? Region.sliced(pos, size) : QByteArrayView();
    pos += size;
    ProcessFrame22(id.toByteArray(), body);
  }
}

void TID3v2Tag::ProcessFrame22(const QByteArray& Id, QByteArrayView Body)
{
  // 2.2 text identifiers are renamed to their later form; any identifier not listed is dropped.
  static const char* const textMap[][2] = {
      {"TBP", "TBPM"}, {"TAL", "TALB"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TEN", "TENC"},
      {"TIM", "TIME"}, {"TLE", "TLEN"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
      {"TRK", "TRCK"}, {"TYE", "TYER"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TPA", "TPOS"},
      {"TCP", "TCMP"}, {"TCT", "TCAT"}, {"TID", "TGID"}, {"TDR", "TDRL"}, {"TDS", "TDES"}};
  static const char* const urlMap[][2] = {{"WFD", "WFED"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"},
                                          {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}};
  auto mapped = [&Id](const auto& table) -> QByteArray {
    for (const auto& row : table)
      if (Id == row[0])
        return row[1];
    return {};
  };
  const int enc = Body.isEmpty() ? 0 : quint8(Body[0]);
  // In 2.2 only encoding 1 is Unicode.
  const bool uni = enc == 1;

  if (Id.startsWith('T') && Id != "TXX") {
    const QByteArray id = mapped(textMap);
    if (id.isEmpty())
      return;
    const QString s = DecodeByEncoding(Body.isEmpty() ? Body : Body.sliced(1), enc, 2, FCodec);
    FTextFrames.AddItem(id, TFlags{}, uni, uni ? QString() : s, uni ? s : QString());
    return;
  }
  if (Id == "COM") {
    // A COM body too short to hold encoding and language is dropped.
    if (Body.size() < 4)
      return;
    const TSplit sp = SplitBody(Body.sliced(4), enc, 2);
    const QString d = DecodeByEncoding(sp.Description, enc, 2, FCodec);
    const QString v = WithoutTerminators(DecodeByEncoding(sp.Value, enc, 2, FCodec));
    FCommFrames.AddItem(TFlags{}, Body.sliced(1, 3).toByteArray(), uni, uni ? QString() : d, uni ? QString() : v,
                        uni ? d : QString(), uni ? v : QString());
    return;
  }
  // 2.2 URL identifiers are renamed the same way; unlisted ones are dropped.
  if (Id.startsWith('W') && Id != "WXX") {
    const QByteArray id = mapped(urlMap);
    if (!id.isEmpty())
      FURLFrames.AddItem(id, TFlags{}, FromIso(Body, FCodec));
    return;
  }
  if (Id == "PCS") {
    FDataFrames.AddItem("PCST", TFlags{}, Body.toByteArray());
    return;
  }
  // 2.2 PIC: encoding byte, three-byte image format, picture type, description, picture data.
  if (Id == "PIC") {
    if (Body.size() < 5)
      return;
    // The description starts at byte 5 and ends with one zero, or a zero pair for Unicode; when
    // none is found the picture is empty.
    qsizetype pos = 5;
    if (enc == 0) {
      while (pos < Body.size() && Body[pos] != 0)
        ++pos;
      pos = std::min<qsizetype>(pos + 1, Body.size());
    } else {
      while (pos + 1 < Body.size() && !(Body[pos] == 0 && Body[pos + 1] == 0))
        pos += 2;
      pos = std::min<qsizetype>(pos + 2, Body.size());
    }
    // Rebuilt as an APIC with encoding 0, MIME type "image/" plus the format as stored (e.g.
    // "image/PNG"), the same type byte, an empty description and the picture.
    const QByteArray apic = kZero + QByteArray("image/") + Body.sliced(1, 3).toByteArray() + kZero +
                            QByteArray(1, Body[4]) + kZero + Body.sliced(pos).toByteArray();
    FDataFrames.AddItem("APIC", TFlags{}, apic);
  }
  // TXX, WXX, ULT, POP and every other 2.2 frame are not carried over.
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void TID3v2Tag::RemoveBlankFrames()
{
  // Deletes from the back so indices still to visit stay valid.
  auto removeIf = [](auto& list, auto blank) {
    for (int i = list.Count() - 1; i >= 0; --i)
      if (blank(list[i]))
        list.Delete(i);
  };
  removeIf(FURLFrames, [](const TURLFrame& f) { return TagTrim(f.URL).isEmpty(); });
  removeIf(FTextFrames, [](const TTextFrame& f) {
    return TagTrim(f.UnicodeText).isEmpty() && TagTrim(f.ISOText).isEmpty();
  });
  // A POPM rated 0 is removed, its play counter with it.
  removeIf(FPOPMFrames, [](const TPOPMFrame& f) { return f.Rating == 0; });
  removeIf(FCommFrames, [](const TCommFrame& f) {
    return TagTrim(f.ISOContent).isEmpty() && TagTrim(f.UnicodeContent).isEmpty();
  });
  // When no comment remains, an empty plain English one is added; its body is five bytes, so it is
  // written.
  if (FCommFrames.Count() == 0)
    FCommFrames.AddItem(TFlags{}, "eng", false, QString(), QString(), QString(), QString());
  removeIf(FTXXXFrames, [](const TTXXXFrame& f) {
    return TagTrim(f.ISOText).isEmpty() && TagTrim(f.UnicodeText).isEmpty();
  });
  removeIf(FWXXXFrames, [](const TWXXXFrame& f) { return TagTrim(f.URL).isEmpty(); });
  TUnsycLyricsFrame& l = FUnsycLyricsFrame;
  // A lyrics frame whose lyrics of its own encoding are empty is marked absent and not written.
  if (l.FrameExists && (l.IsUnicode ? l.UnicodeLyrics.isEmpty() : l.Lyrics.isEmpty()))
    l.FrameExists = false;
}

void TID3v2Tag::WriteTagHeader(QByteArray& Stream, qint64 Size) const
{
  // Too large a tag throws before the stream is touched.
  if (Size > MaxTagSize)
    throw ETagError(TTagTexts::tr("The ID3v2 tag would be larger than %1 bytes and cannot be written.")
                        .arg(MaxTagSize));
  // Always "ID3" version 2.3.0, flags 0, syncsafe size: 1000 = 7*128+104 gives 00 00 07 68.
  char h[10] = {'I', 'D', '3', 3, 0, 0, char((Size >> 21) & 0x7F), char((Size >> 14) & 0x7F),
                char((Size >> 7) & 0x7F), char(Size & 0x7F)};
  // Grows the stream to ten bytes when shorter, then overwrites its first ten, so it can also
  // rewrite the header of a finished stream.
  if (Stream.size() < 10)
    Stream.resize(10);
  std::copy(h, h + 10, Stream.data());
}

// Drops blank frames first, so the size and the bytes written agree with what remains.
void TID3v2Tag::SaveToStream(QByteArray& Stream)
{
  RemoveBlankFrames();
  const qint64 size = NewSize();
  Stream.clear();
  WriteTagHeader(Stream, size); // throws before anything is built when too large
  Stream.reserve(10 + size);
  // Frames come in a fixed order: text, POPM, URL, WXXX, TXXX, COMM, USLT, then data frames,
  // whatever order the file had.
  auto frame = [&Stream](const QByteArray& Id, TFlags Flags, const QByteArray& Body) {
    if (Body.isEmpty())
      return;
    // Identifiers shorter than four bytes are padded with spaces; the size is a plain big-endian
    // 32-bit number as 2.3 uses.
    char h[10] = {Id.size() > 0 ? Id[0] : ' ', Id.size() > 1 ? Id[1] : ' ', Id.size() > 2 ? Id[2] : ' ',
                  Id.size() > 3 ? Id[3] : ' ', char(Body.size() >> 24), char(Body.size() >> 16),
                  char(Body.size() >> 8), char(Body.size()), char(Flags.Status), char(Flags.Format)};
    Stream.append(h, 10);
    Stream.append(Body);
  };
  for (const auto& f : FTextFrames)
    frame(f.FrameId, f.Flags, f.Data);
  for (const auto& f : FPOPMFrames)
    frame(f.FrameId, f.Flags, f.Data);
  for (const auto& f : FURLFrames)
    frame(f.FrameId, f.Flags, f.Data);
  for (const auto& f : FWXXXFrames)
    frame("WXXX", f.Flags, f.Data);
  for (const auto& f : FTXXXFrames)
    frame("TXXX", f.Flags, f.Data);
  for (const auto& f : FCommFrames)
    frame("COMM", f.Flags, f.Data);
  if (FUnsycLyricsFrame.FrameExists)
    frame("USLT", FUnsycLyricsFrame.Flags, FUnsycLyricsFrame.WriteData);
  for (const auto& f : FDataFrames)
    frame(f.FrameId, f.Flags, f.Data);
}

QByteArray TID3v2Tag::SaveToBytes()
{
  QByteArray b;
  SaveToStream(b);
  return b;
}

void TID3v2Tag::AddPadding(QByteArray& Stream, qint32 Padding) const
{
  // Zero or negative padding leaves the stream as it is.
  if (Padding <= 0)
    return;
  // Stream.size() - 10 is the frame bytes; the header is rewritten to count the zeros about to be
  // appended.
  WriteTagHeader(Stream, Stream.size() - 10 + Padding);
  Stream.append(QByteArray(Padding, '\0'));
}

static void ThrowUnsupportedVersion(const TID3v2Tag& Tag)
{
  throw ETagError(TTagTexts::tr("The file holds an ID3v2 tag of a version this program cannot rewrite (%1). "
                                 "The file was left unchanged.")
                      .arg(QStringLiteral("ID3v2.%1.%2").arg(Tag.MajorVersion()).arg(Tag.Revision())));
}

// The file must still begin with the tag we read before we overwrite or cut it.
static void CheckUnchangedHeader(QFile& File, const QByteArray& Header, qint64 OldTagEnd)
{
  // An empty header means no tag was read, so there is nothing to compare.
  if (Header.isEmpty())
    return;
  // A file now shorter than the old tag region, or whose first ten bytes differ from those read,
  // throws before any write.
  if (File.size() < OldTagEnd || ReadExactly(File, 0, 10) != Header)
    throw ETagError(TTagTexts::tr("The file \"%1\" changed while its tag was being saved; it was left unchanged.")
                        .arg(File.fileName()));
}

bool TID3v2Tag::SaveToFile(const TWriteTagsOptions& Options, TReadFile* Opened)
{
  // A tag not linked to a file cannot be saved and returns false.
  if (FFileName.isEmpty())
    return false;
  if (!IsWritableVersion())
    ThrowUnsupportedVersion(*this);
  QByteArray stream;
  SaveToStream(stream);
  const qint64 newSize = stream.size() - 10;
  // room is the old tag's declared size plus its footer; oldEnd reaches past any stacked tags.
  const qint64 room = FTagExists ? qint64(FInitialSize) + FFooterSize : 0;
  const qint64 oldEnd = FTagExists ? std::max(room + 10, FStackedTagsEnd) : 0;
  const bool stacked = oldEnd != room + 10;
  const qint64 spare = room - newSize;
  // The option is in KiB; a negative value counts as 0.
  const qint64 maxPadding = qint64(std::max(0, Options.MaxPaddingSize)) * 1024;

  // In place only when the single old tag has room and, with the option on, the spare is below
  // maxPadding: room 4096, new 3000 leaves 1096, which with a 1 KiB limit forces a rewrite. With a
  // limit of 0 and the option on, every save rewrites.
  if (FTagExists && !stacked && spare >= 0 && !(Options.OwervriteFileWithBigPadding && spare >= maxPadding)) {
    FPadding = qint32(spare);
    // The spare becomes padding, so the stream covers the old region exactly, footer bytes
    // included.
    AddPadding(stream, FPadding);
    TSharedFile file;
    if (Opened)
      OpenForUpdate(file, *Opened);
    else
      OpenForUpdate(file, FFileName);
    CheckUnchangedHeader(file, FHeaderBytes, oldEnd);
    // Header plus room must be exactly oldEnd, or nothing is written.
    if (stream.size() != oldEnd)
      throw ETagError(FailedToWriteFileText(FFileName));
    OverwriteInPlace(file, {{0, stream}});
    return true;
  }

  // Half the new size, at least 1024 and at most 2048 bytes, then cut to maxPadding and to what
  // MaxTagSize leaves: 3000 gives 1500, 10000 gives 2048, 600 gives 1024.
  qint64 padding = std::min<qint64>(newSize / 2, 2048);
  padding = std::max<qint64>(padding, 1024);
  padding = std::min(padding, maxPadding);
  padding = std::min(padding, MaxTagSize - newSize);
  FPadding = qint32(padding);
  AddPadding(stream, FPadding);
  // Writes the new tag, then everything the original holds after oldEnd; without an old tag oldEnd
  // is 0 and the whole file follows.
  RewriteFileViaTemp(
      FFileName,
      [&](QFile& Original, QFile& Output) {
        CheckUnchangedHeader(Original, FHeaderBytes, oldEnd);
        WriteOrThrow(Output, stream);
        CopyRangeOrThrow(Original, oldEnd, Original.size() - oldEnd, Output);
      },
      Opened);
  return true;
}

bool TID3v2Tag::RemoveTagFromFile()
{
  // Returns false when no file is linked or no tag was found.
  if (FFileName.isEmpty() || !FTagExists)
    return false;
  if (!IsWritableVersion())
    ThrowUnsupportedVersion(*this);
  // The region removed covers the first tag, its footer and every stacked tag.
  const qint64 oldEnd = std::max(qint64(FInitialSize) + FFooterSize + 10, FStackedTagsEnd);
  RewriteFileViaTemp(FFileName, [&](QFile& Original, QFile& Output) {
    CheckUnchangedHeader(Original, FHeaderBytes, oldEnd);
    CopyRangeOrThrow(Original, oldEnd, Original.size() - oldEnd, Output);
  });
  return true;
}
