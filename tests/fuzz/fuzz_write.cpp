// Fuzz target: write and delete on a temporary copy, through the library's
// write and delete entry points, for the format the input's magic names.
// A failure must leave every byte as it was; a success must leave the audio
// (by the format's own structure) as it was, and the written value must read
// back.
#include "tests/fuzz/fuzz_util.h"

#include "taglib/music_file.h"

namespace {

const QString kTitle = QStringLiteral("Fuzz title");

void CheckChange(const TTagResult& Ok, const QByteArray& Before, const QString& Path, const QString& Ext, const char* Op)
{
  const QByteArray after = fuzz::ReadBytes(Path);
  if (!Ok) {
    if (after != Before)
      fuzz::Fail("a failed write or delete changed the file", Ext,
                 QStringLiteral("%1: %2").arg(QLatin1String(Op), Ok.Message));
    return;
  }
  const QByteArray audio = fuzz::AudioOf(Before, Ext);
  if (!audio.isNull() && fuzz::AudioOf(after, Ext) != audio)
    fuzz::Fail("a write or delete that reported success changed the audio", Ext, QLatin1String(Op));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  const QString ext = fuzz::SniffExtension(bytes);
  const QString path = fuzz::InputFile(QStringLiteral("-write") + ext);

  fuzz::WriteBytes(path, bytes);
  TFileTagData data;
  QByteArray cover;
  const TWriteTagsOptions options;
  ReadFileTagData(data, path, cover, options);
  data.Title = kTitle;
  data.Artist = QStringLiteral("Fuzz artist");
  const TTagResult wrote = WriteFileTagData(data, path, nullptr, options);
  CheckChange(wrote, bytes, path, ext, "write");
  if (wrote) {
    TFileTagData back;
    QByteArray backCover;
    const TTagResult read = ReadFileTagData(back, path, backCover, options);
    if (!read || back.Title != kTitle)
      fuzz::Fail("a write that reported success does not read back", ext,
                 QStringLiteral("title read back: \"%1\"; %2").arg(back.Title, read.Message));
    // An MPEG write replaces every ID3v2 tag at the start with one.
    const QByteArray after = fuzz::ReadBytes(path);
    if (ext == u".mp3" && fuzz::Id3v2TagsEnd(after) != fuzz::FirstId3v2TagEnd(after))
      fuzz::Fail("an MPEG write left a second ID3v2 tag behind the new one", ext);
  }

  fuzz::WriteBytes(path, bytes);
  const TTagResult deleted = DeleteFileTags(path, options);
  CheckChange(deleted, bytes, path, ext, "delete");
  if (deleted && ext == u".mp3" && fuzz::Id3v2TagsEnd(fuzz::ReadBytes(path)) != 0)
    fuzz::Fail("an MPEG delete that reported success left an ID3v2 tag", ext);
  return 0;
}
