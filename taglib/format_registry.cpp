/*
 * Maps file names to format groups and their read, write and delete adapters, and checks a file's
 * first bytes against what its extension names. GroupOf first tries a fixed upper-case table of
 * ASCII extensions and falls back to searching the extension lists with FileExtensionInList.
 * AdaptersOf turns the group into function pointers. SniffContentKind skips leading ID3v2 tags and
 * matches the next bytes against format marks, and ContentKindFits compares that kind with the
 * group the extension gives. NumberFormOf and FitsNumberForm tell a caller whether a numeric
 * field's text comes through a group's writer unchanged.
 */
#include "taglib/format_registry.h"

#include "taglib/mp4/mp4_file.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/read_file.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>


// ".MPG" belongs to the MPEG list only with AddID3v2ToMpg; GroupOfAsciiExtension keeps the same
// rule, so both paths agree.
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

// Every entry begins with a dot, which is what FileExtensionInList uses to find where one entry
// ends and the next begins.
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
  // With no '/' lastIndexOf gives -1, so the name is the whole string; only the last dot counts,
  // so "a.tar.mp3" yields ".mp3".
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return false;
  const QStringView ext = name.mid(dot); // ".mp3"
  // A name ending in a dot would leave ext as "." alone, which would match at every dot of the
  // list.
  if (ext.size() == 1)
    return false;
  const QStringView list(List);
  // A hit counts only when the list's entry ends there too: ".mp" is found inside ".MP1.MP2.MP3"
  // at 0, 4 and 8, but each time the next character is a digit, not a dot or the list's end, so
  // the result is false.
  for (qsizetype at = list.indexOf(ext, 0, Qt::CaseInsensitive); at >= 0;
       at = list.indexOf(ext, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + ext.size();
    if (end == list.size() || list[end] == u'.')
      return true;
  }
  return false;
}

