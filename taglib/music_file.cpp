#include "taglib/music_file.h"

#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/write_journal.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/text.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// A record that is older than its file (RequireUnchangedSince).
class EChangedSinceRead : public ETagError {
public:
  using ETagError::ETagError;
};

// Runs fn; a failure of any kind becomes the returned message.
template <typename Fn> TTagResult Guarded(Fn fn)
{
  TTagResult r;
  try {
    r.Ok = fn();
  } catch (const EChangedSinceRead& e) {
    r.Message = e.Message();
    r.ChangedSinceRead = true;
  } catch (const ETagError& e) {
    r.Message = e.Message();
  } catch (const std::exception& e) {
    r.Message = QString::fromLocal8Bit(e.what());
  } catch (...) {
    r.Message = TTagTexts::tr("Unknown error");
  }
  if (!r.Message.isEmpty())
    r.Ok = false;
  return r;
}

TFileReadStamp StampOf(const QString& FileName, qint64 Size, const struct timespec& Modified)
{
  TFileReadStamp stamp;
  stamp.FileName = FileName;
  stamp.Size = Size;
  stamp.ModifiedSeconds = qint64(Modified.tv_sec);
  stamp.ModifiedNanoseconds = qint64(Modified.tv_nsec);
  return stamp;
}

TFileReadStamp StampOf(const QString& FileName, const struct stat& St)
{
  return StampOf(FileName, qint64(St.st_size), St.st_mtim);
}

// The operations work on regular files only. stat() opens nothing, so a
// FIFO named like a music file cannot hold them up. The answer is the file's
// stamp (unset when there is no file to ask).
TFileReadStamp RequireRegularFile(const QString& FileName)
{
  struct stat st {};
  if (::stat(QFile::encodeName(FileName).constData(), &st) != 0)
    return {};
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    throw ETagError(TTagTexts::tr("Cannot open file \"%1\". %2").arg(FileName, NotARegularFileText()));
  return S_ISREG(st.st_mode) ? StampOf(FileName, st) : TFileReadStamp();
}

// A record read before another program changed the file would put the old
// values back over that program's change (the lock only orders writers of
// ours): it is refused, and the file left alone.
void RequireUnchangedSince(const TFileReadStamp& Read, const TFileReadStamp& Now, const QString& FileName)
{
  if (Read.IsSet() && Now.IsSet() && Read.FileName == FileName &&
      (Read.Size != Now.Size || Read.ModifiedSeconds != Now.ModifiedSeconds ||
       Read.ModifiedNanoseconds != Now.ModifiedNanoseconds))
    throw EChangedSinceRead(TTagTexts::tr("Failed to write file: %1\r\nThe file was changed by another program "
                                           "after it was read. It was left as it is.")
                                .arg(FileName));
}

// A write or delete changes a file only while it still holds what its name
// says: a file replaced by one of another kind since it was read would get a
// tag of the wrong kind, or be refused without a reason.
void RequireContentOfItsKind(const QString& FileName, const TWriteTagsOptions& Options)
{
  TReadFile file;
  if (!file.Open(FileName))
    return; // the writer words that failure itself
  const TContentKind kind = SniffContentKind(file);
  if (!ContentKindFits(kind, FileName, Options))
    throw ETagError(TTagTexts::tr("Failed to write file: %1\r\nThe file now holds %2 data, which its name does not "
                                   "say; it may have been replaced since it was read. It was left unchanged.")
                        .arg(FileName, ContentKindName(kind)));
}

