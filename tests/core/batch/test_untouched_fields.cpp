// A save of one field leaves every other field as the file holds it: lyrics
// keep their line breaks (LF or CRLF) and the picture entries of FLAC and the
// Ogg family keep their style, type and description. Checked with mutagen on
// files made by Debian's encoders; the rows then show what the files hold.

#include "core/batch/batch_runner.h"
#include "core/batch/tag_panel_values.h"
#include "core/filelist/file_list_model.h"
#include "taglib/music_file.h"
#include "tests/common/vorbis_util.h"

#include <QFileInfo>

using namespace lytest;
using namespace vorbistest;

namespace {

// Lyrics, album and the picture entries of each file, as mutagen sees them.
QJsonObject UntouchedView(const QStringList& Files)
{
  // Runs one mutagen script over all the files and returns an object keyed by the bare file name
  // (the text after the last slash). Lyrics come back as the hex of their UTF-8 bytes, so a CR/LF
  // difference shows up in the comparison. Picture entries are the raw METADATA_BLOCK_PICTURE and
  // COVERART values, plus, where mutagen's object has a pictures list, each picture as type, MIME,
  // description and a SHA-1 of its data.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json, hashlib, mutagen
out = {}
for p in sys.argv[1:]:
    m = mutagen.File(p)
    get = lambda name: [v for k, v in m.tags if k.upper() == name]
    pics = get('METADATA_BLOCK_PICTURE') + get('COVERART')
    if hasattr(m, 'pictures'):
        pics += ['%d %s %s %s' % (x.type, x.mime, x.desc, hashlib.sha1(x.data).hexdigest()) for x in m.pictures]
    out[p.rsplit('/', 1)[-1]] = {'lyrics': [v.encode('utf-8').hex() for v in get('LYRICS')],
                                 'album': get('ALBUM'), 'pictures': pics}
print(json.dumps(out))
)"),
                                  Files);
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  // When the script fails its output is no JSON and an empty object comes back, so the test's
  // per-file loop would compare nothing; the EXPECT above is what reports it.
  return QJsonDocument::fromJson(r.Out).object();
}

// Tags a file as the test starts it: a title, the album "Old Album", the given lyrics and one PNG
// picture of type 4 described as "sleeve".
void TagWithMutagen(const QString& File, const QString& Lyrics, const QString& Image)
{
  // FLAC gets the picture as its own block and the other formats get it as a base64
  // METADATA_BLOCK_PICTURE comment, so both picture styles are checked.
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, base64, mutagen
from mutagen.flac import Picture
path, lyrics, image = sys.argv[1], sys.argv[2], open(sys.argv[3], 'rb').read()
m = mutagen.File(path)
if m.tags is None:
    m.add_tags()
m.tags['TITLE'] = ['t']
m.tags['ALBUM'] = ['Old Album']
m.tags['LYRICS'] = [lyrics]
pic = Picture()
pic.type, pic.mime, pic.desc, pic.width, pic.height, pic.depth, pic.data = 4, 'image/png', 'sleeve', 12, 9, 32, image
if path.endswith('.flac'):
    m.add_picture(pic)
else:
    m.tags['METADATA_BLOCK_PICTURE'] = [base64.b64encode(pic.write()).decode('ascii')]
m.save()
)"),
                                  {File, Lyrics, Image});
  // This ASSERT returns only from this helper, not from the test, which goes on.
  ASSERT_EQ(r.ExitCode, 0) << r.Err.constData();
}

} // namespace

