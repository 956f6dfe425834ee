// The folder picture: which file a folder shows, when a shown picture is read
// again, and the writes that make, replace, move and delete it, on real files
// (with a write that fails part-way the old picture stays as it was). Pictures
// written are checked byte for byte or read back by python3-pil.

#include "tests/common/file_size_limit.h"
#include "tests/common/filelist_fixtures.h"
#include "tests/common/test_util.h"
#include "core/covers/cover_batch.h"
#include "core/covers/cover_search.h"
#include "core/covers/folder_cover.h"
#include "taglib/picture/cover_art.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

QByteArray Picture(int W, int H, const char* Format, bool Alpha = false)
{
  QImage image(W, H, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(Alpha ? QColor(10, 200, 30, 100) : QColor(200, 30, 10));
  QPainter p(&image);
  p.fillRect(0, 0, W / 2, H / 2, QColor(20, 20, 220));
  p.end();
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  image.save(&buf, Format);
  return out;
}

// What PIL says of a picture file: format, width, height, mode.
QJsonObject Pil(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, json
from PIL import Image
with Image.open(sys.argv[1]) as im:
    im.load()
    print(json.dumps({'format': im.format, 'w': im.size[0], 'h': im.size[1], 'mode': im.mode}))
)"),
                                 {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QJsonDocument::fromJson(r.Out).object();
}

using TWriteLimit = lytest::TFileSizeLimit;

// A folder whose files cannot be replaced: read-only for a normal user, a
// write-size limit for root.
class TUnwritable {
public:
  TUnwritable(const QString& Folder) : FFolder(Folder)
  {
    if (geteuid() != 0)
      QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner);
    else
      FLimit = std::make_unique<TWriteLimit>(64);
  }
  ~TUnwritable()
  {
    FLimit.reset();
    QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

private:
  QString FFolder;
  std::unique_ptr<TWriteLimit> FLimit;
};

QStringList Entries(const QString& Folder)
{
  return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(FolderCover, PictureShownForAFolder)
{
  struct TCase {
    const char* Name;
    QStringList Files;
    bool ShowAny;
    const char* Expected; // file name shown, "" for none
    bool Any;
  };
  const TCase cases[] = {
      {"folder.jpg", {"folder.jpg", "a.png"}, false, "folder.jpg", false},
      {"upper case name", {"Folder.JPG", "a.png"}, true, "Folder.JPG", false},
      {"exact name first", {"FOLDER.jpg", "folder.jpg"}, false, "folder.jpg", false},
      {"only scan.png, option off", {"scan.png", "notes.txt"}, false, "", false},
      {"only scan.png, option on", {"scan.png", "notes.txt"}, true, "scan.png", true},
      {"name order", {"b.png", "a.GIF", "c.jpeg"}, true, "a.GIF", true},
      {"no picture", {"song.mp3", "jpg"}, true, "", false},
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    for (const QString& f : c.Files)
      WriteFileBytes(dir.File(f), "x");
    const TFolderPictureChoice choice = FolderPictureToShow(dir.Path(), c.ShowAny);
    EXPECT_EQ(QFileInfo(choice.Path).fileName(), QString::fromLatin1(c.Expected)) << c.Name;
    EXPECT_EQ(choice.AnyPicture, c.Any) << c.Name;
  }
  // A new folder picture goes beside the music under the usual name; an
  // existing one of another case is the one replaced.
  TTempDir dir;
  EXPECT_EQ(FolderJpgPath(dir.Path()), dir.File("folder.jpg"));
  WriteFileBytes(dir.File("Folder.Jpg"), "x");
  EXPECT_EQ(FolderJpgPath(dir.Path()), dir.File("Folder.Jpg"));
}

TEST(FolderCover, CacheSeesEveryChangeOfTheFile)
{
  TTempDir dir;
  const QString file = dir.File("folder.jpg");
  WriteFileBytes(file, "aaaa");
  TCoverPictureCache cache;
  EXPECT_TRUE(cache.Changed(file));
  EXPECT_FALSE(cache.Changed(file));
  // Same size, new time: a replaced picture of the same length shows at once.
  WriteFileBytes(file, "bbbb");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime);
  }
  EXPECT_TRUE(cache.Changed(file));
  EXPECT_FALSE(cache.Changed(file));
  WriteFileBytes(file, "bbbbb");
  EXPECT_TRUE(cache.Changed(file));
  cache.Clear();
  EXPECT_TRUE(cache.Changed(file));
}

