#pragma once
// The three operations through which the program reaches music files. Each
// is given the write options it follows and hands its outcome back as a
// value; nothing is kept between calls, so several threads may use them at
// once (on different files).

#include "taglib/format_registry.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/picture/cover_art.h"
#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The outcome of an operation: Ok, or the text of the failure.
struct TTagResult {
  bool Ok = false;
  QString Message;
  // A write refused because another program changed the file after the
  // record was read; the file was left as it is.
  bool ChangedSinceRead = false;
  explicit operator bool() const { return Ok; }
};

// Fills Data from the file and leaves the first embedded picture (front
// cover preferred) in CoverStream. For MPEG and APE-tagged files Id3v1 (when
// given) receives the ID3v1 tag at the file's end; for other files it is
// cleared with TagExist true, as such files never have one to show.
TTagResult ReadFileTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                           const TWriteTagsOptions& Options, TId3v1Tag* Id3v1 = nullptr);
// Writes and deletes hold the file's lock (TTagFileLock) for their whole
// length; a caller whose write rests on an earlier read of its own takes the
// lock itself before that read. A read never writes: a save of ours that was
// killed half-way is undone by the next write or delete of the file.
// Writes Data into the file (TagVersion is set to what was written). A
// record read through this name (its ReadStamp) is written only while the
// file is as that read found it; afterwards ReadStamp is the written file's.
// CoverStream is the picture to embed, or nullptr to leave the file's
// pictures alone. BeforeWrite (when given) runs once the file has proved to
// be as it was read, just before the tag is written, as part of the same
// save: a change it makes (the ID3v1 tag at the end of the file) stands or
// is undone with the tag.
TTagResult WriteFileTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                            const TWriteTagsOptions& Options, const std::function<void()>& BeforeWrite = {});
// Removes the file's tags (for MPEG files the ID3v1 tag too when the options
// say so).
TTagResult DeleteFileTags(const QString& FileName, const TWriteTagsOptions& Options);

// The file's stamp as it is now (unset when it cannot be asked). A writer
// that changed the file outside WriteFileTagData (the ID3v1 follow-up, the
// kept file times) takes it again under the same lock, so its record does
// not look older than the file.
TFileReadStamp TakeFileReadStamp(const QString& FileName);
// Throws ETagError ("The file was changed by another program ...") when the
// file is no longer as the read that gave Read found it; an unset Read
// passes. For writers outside WriteFileTagData, under the file's lock.
void RequireUnchangedSinceRead(const TFileReadStamp& Read, const QString& FileName);

// Whether the file's kind may carry an ID3v1 tag (MPEG and APE-tagged files).
bool MayHaveId3v1Tag(const QString& FileName, const TWriteTagsOptions& Options);
