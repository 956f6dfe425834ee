/*
 * Reads, writes and deletes the 128-byte ID3v1 block at the end of a file, laid out as "TAG", then
 * title at 3, artist at 33, album at 63 (30 bytes each), year at 93 (4 bytes), comment at 97 (30
 * bytes) and the genre byte at 127. In the ID3v1.1 form, a zero at 125 and a track number at 126
 * take the comment's last two bytes. Texts pass through the caller's legacy code page, and the
 * genre byte is an index into the shared name list. Writing and deleting first read the file to
 * learn whether a block is already there. They then replace the file's tail from that point, so an
 * existing tag is overwritten or dropped rather than followed by another.
 */
#include "taglib/id3v1/id3v1_tag.h"

#include "taglib/toolkit/legacy_codec.h"
#include "taglib/toolkit/text.h"
#include "taglib/toolkit/tag_error.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/read_file.h"

#include <QFile>

namespace {

// The block always sits in the file's last 128 bytes, so reads need a file at least this long.
constexpr qint64 kTagSize = 128;
// Written when the genre name matches no listed genre.
constexpr quint8 kNoGenre = 255;
// Genre bytes above this index are clamped to it on reading, and the list holds an empty name
// there, so an unknown or unset genre reads as empty.
constexpr int kEmptyGenreIndex = 148;

// Trailing blanks and control characters, as older writers padded with spaces.
QString TrimRight(QString S)
{
  // Any code unit up to 0x20 counts, so both space padding and zero or control bytes left after
  // decoding are dropped.
  qsizetype n = S.size();
  while (n > 0 && S.at(n - 1).unicode() <= 0x20)
    --n;
  S.truncate(n);
  return S;
}

// A field's bytes up to the first zero byte, decoded from the legacy code page.
QString FieldText(const QByteArray& Block, int Offset, int Width, const TLegacyCodec& Codec)
{
  // Readers stop at the first zero byte, so "Abc\0xyz" gives "Abc" even when stale bytes follow
  // the terminator.
  QByteArray bytes = Block.mid(Offset, Width);
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0)
    bytes.truncate(zero);
  return TrimRight(Codec.Decode(bytes));
}

// The encoded text cut to at most Width bytes without splitting a character,
// so a multi-byte code page never leaves half a character behind.
QByteArray EncodeToWidth(const QString& Text, int Width, const TLegacyCodec& Codec)
{
  // The whole text is tried first, since it usually fits and one encode is then enough.
  QByteArray bytes = Codec.Encode(Text);
  if (bytes.size() <= Width)
    return bytes;
  // Every character takes at least one byte, so no more than Width of them fit.
  qsizetype n = std::min<qsizetype>(Text.size(), Width);
  // Shortens the text one character at a time and re-encodes until the bytes fit. For example,
  // Width 4 with "abcdef" in a one-byte code page returns the bytes of "abcd".
  for (; n > 0; --n) {
    // Cutting just after a high surrogate would leave half a pair, so that length is skipped.
    if (Text.at(n - 1).isHighSurrogate())
      continue;
    bytes = Codec.Encode(Text.left(n));
    if (bytes.size() <= Width)
      return bytes;
  }
  // Reached only when not even the first character fits, so the field stays all zeros.
  return {};
}

// Copies at most Width bytes at Offset. The rest of the field keeps the zeros the block was
// created with, which also ends the text.
void PutField(QByteArray& Block, int Offset, const QString& Text, int Width, const TLegacyCodec& Codec)
{
  const QByteArray bytes = EncodeToWidth(Text, Width, Codec);
  std::copy(bytes.cbegin(), bytes.cend(), Block.begin() + Offset);
}

// Only a to z are folded, so "r&b" matches "R&B", but non-ASCII letters must match exactly.
bool EqualsIgnoringAsciiCase(const QString& A, const QString& B)
{
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    char16_t a = A.at(i).unicode(), b = B.at(i).unicode();
    if (a >= u'a' && a <= u'z')
      a = char16_t(a - 32);
    if (b >= u'a' && b <= u'z')
      b = char16_t(b - 32);
    if (a != b)
      return false;
  }
  return true;
}

// The last 128 bytes of the file when they are an ID3v1 tag, else empty.
QByteArray TagBlockOf(const QByteArray& Last)
{
  // A block that is short or does not begin with "TAG" means the file has no ID3v1 tag.
  if (Last.size() != kTagSize || !Last.startsWith("TAG"))
    return {};
  // An APEv2 footer closing the file owns its last bytes: what looks like
  // "TAG" there is part of the APE tag, not an ID3v1 tag after it.
  if (Last.mid(kTagSize - 32, 8) == QByteArrayLiteral("APETAGEX"))
    return {};
  // The returned block is what ParseTagBlock takes apart. An empty result leaves the tag cleared.
  return Last;
}

