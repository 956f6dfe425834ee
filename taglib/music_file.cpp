#include "orvMusicFilesLibrary.h"

#include "orvFormatAdapters.h"
#include "orvRestartManager.h"
#include "orvStringsUtils.h"
#include "orvTagError.h"
#include "orvTagFileUtils.h"
#include "orvTagID3v1.h"

#include <QCoreApplication>

#include <functional>

namespace {

QString gLastTagErrorMessage;

enum class TGroup { None, Mpeg, Asf, Flac, Ogg, Opus, Speex, Mp4, Ape, Wav, Aiff, Dsf };

TGroup GroupOf(const QString& FileName)
{
  if (FileExtensionInList(FileName, MpegExtensions()))
    return TGroup::Mpeg;
  if (FileExtensionInList(FileName, AsfExtensions()))
    return TGroup::Asf;
  if (FileExtensionInList(FileName, OggFamilyExtensions())) {
    if (FileExtensionInList(FileName, QStringLiteral(".FLAC")))
      return TGroup::Flac;
    if (FileExtensionInList(FileName, QStringLiteral(".OGG")))
      return TGroup::Ogg;
    if (FileExtensionInList(FileName, QStringLiteral(".OPUS")))
      return TGroup::Opus;
    return TGroup::Speex;
  }
  if (FileExtensionInList(FileName, Mp4Extensions()))
    return TGroup::Mp4;
  if (FileExtensionInList(FileName, ApeTaggedExtensions()))
    return TGroup::Ape;
  if (FileExtensionInList(FileName, WavExtensions()))
    return TGroup::Wav;
  if (FileExtensionInList(FileName, AiffExtensions()))
    return TGroup::Aiff;
  if (FileExtensionInList(FileName, DsfExtensions()))
    return TGroup::Dsf;
  return TGroup::None;
}

using TReader = bool (*)(TFileTagData&, const QString&, QByteArray&);
using TWriter = bool (*)(TFileTagData&, const QString&, QByteArray*);
using TDeleter = bool (*)(const QString&);

struct TAdapters {
  TReader Read;
  TWriter Write;
  TDeleter Delete;
};

TAdapters AdaptersOf(TGroup group)
{
  switch (group) {
  case TGroup::Mpeg: return {ReadId3v2TagData, WriteId3v2TagData, DeleteId3v2Tags};
  case TGroup::Asf: return {ReadAsfTagData, WriteAsfTagData, DeleteAsfTags};
  case TGroup::Flac: return {ReadFlacTagData, WriteFlacTagData, DeleteFlacTags};
  case TGroup::Ogg: return {ReadOggTagData, WriteOggTagData, DeleteOggTags};
  case TGroup::Opus: return {ReadOpusTagData, WriteOpusTagData, DeleteOpusTags};
  case TGroup::Speex: return {ReadSpeexTagData, WriteSpeexTagData, DeleteSpeexTags};
  case TGroup::Mp4: return {ReadMp4TagData, WriteMp4TagData, DeleteMp4Tags};
  case TGroup::Ape: return {ReadApeTagData, WriteApeTagData, DeleteApeTags};
  case TGroup::Wav: return {ReadWavTagData, WriteWavTagData, DeleteWavTags};
  case TGroup::Aiff: return {ReadAiffTagData, WriteAiffTagData, DeleteAiffTags};
  case TGroup::Dsf: return {ReadDsfTagData, WriteDsfTagData, DeleteDsfTags};
  case TGroup::None: break;
  }
  return {nullptr, nullptr, nullptr};
}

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

QString MpegExtensions()
{
  return WriteTagsOptions.AddID3v2ToMpg ? QStringLiteral(".MP1.MP2.MP3.MPG") : QStringLiteral(".MP1.MP2.MP3");
}
QString AsfExtensions() { return QStringLiteral(".ASF.WMA.WMV"); }
QString OggFamilyExtensions() { return QStringLiteral(".OGG.FLAC.SPX.OPUS"); }
QString Mp4Extensions() { return QStringLiteral(".M4A.M4P.MP4.M4B.M4V.3GP.M4R"); }
QString ApeTaggedExtensions() { return QStringLiteral(".MPC.MP+.APE.OFR.OFS.WV.TTA"); }
QString AiffExtensions() { return QStringLiteral(".AIFF.AIF"); }
QString WavExtensions() { return QStringLiteral(".WAV"); }
QString DsfExtensions() { return QStringLiteral(".DSF"); }

QString SupportedExtensions()
{
  return MpegExtensions() + AsfExtensions() + OggFamilyExtensions() + Mp4Extensions() +
         ApeTaggedExtensions() + AiffExtensions() + WavExtensions() + DsfExtensions();
}

bool FileExtensionInList(const QString& FileName, const QString& List)
{
  // Only the file-name part counts: a dotted folder name is no extension.
  const QString name = FileName.mid(FileName.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return false;
  const QString ext = name.mid(dot).toLower() + u'.';
  if (ext == QStringLiteral(".."))
    return false;
  return (List.toLower() + u'.').contains(ext);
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