// Why a writer or deleter found nothing it could work on: the layout the
// group's files must have. A failure is always given a reason.
QString NotWritableReason(TGroup Group)
{
  switch (Group) {
  case TGroup::Mp4:
    return TTagTexts::tr("The file is not an MP4 file: it does not begin with an \"ftyp\" box, or it has no "
                          "\"moov\" box, or other boxes stand between \"moov\" and the end of the file.");
  case TGroup::Asf:
    return TTagTexts::tr("The file is not an ASF (WMA) file: it does not begin with an ASF header object.");
  case TGroup::Wav:
    return TTagTexts::tr("The file is not a WAV file: it has no \"RIFF\"/\"WAVE\" header or no \"fmt \" chunk.");
  case TGroup::Aiff:
    return TTagTexts::tr("The file is not an AIFF file: it has no \"FORM\"/\"AIFF\" header or no \"COMM\" chunk.");
  case TGroup::Dsf:
    return TTagTexts::tr("The file is not a DSF file: its \"DSD \" or \"fmt \" chunk is missing or damaged.");
  case TGroup::Flac:
    return TTagTexts::tr("The file is not a FLAC file: it does not begin with \"fLaC\" and a valid STREAMINFO "
                          "block.");
  case TGroup::Ogg:
  case TGroup::Opus:
  case TGroup::Speex:
    return TTagTexts::tr("The file is not an Ogg file of its kind: its first pages or comment header are "
                          "missing or damaged.");
  case TGroup::None:
  case TGroup::Mpeg:
  case TGroup::Ape:
    break;
  }
  return TTagTexts::tr("The file's layout is not one this program can write.");
}

// A write or delete that failed without saying why gets the reason above.
TTagResult WithReason(TTagResult Result, TGroup Group, const QString& FileName)
{
  // A file of no known kind is not the library's to report (the program
  // never lists one).
  if (!Result.Ok && Result.Message.isEmpty() && Group != TGroup::None)
    Result.Message = MusicFileErrorText(NotWritableReason(Group), FileName);
  return Result;
}

} // namespace