void ParseTagBlock(const QByteArray& block, TId3v1Tag& Tag, const TLegacyCodec& Codec)
{
  // An empty block comes from TagBlockOf for a file without a tag, so TagExist stays false.
  if (block.isEmpty())
    return;
  Tag.TagExist = true;
  Tag.Title = FieldText(block, 3, 30, Codec);
  Tag.Artist = FieldText(block, 33, 30, Codec);
  Tag.Album = FieldText(block, 63, 30, Codec);
  Tag.Year = FieldText(block, 93, 4, Codec);
  Tag.Comment = FieldText(block, 97, 30, Codec);
  // The genre byte is unsigned. For example, 17 gives "Rock", while 200 or 255 clamp to 148 and
  // give the empty name.
  int genre = quint8(block.at(127));
  if (genre > kEmptyGenreIndex)
    genre = kEmptyGenreIndex;
  Tag.Genre = Id3v1GenreNames().at(genre);
  // A zero at 125 marks ID3v1.1. The comment read above already stopped at that zero, so the track
  // byte never leaks into the comment text.
  Tag.TrackNr = block.at(125) == 0 ? quint8(block.at(126)) : 0;
}

} // namespace

const QStringList& Id3v1GenreNames()
{
  // The order is the index order of the genre byte, from "Blues" at 0 onward. The trailing empty
  // name is the one that clamped reads land on.
  static const QStringList names = {
      QStringLiteral("Blues"), QStringLiteral("Classic Rock"), QStringLiteral("Country"),
      QStringLiteral("Dance"), QStringLiteral("Disco"), QStringLiteral("Funk"), QStringLiteral("Grunge"),
      QStringLiteral("Hip-Hop"), QStringLiteral("Jazz"), QStringLiteral("Metal"), QStringLiteral("New Age"),
      QStringLiteral("Oldies"), QStringLiteral("Other"), QStringLiteral("Pop"), QStringLiteral("R&B"),
      QStringLiteral("Rap"), QStringLiteral("Reggae"), QStringLiteral("Rock"), QStringLiteral("Techno"),
      QStringLiteral("Industrial"), QStringLiteral("Alternative"), QStringLiteral("Ska"),
      QStringLiteral("Death Metal"), QStringLiteral("Pranks"), QStringLiteral("Soundtrack"),
      QStringLiteral("Euro-Techno"), QStringLiteral("Ambient"), QStringLiteral("Trip-Hop"),
      QStringLiteral("Vocal"), QStringLiteral("Jazz & Funk"), QStringLiteral("Fusion"), QStringLiteral("Trance"),
      QStringLiteral("Classical"), QStringLiteral("Instrumental"), QStringLiteral("Acid"), QStringLiteral("House"),
      QStringLiteral("Game"), QStringLiteral("Sound Clip"), QStringLiteral("Gospel"), QStringLiteral("Noise"),
      QStringLiteral("Alternative-Rock"), QStringLiteral("Bass"), QStringLiteral("Soul"), QStringLiteral("Punk"),
      QStringLiteral("Space"), QStringLiteral("Meditative"), QStringLiteral("Instrumental Pop"),
      QStringLiteral("Instrumental Rock"), QStringLiteral("Ethnic"), QStringLiteral("Gothic"),
      QStringLiteral("Darkwave"), QStringLiteral("Techno-Industrial"), QStringLiteral("Electronic"),
      QStringLiteral("Pop-Folk"), QStringLiteral("Eurodance"), QStringLiteral("Dream"),
      QStringLiteral("Southern Rock"), QStringLiteral("Comedy"), QStringLiteral("Cult"), QStringLiteral("Gangsta"),
      QStringLiteral("Top 40"), QStringLiteral("Christian Rap"), QStringLiteral("Pop/Funk"), QStringLiteral("Jungle"),
      QStringLiteral("Native American"), QStringLiteral("Cabaret"), QStringLiteral("New Wave"),
      QStringLiteral("Psychedelic"), QStringLiteral("Rave"), QStringLiteral("Show Tunes"), QStringLiteral("Trailer"),
      QStringLiteral("Lo-Fi"), QStringLiteral("Tribal"), QStringLiteral("Acid Punk"), QStringLiteral("Acid Jazz"),
      QStringLiteral("Polka"), QStringLiteral("Retro"), QStringLiteral("Musical"), QStringLiteral("Rock & Roll"),
      QStringLiteral("Hard Rock"), QStringLiteral("Folk"), QStringLiteral("Folk-Rock"),
      QStringLiteral("National Folk"), QStringLiteral("Swing"), QStringLiteral("Fast Fusion"),
      QStringLiteral("Bebop"), QStringLiteral("Latin"), QStringLiteral("Revival"), QStringLiteral("Celtic"),
      QStringLiteral("Bluegrass"), QStringLiteral("Avant-Garde"), QStringLiteral("Gothic Rock"),
      QStringLiteral("Progressive Rock"), QStringLiteral("Psychedelic Rock"), QStringLiteral("Symphonic Rock"),
      QStringLiteral("Slow Rock"), QStringLiteral("Big Band"), QStringLiteral("Chorus"),
      QStringLiteral("Easy Listening"), QStringLiteral("Acoustic"), QStringLiteral("Humour"), QStringLiteral("Speech"),
      QStringLiteral("Chanson"), QStringLiteral("Opera"), QStringLiteral("Chamber Music"), QStringLiteral("Sonata"),
      QStringLiteral("Symphony"), QStringLiteral("Booty Bass"), QStringLiteral("Primus"),
      QStringLiteral("Porn Groove"), QStringLiteral("Satire"), QStringLiteral("Slow Jam"), QStringLiteral("Club"),
      QStringLiteral("Tango"), QStringLiteral("Samba"), QStringLiteral("Folklore"), QStringLiteral("Ballad"),
      QStringLiteral("Power Ballad"), QStringLiteral("Rhythmic Soul"), QStringLiteral("Freestyle"),
      QStringLiteral("Duet"), QStringLiteral("Punk Rock"), QStringLiteral("Drum Solo"), QStringLiteral("A Capella"),
      QStringLiteral("Euro-House"), QStringLiteral("Dance Hall"), QStringLiteral("Goa"),
      QStringLiteral("Drum & Bass"), QStringLiteral("Club-House"), QStringLiteral("Hardcore"),
      QStringLiteral("Terror"), QStringLiteral("Indie"), QStringLiteral("Brit Pop"), QStringLiteral("Negerpunk"),
      QStringLiteral("Polsk Punk"), QStringLiteral("Beat"), QStringLiteral("Christian Gangsta Rap"),
      QStringLiteral("Heavy Metal"), QStringLiteral("Black Metal"), QStringLiteral("Crossover"),
      QStringLiteral("Contemporary Christian"), QStringLiteral("Christian Rock"), QStringLiteral("Merengue"),
      QStringLiteral("Salsa"), QStringLiteral("Thrash Metal"), QStringLiteral("Anime"), QStringLiteral("JPop"),
      QStringLiteral("Synthpop"), QString()};
  return names;
}

