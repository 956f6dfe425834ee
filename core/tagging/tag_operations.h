#pragma once
// The program's reads, writes and deletes of tags: the library's operations
// with the program's write policy around them (album-artist rules, the cover
// resize, the year trim, the ID3v1 tag that follows an MPEG or APE write,
// the read-only state and file times kept) and, on failure, the error box
// with Retry. Everything it follows comes in through the object; nothing is
// read from globals.

#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/music_file.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Answer of the error box of a write or delete.
enum class TTagErrorAnswer { Ok, Retry };

// Where failures are shown (the window's message box, lytag's stderr, a test).
class TTagErrorReporter {
public:
  virtual ~TTagErrorReporter() = default;
  // A read failure: the box has the one button OK.
  virtual void ShowReadError(const QString& Message) = 0;
  // A write or delete failure: the box has OK and Retry.
  virtual TTagErrorAnswer ShowWriteError(const QString& Message) = 0;
};

// Shrinks a picture before it is embedded: true only when a new picture
// replaced Stream (ResizeCoverArtStream of core/covers is the program's).
using TCoverResizer = std::function<bool(QByteArray& Stream, int MaxDimension, int JpegQuality, bool ConvertToJpeg)>;

class TTagging {
public:
  TTagging() = default;
  explicit TTagging(const TWriteTagsOptions& AOptions, TTagErrorReporter* AReporter = nullptr)
      : Options(AOptions), Reporter(AReporter)
  {
  }

  TWriteTagsOptions Options;
  // Failures are only returned when there is none.
  TTagErrorReporter* Reporter = nullptr;
  // The picture shrink of ResizeBigCoverArtWhenAdding. It comes from the
  // program because it needs Qt Gui's image classes, which tools that only
  // read and write tags should not load. Without one, a write whose options
  // ask for the shrink of a new picture fails before the file is touched.
  TCoverResizer CoverResizer;
  // A write refused because another program changed the file after its
  // record was read (TTagResult::ChangedSinceRead): the program shows the
  // file as it is now (the file list reads its rows again) and answers what
  // the user does next, which ends the message. Runs before the error box.
  std::function<QString(const QString& FileName)> ShowFileAsItIsNow;

  // Reads the file; CoverStream (may be nullptr) receives the first embedded
  // picture, Id3v1 (may be nullptr) the ID3v1 tag (see ReadFileTagData). A
  // failure shows the read box unless Silent.
  TTagResult Read(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream = nullptr,
                  bool Silent = false, TId3v1Tag* Id3v1 = nullptr) const;
  // Writes Data; CoverStream nullptr leaves the file's pictures alone. Data
  // and CoverStream are changed in place by the album-artist rules, the year
  // trim, TagVersion and the cover resize.
  TTagResult Write(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream = nullptr) const;
  TTagResult Delete(const QString& FileName) const;

  // Whether the file's kind may carry an ID3v1 tag under these options.
  bool MayHaveId3v1(const QString& FileName) const { return MayHaveId3v1Tag(FileName, Options); }
};

// The message of a failed write or delete with the programs that hold the
// file open, as the error box shows it.
QString WithLockingApplications(const QString& Message, const QString& FileName);
