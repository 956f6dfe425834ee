#include "taglib/format_registry.h"


QString MpegExtensions(const TWriteTagsOptions& Options)
{
  return Options.AddID3v2ToMpg ? QStringLiteral(".MP1.MP2.MP3.MPG") : QStringLiteral(".MP1.MP2.MP3");
}
QString AsfExtensions() { return QStringLiteral(".ASF.WMA.WMV"); }
QString OggFamilyExtensions() { return QStringLiteral(".OGG.FLAC.SPX.OPUS"); }
QString Mp4Extensions() { return QStringLiteral(".M4A.M4P.MP4.M4B.M4V.3GP.M4R"); }
QString ApeTaggedExtensions() { return QStringLiteral(".MPC.MP+.APE.OFR.OFS.WV.TTA"); }
QString AiffExtensions() { return QStringLiteral(".AIFF.AIF"); }
QString WavExtensions() { return QStringLiteral(".WAV"); }
QString DsfExtensions() { return QStringLiteral(".DSF"); }

QString SupportedExtensions(const TWriteTagsOptions& Options)
{
  return MpegExtensions(Options) + AsfExtensions() + OggFamilyExtensions() + Mp4Extensions() +
         ApeTaggedExtensions() + AiffExtensions() + WavExtensions() + DsfExtensions();
}

bool FileExtensionInList(const QString& FileName, const QString& List)
{
  // Only the file-name part counts: a dotted folder name is no extension.
  // Compared in place, without lower-cased copies: this runs for every file
  // the list shows, several times.
  const QStringView name = QStringView(FileName).mid(FileName.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return false;
  const QStringView ext = name.mid(dot); // ".mp3"
  if (ext.size() == 1)
    return false;
  const QStringView list(List);
  for (qsizetype at = list.indexOf(ext, 0, Qt::CaseInsensitive); at >= 0;
       at = list.indexOf(ext, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + ext.size();
    if (end == list.size() || list[end] == u'.')
      return true;
  }
  return false;
}

TGroup GroupOf(const QString& FileName, const TWriteTagsOptions& Options)
{
  if (FileExtensionInList(FileName, MpegExtensions(Options)))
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