TEST(UntouchedFields, SavingTheAlbumKeepsLyricsBytesAndPictureEntries)
{
  // Every outside tool is checked before any work; LYTEST_MISSING ends the test at the first one
  // missing.
  for (const char* tool : {"sox", "flac", "oggenc", "opusenc", "speexenc"})
    if (!HaveProgram(QString::fromLatin1(tool))) {
      LYTEST_MISSING(tool << " missing");
    }
  TTempDir dir;
  TOptionsGuard options;
  // Must outlive the save so that every failure shown during it is recorded.
  TRecordingReporter reporter;
  // A one-second mono tone keeps the five encodes short.
  const QString wav = MakeWav(dir, QStringLiteral("tone.wav"), 44100, 1, QStringLiteral("1"));
  const QString image = dir.File(QStringLiteral("cover.png"));
  WriteFileBytes(image, MakeImage(12, 9, "PNG"));
  TTempDir music;
  const auto at = [&](const char* Name) { return music.File(QString::fromLatin1(Name)); };
  RunOk(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-o"), at("a.flac"), wav});
  // A second identical FLAC file, so that one file can carry CRLF lyrics.
  RunOk(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-o"), at("crlf.flac"), wav});
  RunOk(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"), at("b.ogg"), wav});
  RunOk(QStringLiteral("opusenc"), {QStringLiteral("--quiet"), wav, at("c.opus")});
  RunOk(QStringLiteral("speexenc"), {wav, at("d.spx")});
  const QStringList files{at("a.flac"), at("crlf.flac"), at("b.ogg"), at("c.opus"), at("d.spx")};
  for (const QString& f : files)
    TagWithMutagen(f, f.contains(u"crlf") ? QStringLiteral("one\r\ntwo") : QStringLiteral("one\ntwo\n\nthree"),
                   image);
  const QJsonObject before = UntouchedView(files);

  TMusicFilesModel model;
  model.ProcessEvents = nullptr;
  model.SetWorkMode(pwmALL);
  model.SetCurrentFolder(music.Path());
  // Five rows confirm that every encode left a file the model reads.
  ASSERT_EQ(model.TotalFilesCount(), 5);
  // The program's texts use LF; a text from the file keeps its own breaks.
  for (TFileListNode* n = model.FirstNode(); n; n = model.NextNode(n))
    EXPECT_EQ(n->Data.FileTagData.Lyrics,
              n->Data.FileName == u"crlf.flac" ? QStringLiteral("one\r\ntwo") : QStringLiteral("one\ntwo\n\nthree"))
        << n->Data.FileName.toStdString();
  model.MySelectAll();
  TBatchFrame frame(model);
  TTagPanelValues values;
  values.Album = true;
  values.AlbumText = QStringLiteral("New Album");
  // Only the Album flag is set, so the album should be the only thing that changes.
  frame.SaveTagsToSelectedFiles(values);
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();

  const QJsonObject after = UntouchedView(files);
  for (const QString& key : before.keys()) {
    SCOPED_TRACE(key.toStdString());
    const QJsonObject b = before[key].toObject(), a = after[key].toObject();
    EXPECT_EQ(a["album"].toArray(), QJsonArray{"New Album"});
    EXPECT_EQ(a["lyrics"], b["lyrics"]);
    EXPECT_EQ(a["pictures"], b["pictures"]);
    // Equal pictures alone would also pass if the picture were missing both times; this count of
    // one rules that out.
    EXPECT_EQ(a["pictures"].toArray().size(), 1);
  }

  // The rows show the stream and size the files have now.
  for (TFileListNode* n = model.FirstNode(); n; n = model.NextNode(n)) {
    SCOPED_TRACE(n->Data.FileName.toStdString());
    TFileTagData fresh;
    // A silent read keeps its failures out of the reporter; it shows the file as it is on disk
    // now, to compare with the row the model kept after the save.
    ASSERT_TRUE(ReadFileTagData(fresh, n->Data.FullFileName, nullptr, true));
    EXPECT_EQ(n->Data.FileTagData.FileProperties.Bitrate, fresh.FileProperties.Bitrate);
    EXPECT_EQ(n->Data.FileTagData.FileProperties.Duration, fresh.FileProperties.Duration);
    EXPECT_EQ(n->Data.FileTagData.FileProperties.FileSize, QFileInfo(n->Data.FullFileName).size());
    EXPECT_EQ(n->Data.FileTagData.Album, "New Album");
  }
}
