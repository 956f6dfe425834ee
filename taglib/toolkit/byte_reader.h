#pragma once
// The one way the format readers take numbers and byte runs out of bytes read
// from a file. A TByteReader walks a block of bytes that came from the file at
// Base(); every read is checked against the bytes that are really there. A
// read that does not fit returns 0 (or nothing), leaves the position where it
// was and puts the reader in its failed state, which sticks: every later read
// fails too, so a parser may read a whole structure and test Ok() once.
//
// Rounding helpers shared by the stream-property readers live here as well.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class TByteReader {
public:
  TByteReader() = default;
  // Reads Data, whose first byte lay at Base in the file. The reader shares
  // Data (no copy) and keeps it alive.
  explicit TByteReader(QByteArray Data, qint64 Base = 0);

  // Where the block came from, its size, the position inside it.
  qint64 Base() const { return FBase; }
  qint64 Size() const { return FSize; }
  qint64 Pos() const { return FPos; }
  // The position as an offset in the file.
  qint64 FilePos() const { return FBase + FPos; }
  qint64 Remaining() const { return FSize - FPos; }
  bool AtEnd() const { return FPos >= FSize; }
  bool Ok() const { return !FFailed; }
  bool Failed() const { return FFailed; }
  // Whether Count more bytes are there (and the reader has not failed).
  bool Has(qint64 Count) const { return !FFailed && Count >= 0 && Count <= FSize - FPos; }

  // Moves by Count bytes / to Pos inside the block; false (and failed) when
  // that leaves the block.
  bool Skip(qint64 Count);
  bool Seek(qint64 Pos);

  quint8 U8();
  quint16 U16le();
  quint16 U16be();
  quint32 U24be();
  quint32 U32le();
  quint32 U32be();
  quint64 U64le();
  quint64 U64be();
  // Count bytes as a copy / as a view into the block (valid while the reader
  // or the QByteArray it was given lives).
  QByteArray Bytes(qint64 Count);
  QByteArrayView View(qint64 Count);
  // A reader over the next Count bytes (sharing the block); the position
  // moves behind them. Failed (and empty) when they are not all there.
  TByteReader Sub(qint64 Count);
  // Whether the bytes at the position are Text; nothing is consumed.
  bool PeekIs(QByteArrayView Text) const;
  // The rest of the block from the position, without consuming it.
  QByteArrayView Rest() const;

  // Numbers at a fixed offset of the block, for fixed-layout headers; the
  // position does not move, a read outside the block fails the reader.
  quint8 U8At(qint64 At);
  quint16 U16leAt(qint64 At);
  quint16 U16beAt(qint64 At);
  quint32 U32leAt(qint64 At);
  quint32 U32beAt(qint64 At);
  quint64 U64leAt(qint64 At);
  quint64 U64beAt(qint64 At);

private:
  const uchar* Take(qint64 Count);
  const uchar* At(qint64 At, qint64 Count);

  QByteArray FOwner;
  const uchar* FData = nullptr;
  qint64 FSize = 0;
  qint64 FPos = 0;
  qint64 FBase = 0;
  bool FFailed = false;
};

// Rounds to the nearest integer, halves to the even neighbour (the default
// floating-point rounding), clamped to int: not-a-number and values at or
// below the smallest int give 0.
qint32 RoundToInt(double Value);
// The same within qint64 (clamped to +-9e18).
qint64 RoundToInt64(double Value);
