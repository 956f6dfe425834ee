#include "taglib/music_file.h"

#include "taglib/format_registry.h"
#include "platform/file_holders.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QCoreApplication>

#include <functional>

namespace {

QString gLastTagErrorMessage;

// Runs fn; a failure of any kind becomes the returned message.
template <typename Fn> bool Guarded(Fn fn, QString& message)
{
  try {
    fn();
    return true;
  } catch (const ETagError& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = QString::fromLocal8Bit(e.what());
  } catch (...) {
    message = QStringLiteral("Unknown error");
  }
  return false;
}

QString WithLockingApplications(const QString& message, const QString& FileName)
{
  const QString apps = GetFileLockingApplications(FileName);
  if (apps.isEmpty())
    return message;
  return message + QStringLiteral("\r\n\r\n") +
         QCoreApplication::translate("orvMusicFilesLibrary", "File is locked by application(s): %1").arg(apps);
}

TTagErrorAnswer ShowWriteError(const QString& message)
{
  if (TTagErrorReporter* r = TagErrorReporter())
    return r->ShowWriteError(message);
  return TTagErrorAnswer::Ok;
}

// The ID3v1 tag that follows an MPEG or APE write, by policy.
void UpdateId3v1AfterWrite(const TFileTagData& Data, const QString& FileName, int Policy, bool& Result)
{
  TId3v1Tag v1;
  ReadId3v1Tag(FileName, v1);
  if (Policy == 0 || (Policy == 1 && v1.TagExist)) {
    v1.Title = Data.Title;
    v1.Artist = Data.Artist;
    v1.Album = Data.Album;
    v1.Year = Data.Year;
    v1.Genre = Data.Genre;
    if (!WriteTagsOptions.AutoUpdateID3v1TagButNotComment)
      v1.Comment = Data.Comment;
    QString track = Data.TrackNr;
    const qsizetype slash = track.indexOf(u'/');
    if (slash >= 0)
      track.truncate(slash);
    bool ok = false;
    const int n = track.trimmed().toInt(&ok);
    // The field holds one byte; a number it cannot hold is no track number.
    v1.TrackNr = ok && n >= 1 && n <= 255 ? quint8(n) : 0;
    if (Result)
      Result = WriteId3v1Tag(FileName, v1);
  } else if (Policy == 2) {
    DeleteId3v1Tag(FileName);
  }
}

// Clears the read-only state for the length of a write and puts it back on
// every way out.
class TReadOnlyGuard {
public:
  explicit TReadOnlyGuard(const QString& FileName) : FFileName(FileName)
  {
    FWasReadOnly = TagFileIsReadOnly(FileName);
    if (FWasReadOnly)
      TagSetReadOnly(FileName, false);
  }
  ~TReadOnlyGuard() { Restore(); }
  void Restore()
  {
    if (FWasReadOnly)
      TagSetReadOnly(FFileName, true);
    FWasReadOnly = false;
  }

private:
  QString FFileName;
  bool FWasReadOnly = false;
};

// Runs one change of a file with its read-only state lifted, its times kept
// when the user asked for that, and on failure the error box with Retry.
bool RunFileChange(const QString& FileName, const std::function<bool()>& Change,
                   const std::function<bool()>& Retry)
{
  bool result = false;
  TReadOnlyGuard readOnly(FileName);
  TTagFileTimes times;
  const bool haveTimes = WriteTagsOptions.DontChangeFileTime && TagGetFileTimes(FileName, times);
  QString message;
  if (Guarded([&] { result = Change(); }, message)) {
    if (result && haveTimes)
      TagSetFileTimes(FileName, times);
    return result;
  }
  readOnly.Restore();
  gLastTagErrorMessage = WithLockingApplications(message, FileName);
  if (ShowWriteError(gLastTagErrorMessage) == TTagErrorAnswer::Retry)
    return Retry();
  return false;
}

} // namespace

const QString& LastTagErrorMessage() { return gLastTagErrorMessage; }

