#pragma once
// One ID3v2 tag in memory: read from versions 2.2, 2.3 and 2.4, always written
// as 2.3. The frames are kept by kind in seven ordered collections plus the
// one lyrics record; every frame carries the exact body that will be written,
// built when the frame is added, so the size of the new tag is a plain sum.
//
// The tag is the single ID3v2 engine of the library: MPEG files link it to the
// file (LinkToFile / SaveToFile / RemoveTagFromFile); containers that carry an
// ID3v2 tag inside a chunk or attribute use LoadFromStream and SaveToStream on
// a byte array and put the bytes into their own container.

#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class TID3v2Tag;
class TReadFile;

// Two flag bytes of a 2.3 frame header: status byte, then format byte.
struct TFlags {
  quint8 Status = 0;
  quint8 Format = 0;
  bool operator==(const TFlags&) const = default;
};

// Frame identifiers are four single-byte characters ("TIT2"); languages three ("eng").
using TFrameId = QByteArray;
using TLanguage = QByteArray;

// Single-byte ("ISO") texts are held decoded from the legacy code page and are
// encoded back to it when a body is built; Unicode texts are written as UTF-16.
struct TDataFrame {
  TFlags Flags;
  TFrameId FrameId;
  QByteArray Data; // the body exactly as written
};

struct TURLFrame : TDataFrame {
  QString URL;
};

struct TWXXXFrame : TURLFrame {
  QString ISODescription;
  QString UnicodeDescription;
  bool IsUnicode = false;
};

struct TTextFrame : TDataFrame {
  bool IsUnicode = false;
  QString ISOText;
  QString UnicodeText;
};

struct TPOPMFrame : TDataFrame {
  QString EmailToUser;
  quint8 Rating = 0;
  QByteArray Counter;
};

struct TTXXXFrame : TTextFrame {
  QString ISODescription;
  QString UnicodeDescription;
};

struct TCommFrame : TDataFrame {
  bool IsUnicode = false;
  TLanguage Language;
  QString ISOShortContent;
  QString ISOContent;
  QString UnicodeShortContent;
  QString UnicodeContent;
};

// Ordered collection of frames owned by one tag. Frames are changed only
// through the AddItem of the derived collection, so a frame's fields and its
// body never disagree.
template <class T>
class TFrameCollection {
public:
  explicit TFrameCollection(const TID3v2Tag& Owner) : FID3v2Tag(&Owner) {}
  TFrameCollection(const TFrameCollection&) = delete;
  TFrameCollection& operator=(const TFrameCollection&) = delete;

  int Count() const { return int(FItems.size()); }
  const T& Items(int Index) const { return FItems.at(size_t(Index)); }
  const T& operator[](int Index) const { return Items(Index); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.cbegin(); }
  auto end() const { return FItems.cend(); }

protected:
  const TID3v2Tag* FID3v2Tag;
  std::vector<T> FItems;
};

// Frames without a model of their own (APIC, PRIV, PCST, ...), body kept raw.
class TDataFrames : public TFrameCollection<TDataFrame> {
public:
  using TFrameCollection::TFrameCollection;
  // Inserted at ItemIndex; appended when ItemIndex is negative or past the end.
  void AddItem(const TFrameId& FrameId, TFlags Flags, const QByteArray& Data, int ItemIndex = -1);
  // The first frame with that identifier, or -1.
  int IndexOf(const TFrameId& FrameId) const;
};

// W*** link frames other than WXXX; one per identifier.
class TURLFrames : public TFrameCollection<TURLFrame> {
public:
  using TFrameCollection::TFrameCollection;
  void AddItem(const TFrameId& FrameId, TFlags Flags, const QString& URL);
};

class TWXXXFrames : public TFrameCollection<TWXXXFrame> {
public:
  using TFrameCollection::TFrameCollection;
  // Matched by kind and description.
  void AddItem(TFlags Flags, const QString& URL, bool IsUnicode, const QString& ISODescription,
               const QString& UnicodeDescription);
};

class TTextFrames : public TFrameCollection<TTextFrame> {
public:
  using TFrameCollection::TFrameCollection;
  // Rewrites the first frame with that identifier or appends; TPE2 replaces
  // every TPE2 frame and always stands first.
  void AddItem(const TFrameId& FrameId, TFlags Flags, bool IsUnicode, const QString& ISOText,
               const QString& UnicodeText);
};

