// Names built from tag values: control characters, separators, "." and "..",
// long and empty values, through the file-name mask, the folder-name mask and
// lytag rename. Whatever the value, no name holds a control character and
// nothing lands outside the folder's parent.

#include "core/rename/folder_renamer.h"
#include "core/rename/mask_language.h"
#include "tests/common/audio_fixtures.h"
#include "tests/common/filelist_fixtures.h"
#include "taglib/music_file.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace lytest;

namespace {

const QString Long = QString(300, u'x');

struct TValueCase {
  const char* What;
  QString Value;
  // Mask "%2" with the value as Title: the new name in the file's folder.
  std::optional<QString> FileName;
  // Mask "%1\%2" with the value as Artist and Title "T": the new path below
  // the file's folder.
  std::optional<QString> FilePath;
  // Folder mask "%3" with the value as Album: the new folder below the old
  // folder's parent; nullopt when the rename is refused.
  std::optional<QString> Folder;
};

const std::vector<TValueCase>& Cases()
{
  static const std::vector<TValueCase> cases{
      {"tab", "Ninth\tTabbed", "Ninth Tabbed.mp3", "Ninth Tabbed/T.mp3", "Ninth Tabbed"},
      {"line break", "Line \r\n Break", "Line Break.mp3", "Line Break/T.mp3", "Line Break"},
      {"NUL", QStringLiteral("t") + QChar(0) + QStringLiteral(".sh"), "t .sh.mp3", "t .sh/T.mp3", "t .sh"},
      {"DEL", QStringLiteral("a\x7f") + QStringLiteral("b"), "a b.mp3", "a b/T.mp3", "a b"},
      {"control at the end", QStringLiteral("End\x01"), "End.mp3", "End/T.mp3", "End"},
      {"backslash", "Rock\\Pop", "Rock_Pop.mp3", "Rock_Pop/T.mp3", "Rock/Pop"},
      // A "/" in a value is dropped from every name; only a backslash makes folders.
      {"slash", "AC/DC", "ACDC.mp3", "ACDC/T.mp3", "ACDC"},
      {"dot dot", "..", "...mp3", std::nullopt, std::nullopt},
      {"dot", ".", "..mp3", std::nullopt, std::nullopt},
      {"climbing", "a/../b", "a..b.mp3", "a..b/T.mp3", "a..b"},
      {"climbing by backslashes", "a\\..\\b", "a_.._b.mp3", "a_.._b/T.mp3", std::nullopt},
      {"absolute", "/etc", "etc.mp3", "etc/T.mp3", "etc"},
      {"absolute by a backslash", "\\etc", "_etc.mp3", "_etc/T.mp3", std::nullopt},
      {"300 characters", Long, QString(251, u'x') + ".mp3", QString(255, u'x') + "/T.mp3", QString(255, u'x')},
      {"empty", "", std::nullopt, "T.mp3", std::nullopt},
  };
  return cases;
}

bool HasControl(const QString& S)
{
  for (QChar c : S)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      return true;
  return false;
}

TTreeData Row(const QString& Path)
{
  TTreeData d;
  d.IsFile = true;
  d.FullFileName = Path;
  d.FileName = Path.mid(Path.lastIndexOf(u'/') + 1);
  d.FileTagData.TagExists = true;
  d.FileTagData.Title = "T";
  return d;
}

QStringList Entries(const QString& Root)
{
  QStringList r;
  QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << it.next();
  return r;
}

TEST(NamesFromTags, FileMaskKeepsValuesInsideOneName)
{
  TOptionsGuard guard;
  const QString folder = "/music/in/";
  for (const TValueCase& c : Cases()) {
    TTreeData title = Row(folder + "x.mp3");
    title.FileTagData.Title = c.Value;
    const QString name = GetNewFilenameForNode(title, 1, "%2", {});
    EXPECT_EQ(name, c.FileName ? folder + *c.FileName : RenameFailureText()) << c.What;

    TTreeData artist = Row(folder + "x.mp3");
    artist.FileTagData.Artist = c.Value;
    const QString path = GetNewFilenameForNode(artist, 1, "%1\\%2", {});
    EXPECT_EQ(path, c.FilePath ? folder + *c.FilePath : RenameFailureText()) << c.What;

    for (const QString& p : {name, path})
      if (p != RenameFailureText()) {
        EXPECT_FALSE(HasControl(p)) << c.What;
        EXPECT_TRUE(p.startsWith(folder) && QDir::cleanPath(p) == p) << c.What << ": " << p.toStdString();
      }
  }
}

TEST(NamesFromTags, FolderMaskSplitsOnlyAtBackslashesAndNeverLeavesTheParent)
{
  TOptionsGuard guard;
  for (const TValueCase& c : Cases()) {
    TTempDir dir;
    const QString parent = dir.File("parent");
    MakeFile(parent + "/old/x.mp3", "Title=x\n");
    TTestModel list;
    list.Model.SetSearchSubfolders(true);
    list.Model.SetCurrentFolder(parent);
    TFileListNode* row = list.Find("x.mp3");
    ASSERT_NE(row, nullptr);
    row->Data.FileTagData.Album = c.Value;
    QStringList errors;
    TFolderRenamer renamer;
    renamer.ShowError = [&](const QString& Text) { errors << Text; };
    const TFolderRenameResult r = renamer.RenameFolderNode(list.Model, row, "%3", {});
    if (c.Folder) {
      EXPECT_TRUE(errors.isEmpty()) << c.What << ": " << errors.join(u'\n').toStdString();
      EXPECT_EQ(r.NewFolder, parent + "/" + *c.Folder) << c.What;
      EXPECT_TRUE(QFile::exists(parent + "/" + *c.Folder + "/x.mp3")) << c.What;
      EXPECT_EQ(row->Data.FullFileName, parent + "/" + *c.Folder + "/x.mp3") << c.What;
    } else {
      EXPECT_FALSE(r.Renamed()) << c.What;
      ASSERT_EQ(errors.size(), 1) << c.What;
      EXPECT_TRUE(errors[0].startsWith("Cannot rename folder: " + parent + "/old\n")) << errors[0].toStdString();
      EXPECT_TRUE(QFile::exists(parent + "/old/x.mp3")) << c.What;
    }
    // Everything still lies below the parent, and no name holds a control.
    for (const QString& e : Entries(dir.Path())) {
      EXPECT_TRUE(e == parent || e.startsWith(parent + "/")) << c.What << ": " << e.toStdString();
      EXPECT_FALSE(HasControl(e)) << c.What;
    }
  }
}

TEST(NamesFromTags, LytagRenameActsAndPreviewsWithTheSameNames)
{
  TOptionsGuard guard;
  const QByteArray flac = audio::MakeAudio("flac");
  LY_REQUIRE_AUDIO(flac, "flac");
  TTempDir dir;
  TWriteTagsOptions options;
  QStringList files;
  QList<QByteArray> written;
  for (size_t i = 0; i < Cases().size(); ++i) {
    // Each file in its own folder, so names cannot meet.
    const QString file = dir.File(QStringLiteral("f%1/x.flac").arg(i));
    QDir().mkpath(QFileInfo(file).path());
    WriteFileBytes(file, flac);
    TFileTagData d;
    d.Title = Cases()[i].Value;
    d.Album = "A"; // a tag even for the empty title
    ASSERT_TRUE(WriteFileTagData(d, file, nullptr, options)) << Cases()[i].What;
    TFileTagData back;
    QByteArray cover;
    ASSERT_TRUE(ReadFileTagData(back, file, cover, options));
    // The tag keeps the value (controls at its ends may be trimmed away).
    ASSERT_TRUE(back.Title == Cases()[i].Value || back.Title == TrimControl(Cases()[i].Value))
        << Cases()[i].What << ": " << back.Title.toStdString();
    files << file;
    written << ReadFileBytes(file);
  }
  const auto expected = [&](size_t i) -> std::optional<QString> {
    const std::optional<QString>& name = Cases()[i].FileName;
    if (!name)
      return std::nullopt;
    // The same name with the longer extension (one character less of a cut name).
    QString n = name->chopped(4);
    if (n.size() == 251)
      n.chop(1);
    return QFileInfo(files[qsizetype(i)]).path() + u'/' + n + ".flac";
  };

  for (const bool dryRun : {true, false}) {
    const TRunResult r = RunLytag(QStringList{"rename"} + (dryRun ? QStringList{"-n"} : QStringList{}) +
                                  QStringList{"%2"} + files);
    EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString(); // the empty title is skipped
    const QList<QByteArray> lines = r.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(Cases().size())) << r.Out.toStdString();
    for (size_t i = 0; i < Cases().size(); ++i) {
      const TValueCase& c = Cases()[i];
      const QJsonObject line = QJsonDocument::fromJson(lines[qsizetype(i)]).object();
      EXPECT_EQ(line["path"].toString(), files[qsizetype(i)]) << c.What;
      if (const std::optional<QString> e = expected(i)) {
        EXPECT_EQ(line["status"].toString(), dryRun ? "preview" : "renamed") << c.What;
        EXPECT_EQ(line["new"].toString(), *e) << c.What;
        EXPECT_EQ(QFile::exists(*e), !dryRun) << c.What;
        EXPECT_EQ(QFile::exists(files[qsizetype(i)]), dryRun) << c.What;
        if (!dryRun) {
          EXPECT_EQ(ReadFileBytes(*e), written[qsizetype(i)]) << c.What;
        }
      } else {
        EXPECT_EQ(line["status"].toString(), "skipped") << c.What;
        EXPECT_EQ(line["reason"].toString(), RenameFailureText()) << c.What;
        EXPECT_TRUE(QFile::exists(files[qsizetype(i)])) << c.What;
      }
    }
  }
  for (const QString& e : Entries(dir.Path()))
    EXPECT_FALSE(HasControl(e)) << e.toStdString();
}

} // namespace