QByteArray& DefaultCoverStream()
{
  static QByteArray stream;
  return stream;
}

bool ReadFileTagData(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream, bool Silent)
{
  QByteArray& cover = CoverStream ? *CoverStream : DefaultCoverStream();
  cover.clear();
  bool result = false;
  ClearFileTagData(Data);

  const TGroup group = GroupOf(FileName);
  QString message;
  const bool ok = Guarded(
      [&] {
        if (group == TGroup::None)
          return;
        result = AdaptersOf(group).Read(Data, FileName, cover);
        if (group == TGroup::Mpeg)
          ReadMpegStreamProperties(FileName, Data.FileProperties);
        else if (group == TGroup::Ape)
          ReadApeFamilyStreamProperties(FileName, Data.FileProperties);
      },
      message);
  if (!ok) {
    result = false;
    gLastTagErrorMessage = message;
    if (!Silent)
      if (TTagErrorReporter* r = TagErrorReporter())
        r->ShowReadError(message);
  }

  if (Data.Rating < 0 || Data.Rating > 5)
    Data.Rating = 0;
  if (WriteTagsOptions.AutoTrimYearFrame)
    TrimYearToFourDigits(Data.Year);
  Data.Lyrics = NormalizeLineBreaks(Data.Lyrics);
  Data.Comment = NormalizeLineBreaks(Data.Comment);
  ReadCoverImageProperties(&cover, Data.CoverImageProperties);
  return result;
}

bool WriteFileTagData(TFileTagData& Data, const QString& FileName, QByteArray* CoverStream)
{
  const TWriteTagsOptions& o = WriteTagsOptions;
  if (o.AlwaysCopyArtistToAlbumArtistOnSave)
    Data.AlbumArtist = Data.Artist;
  else if (o.CopyArtistToAlbumArtistOnSave && Data.AlbumArtist.trimmed().isEmpty())
    Data.AlbumArtist = Data.Artist;
  if (o.AutoSetAlbumArtistToVariousArtists && Data.PartOfACompilation)
    Data.AlbumArtist = QStringLiteral("Various Artists");
  if (o.ResizeBigCoverArtWhenAdding && CoverStream)
    ResizeCoverArtStream(*CoverStream, o.MaxCoverArtDimension, o.CoverArtJpegQuality, o.ConvertCoverArtToJpeg);
  if (o.AutoTrimYearFrame)
    TrimYearToFourDigits(Data.Year);

  const TGroup group = GroupOf(FileName);
  return RunFileChange(
      FileName,
      [&] {
        if (group == TGroup::None)
          return false;
        bool result = AdaptersOf(group).Write(Data, FileName, CoverStream);
        switch (group) {
        case TGroup::Mpeg:
          Data.FileProperties.TagVersion = QStringLiteral("ID3v2.3");
          UpdateId3v1AfterWrite(Data, FileName, o.AfterSavingID3v2, result);
          break;
        case TGroup::Ape:
          Data.FileProperties.TagVersion = QStringLiteral("APEv2");
          UpdateId3v1AfterWrite(Data, FileName, o.AfterSavingAPE, result);
          break;
        case TGroup::Wav:
        case TGroup::Aiff:
        case TGroup::Dsf:
          Data.FileProperties.TagVersion = QStringLiteral("ID3v2.3");
          break;
        default:
          break;
        }
        return result;
      },
      [&] { return WriteFileTagData(Data, FileName, CoverStream); });
}

bool DeleteFileTags(const QString& FileName)
{
  const TGroup group = GroupOf(FileName);
  return RunFileChange(
      FileName,
      [&] {
        if (group == TGroup::None)
          return false;
        if (group != TGroup::Mpeg)
          return AdaptersOf(group).Delete(FileName);
        // Whether or not there was a tag to remove, the file is now untagged.
        DeleteId3v2Tags(FileName);
        if (WriteTagsOptions.DeleteID3v1WhenDeletingID3v2)
          DeleteId3v1Tag(FileName);
        return true;
      },
      [&] { return DeleteFileTags(FileName); });
}