class TPOPMFrames : public TFrameCollection<TPOPMFrame> {
public:
  using TFrameCollection::TFrameCollection;
  // Matched by the trimmed e-mail; an existing non-empty counter is kept.
  void AddItem(const QString& AEmailToUser, quint8 ARating, const QByteArray& ACounter);
};

class TTXXXFrames : public TFrameCollection<TTXXXFrame> {
public:
  using TFrameCollection::TFrameCollection;
  void AddItem(TFlags Flags, bool IsUnicode, const QString& ISODescription, const QString& ISOText,
               const QString& UnicodeDescription, const QString& UnicodeText);
};

class TCommFrames : public TFrameCollection<TCommFrame> {
public:
  using TFrameCollection::TFrameCollection;
  // Matched by kind and description. While the tag is being read the first of
  // two same-description comments wins and comments keep the file's order;
  // afterwards the new one rewrites the old (language included). New
  // comments go to position 0.
  void AddItem(TFlags Flags, const TLanguage& Language, bool IsUnicode, const QString& ISOShortContent,
               const QString& ISOContent, const QString& UnicodeShortContent, const QString& UnicodeContent);
  // Deletes every single-byte comment without description but the first of
  // them, which keeps its place.
  void KeepFirstPlainComment();
};

// The tag's one unsynchronised-lyrics frame (USLT).
struct TUnsycLyricsFrame {
  bool FrameExists = false;
  quint8 TextEncoding = 0;
  TFlags Flags;
  TLanguage Language;
  bool IsUnicode = false;
  QString ContentDescriptor;
  QString Lyrics;
  QString UnicodeContentDescriptor;
  QString UnicodeLyrics;
  QByteArray WriteData;
};

class TID3v2Tag {
public:
  // The largest tag the 28-bit size field can describe.
  static constexpr qint64 MaxTagSize = 0x0FFFFFFF;

  // Single-byte texts are decoded from and encoded to Codec.
  explicit TID3v2Tag(const TLegacyCodec& Codec);
  TID3v2Tag(const TID3v2Tag&) = delete;
  TID3v2Tag& operator=(const TID3v2Tag&) = delete;

  void Clear();
  const TLegacyCodec& Codec() const { return FCodec; }

  // --- reading ---
  // Reads the tag at the very start of the file. Throws ETagError when the file
  // cannot be opened, is shorter than 10 bytes, or ends inside the tag, and
  // when the tag header is damaged. A file without a tag is no error.
  void LinkToFile(const QString& AFileName);
  // The same from a file already open.
  void LinkToFile(TReadFile& File);
  // Reads the tag that begins at offset 0 of Stream; bytes after the tag are
  // allowed and never read. Throws ETagError for a damaged tag header.
  void LoadFromStream(QByteArrayView Stream);

  // --- writing ---
  void RemoveBlankFrames();
  // The tag as version 2.3 without padding (blank frames removed first).
  // Throws ETagError when it would not fit the 28-bit size field.
  void SaveToStream(QByteArray& Stream);
  QByteArray SaveToBytes();
  // Updates the tag of the linked file, in place when the new tag fits the old
  // room, otherwise by a safe rewrite with fresh padding. False without a
  // linked file; failures throw ETagError and leave the file as it was.
  // Opened (may be nullptr): the file as LinkToFile read it, opened with
  // TReadFile::OpenForWrite; the write then goes through it.
  bool SaveToFile(const TWriteTagsOptions& Options = {}, TReadFile* Opened = nullptr);
  // Takes the tag off the start of the linked file; false when there is none.
  bool RemoveTagFromFile();

  // --- state ---
  const QString& StrVersion() const { return FStrVersion; }
  qint32 InitialSize() const { return FInitialSize; }
  qint32 Padding() const { return FPadding; }
  void SetPadding(qint32 Value) { FPadding = Value; }
  quint8 Flags() const { return FFlags; }
  const QString& FileName() const { return FFileName; }
  bool TagExists() const { return FTagExists; }
  bool NowReadingTagFlag() const { return FNowReadingTagFlag; }
  int MajorVersion() const { return FMajorVersion; }
  int Revision() const { return FRevision; }
  // A tag we can rewrite without losing frames: none yet, or version 2.2 to 2.4.
  bool IsWritableVersion() const { return !FTagExists || (FMajorVersion >= 2 && FMajorVersion <= 4); }
  // Bytes a 2.4 footer adds after the tag read (0 or 10).
  qint32 FooterSize() const { return FFooterSize; }
  // The stream ended before the size its tag header announced; what was
  // there was read. Containers should not write such a tag back.
  bool Truncated() const { return FTruncated; }