TEST(FolderCover, WritesJpegAsItIsAndConvertsOthers)
{
  TTempDir dir;
  const QString target = dir.File("folder.jpg");
  const QByteArray jpeg = Picture(64, 48, "JPEG");
  QString error;
  ASSERT_TRUE(WriteFolderJpg(jpeg, target, &error)) << error.toStdString();
  EXPECT_EQ(ReadFileBytes(target), jpeg);

  // A PNG with transparency becomes a JPEG of the same size.
  ASSERT_TRUE(WriteFolderJpg(Picture(40, 30, "PNG", true), target, &error)) << error.toStdString();
  const QJsonObject pil = Pil(target);
  EXPECT_EQ(pil["format"].toString(), "JPEG");
  EXPECT_EQ(pil["w"].toInt(), 40);
  EXPECT_EQ(pil["h"].toInt(), 30);

  // Bytes that are no picture: refused, the old file stays.
  const QByteArray before = ReadFileBytes(target);
  EXPECT_FALSE(WriteFolderJpg("not a picture at all", target, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadFileBytes(target), before);
  EXPECT_EQ(Entries(dir.Path()), QStringList{"folder.jpg"});
}

TEST(FolderCover, FailedWriteLeavesTheOldPicture)
{
  TTempDir dir;
  const QString target = dir.File("folder.jpg");
  const QByteArray old = Picture(20, 20, "JPEG");
  WriteFileBytes(target, old);
  const QByteArray bigger = Picture(600, 600, "JPEG");
  const QString source = dir.File("new.jpg");
  WriteFileBytes(source, bigger);
  {
    TUnwritable closed(dir.Path());
    QString error;
    EXPECT_FALSE(WriteFolderJpg(bigger, target, &error));
    EXPECT_FALSE(error.isEmpty());
    // A move whose copy failed keeps its source.
    EXPECT_FALSE(CopyPictureFileAsFolderJpg(source, target, true, &error));
  }
  EXPECT_EQ(ReadFileBytes(target), old);
  EXPECT_EQ(ReadFileBytes(source), bigger);
  EXPECT_EQ(Entries(dir.Path()), (QStringList{"folder.jpg", "new.jpg"}));
}

TEST(FolderCover, CopyAndMoveOfADroppedPicture)
{
  TTempDir dir, other;
  const QString target = dir.File("folder.jpg");
  const QByteArray first = Picture(30, 30, "JPEG"), second = Picture(50, 40, "JPEG");
  WriteFileBytes(target, first);
  const QString source = other.File("cover.jpg");
  WriteFileBytes(source, second);

  // Copy: the old picture is replaced in one step, the source stays.
  QString error;
  ASSERT_TRUE(CopyPictureFileAsFolderJpg(source, target, false, &error)) << error.toStdString();
  EXPECT_EQ(ReadFileBytes(target), second);
  EXPECT_TRUE(QFileInfo::exists(source));

  // Move: the source goes once the copy is there.
  WriteFileBytes(source, first);
  ASSERT_TRUE(CopyPictureFileAsFolderJpg(source, target, true, &error)) << error.toStdString();
  EXPECT_EQ(ReadFileBytes(target), first);
  EXPECT_FALSE(QFileInfo::exists(source));

  // The folder picture moved onto itself: nothing happens, nothing is lost.
  ASSERT_TRUE(CopyPictureFileAsFolderJpg(target, target, true, &error));
  EXPECT_EQ(ReadFileBytes(target), first);
  EXPECT_EQ(Entries(dir.Path()), QStringList{"folder.jpg"});
}

TEST(FolderCover, MakePictureFileTheFolderCover)
{
  // A PNG is converted and deleted afterwards.
  {
    TTempDir dir;
    const QString png = dir.File("cover.png");
    WriteFileBytes(png, Picture(60, 20, "PNG"));
    QString error;
    ASSERT_TRUE(MakePictureFileFolderCover(png, &error)) << error.toStdString();
    EXPECT_EQ(Entries(dir.Path()), QStringList{"folder.jpg"});
    EXPECT_EQ(Pil(dir.File("folder.jpg"))["format"].toString(), "JPEG");
    EXPECT_EQ(Pil(dir.File("folder.jpg"))["w"].toInt(), 60);
  }
  // A JPEG is renamed: the same bytes under the new name.
  {
    TTempDir dir;
    const QByteArray jpeg = Picture(60, 20, "JPEG");
    WriteFileBytes(dir.File("cover.jpg"), jpeg);
    ASSERT_TRUE(MakePictureFileFolderCover(dir.File("cover.jpg")));
    EXPECT_EQ(Entries(dir.Path()), QStringList{"folder.jpg"});
    EXPECT_EQ(ReadFileBytes(dir.File("folder.jpg")), jpeg);
  }
  // Never over an existing folder picture, and a damaged source stays.
  {
    TTempDir dir;
    WriteFileBytes(dir.File("folder.jpg"), "old");
    WriteFileBytes(dir.File("cover.jpg"), Picture(10, 10, "JPEG"));
    WriteFileBytes(dir.File("broken.png"), "\x89PNG\r\n\x1a\nbroken");
    QString error;
    EXPECT_FALSE(MakePictureFileFolderCover(dir.File("cover.jpg"), &error));
    EXPECT_FALSE(MakePictureFileFolderCover(dir.File("broken.png"), &error));
    EXPECT_EQ(ReadFileBytes(dir.File("folder.jpg")), "old");
    EXPECT_EQ(Entries(dir.Path()), (QStringList{"broken.png", "cover.jpg", "folder.jpg"}));
  }
  // A failed conversion write keeps the source.
  {
    TTempDir dir;
    const QByteArray png = Picture(500, 500, "PNG");
    WriteFileBytes(dir.File("cover.png"), png);
    {
      TUnwritable closed(dir.Path());
      EXPECT_FALSE(MakePictureFileFolderCover(dir.File("cover.png")));
    }
    EXPECT_EQ(Entries(dir.Path()), QStringList{"cover.png"});
    EXPECT_EQ(ReadFileBytes(dir.File("cover.png")), png);
  }
}

TEST(CoverSearch, EncodesTheTermsIntoTheTemplate)
{
  EXPECT_EQ(UrlEncodeUtf8(QStringLiteral("AC/DC & Me")), "AC%2FDC%20%26%20Me");
  EXPECT_EQ(UrlEncodeUtf8(QStringLiteral("a+b-c.d_e")), "a+b%2Dc%2Ed%5Fe");
  EXPECT_EQ(UrlEncodeUtf8(QStringLiteral("Björk")), "Bj%C3%B6rk");
  const QString numbered = BuildCoverSearchUrl(QStringLiteral("https://x.example/?q=%1+%2&y=%3&t=%4"),
                                               QStringLiteral(" AC/DC "), QStringLiteral("Back in Black"),
                                               QStringLiteral("1980"), QStringLiteral("Hells Bells"));
  const QString named = BuildCoverSearchUrl(QStringLiteral("https://x.example/?q=%artist%+%ALBUM%&y=%Year%&t=%TITLE%"),
                                            QStringLiteral(" AC/DC "), QStringLiteral("Back in Black"),
                                            QStringLiteral("1980"), QStringLiteral("Hells Bells"));
  EXPECT_EQ(numbered, "https://x.example/?q=AC%2FDC+Back%20in%20Black&y=1980&t=Hells%20Bells");
  EXPECT_EQ(named, numbered);
  // A value holding a placeholder stays text.
  EXPECT_EQ(BuildCoverSearchUrl(QStringLiteral("https://x.example/?q=%1+%2"), QStringLiteral("%ALBUM%"),
                                QStringLiteral("b"), QString(), QString()),
            "https://x.example/?q=%25ALBUM%25+b");
}

TEST(CoverBatch, ResizesEachFolderPictureOnceAndDeletesThem)
{
  TTempDir dir;
  const QString a = dir.File("A"), b = dir.File("B"), c = dir.File("C");
  for (const QString& f : {a + "/1.mp3", a + "/2.mp3", b + "/1.mp3", c + "/1.mp3"})
    MakeFile(f, QStringLiteral("Title=x\n"));
  const QByteArray wide = Picture(3000, 2000, "JPEG");
  const QByteArray small = Picture(300, 200, "JPEG");
  const QByteArray alpha = Picture(1200, 600, "PNG", true);
  WriteFileBytes(a + "/folder.jpg", wide);
  WriteFileBytes(b + "/Folder.JPG", small);
  // A PNG under the folder picture's name: shrunk, and JPEG from then on.
  WriteFileBytes(c + "/folder.jpg", alpha);

  TTestModel m;
  m.Model.SetSearchSubfolders(true);
  m.Model.SetCurrentFolder(dir.Path());
  m.Model.MySelectAll();
  ASSERT_EQ(m.Model.SelectedFilesCount(), 4);

  TCoverBatch batch(m.Model);
  QString error;
  const TCoverBatchCounts counts = batch.ResizeFolderPictures(500, 80, &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(counts.Processed, 3); // A once, though two of its files are chosen
  EXPECT_EQ(counts.Changed, 2);
  const QJsonObject pa = Pil(a + "/folder.jpg");
  EXPECT_EQ(pa["format"].toString(), "JPEG");
  EXPECT_EQ(pa["w"].toInt(), 500);
  EXPECT_EQ(pa["h"].toInt(), 333);
  EXPECT_EQ(ReadFileBytes(b + "/Folder.JPG"), small); // within the size: untouched
  const QJsonObject pc = Pil(c + "/folder.jpg");
  EXPECT_EQ(pc["format"].toString(), "JPEG");
  EXPECT_EQ(pc["w"].toInt(), 500);
  EXPECT_EQ(pc["h"].toInt(), 250);

  // A rewrite that fails stops the run and leaves the picture as it was.
  WriteFileBytes(a + "/folder.jpg", wide);
  {
    TUnwritable closed(a);
    EXPECT_EQ(batch.ResizeFolderPictures(500, 80, &error).Changed, 0);
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadFileBytes(a + "/folder.jpg"), wide);
  EXPECT_EQ(Entries(a), (QStringList{"1.mp3", "2.mp3", "folder.jpg"}));

  // Deleting over the selection: one delete per folder.
  const TCoverBatchCounts deleted = batch.DeleteFolderPictures();
  EXPECT_EQ(deleted.Changed, 3);
  for (const QString& f : {a, b, c})
    EXPECT_TRUE(ExistingFolderJpg(f).isEmpty()) << f.toStdString();
  EXPECT_EQ(batch.DeleteFolderPictures().Changed, 0);
}
