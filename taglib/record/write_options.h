#pragma once
// The options every tag reader and writer is given with each call. A
// default-constructed object holds the start-up defaults.

#include "taglib/toolkit/legacy_codec.h"

#include <QString>
#include <QStringList>

struct TWriteTagsOptions {
  QString CapitalizeConfiguration = QStringLiteral("_ ()[]-{}\"&#.1234567890\\/");
  bool UseNewStandardOggCoverArt = true; // METADATA_BLOCK_PICTURE, the standard form
  bool AlwaysSaveUnicodeToID3 = true;
  bool AlwaysSaveASCIIToID3 = false;
  bool MarkCoverArtAsFront = true;
  bool CopyArtistToAlbumArtistOnSave = false;
  bool AlwaysCopyArtistToAlbumArtistOnSave = false;
  bool AutoSetAlbumArtistToVariousArtists = false;
  qint32 AfterSavingID3v2 = 1;
  qint32 AfterSavingAPE = 1;
  qint32 AfterSavingWav = 0;
  qint32 AfterSavingMp4 = 1;
  bool DontChangeFileTime = false;
  bool DeleteID3v1WhenDeletingID3v2 = true;
  bool AutoUpdateID3v1TagButNotComment = false;
  qint32 MaxPaddingSize = 300; // KiB
  bool OwervriteFileWithBigPadding = true;
  bool MapLabelFrameToLABEL = false;
  bool MapAlbumArtistFrameTo1 = false;
  bool AddID3v2ToMpg = false;
  bool AutoTrimYearFrame = true;
  bool SaveVorbisTrackDiscTotalsToItOwnFrames = false;
  bool SaveWavListInfoChunkBeforeId3Chunk = false;
  QString StrC_Rate5 = QStringLiteral("5 Stars");
  QString StrC_Rate4 = QStringLiteral("4 Stars");
  QString StrC_Rate3 = QStringLiteral("3 Stars");
  QString StrC_Rate2 = QStringLiteral("2 Stars");
  QString StrC_Rate1 = QStringLiteral("1 Star");
  QString StrC_Rate0 = QStringLiteral("Unrated");
  QStringList ReplStrBefore;
  QStringList ReplStrAfter;
  QStringList KeepStrCase;
  bool ResizeBigCoverArtWhenAdding = false;
  qint32 MaxCoverArtDimension = 600;
  qint32 CoverArtJpegQuality = 70;
  bool ConvertCoverArtToJpeg = false;
  qint32 ReadId3GroupingFromGRP1 = 1;
  qint32 SaveId3GroupingToGRP1 = 1;
  // The code page of single-byte tag texts (ID3v1, ID3v2, RIFF INFO).
  TLegacyCodec LegacyCodePage;
};

// Puts every field back to its start-up default (used at start and by tests).
void SetDefaultWriteTagsOptions(TWriteTagsOptions& Options);
