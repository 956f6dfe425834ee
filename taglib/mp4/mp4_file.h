#pragma once
// MP4 / M4A files: the atom tree as far as tags need it, the iTunes item list
// ("ilst" inside udta/meta), the Windows "Xtra" atom, the stream properties,
// and writing all of it back with the chunk offsets of every track kept right.

#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

class TReadFile;

#include <vector>

// A four-character atom type ("moov", "\xA9nam"); always 4 bytes.
using TMp4BoxName = QByteArray;

// Compares two atom types as texts without regard to the case of ASCII
// letters; the byte A9 (and every other non-letter) matches only itself.
bool SameBoxName(const QByteArray& A, const char* B);
bool SameBoxName(const QByteArray& A, const QByteArray& B);

// One item atom of "ilst".
class TMp4UserDataFrame {
public:
  QByteArray FData;          // the item's content: data atom(s), or mean/name/data for "----"
  TMp4BoxName FName;         // the item's type
  QString FFreeformFrameText; // value found by the last FreeformFrameName()

  bool IsTextFrame() const;
  QString CaptionText() const;
  void SetCaptionText(const QString& Value);
  bool IsFreeformFrame() const;
  // Reads the freeform name and, as a side effect, FFreeformFrameText.
  QString FreeformFrameName();
  const QString& FreeformFrameText() const { return FFreeformFrameText; }
};

// One item of the "Xtra" atom.
class TXtraFrameItem {
public:
  QByteArray FName;       // 8-bit name, e.g. "WM/SharedUserRating"
  QByteArray FData;       // first value block: 16-bit BE value type, then the value
  quint32 FDataType = 1;  // the value count word, written back as loaded
  QByteArray FRaw;        // the whole item as loaded; empty once the item is changed

  QString Name() const;
  QString DataAsString() const;
  bool IsRatingItem() const;
  int GetRating() const;
};

// Where an atom lies: absolute offset, whole size, header length (8, or 16
// with a 64-bit size) and whether its size field was 0 (to the end of its
// container). Offset 0 means "not found".
struct TMp4AtomRef {
  qint64 Offset = 0;
  qint64 Size = 0;
  int HeaderSize = 8;
  bool SizeToEnd = false;
  qint64 End() const { return Offset + Size; }
  bool Found() const { return Offset > 0; }
};

class TMp4File {
public:
  // The largest numbers the number items hold: the track and disc pairs
  // (16 bits each), the tempo, the season and episode (32 bits, signed) and
  // the media kind.
  static constexpr qint64 kMaxPairNumber = 0xFFFF;
  static constexpr qint64 kMaxBpm = 999;
  static constexpr qint64 kMaxNumber32 = 0x7FFFFFFF;
  static constexpr qint64 kMaxVideoKind = 254;

  TMp4File() = default;

  void Clear();
  // ForWrite (may be nullptr), a closed file, is opened for the write that
  // follows (TReadFile::OpenForWrite) and stays open for SaveToFile.
  bool LoadFromFile(const QString& AFileName, TReadFile* ForWrite = nullptr);
  // Opened: the file LoadFromFile read (its ForWrite), or nullptr.
  bool SaveToFile(const TWriteTagsOptions& Options = {}, TReadFile* Opened = nullptr);

  // Stream properties.
  int Bitrate() const { return FBitrate; }
  int Chanels() const { return FChanels; }
  qint64 FileSize() const { return FFileSize; }
  qint64 Padding() const { return FPadding; }
  int Samplearate() const { return FSamplearate; }
  int BitDepth() const { return FBitDepth; }
  int Duration() const;
  const QString& CurrentFileName() const { return FFileName; }
  bool FileIsBiggerThan2Gb() const { return FFileIsBiggerThan2Gb; }
  bool TagIsAtTheEnd() const { return FTagIsAtTheEnd; }