TFileReadStamp TakeFileReadStamp(const QString& FileName)
{
  struct stat st {};
  if (::stat(QFile::encodeName(FileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  return StampOf(FileName, st);
}

void RequireUnchangedSinceRead(const TFileReadStamp& Read, const QString& FileName)
{
  RequireUnchangedSince(Read, TakeFileReadStamp(FileName), FileName);
}

bool MayHaveId3v1Tag(const QString& FileName, const TWriteTagsOptions& Options)
{
  const TGroup group = GroupOf(FileName, Options);
  return group == TGroup::Mpeg || group == TGroup::Ape;
}

TTagResult ReadFileTagData(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,
                           const TWriteTagsOptions& Options, TId3v1Tag* Id3v1)
{
  CoverStream.clear();
  ClearFileTagData(Data);
  const TGroup group = GroupOf(FileName, Options);
  const bool mpegOrApe = group == TGroup::Mpeg || group == TGroup::Ape;
  // Formats whose readers take an open file are opened here: the record's
  // stamp then comes from that open, and MPEG and APE-tagged files share it
  // between the tag, the stream properties and the ID3v1 tag (their head
  // and tail blocks). A file that cannot be opened goes the adapter's own
  // way, which words the failure.
  const bool opensHere = mpegOrApe || group == TGroup::Asf || group == TGroup::Flac || group == TGroup::Ogg ||
                         group == TGroup::Opus || group == TGroup::Speex;
  // ASF and FLAC hold all they say at the head; the APE-tagged family holds
  // a few hundred bytes at either end.
  const TReadFile::TUse use = group == TGroup::Asf || group == TGroup::Flac ? TReadFile::TUse::HeadOnly
                              : group == TGroup::Ape                       ? TReadFile::TUse::SmallBlocks
                                                                           : TReadFile::TUse::HeadAndTail;
  TReadFile file;
  const bool shared = opensHere && file.Open(FileName, use);
  // Taken before anything is read: a change that comes in during the read
  // makes the record look older than the file, never newer.
  TFileReadStamp stamp;
  TTagResult result = Guarded([&] {
    if (group == TGroup::None)
      return false;
    // The shared open found a regular file and its size and time before
    // the first read; any other file is asked here.
    stamp = shared ? StampOf(FileName, file.Size(), file.Modified()) : RequireRegularFile(FileName);
    if (!shared)
      return AdaptersOf(group).Read(Data, FileName, CoverStream, Options);
    bool ok = false;
    switch (group) {
    case TGroup::Mpeg:
      ok = ReadId3v2TagData(Data, file, CoverStream, Options);
      ReadMpegStreamProperties(file, Data.FileProperties);
      break;
    case TGroup::Ape:
      ok = ReadApeTagData(Data, file, CoverStream, Options);
      ReadApeFamilyStreamProperties(file, Data.FileProperties);
      break;
    case TGroup::Asf: ok = ReadAsfTagData(Data, file, CoverStream, Options); break;
    case TGroup::Flac: ok = ReadFlacTagData(Data, file, CoverStream, Options); break;
    case TGroup::Ogg: ok = ReadOggTagData(Data, file, CoverStream, Options); break;
    case TGroup::Opus: ok = ReadOpusTagData(Data, file, CoverStream, Options); break;
    case TGroup::Speex: ok = ReadSpeexTagData(Data, file, CoverStream, Options); break;
    default: break;
    }
    return ok;
  });
  if (Id3v1) {
    *Id3v1 = TId3v1Tag();
    if (shared && mpegOrApe) {
      ReadId3v1Tag(file, *Id3v1, Options.LegacyCodePage);
    } else if (!mpegOrApe) {
      Id3v1->TagExist = true;
    }
  }

  Data.FileProperties.ReadStamp = stamp;
  if (group != TGroup::Mp4)
    Data.VideoKindExists = Data.VideoKind != 0;
  if (Data.Rating < 0 || Data.Rating > 5)
    Data.Rating = 0;
  Data.Lyrics = NormalizeLineBreaks(Data.Lyrics);
  Data.Comment = NormalizeLineBreaks(Data.Comment);
  ReadCoverImageProperties(&CoverStream, Data.CoverImageProperties);
  return result;
}

TTagResult WriteFileTagData(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,
                            const TWriteTagsOptions& Options, const std::function<void()>& BeforeWrite)
{
  const TGroup group = GroupOf(FileName, Options);
  return WithReason(Guarded([&] {
    if (group == TGroup::None)
      return false;
    // The adapter's read of the file and its write are one step for every
    // other writer of ours.
    TTagFileLock lock(FileName);
    lock.RequireWritable();
    RequireUnchangedSince(Data.FileProperties.ReadStamp, RequireRegularFile(FileName), FileName);
    RequireContentOfItsKind(FileName, Options);
    if (BeforeWrite)
      BeforeWrite();
    const bool result = AdaptersOf(group).Write(Data, FileName, CoverStream, Options);
    if (!result) {
      lock.Rollback();
      return false;
    }
    lock.Commit();
    Data.FileProperties.ReadStamp = TakeFileReadStamp(FileName);
    // The MP4 writer says what it left; the others store 0 as no item.
    if (group != TGroup::Mp4)
      Data.VideoKindExists = Data.VideoKind != 0;
    switch (group) {
    case TGroup::Mpeg:
    case TGroup::Wav:
    case TGroup::Aiff:
    case TGroup::Dsf:
      Data.FileProperties.TagVersion = QStringLiteral("ID3v2.3");
      break;
    case TGroup::Ape:
      Data.FileProperties.TagVersion = QStringLiteral("APEv2");
      break;
    default:
      break;
    }
    return result;
  }), group, FileName);
}

TTagResult DeleteFileTags(const QString& FileName, const TWriteTagsOptions& Options)
{
  const TGroup group = GroupOf(FileName, Options);
  return WithReason(Guarded([&] {
    if (group == TGroup::None)
      return false;
    TTagFileLock lock(FileName);
    lock.RequireWritable();
    RequireRegularFile(FileName);
    RequireContentOfItsKind(FileName, Options);
    if (group != TGroup::Mpeg) {
      const bool result = AdaptersOf(group).Delete(FileName, Options);
      if (!result)
        lock.Rollback();
      else
        lock.Commit();
      return result;
    }
    // The ID3v1 tag first, in place: a rewrite that removes the ID3v2 tag
    // afterwards makes both changes stand at once.
    if (Options.DeleteID3v1WhenDeletingID3v2) {
      const TProvisionalChanges provisional;
      DeleteId3v1Tag(FileName);
    }
    // Whether or not there was a tag to remove, the file is now untagged.
    DeleteId3v2Tags(FileName, Options);
    lock.Commit();
    return true;
  }), group, FileName);
}