// Resets every field to its default, which leaves TagExist false and TrackNr 0.
void ClearId3v1Tag(TId3v1Tag& Tag) { Tag = TId3v1Tag(); }

void ReadId3v1Tag(const QString& FileName, TId3v1Tag& Tag, const TLegacyCodec& Codec)
{
  // Cleared first, so a file that cannot be read never shows an older tag.
  ClearId3v1Tag(Tag);
  TReadFile file;
  // A file that cannot be opened simply leaves the tag cleared, with no warning.
  if (file.Open(FileName))
    ReadId3v1Tag(file, Tag, Codec);
}

void ReadId3v1Tag(TReadFile& File, TId3v1Tag& Tag, const TLegacyCodec& Codec)
{
  ClearId3v1Tag(Tag);
  // A file that cannot be read has no tag to show; the tag read that shares
  // the file reports the failure.
  try {
    // Files shorter than the block cannot hold one, so they are not read.
    if (File.Size() >= kTagSize)
      ParseTagBlock(TagBlockOf(File.Tail(kTagSize)), Tag, Codec);
  } catch (const ETagError& e) {
    // A failure part way through parsing must not leave some fields filled, so the tag is cleared
    // again before the warning.
    ClearId3v1Tag(Tag);
    qCWarning(lcLyranoTag, "%s: ID3v1 tag not read: %s", qUtf8Printable(File.FileName()), e.what());
  }
}