  // Item list.
  QByteArray SaveIlstToStream();
  void RemoveEmptyFrames();
  QString GetStringByFrameName(const QByteArray& Name) const;
  void SetStringByFrameName(const QByteArray& Name, const QString& Value);
  void FSetStringByFrameName255(const QByteArray& Name, const QString& S);
  QString GetFreeformString(const QString& Name);
  void SetFreeformString(const QString& Name, const QString& Value);
  QString GetBPM() const;
  void SetBPM(const QString& Value);
  QString GetTrackNumber() const;
  void SetTrackNumber(const QString& Value);
  QString GetDiscNumber() const;
  void SetDiscNumber(const QString& Value);
  QString GetGenreByIndex() const;
  void SetGenreIndex(const QString& Genre);
  bool GetCompilation() const;
  void SetCompilation(bool Value);
  bool GetPodcast() const;
  void SetPodcast(bool Value);
  int GetVideoKind() const;
  bool HasVideoKind() const { return FindFrame("stik") >= 0; }
  void SetVideoKind(int Value);
  QString GetSeasonNumber() const;
  void SetSeasonNumber(const QString& Value);
  QString GetEpisodeNumber() const;
  void SetEpisodeNumber(const QString& Value);
  int GetRatingStars() const;
  void SetRatingStars(int R);
  bool CoverExists() const;
  void GetCoverArtToStream(QByteArray& Stream) const;
  // nullptr or an empty picture removes the first picture.
  void SetCoverArtFromStream(const QByteArray* Stream);
  void DeleteFrame(const QByteArray& Name); // the first item of that type

  // Xtra atom.
  QString GetXtraString(const QString& Name) const;
  void SetXtraString(const QString& Name, const QString& Value);
  void ParseXtraFrameData();
  void BuildXtraFrameData();
  void ClearXtraFrameData();

  // Chunk-offset tables: every entry at or after Threshold moves by Delta.
  // Throws when an entry would leave the range of its table's word size.
  static void AddToStcoOffsets(QByteArray& Content, qint64 Threshold, qint64 Delta);
  static void AddToCo64Offsets(QByteArray& Content, qint64 Threshold, qint64 Delta);
  // Walks the "moov" atom held at the start of Moov and fixes the tables of
  // every track.
  static void FixChunkOffsets(QByteArray& Moov, qint64 Threshold, qint64 Delta);

  // Fields, as the loader found them (offsets absolute, 0 = not found).
  int FBitrate = 0;
  int FChanels = 0;
  std::vector<TMp4UserDataFrame> FDataFrameList;
  QByteArray FXtraFrameData;
  std::vector<TXtraFrameItem> FXtraFrameList;
  QByteArray FXtraTail; // bytes of the Xtra content behind its last whole item
  double FDuration = 0;
  QString FFileName;
  qint64 FFileSize = 0;
  qint64 FOffset_free = 0, FOffset_ilst = 0, FOffset_meta = 0, FOffset_moov = 0, FOffset_stco = 0,
         FOffset_co64 = 0, FOffset_udta = 0, FOffset_Xtra = 0, FOffset_free_after_udta = 0;
  qint64 FSize_free = 0, FSize_ilst = 0, FSize_meta = 0, FSize_moov = 0, FSize_stco = 0, FSize_co64 = 0,
         FSize_udta = 0, FSize_Xtra = 0, FSize_free_after_udta = 0;
  qint64 FPadding = 0;
  int FSamplearate = 0;
  int FBitDepth = 0;
  bool FTagIsAtTheEnd = false;
  bool FFileIsBiggerThan2Gb = false;

  // What the writer needs beyond the fields above.
  TMp4AtomRef FMoov, FUdta, FMeta, FIlst, FXtra;
  qint64 FIlstInsertAt = 0;        // where a new "ilst" goes in a "meta" without one
  qint64 FMoovChildrenEnd = 0;     // where a new child of "moov" goes
  qint64 FUdtaChildrenEnd = 0;     // where a new child of "udta" goes
  bool FMetaIsQuickTime = false;   // "meta" without version and flags
  bool FFragmented = false;        // "mvex" in moov or "moof" at the top level
  bool FDamagedTail = false;       // an atom behind "moov" runs past the end of the file
  bool FDamagedInside = false;     // an atom inside "moov" of size 0 or smaller than its header
  QByteArray FAtomAfterMoov;       // type of the top-level atom behind "moov", if any
  QByteArray FLoadedXtraData;      // the Xtra content as loaded

private:
  int FindFrame(const QByteArray& Name) const;
  TMp4UserDataFrame& FrameFor(const QByteArray& Name);
  int FindXtraItem(const QString& Name) const;
  void SaveIlst(const TWriteTagsOptions& Options, TReadFile* Opened);
  bool SaveXtraAtom(const TWriteTagsOptions& Options);
};
