#pragma once
// The formats the library knows: the extension lists, the group a file name
// belongs to, and the per-format read, write and delete adapters that the
// library operations dispatch to by extension. They report failure by throwing ETagError.
//   reader:  (record, file name, cover picture out, options)   -> success
//   writer:  (record, file name, picture or nullptr, options)  -> success
//            (nullptr leaves the file's pictures alone)
//   deleter: (file name, options)                              -> success

#include "taglib/record/file_tag_data.h"
#include "taglib/record/write_options.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

class TReadFile;

// The extension lists (".MP3.MP2...") and the test of a file name against one.
// The MPEG list holds ".MPG" only when the options add ID3v2 tags to MPEG video.
QString MpegExtensions(const TWriteTagsOptions& Options);
QString SupportedExtensions(const TWriteTagsOptions& Options);
bool FileExtensionInList(const QString& FileName, const QString& List);

// The extension groups, as tested by the operations.
QString AsfExtensions();
QString OggFamilyExtensions();
QString Mp4Extensions();
QString ApeTaggedExtensions();
QString AiffExtensions();
QString WavExtensions();
QString DsfExtensions();

#define LY_DECLARE_TAG_ADAPTERS(Read, Write, Delete)                                  \
  bool Read(TFileTagData& Data, const QString& FileName, QByteArray& CoverStream,                 \
            const TWriteTagsOptions& Options);                                                   \
  bool Write(TFileTagData& Data, const QString& FileName, const QByteArray* CoverStream,         \
             const TWriteTagsOptions& Options);                                                  \
  bool Delete(const QString& FileName, const TWriteTagsOptions& Options);

LY_DECLARE_TAG_ADAPTERS(ReadId3v2TagData, WriteId3v2TagData, DeleteId3v2Tags)
LY_DECLARE_TAG_ADAPTERS(ReadAsfTagData, WriteAsfTagData, DeleteAsfTags)
LY_DECLARE_TAG_ADAPTERS(ReadFlacTagData, WriteFlacTagData, DeleteFlacTags)
LY_DECLARE_TAG_ADAPTERS(ReadOggTagData, WriteOggTagData, DeleteOggTags)
LY_DECLARE_TAG_ADAPTERS(ReadOpusTagData, WriteOpusTagData, DeleteOpusTags)
LY_DECLARE_TAG_ADAPTERS(ReadSpeexTagData, WriteSpeexTagData, DeleteSpeexTags)
LY_DECLARE_TAG_ADAPTERS(ReadMp4TagData, WriteMp4TagData, DeleteMp4Tags)
LY_DECLARE_TAG_ADAPTERS(ReadApeTagData, WriteApeTagData, DeleteApeTags)
LY_DECLARE_TAG_ADAPTERS(ReadWavTagData, WriteWavTagData, DeleteWavTags)
LY_DECLARE_TAG_ADAPTERS(ReadAiffTagData, WriteAiffTagData, DeleteAiffTags)
LY_DECLARE_TAG_ADAPTERS(ReadDsfTagData, WriteDsfTagData, DeleteDsfTags)

#undef LY_DECLARE_TAG_ADAPTERS

// The MPEG and APE readers from a file already open: the read operation
// takes the stream properties and the ID3v1 tag from the same open file.
bool ReadId3v2TagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);
bool ReadApeTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);
// The ASF, FLAC and Ogg readers from a file already open (ASF and FLAC read
// only the head: TReadFile::TUse::HeadOnly): the read operation takes the
// record's stamp from that open.
bool ReadFlacTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);
bool ReadAsfTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);
bool ReadOggTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);
bool ReadOpusTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);
bool ReadSpeexTagData(TFileTagData& Data, TReadFile& File, QByteArray& CoverStream, const TWriteTagsOptions& Options);

// Stream properties that the read operation fills after the tag reader:
// MPEG audio (version/layer/flag text, encoder, channel mode, duration, ...).
void ReadMpegStreamProperties(const QString& FileName, TFileProperties& Props);
void ReadMpegStreamProperties(TReadFile& File, TFileProperties& Props);
// Musepack, Monkey's Audio, OptimFROG, WavPack and True Audio, by extension.
// A damaged header leaves them empty; the reason goes to the library's log.
void ReadApeFamilyStreamProperties(const QString& FileName, TFileProperties& Props);
void ReadApeFamilyStreamProperties(TReadFile& File, TFileProperties& Props);

enum class TGroup { None, Mpeg, Asf, Flac, Ogg, Opus, Speex, Mp4, Ape, Wav, Aiff, Dsf };

// The format group of a file, by its extension.
TGroup GroupOf(const QString& FileName, const TWriteTagsOptions& Options);

using TReader = bool (*)(TFileTagData&, const QString&, QByteArray&, const TWriteTagsOptions&);
using TWriter = bool (*)(TFileTagData&, const QString&, const QByteArray*, const TWriteTagsOptions&);
using TDeleter = bool (*)(const QString&, const TWriteTagsOptions&);

struct TAdapters {
  TReader Read;
  TWriter Write;
  TDeleter Delete;
};

// The adapters of a group; all nullptr for TGroup::None.
TAdapters AdaptersOf(TGroup group);

// What the first bytes of a file (behind any leading ID3v2 tags) say it
// holds. Unknown where they name no format (MPEG audio is known by the header
// of its first frame, so an MPEG file with junk in front is Unknown too).
enum class TContentKind {
  Unknown, Mpeg, Flac, OggVorbis, OggOpus, OggSpeex, OggOther, Wav, Aiff, Dsf, Mp4, Asf,
  Monkey, WavPack, Tta, Musepack, OptimFrog
};
TContentKind SniffContentKind(TReadFile& File);
QString ContentKindName(TContentKind Kind);
// False when the content is known and is not what the file's extension
// names: a writer for that extension would put its tag into a file of
// another kind (or fail without saying why).
bool ContentKindFits(TContentKind Kind, const QString& FileName, const TWriteTagsOptions& Options);

// How the files of a group keep a field that their writer stores as a
// number: whole numbers from 0 to Max (0 is kept as none), as "N/T" for a
// Pair (a number and a total; either may be left out). The writers turn any
// other text into a number of their own, or into none, as the typing rules
// of the windows want; a caller that must not lose a value asks first.
struct TNumberForm {
  bool Pair = false;
  qint64 Max = -1; // -1: digits without a limit (they are kept as text)
};
// The form of the record's field Field (its name in TagTextFields, "Rating",
// "VideoKind") in the files of Group; nullopt where the writer keeps the
// field as the text (or the number) it is given.
std::optional<TNumberForm> NumberFormOf(TGroup Group, QStringView Field);
// Whether the writer keeps Value as given: blank, or numbers of Form with
// blanks around them.
bool FitsNumberForm(const TNumberForm& Form, const QString& Value);