namespace {

// The group of an extension of plain ASCII letters, digits and '+' (every
// name in the lists), compared without regard to case; nullopt for any other
// extension, which the lists are searched for.
std::optional<TGroup> GroupOfAsciiExtension(QStringView Ext, const TWriteTagsOptions& Options)
{
  // The longest table entry has five characters, so eight is enough; an extension of only "." maps
  // to None as FileExtensionInList would, and a longer one goes to the list search.
  char upper[8];
  if (Ext.size() < 2 || Ext.size() > qsizetype(sizeof upper))
    return Ext.size() < 2 ? std::optional<TGroup>(TGroup::None) : std::nullopt;
  for (qsizetype i = 0; i < Ext.size(); ++i) {
    const char16_t c = Ext[i].unicode();
    // Any non-ASCII character sends the extension to the list search, whose case-insensitive
    // compare is Qt's.
    if (c >= 128)
      return std::nullopt;
    // Only a to z are raised; digits and '+' pass as they are, as ".3GP" and ".MP+" need.
    upper[i] = char(c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
  }
  const std::string_view ext(upper, size_t(Ext.size()));
  static const struct {
    std::string_view Ext;
    TGroup Group;
  } kGroups[] = {
      {".MP1", TGroup::Mpeg}, {".MP2", TGroup::Mpeg},  {".MP3", TGroup::Mpeg},  {".ASF", TGroup::Asf},
      {".WMA", TGroup::Asf},  {".WMV", TGroup::Asf},   {".OGG", TGroup::Ogg},   {".FLAC", TGroup::Flac},
      {".SPX", TGroup::Speex}, {".OPUS", TGroup::Opus}, {".M4A", TGroup::Mp4},   {".M4P", TGroup::Mp4},
      {".MP4", TGroup::Mp4},  {".M4B", TGroup::Mp4},   {".M4V", TGroup::Mp4},   {".3GP", TGroup::Mp4},
      {".M4R", TGroup::Mp4},  {".MPC", TGroup::Ape},   {".MP+", TGroup::Ape},   {".APE", TGroup::Ape},
      {".OFR", TGroup::Ape},  {".OFS", TGroup::Ape},   {".WV", TGroup::Ape},    {".TTA", TGroup::Ape},
      {".AIFF", TGroup::Aiff}, {".AIF", TGroup::Aiff}, {".WAV", TGroup::Wav},   {".DSF", TGroup::Dsf},
  };
  // Kept outside the table because its group depends on the options.
  if (ext == ".MPG")
    return Options.AddID3v2ToMpg ? TGroup::Mpeg : TGroup::None;
  for (const auto& g : kGroups)
    if (g.Ext == ext)
      return g.Group;
  return TGroup::None;
}

} // namespace

TGroup GroupOf(const QString& FileName, const TWriteTagsOptions& Options)
{
  // Every read asks: the extension is looked up once, in place. The same
  // rules as FileExtensionInList (only the file-name part counts).
  const QStringView name = QStringView(FileName).mid(FileName.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0)
    return TGroup::None;
  // The list search below runs only for extensions the table step declined: non-ASCII ones or ones
  // longer than eight characters.
  if (const std::optional<TGroup> group = GroupOfAsciiExtension(name.mid(dot), Options))
    return *group;
  if (FileExtensionInList(FileName, MpegExtensions(Options)))
    return TGroup::Mpeg;
  if (FileExtensionInList(FileName, AsfExtensions()))
    return TGroup::Asf;
  // The Ogg family list is split by exact extension; whatever member is left is ".SPX".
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

// Callers must check for nullptr: TGroup::None yields no adapters.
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

namespace {

// Tests the frame sync (eleven set bits), a version other than the reserved value 1, a layer other
// than 0, a bitrate index other than 15 and a sample-rate index other than 3. Example: FF FB 90
// gives version 3, layer 1, bitrate index 9, rate index 0, so the test passes.
bool IsMpegFrameHeader(const QByteArray& B)
{
  if (B.size() < 4)
    return false;
  const quint8 b1 = quint8(B[1]), b2 = quint8(B[2]);
  return quint8(B[0]) == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 &&
         (b2 >> 4) != 15 && ((b2 >> 2) & 3) != 3;
}

// The 16-byte mark the first bytes are compared with to recognise ASF.
const QByteArray kAsfHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);

} // namespace

TContentKind SniffContentKind(TReadFile& File)
{
  // Behind the ID3v2 tags that may stand in front of several formats.
  qint64 pos = 0;
  // At most 16 stacked tags are skipped; LeadingId3v2TagEnd gets each 10-byte header, a result of
  // 0 ends the search, and any other result is added to pos.
  for (int i = 0; i < 16; ++i) {
    const qint64 end = LeadingId3v2TagEnd(File.Read(pos, 10));
    if (end == 0)
      break;
    pos += end;
  }
  // A file shorter than 64 bytes gives fewer bytes, and the tests below then simply fail.
  const QByteArray b = File.Read(pos, 64);
  if (b.startsWith("fLaC"))
    return TContentKind::Flac;
  if (b.startsWith("OggS")) {
    if (b.contains("\x01vorbis"))
      return TContentKind::OggVorbis;
    if (b.contains("OpusHead"))
      return TContentKind::OggOpus;
    if (b.contains("Speex   "))
      return TContentKind::OggSpeex;
    return TContentKind::OggOther;
  }
  if (b.startsWith("RIFF") && b.mid(8, 4) == "WAVE")
    return TContentKind::Wav;
  if (b.startsWith("FORM") && (b.mid(8, 4) == "AIFF" || b.mid(8, 4) == "AIFC"))
    return TContentKind::Aiff;
  if (b.startsWith("DSD "))
    return TContentKind::Dsf;
  // MP4 files open with a box whose 4-byte size comes before its "ftyp" type.
  if (b.mid(4, 4) == "ftyp")
    return TContentKind::Mp4;
  if (b.startsWith(kAsfHeaderGuid))
    return TContentKind::Asf;
  if (b.startsWith("MAC "))
    return TContentKind::Monkey;
  if (b.startsWith("wvpk"))
    return TContentKind::WavPack;
  if (b.startsWith("TTA1"))
    return TContentKind::Tta;
  if (b.startsWith("MP+") || b.startsWith("MPCK"))
    return TContentKind::Musepack;
  if (b.startsWith("OFR "))
    return TContentKind::OptimFrog;
  // Tested last, after every named mark, since it rests only on bit fields.
  if (IsMpegFrameHeader(b))
    return TContentKind::Mpeg;
  return TContentKind::Unknown;
}

QString ContentKindName(TContentKind Kind)
{
  switch (Kind) {
  case TContentKind::Unknown: break;
  case TContentKind::Mpeg: return QStringLiteral("MPEG audio");
  case TContentKind::Flac: return QStringLiteral("FLAC");
  case TContentKind::OggVorbis: return QStringLiteral("Ogg Vorbis");
  case TContentKind::OggOpus: return QStringLiteral("Opus");
  case TContentKind::OggSpeex: return QStringLiteral("Speex");
  case TContentKind::OggOther: return QStringLiteral("Ogg");
  case TContentKind::Wav: return QStringLiteral("WAV");
  case TContentKind::Aiff: return QStringLiteral("AIFF");
  case TContentKind::Dsf: return QStringLiteral("DSF");
  case TContentKind::Mp4: return QStringLiteral("MP4");
  case TContentKind::Asf: return QStringLiteral("ASF (WMA)");
  case TContentKind::Monkey: return QStringLiteral("Monkey's Audio");
  case TContentKind::WavPack: return QStringLiteral("WavPack");
  case TContentKind::Tta: return QStringLiteral("True Audio");
  case TContentKind::Musepack: return QStringLiteral("Musepack");
  case TContentKind::OptimFrog: return QStringLiteral("OptimFROG");
  }
  return QString();
}

bool ContentKindFits(TContentKind Kind, const QString& FileName, const TWriteTagsOptions& Options)
{
  // Content of unknown kind, and a name without a group, cannot contradict the extension, so both
  // pass.
  if (Kind == TContentKind::Unknown)
    return true;
  const auto oneOf = [Kind](std::initializer_list<TContentKind> Kinds) {
    return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
  };
  const auto ext = [&](const char* List) { return FileExtensionInList(FileName, QString::fromLatin1(List)); };
  using K = TContentKind;
  switch (GroupOf(FileName, Options)) {
  case TGroup::None: return true;
  case TGroup::Mpeg: return Kind == K::Mpeg;
  case TGroup::Asf: return Kind == K::Asf;
  case TGroup::Flac: return Kind == K::Flac;
  // An Ogg stream whose first bytes name none of the three codecs is accepted under any Ogg
  // extension.
  case TGroup::Ogg: return oneOf({K::OggVorbis, K::OggOther});
  case TGroup::Opus: return oneOf({K::OggOpus, K::OggOther});
  case TGroup::Speex: return oneOf({K::OggSpeex, K::OggOther});
  case TGroup::Mp4: return Kind == K::Mp4;
  case TGroup::Wav: return Kind == K::Wav;
  case TGroup::Aiff: return Kind == K::Aiff;
  case TGroup::Dsf: return Kind == K::Dsf;
  // The APE group is split by exact extension, since its members are different formats.
  case TGroup::Ape:
    if (ext(".APE"))
      return Kind == K::Monkey;
    if (ext(".WV"))
      return Kind == K::WavPack;
    if (ext(".TTA"))
      return Kind == K::Tta;
    if (ext(".OFR.OFS"))
      return Kind == K::OptimFrog;
    // ".MPC", ".MP+": the oldest Musepack streams have no mark of their
    // own, and their first bytes may look like an MPEG frame header.
    return oneOf({K::Musepack, K::Mpeg});
  }
  return true;
}

std::optional<TNumberForm> NumberFormOf(TGroup Group, QStringView Field)
{
  if (Group == TGroup::None)
    return std::nullopt;
  const bool digits = Field == u"SeasonNumber" || Field == u"EpisodeNumber";
  // Outside MP4 only SeasonNumber and EpisodeNumber get a form, the default one: digits with no
  // limit and no pair.
  if (Group != TGroup::Mp4)
    // Every other writer keeps only the digits of these two.
    return digits ? std::optional<TNumberForm>(TNumberForm{}) : std::nullopt;
  if (digits)
    return TNumberForm{false, TMp4File::kMaxNumber32};
  if (Field == u"TrackNr" || Field == u"DiscNr")
    return TNumberForm{true, TMp4File::kMaxPairNumber};
  if (Field == u"BPM")
    return TNumberForm{false, TMp4File::kMaxBpm};
  if (Field == u"VideoKind")
    return TNumberForm{false, TMp4File::kMaxVideoKind};
  return std::nullopt;
}

bool FitsNumberForm(const TNumberForm& Form, const QString& Value)
{
  const auto fits = [&Form](QStringView Number, bool MayBeEmpty) {
    const QStringView n = Number.trimmed();
    if (n.isEmpty())
      return MayBeEmpty;
    if (!std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      return false;
    if (Form.Max < 0)
      return true;
    // Leading zeros do not make a number larger.
    qsizetype first = 0;
    while (first < n.size() - 1 && n[first] == u'0')
      ++first;
    const QStringView significant = n.mid(first);
    // At most 18 significant digits stay below the qint64 limit, so toLongLong cannot overflow.
    // Example: "0007" with Max 255 skips three zeros and compares 7; "000" stops at the last zero
    // and compares 0.
    return significant.size() <= 18 && significant.toLongLong() <= Form.Max;
  };
  const QStringView value(Value);
  // A blank value fits every form.
  if (value.trimmed().isEmpty())
    return true;
  // Only a Pair is split, at the first slash, and each side may be empty: "3/12", "/12" and "3/"
  // fit when both numbers are within Max. Without a pair, a slash fails the digit test.
  const qsizetype slash = Form.Pair ? value.indexOf(u'/') : -1;
  if (slash < 0)
    return fits(value, false);
  return fits(value.left(slash), true) && fits(value.mid(slash + 1), true);
}