  // The size of the frames as SaveToStream writes them, without header and padding.
  qint64 NewSize() const;

  TDataFrames& DataFrames() { return FDataFrames; }
  const TDataFrames& DataFrames() const { return FDataFrames; }
  TURLFrames& URLFrames() { return FURLFrames; }
  const TURLFrames& URLFrames() const { return FURLFrames; }
  TTextFrames& TextFrames() { return FTextFrames; }
  const TTextFrames& TextFrames() const { return FTextFrames; }
  TPOPMFrames& POPMFrames() { return FPOPMFrames; }
  const TPOPMFrames& POPMFrames() const { return FPOPMFrames; }
  TCommFrames& CommFrames() { return FCommFrames; }
  const TCommFrames& CommFrames() const { return FCommFrames; }
  TTXXXFrames& TXXXFrames() { return FTXXXFrames; }
  const TTXXXFrames& TXXXFrames() const { return FTXXXFrames; }
  TWXXXFrames& WXXXFrames() { return FWXXXFrames; }
  const TWXXXFrames& WXXXFrames() const { return FWXXXFrames; }
  const TUnsycLyricsFrame& UnsycLyricsFrame() const { return FUnsycLyricsFrame; }

  void AddUnsycLyricsFrame(TFlags Flags, const TLanguage& Language, bool IsUnicode, const QString& ISOShortContent,
                           const QString& ISOContent, const QString& UnicodeShortContent,
                           const QString& UnicodeContent);

  // Pictures.
  int CoverFrontAPIC_DataFrameIndex() const;
  // Picture type of the data frame at the index, -1 for no such frame or an
  // empty body; CoverStream (when given) receives the picture bytes.
  int DecodeAPIC_ToStream(int NumberOfDataFrame, QByteArray* CoverStream) const;
  // Puts the picture into the tag (replacing the front cover, else the first
  // picture), or removes one when ImageStream is empty.
  void EncodeFileToAPIC(const QByteArray& ImageStream, bool MarkCoverArtAsFront);

  // The mood kept in the private frame "WM/Mood".
  QString WMPMood() const;
  void SetWMPMood(const QString& Value);

private:
  void ReadFrames22(QByteArrayView Region);
  void ReadFrames23(QByteArrayView Region);
  void ReadFrames24(QByteArrayView Region, bool TagUnsync);
  void ProcessFrame(int Version, const TFrameId& Id, TFlags Flags, QByteArrayView Body);
  void ProcessFrame22(const QByteArray& Id, QByteArrayView Body);
  void WriteTagHeader(QByteArray& Stream, qint64 Size) const;
  void AddPadding(QByteArray& Stream, qint32 Padding) const;

  TLegacyCodec FCodec;
  QString FStrVersion;
  qint32 FInitialSize = 0;
  qint32 FPadding = 0;
  quint8 FFlags = 0;
  TDataFrames FDataFrames;
  TURLFrames FURLFrames;
  QString FFileName;
  TTextFrames FTextFrames;
  TPOPMFrames FPOPMFrames;
  TCommFrames FCommFrames;
  TTXXXFrames FTXXXFrames;
  TWXXXFrames FWXXXFrames;
  TUnsycLyricsFrame FUnsycLyricsFrame;
  bool FTagExists = false;
  bool FV2_4Tag = false;
  bool FNowReadingTagFlag = false;
  int FMajorVersion = 0;
  int FRevision = 0;
  qint32 FFooterSize = 0;
  bool FTruncated = false;
  QByteArray FHeaderBytes; // the 10 header bytes read, to recognise the file unchanged at save time
  // End of the run of ID3v2 tags at the start of the file (the first tag and
  // every whole tag that directly follows it); 0 when not linked to a file.
  qint64 FStackedTagsEnd = 0;
};

// Leading/trailing blanks and control characters (everything up to U+0020).
QString TagTrim(const QString& S);
QString TagTrimLeft(const QString& S);
QString TagTrimRight(const QString& S);

// UTF-16 little-endian bytes of a text, and back (an odd last byte is ignored).
QByteArray TagUtf16Le(const QString& S);
QString TagFromUtf16Le(QByteArrayView Bytes);
