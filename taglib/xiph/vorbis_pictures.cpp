#include "taglib/xiph/vorbis_pictures.h"

#include "taglib/picture/cover_art.h"
#include "taglib/record/write_options.h"
#include "taglib/toolkit/byte_reader.h"

#include <QtEndian>

namespace {

const QByteArray kPicture = QByteArrayLiteral("METADATA_BLOCK_PICTURE");
const QByteArray kCoverArt = QByteArrayLiteral("COVERART");
const QByteArray kCoverArtMime = QByteArrayLiteral("COVERARTMIME");

void AppendBe32(QByteArray& Out, quint32 Value)
{
  char b[4];
  qToBigEndian<quint32>(Value, b);
  Out.append(b, 4);
}

} // namespace

qint64 FlacPictureType(const QByteArray& Block)
{
  TByteReader r(Block);
  const quint32 type = r.U32be();
  return r.Ok() ? qint64(type) : -1;
}

bool DecodeFlacPictureBlock(const QByteArray& Block, QByteArray& Picture)
{
  Picture.clear();
  TByteReader r(Block);
  r.Skip(4);               // picture type
  r.Skip(r.U32be());       // MIME type
  r.Skip(r.U32be());       // description
  r.Skip(4 * 4);           // width, height, colour depth, colour count
  const quint32 len = r.U32be();
  QByteArray data = r.Bytes(len);
  if (!r.Ok())
    return false;
  Picture = std::move(data);
  return true;
}

QByteArray EncodeFlacPictureBlock(const QByteArray& Picture)
{
  const QByteArray mime = CoverImageMimeType(Picture).toLatin1();
  int width = 0, height = 0;
  GetImageSize(Picture, DetectCoverImageType(Picture), width, height);
  QByteArray block;
  block.reserve(32 + mime.size() + Picture.size());
  AppendBe32(block, 3);
  AppendBe32(block, quint32(mime.size()));
  block += mime;
  AppendBe32(block, 0);
  AppendBe32(block, quint32(std::max(width, 0)));
  AppendBe32(block, quint32(std::max(height, 0)));
  AppendBe32(block, 24);
  AppendBe32(block, 0);
  AppendBe32(block, quint32(Picture.size()));
  block += Picture;
  return block;
}

TOggCoverStyles OggCoverStyles(const TOGGTagFieldObjects& Comments)
{
  TOggCoverStyles s;
  s.OldStyleCover = !VorbisIsBlank(Comments.GetStringAttributeByID(kCoverArtMime)) &&
                    !VorbisIsBlank(Comments.GetStringAttributeByID(kCoverArt));
  s.NewStyleCover = !VorbisIsBlank(Comments.GetStringAttributeByID(kPicture));
  return s;
}

QByteArray ReadOggCover(const TOGGTagFieldObjects& Comments, bool& IsExists, const TWriteTagsOptions& Options)
{
  const TOggCoverStyles s = OggCoverStyles(Comments);
  IsExists = s.NewStyleCover || s.OldStyleCover;
  if (!IsExists)
    return {};
  const bool option = Options.UseNewStandardOggCoverArt;
  const bool useNew = (option && s.NewStyleCover) || (!option && !s.OldStyleCover);
  QByteArray picture;
  if (useNew) {
    const QByteArray block =
        QByteArray::fromBase64(VorbisTrimmed(Comments.GetStringAttributeByID(kPicture)).toLatin1());
    DecodeFlacPictureBlock(block, picture);
  } else {
    picture = QByteArray::fromBase64(VorbisTrimmed(Comments.GetStringAttributeByID(kCoverArt)).toLatin1());
  }
  return picture;
}

void WriteOggCover(TOGGTagFieldObjects& Comments, const QByteArray* CoverStream, const TWriteTagsOptions& Options)
{
  // A save that does not touch the picture leaves every picture entry as the
  // file holds it (style, type and description included).
  if (!CoverStream)
    return;
  const bool option = Options.UseNewStandardOggCoverArt;
  if (option) {
    if (!CoverStream->isEmpty())
      Comments.SetStringAttributeByID(kPicture,
                                      QString::fromLatin1(EncodeFlacPictureBlock(*CoverStream).toBase64()));
    else
      Comments.SetStringAttributeByID(kPicture, QString());
    Comments.SetStringAttributeByID(kCoverArt, QString());
    Comments.SetStringAttributeByID(kCoverArtMime, QString());
  } else {
    if (!CoverStream->isEmpty()) {
      Comments.SetStringAttributeByID(kCoverArtMime, CoverImageMimeType(*CoverStream));
      Comments.SetStringAttributeByID(kCoverArt, QString::fromLatin1(CoverStream->toBase64()));
    } else {
      Comments.SetStringAttributeByID(kCoverArt, QString());
      Comments.SetStringAttributeByID(kCoverArtMime, QString());
    }
    Comments.SetStringAttributeByID(kPicture, QString());
  }
}
