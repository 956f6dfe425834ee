#include "core/tagging/tag_operations.h"

#include "platform/file_holders.h"
#include "taglib/format_registry.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/write_journal.h"

#include <QCoreApplication>

#include <functional>

namespace {

// The ID3v1 tag that goes with an MPEG or APE save, by policy: 0 always
// written, 1 updated when the file has one, 2 removed, anything else left.
// It is changed first, in place, as part of the save: should the tag's own
// write fail or be killed, the ID3v1 change is undone with it, and a tag
// rewritten through a temporary file takes the new ID3v1 tag along.
void UpdateId3v1WithSave(const TFileTagData& Data, const QString& FileName, int Policy,
                         const TWriteTagsOptions& Options)
{
  if (Policy < 0 || Policy > 2)
    return;
  // The save goes on after this step: should it end here, it did not complete.
  const TProvisionalChanges provisional;
  TSharedFile file;
  OpenForUpdate(file, FileName);
  TId3v1Tag v1;
  ReadId3v1Tag(file, v1, Options.LegacyCodePage);
  if (Policy == 0 || (Policy == 1 && v1.TagExist)) {
    v1.Title = Data.Title;
    v1.Artist = Data.Artist;
    v1.Album = Data.Album;
    v1.Year = Data.Year;
    v1.Genre = Data.Genre;
    if (!Options.AutoUpdateID3v1TagButNotComment)
      v1.Comment = Data.Comment;
    QString track = Data.TrackNr;
    const qsizetype slash = track.indexOf(u'/');
    if (slash >= 0)
      track.truncate(slash);
    bool ok = false;
    const int n = track.trimmed().toInt(&ok);
    // The field holds one byte; a number it cannot hold is no track number.
    v1.TrackNr = ok && n >= 1 && n <= 255 ? quint8(n) : 0;
    WriteId3v1Tag(file, v1, Options.LegacyCodePage);
  } else if (Policy == 2) {
    DeleteId3v1Tag(file);
  }
}

// Runs one change of a file with its read-only state lifted, its times kept
// when the user asked for that, and on failure the error box with Retry.
// Stamp (when given) receives the file's stamp after a change that worked.
TTagResult RunFileChange(const TTagging& Tagging, const QString& FileName, const std::function<TTagResult()>& Change,
                         const std::function<TTagResult()>& Retry, TFileReadStamp* Stamp = nullptr)
{
  const TWriteTagsOptions& Options = Tagging.Options;
  TTagResult result;
  {
    // The times taken, the change, the times put back and the stamp of the
    // result are one step for every other writer of ours. The lock is given
    // back before the error box, which may stay up for long.
    // A failed change is undone as a whole before it is reported, the
    // read-only state the lock lifted for it included.
    TTagFileLock lock(FileName, TTagFileLock::TRole::SaveOwner);
    TTagFileTimes times;
    const bool haveTimes = Options.DontChangeFileTime && TagGetFileTimes(FileName, times);
    if (!lock.Problem().isEmpty()) {
      result = TTagResult{false, FailedToWriteFileText(FileName, lock.Problem())};
    } else {
      try {
        lock.LiftReadOnly();
        result = Change();
      } catch (const ETagError& e) {
        result = TTagResult{false, e.Message()};
      }
    }
    if (result.Message.isEmpty() && result.Ok) {
      try {
        lock.Commit();
      } catch (const ETagError& e) {
        result = TTagResult{false, e.Message()};
      }
    } else {
      lock.Rollback();
    }
    if (result.Message.isEmpty() && result.Ok) {
      if (haveTimes)
        TagSetFileTimes(FileName, times);
      if (Stamp)
        *Stamp = TakeFileReadStamp(FileName);
    }
  }
  if (result.Message.isEmpty())
    return result;
  // What the user's change was made on is gone: the new state is shown
  // before the box, so the box can say where to make the change again.
  if (result.ChangedSinceRead && Tagging.ShowFileAsItIsNow) {
    const QString next = Tagging.ShowFileAsItIsNow(FileName);
    if (!next.isEmpty())
      result.Message += u' ' + next;
  }
  result.Message = WithLockingApplications(result.Message, FileName);
  if (Tagging.Reporter && Tagging.Reporter->ShowWriteError(result.Message) == TTagErrorAnswer::Retry)
    return Retry();
  return result;
}

} // namespace

QString WithLockingApplications(const QString& Message, const QString& FileName)
{
  const QString apps = GetFileLockingApplications(FileName);
  if (apps.isEmpty())
    return Message;
  return Message + QStringLiteral("\r\n\r\n") +
         QCoreApplication::translate("orvMusicFilesLibrary", "File is locked by application(s): %1").arg(apps);
}

TTagResult TTagging::Read(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream, bool Silent,
                          TId3v1Tag* Id3v1) const
{
  QByteArray scratch;
  TTagResult result = ReadFileTagData(Data, FileName, CoverStream ? *CoverStream : scratch, Options, Id3v1);
  if (!result.Ok && !result.Message.isEmpty() && !Silent && Reporter)
    Reporter->ShowReadError(result.Message);
  if (Options.AutoTrimYearFrame)
    TrimYearToFourDigits(Data.Year);
  return result;
}

TTagResult TTagging::Write(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream) const
{
  const TWriteTagsOptions& o = Options;
  if (o.AlwaysCopyArtistToAlbumArtistOnSave)
    Data.AlbumArtist = Data.Artist;
  else if (o.CopyArtistToAlbumArtistOnSave && Data.AlbumArtist.trimmed().isEmpty())
    Data.AlbumArtist = Data.Artist;
  if (o.AutoSetAlbumArtistToVariousArtists && Data.PartOfACompilation)
    Data.AlbumArtist = QStringLiteral("Various Artists");
  // A program without the picture shrink refuses the write rather than
  // embed a picture the options say must be made smaller.
  QString refused;
  if (o.ResizeBigCoverArtWhenAdding && CoverStream && !CoverStream->isEmpty() && o.MaxCoverArtDimension >= 1) {
    if (CoverResizer)
      CoverResizer(*CoverStream, o.MaxCoverArtDimension, o.CoverArtJpegQuality, o.ConvertCoverArtToJpeg);
    else
      refused = TTagTexts::tr("The cover picture cannot be resized: this program has no picture support "
                              "(turn off the resize of big cover pictures)");
  }
  if (o.AutoTrimYearFrame)
    TrimYearToFourDigits(Data.Year);

  const TGroup group = GroupOf(FileName, o);
  return RunFileChange(
      *this, FileName,
      [&] {
        if (!refused.isEmpty())
          return TTagResult{false, refused};
        // The tag and the ID3v1 tag that goes with it are one save under
        // the one lock of RunFileChange: both stand, or neither.
        if (group != TGroup::Mpeg && group != TGroup::Ape)
          return WriteFileTagData(Data, FileName, CoverStream, o);
        const int policy = group == TGroup::Mpeg ? o.AfterSavingID3v2 : o.AfterSavingAPE;
        return WriteFileTagData(Data, FileName, CoverStream, o,
                                [&] { UpdateId3v1WithSave(Data, FileName, policy, o); });
      },
      [&] { return Write(Data, FileName, CoverStream); }, &Data.FileProperties.ReadStamp);
}

TTagResult TTagging::Delete(const QString& FileName) const
{
  return RunFileChange(
      *this, FileName, [&] { return DeleteFileTags(FileName, Options); }, [&] { return Delete(FileName); });
}
