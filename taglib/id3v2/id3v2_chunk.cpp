#include "taglib/id3v2/id3v2_chunk.h"

#include "taglib/toolkit/tag_error.h"
#include "taglib/id3v2/id3v2_record.h"
#include "taglib/id3v2/id3v2_tag.h"

#include <QFileInfo>

void ReadId3v2FromBytes(const QByteArray& Bytes, TFileTagData& Data, QByteArray* CoverStream,
                        const TWriteTagsOptions& Options)
{
  TID3v2Tag tag(Options.LegacyCodePage);
  tag.LoadFromStream(Bytes);
  Id3v2TagToFileTagData(tag, Data, CoverStream, Options);
}

QByteArray BuildId3v2Bytes(const QByteArray& OldBytes, const TFileTagData& Data, const QByteArray* CoverStream,
                           const QString& FileName, const TWriteTagsOptions& Options)
{
  TID3v2Tag tag(Options.LegacyCodePage);
  if (!OldBytes.isEmpty())
    tag.LoadFromStream(OldBytes);
  // Rewriting a tag whose frames we could not read would lose them.
  if (!tag.IsWritableVersion())
    throw ETagError(TTagTexts::tr("The file holds an ID3v2 tag of a version this program cannot rewrite (%1). "
                                   "The file was left unchanged.")
                        .arg(QStringLiteral("ID3v2.%1.%2").arg(tag.MajorVersion()).arg(tag.Revision())));
  // The frames past the cut are gone; writing the rest back would make the
  // loss permanent without the user knowing.
  if (tag.Truncated())
    throw ETagError(TTagTexts::tr("Failed to write file: %1\r\nThe ID3v2 tag in the file is cut short. "
                                   "Delete the tags first to write new ones.")
                        .arg(QFileInfo(FileName).fileName()));
  FileTagDataToId3v2Tag(tag, Data, CoverStream, Options);
  QByteArray bytes;
  tag.SaveToStream(bytes);
  return bytes;
}
