#pragma once
// A music file opened once for reading its tags and stream properties. The
// size is taken once at the open; the head of the file (where most tags sit)
// and its tail (ID3v1, APE footer, the last Ogg page, the encoder's mark) are
// each read in one block on first use and served from memory after that; any
// other range is read with one call. No read goes past the size taken at the
// open, so a size field from the file can never make a buffer larger than the
// file.
//
// On a cold file (not in the page cache) the first of the two blocks asks the
// kernel for the other one as well before it waits for its own, so the disk
// fetches both at once: a list of cold files then costs one wait per file, not
// two.
//
// Every read first looks in the page cache without waiting. The kernel is
// told to skip its readahead (which would fetch megabytes of audio behind a
// tag) before the first read of a file, unless the last file this thread
// read was all in the cache: a warm folder is then read with one call less
// per file, and a cold file found that way gets the advice at its first
// read.

#include "taglib/toolkit/byte_reader.h"

#include <QByteArray>
#include <QString>

#include <ctime>

class TReadFile {
public:
  // The head block: large enough for the usual tag without a big picture
  // and the first audio frame behind it; a read further into the file grows
  // it once (by the bytes it lacks). A cold read costs by the byte: the
  // block stays small.
  static constexpr qint64 kHeadBlock = 16 * 1024;
  // The tail block holds at least this much: the last Ogg page's usual size,
  // ID3v1 with an APE footer, and the window searched for an MPEG encoder's
  // mark. It begins on a page boundary (so up to a page more is read): the
  // cache and the disk work in whole pages anyway.
  static constexpr qint64 kTailBlock = 12 * 1024;
  static constexpr qint64 kPageSize = 4096;

  // Both blocks of a format whose tags and headers take a few hundred bytes
  // at either end (the APE-tagged family): a page each, so that a warm read
  // copies no more than it needs. A larger need grows the head once; a tag
  // reaching further back than the tail block is read directly.
  static constexpr qint64 kSmallBlock = 4096;

  // Which blocks the reader of a format will use: a format that never looks
  // at the file's end says so, and a cold open then fetches the head alone;
  // SmallBlocks as both blocks, kSmallBlock each.
  enum class TUse { HeadAndTail, HeadOnly, SmallBlocks };

  TReadFile() = default;
  TReadFile(const TReadFile&) = delete;
  TReadFile& operator=(const TReadFile&) = delete;
  ~TReadFile();

  // Opens FileName read-only; false (ErrorString() says why) when it cannot.
  bool Open(const QString& FileName, TUse Use = TUse::HeadAndTail);
  // Opens FileName for a write that reads the file first: read-write where
  // the file allows it (the in-place update then goes through the same
  // descriptor), read-only where it does not (a rewrite through a temporary
  // file needs no more; an in-place update then fails as it would have).
  bool OpenForWrite(const QString& FileName);
  bool IsOpen() const { return FFd >= 0; }
  bool IsWritable() const { return FFd >= 0 && FWritable; }
  // The descriptor (-1 when closed); it stays owned by this object.
  int Handle() const { return FFd; }
  const QString& FileName() const { return FFileName; }
  const QString& ErrorString() const { return FError; }
  qint64 Size() const { return FSize; }
  // The modification time found at the open.
  const struct timespec& Modified() const { return FModified; }

  // Up to Count bytes at Offset: fewer where the file ends, none outside it.
  // Throws ETagError "Cannot read file" when the system reports an error.
  QByteArray Read(qint64 Offset, qint64 Count);
  // Exactly Count bytes at Offset; throws ETagError "Unexpected end of file"
  // when the file does not hold them.
  QByteArray ReadExactly(qint64 Offset, qint64 Count);
  // A byte reader over Read(Offset, Count), based at Offset.
  TByteReader Reader(qint64 Offset, qint64 Count) { return TByteReader(Read(Offset, Count), Offset); }
  // The last Count bytes (fewer for a shorter file).
  QByteArray Tail(qint64 Count);
  // Reads [Offset, Offset + Count) in one block (as far as the file holds
  // it) and serves later reads inside it from memory: a container (an MP4
  // "moov", an ASF header) is then walked without going back to the file.
  void Pin(qint64 Offset, qint64 Count);
  // Where the content behind a leading ID3v2 tag begins, else 0.
  qint64 AudioStart();

private:
  bool OpenWith(const QString& FileName, int Flags, bool ForWrite);
  QByteArray FromBlock(const QByteArray& Block, qint64 BlockStart, qint64 Offset, qint64 Count) const;
  // Reads [Offset, Offset + Count) (less where the file ends). A read-only
  // open takes what the page cache holds without waiting first; when the
  // disk has to be asked, the advice against readahead is given and the
  // kernel asked for [OtherOffset, OtherEnd) before the read waits.
  QByteArray ReadDirect(qint64 Offset, qint64 Count, qint64 OtherOffset = 0, qint64 OtherEnd = 0);
  void AdviseRandom();
  // Makes a read-only descriptor blocking after a read answered EAGAIN;
  // false when it already was (the error then stands).
  bool ClearNonBlocking();
  // Reads a block the way ReadDirect does; the first block of the file asks
  // the kernel for [OtherOffset, OtherEnd) first when its own bytes are not
  // all in the page cache.
  QByteArray ReadBlock(qint64 Offset, qint64 Count, qint64 OtherOffset, qint64 OtherEnd);
  qint64 TailStart() const;

  int FFd = -1;
  bool FWritable = false;
  // Whether the other block is still to be asked for on the first block's
  // read (read-only opens of formats that use both).
  bool FPrefetchOther = false;
  // Read-only opens: reads look in the page cache without waiting until one
  // has to wait; whether the advice against readahead was given.
  bool FProbe = false;
  bool FAdvised = false;
  qint64 FSize = 0;
  struct timespec FModified {};
  qint64 FHeadBlock = kHeadBlock;
  qint64 FTailBlock = kTailBlock;
  QString FFileName;
  QString FError;
  QByteArray FHead;
  QByteArray FTail;
  qint64 FTailStart = -1;
  QByteArray FPinned;
  qint64 FPinnedStart = -1;
};
