#pragma once
// Stream properties of Musepack files (stream versions 4 to 7). Read only.

#include <QString>
#include <QtGlobal>

class TReadFile;

class TMPEGplus {
public:
  TMPEGplus() { Reset(); }
  // False when fewer than 12 header bytes follow a leading ID3v2 tag; throws
  // ETagError when the file cannot be opened. The verdict on the content is
  // Valid().
  bool ReadFromFile(const QString& FileName);
  // The same from a file already open; throws ETagError when it cannot be read.
  bool ReadFromFile(TReadFile& File);

  bool Valid() const { return FValid; }
  quint8 ChannelModeID() const { return FChannelModeID; }
  QString ChannelMode() const;
  qint64 FileSize() const { return FFileSize; }
  quint32 FrameCount() const { return FFrameCount; }
  // kbit/s: the header's figure (versions 4 and 5), else derived from the
  // file size and the frame count.
  qint32 BitRate() const;
  quint8 StreamVersion() const { return FStreamVersion; }
  quint8 ProfileID() const { return FProfileID; }
  QString Profile() const;
  qint32 Duration() const;
  bool Corrupted() const;

private:
  void Reset();

  bool FValid = false;
  quint8 FChannelModeID = 0;
  qint64 FFileSize = 0;
  quint32 FFrameCount = 0;
  quint16 FBitRate = 0;
  quint8 FStreamVersion = 0;
  quint8 FProfileID = 0;
};