void ReadId3v1Tag(QFile& File, TId3v1Tag& Tag, const TLegacyCodec& Codec)
{
  ClearId3v1Tag(Tag);
  try {
    // Same steps as the TReadFile form, but it reads the last 128 bytes by offset through
    // ReadExactly.
    const qint64 size = File.size();
    if (size >= kTagSize)
      ParseTagBlock(TagBlockOf(ReadExactly(File, size - kTagSize, kTagSize)), Tag, Codec);
  } catch (const ETagError& e) {
    ClearId3v1Tag(Tag);
    qCWarning(lcLyranoTag, "%s: ID3v1 tag not read: %s", qUtf8Printable(File.fileName()), e.what());
  }
}

bool WriteId3v1Tag(const QString& FileName, const TId3v1Tag& Tag, const TLegacyCodec& Codec)
{
  TSharedFile f;
  // The file is opened for update here and handed to the QFile form.
  OpenForUpdate(f, FileName);
  return WriteId3v1Tag(f, Tag, Codec);
}

bool WriteId3v1Tag(QFile& f, const TId3v1Tag& Tag, const TLegacyCodec& Codec)
{
  TId3v1Tag existing;
  // Reading the existing tag only decides where the new block goes. Its fields are not carried
  // over.
  ReadId3v1Tag(f, existing, Codec);

  // Starts all zero, so every field shorter than its width ends up zero-padded.
  QByteArray block(kTagSize, '\0');
  block.replace(0, 3, "TAG");
  PutField(block, 3, Tag.Title, 30, Codec);
  PutField(block, 33, Tag.Artist, 30, Codec);
  PutField(block, 63, Tag.Album, 30, Codec);
  PutField(block, 93, Tag.Year, 4, Codec);
  // With a track number the comment loses its last two bytes to it.
  PutField(block, 97, Tag.Comment, Tag.TrackNr != 0 ? 28 : 30, Codec);
  quint8 genre = Id3v1GenreIndex(Tag.Genre);
  // The lookup returns a real index up to 147 or 255, and anything past 147 is stored as 255.
  if (genre > 147)
    genre = kNoGenre;
  block[127] = char(genre);
  // A track number of zero means the ID3v1.0 form, where bytes 125 and 126 belong to the comment.
  if (Tag.TrackNr != 0) {
    block[125] = '\0';
    block[126] = char(Tag.TrackNr);
  }

  const qint64 size = f.size();
  // With a tag present, the tail starts 128 bytes before the end, so the old block is overwritten;
  // without one, it starts at the end, so the block is appended.
  const qint64 at = existing.TagExist && size >= kTagSize ? size - kTagSize : size;
  ReplaceTail(f, at, block);
  return true;
}

// Deleting from a file without a tag succeeds without opening it for update.
bool DeleteId3v1Tag(const QString& FileName)
{
  TId3v1Tag existing;
  // Only whether there is a tag matters here, not how its texts decode.
  ReadId3v1Tag(FileName, existing, TLegacyCodec());
  // The check uses the default codec, since decoding does not change whether "TAG" is there.
  if (!existing.TagExist)
    return true;
  TSharedFile f;
  OpenForUpdate(f, FileName);
  return DeleteId3v1Tag(f);
}

bool DeleteId3v1Tag(QFile& f)
{
  TId3v1Tag existing;
  // Only whether there is a tag matters here, not how its texts decode.
  ReadId3v1Tag(f, existing, TLegacyCodec());
  // A file without a tag is left untouched and reported as success.
  if (!existing.TagExist)
    return true;
  const qint64 size = f.size();
  // Checked again on the open file: it may have changed since it was read.
  if (size < kTagSize || !f.seek(size - kTagSize) || f.read(3) != QByteArrayLiteral("TAG"))
    return true;
  // An empty tail from the block's start drops the last 128 bytes.
  ReplaceTail(f, size - kTagSize, QByteArray());
  return true;
}

quint8 Id3v1GenreIndex(const QString& Name)
{
  // Surrounding spaces are ignored, so " rock " gives 17. An empty or unmatched name gives 255.
  const QString name = Name.trimmed();
  if (name.isEmpty())
    return kNoGenre;
  const QStringList& names = Id3v1GenreNames();
  // The empty name at the end never matches, because an empty input already returned above.
  for (int i = 0; i < names.size(); ++i)
    if (EqualsIgnoringAsciiCase(names.at(i), name))
      return quint8(i);
  return kNoGenre;
}

QString GenreNamesText()
{
  QString text;
  // Every name, the trailing empty one included, is followed by CRLF, so the text ends with an
  // empty line.
  for (const QString& name : Id3v1GenreNames())
    text += name + QStringLiteral("\r\n");
  return text;
}

