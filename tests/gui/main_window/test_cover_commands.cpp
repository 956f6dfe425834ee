// The cover panels and cover commands as the user meets them: the main
// window started with the default settings on folders of real MP3 files,
// rows focused by clicks, the panels' context-menu actions and the Tools
// commands triggered, their questions answered on the real buttons, pictures
// dropped on the folder panel (and what the drag's source hears of each
// drop, declined, failed or done). Every picture written is checked byte for byte
// or read back by mutagen and PIL, and the audio stays as it was.

#include "tests/common/file_size_limit.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/ordinary_user.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "core/util/file_utils.h"
#include "gui/app/startup.h"
#include "gui/covers/cover_drop_target.h"
#include "gui/covers/cover_panels.h"
#include "gui/covers/resize_cover_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/cover_commands.h"
#include "gui/main_window/main_window.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

QByteArray Picture(int W, int H, const char* Format, QColor Colour = QColor(200, 30, 10), bool Alpha = false)
{
  QImage image(W, H, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(Alpha ? QColor(Colour.red(), Colour.green(), Colour.blue(), 90) : Colour);
  QPainter p(&image);
  p.fillRect(0, 0, W / 3, H / 3, QColor(250, 250, 250));
  p.end();
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  image.save(&buf, Format);
  return out;
}

using lytest::TModalAnswerer;

// Answers every message box with Button (ticking its box when asked) and
// keeps the texts.
struct TBoxes {
  QStringList Texts;
  TModalAnswerer Answerer;
  explicit TBoxes(QMessageBox::StandardButton Button = QMessageBox::Ok, bool Tick = false)
      : Answerer([this, Button, Tick](QWidget* W) {
          auto* box = qobject_cast<QMessageBox*>(W);
          if (!box)
            return false;
          Texts << box->text();
          if (Tick && box->checkBox())
            box->checkBox()->setChecked(true);
          QAbstractButton* b = box->button(Button);
          if (!b)
            b = box->buttons().value(0);
          b->click();
          return true;
        })
  {
  }
};

// The first embedded picture as mutagen reads it (empty when none).
QByteArray MutagenPicture(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys, base64
from mutagen.id3 import ID3, ID3NoHeaderError
try:
    pics = ID3(sys.argv[1]).getall('APIC')
except ID3NoHeaderError:
    pics = []
print(base64.b64encode(pics[0].data).decode() if pics else '')
)"),
                                 {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QByteArray::fromBase64(r.Out.trimmed());
}

// PIL's view of picture bytes: "FORMAT WxH MODE".
QString PilView(const QByteArray& Bytes)
{
  TTempDir dir;
  WriteFileBytes(dir.File("p"), Bytes);
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys
from PIL import Image
with Image.open(sys.argv[1]) as im:
    im.load()
    print('%s %dx%d %s' % (im.format, im.size[0], im.size[1], im.mode))
)"),
                                 {dir.File("p")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.constData();
  return QString::fromUtf8(r.Out).trimmed();
}

using TWriteLimit = lytest::TFileSizeLimit;

struct TCoverWindow {
  std::unique_ptr<TFormMain> Form;
  TCoverCommands* Covers = nullptr;
  TMusicFilesList* List = nullptr;
  QList<QUrl> Opened;

  explicit TCoverWindow(const QString& Folder)
  {
    SetProgramKeyring(nullptr);
    Form = RunStartupSequence({Folder});
    if (!Form)
      return;
    QApplication::setActiveWindow(Form.get());
    Covers = Form->CoverCommands();
    List = Form->MusicFilesList;
    Covers->OpenUrl = [this](const QUrl& Url) {
      Opened << Url;
      return true;
    };
  }
  TFolderCoverPanel* FolderPanel() const { return Covers->FolderPanel; }
  TFileCoverPanel* FilePanel() const { return Covers->FilePanel; }
  void Open(const QString& Folder)
  {
    List->SetCurrentFolder(Folder);
    QApplication::processEvents();
  }
  QModelIndex IndexOf(const QString& FileName) const
  {
    TMusicFilesModel* m = List->Model();
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == FileName)
        return m->IndexOf(n, 1);
    return QModelIndex();
  }
  // A click on the row's Artist cell: the row is focused and chosen.
  void Click(const QString& FileName, Qt::KeyboardModifiers Keys = Qt::NoModifier)
  {
    const QModelIndex index = IndexOf(FileName);
    ASSERT_TRUE(index.isValid()) << FileName.toStdString();
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Keys, List->visualRect(index).center());
    QApplication::processEvents();
  }
  void SelectAll()
  {
    List->setFocus();
    QTest::keyClick(List, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
  }
  QString FolderSizeText() const { return FolderPanel()->LabelFolderCoverPictureSize->text(); }
};

// An MP3 file with a title and, when given, an embedded picture.
QString AddMp3(const QString& Folder, const QString& Name, const QByteArray& Cover = QByteArray())
{
  const QString path = QDir(Folder).filePath(Name);
  WriteFileBytes(path, SilentMp3());
  TFileTagData d;
  d.Title = Name;
  d.Artist = QStringLiteral("AC/DC");
  d.Album = QStringLiteral("Back in Black");
  d.TagExists = true;
  EXPECT_TRUE(WriteFileTagData(d, path, Cover.isEmpty() ? nullptr : &Cover)) << LastTagErrorMessage().toStdString();
  return path;
}

#define REQUIRE_READY()                                                                                      \
  if (!App())                                                                                                \
    GTEST_SKIP() << "no widget application";                                                                 \
  if (SilentMp3().isEmpty()) {                                                                               \
    LYTEST_MISSING("sox or lame missing");                                                                   \
  }

QStringList Entries(const QString& Folder)
{
  return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(CoverCommands, PanelsFollowTheFocusWithDefaultSettings)
{
  REQUIRE_READY();
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir root;
  QDir(root.Path()).mkpath("one");
  QDir(root.Path()).mkpath("two");
  QDir(root.Path()).mkpath("three");
  QDir(root.Path()).mkpath("four");
  const QString one = root.File("one"), two = root.File("two"), three = root.File("three"), four = root.File("four");
  const QByteArray red = Picture(40, 30, "JPEG");
  WriteFileBytes(one + "/folder.jpg", red);
  WriteFileBytes(two + "/Folder.JPG", Picture(64, 16, "JPEG"));
  WriteFileBytes(three + "/scan.png", Picture(20, 50, "PNG"));
  const QByteArray embedded = Picture(33, 22, "PNG");
  AddMp3(one, "a.mp3", embedded);
  AddMp3(one, "b.mp3");
  AddMp3(two, "c.mp3");
  AddMp3(three, "d.mp3");
  AddMp3(four, "e.mp3");

  TCoverWindow w(one);
  ASSERT_TRUE(w.Form && w.Covers);
  EXPECT_FALSE(w.Form->Options.ShowAnyImageIfNoFolderJpg);
  EXPECT_FALSE(w.Form->DockablePanelFolderCover->isHidden());
  EXPECT_EQ(w.Form->DockablePanelFolderCover->widget(), w.FolderPanel());

  // folder.jpg, whatever row has the focus.
  EXPECT_EQ(w.FolderPanel()->FFolderJpgFileName, one + "/folder.jpg");
  EXPECT_EQ(w.FolderSizeText(), "Picture: 40 x 30, " + FormatByteSize(red.size()));
  EXPECT_TRUE(w.FolderPanel()->LabelFolderCoverPictureName->text().isEmpty());

  // The file with a picture shows it; the one without clears the panel.
  w.Click("a.mp3");
  EXPECT_EQ(w.FilePanel()->LabelFileCoverPictureSize->text(),
            "Picture: 33 x 22, " + FormatByteSize(embedded.size()));
  EXPECT_EQ(w.Covers->ImageStream(), embedded);
  EXPECT_TRUE(w.FilePanel()->ImageFileCover->HasPicture());
  w.Click("b.mp3");
  EXPECT_TRUE(w.FilePanel()->LabelFileCoverPictureSize->text().isEmpty());
  EXPECT_FALSE(w.FilePanel()->ImageFileCover->HasPicture());

  // A folder.jpg replaced while shown shows at once, even at the same size.
  const QByteArray blue = Picture(40, 30, "JPEG", QColor(10, 30, 220));
  WriteFileBytes(one + "/folder.jpg", blue);
  {
    QFile f(one + "/folder.jpg");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
  }
  w.Click("a.mp3");
  EXPECT_GT(w.FolderPanel()->ImageFolderCover->Image().pixelColor(39, 29).blue(), 150);

  // Another case of the name.
  w.Open(two);
  EXPECT_EQ(w.FolderPanel()->FFolderJpgFileName, two + "/Folder.JPG");
  EXPECT_EQ(w.FolderSizeText().left(18), "Picture: 64 x 16, ");

  // Only another picture: with the default settings nothing shows.
  w.Open(three);
  w.Click("d.mp3");
  EXPECT_TRUE(w.FolderPanel()->FFolderJpgFileName.isEmpty());
  EXPECT_FALSE(w.FolderPanel()->ImageFolderCover->HasPicture());
  EXPECT_EQ(w.FolderPanel()->LabelFolderCoverDropHere->text(), "Drag and drop cover art here");
  EXPECT_FALSE(w.Covers->actAction_DeleteFolderCoverArt->isVisible());

  // With the option on it shows, named in red, and can become folder.jpg.
  w.Form->Options.ShowAnyImageIfNoFolderJpg = true;
  w.Form->ReLoadFolderCoverArt();
  EXPECT_EQ(w.FolderPanel()->LabelFolderCoverPictureName->text(), "scan.png");
  EXPECT_TRUE(w.FolderPanel()->actions().contains(w.Covers->actAction_SetAsFolderCoverArt));
  ASSERT_TRUE(w.Covers->actAction_SetAsFolderCoverArt->isVisible());
  w.Covers->actAction_SetAsFolderCoverArt->trigger();
  EXPECT_EQ(Entries(three), (QStringList{"d.mp3", "folder.jpg"}));
  EXPECT_EQ(PilView(ReadFileBytes(three + "/folder.jpg")), "JPEG 20x50 RGB");
  EXPECT_EQ(w.FolderPanel()->FFolderJpgFileName, three + "/folder.jpg");
  EXPECT_FALSE(w.Covers->actAction_SetAsFolderCoverArt->isVisible());

  // Nothing at all.
  w.Open(four);
  EXPECT_FALSE(w.FolderPanel()->ImageFolderCover->HasPicture());
  EXPECT_TRUE(w.FolderSizeText().isEmpty());

  // The panel's delete command.
  w.Open(three);
  ASSERT_TRUE(w.Covers->actAction_DeleteFolderCoverArt->isVisible());
  w.Covers->actAction_DeleteFolderCoverArt->trigger();
  EXPECT_EQ(Entries(three), QStringList{"d.mp3"});
  EXPECT_FALSE(w.FolderPanel()->ImageFolderCover->HasPicture());
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
}

TEST(CoverCommands, PicturesBetweenTagsAndFolderFiles)
{
  REQUIRE_READY();
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir;
  const QByteArray cover = Picture(48, 36, "JPEG");
  const QString a = AddMp3(dir.Path(), "a.mp3", cover);
  const QString b = AddMp3(dir.Path(), "b.mp3");
  const QByteArray audioA = MpegAudio(ReadFileBytes(a)), audioB = MpegAudio(ReadFileBytes(b));
  const QString folderJpg = dir.File("folder.jpg");

  TCoverWindow w(dir.Path());
  ASSERT_TRUE(w.Form && w.Covers);

  // The file panel's command: the embedded JPEG becomes folder.jpg as it is.
  w.Click("a.mp3");
  EXPECT_TRUE(w.FilePanel()->actions().contains(w.Covers->actAction_SetTagImageAsFolderCoverArt));
  ASSERT_TRUE(w.Covers->actAction_SetTagImageAsFolderCoverArt->isVisible());
  w.Covers->actAction_SetTagImageAsFolderCoverArt->trigger();
  EXPECT_EQ(ReadFileBytes(folderJpg), cover);
  EXPECT_EQ(w.FolderPanel()->FFolderJpgFileName, folderJpg);

  // And back: folder.jpg into the files without a picture.
  w.SelectAll();
  ASSERT_EQ(w.List->SelectedFilesCount(), 2);
  ASSERT_TRUE(w.Covers->actTools_AddFolder_jpgToFilesTag->isEnabled());
  // The Tools menu holds the commands.
  QMenu* tools = nullptr;
  for (QMenu* m : w.Form->findChildren<QMenu*>())
    if (m->objectName() == "tbxSubmenuTools")
      tools = m;
  ASSERT_TRUE(tools);
  for (QAction* act : {w.Covers->actTools_AddFolder_jpgToFilesTag, w.Covers->actTools_ExtractFolder_jpgFromMusicFiles,
                       w.Covers->actTools_DeleteFolderCoverArtFromAllSelectedFolders,
                       w.Covers->actTools_ResizeFilesCoverArt, w.Covers->actTools_ResizeFoldersCoverArt})
    EXPECT_TRUE(tools->actions().contains(act)) << act->objectName().toStdString();
  const QDateTime aTime = QFileInfo(a).lastModified();
  {
    TBoxes boxes;
    w.Covers->actTools_AddFolder_jpgToFilesTag->trigger();
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_TRUE(boxes.Texts[0].startsWith("This function will add \"folder.jpg\""));
    EXPECT_EQ(boxes.Texts[1], "Cover art was added to 1 files from 2 processed files!");
  }
  EXPECT_EQ(MutagenPicture(b), cover);
  EXPECT_EQ(MutagenPicture(a), cover);
  EXPECT_EQ(QFileInfo(a).lastModified(), aTime); // had a picture: not written
  EXPECT_EQ(MpegAudio(ReadFileBytes(b)), audioB);
  w.Click("b.mp3");
  EXPECT_TRUE(w.FilePanel()->ImageFileCover->HasPicture());

  // Extract: folder.jpg from the first file with a picture; an existing one
  // is kept without Overwrite.
  const QByteArray other = Picture(10, 10, "JPEG", QColor(0, 200, 0));
  WriteFileBytes(folderJpg, other);
  w.SelectAll();
  {
    TBoxes boxes;
    w.Covers->actTools_ExtractFolder_jpgFromMusicFiles->trigger();
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_EQ(boxes.Texts[1], "Saved 0 \"folder.jpg\" files");
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), other);
  // Overwrite ticked, but the folder cannot be written: the old picture stays.
  {
    std::unique_ptr<TWriteLimit> limit;
    if (geteuid() != 0)
      QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
    else
      limit = std::make_unique<TWriteLimit>(64);
    TBoxes boxes(QMessageBox::Ok, true);
    w.Covers->actTools_ExtractFolder_jpgFromMusicFiles->trigger();
    limit.reset();
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(boxes.Texts.size(), 3) << boxes.Texts.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Texts[1].startsWith("Cannot create file")) << boxes.Texts[1].toStdString();
    EXPECT_EQ(boxes.Texts[2], "Saved 0 \"folder.jpg\" files");
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), other);
  EXPECT_EQ(Entries(dir.Path()), (QStringList{"a.mp3", "b.mp3", "folder.jpg"}));
  // Overwrite ticked: written once.
  {
    TBoxes boxes(QMessageBox::Ok, true);
    w.Covers->actTools_ExtractFolder_jpgFromMusicFiles->trigger();
    ASSERT_GE(boxes.Texts.size(), 1);
  }
  // The result message was silenced by the tick before.
  EXPECT_FALSE(w.Form->Options.ExtractFolder_jpgFromMusicFilesMessage);
  EXPECT_EQ(ReadFileBytes(folderJpg), cover);

  // Delete over the selection: asked first, then counted.
  {
    TBoxes boxes(QMessageBox::Cancel);
    w.Covers->actTools_DeleteFolderCoverArtFromAllSelectedFolders->trigger();
  }
  EXPECT_TRUE(QFileInfo::exists(folderJpg));
  {
    TBoxes boxes;
    w.Covers->actTools_DeleteFolderCoverArtFromAllSelectedFolders->trigger();
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_EQ(boxes.Texts[1], "Deleted 1 \"folder.jpg\" files");
  }
  EXPECT_FALSE(QFileInfo::exists(folderJpg));
  EXPECT_FALSE(w.FolderPanel()->ImageFolderCover->HasPicture());

  // Without folder.jpg a folder.png is embedded; Overwrite replaces the
  // pictures the files hold.
  const QByteArray png = Picture(20, 10, "PNG");
  WriteFileBytes(dir.File("folder.png"), png);
  {
    TBoxes boxes(QMessageBox::Ok, true);
    w.Covers->actTools_AddFolder_jpgToFilesTag->trigger();
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_EQ(boxes.Texts[1], "Cover art was added to 2 files from 2 processed files!");
  }
  EXPECT_EQ(MutagenPicture(a), png);
  EXPECT_EQ(MutagenPicture(b), png);
  EXPECT_EQ(MpegAudio(ReadFileBytes(a)), audioA);
  EXPECT_EQ(MpegAudio(ReadFileBytes(b)), audioB);
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
}

TEST(CoverCommands, DropsOnTheFolderPanel)
{
  REQUIRE_READY();
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir, elsewhere;
  AddMp3(dir.Path(), "a.mp3");
  const QString folderJpg = dir.File("folder.jpg");

  TCoverWindow w(dir.Path());
  ASSERT_TRUE(w.Form && w.Covers);
  TFolderCoverPanel* panel = w.FolderPanel();
  // What the drag's source learns: the action of an accepted drop, else
  // nothing. Only after the question and the write: a source that removes
  // what it dragged after a move must never hear "move" for a file still there.
  const auto told = [&](QMimeData* Data, Qt::KeyboardModifiers Keys) {
    const QPoint at = panel->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Keys);
    QApplication::sendEvent(panel, &enter);
    if (!enter.isAccepted())
      return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Keys);
    QApplication::sendEvent(panel, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  };
  const auto drag = [&](QMimeData* Data, Qt::KeyboardModifiers Keys) { return told(Data, Keys) != Qt::IgnoreAction; };

  // A picture file from the file manager.
  const QByteArray first = Picture(30, 20, "JPEG");
  const QString source = elsewhere.File("cover.JPG");
  WriteFileBytes(source, first);
  {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    EXPECT_EQ(told(&data, Qt::NoModifier), Qt::CopyAction);
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), first);
  EXPECT_TRUE(QFileInfo::exists(source));
  EXPECT_EQ(w.FolderPanel()->FFolderJpgFileName, folderJpg);

  // Picture bytes from a browser: asked before the old picture is replaced.
  const QByteArray second = Picture(50, 40, "JPEG", QColor(0, 0, 200));
  {
    QMimeData data;
    data.setData("image/jpeg", second);
    TBoxes boxes(QMessageBox::Yes);
    EXPECT_EQ(told(&data, Qt::NoModifier), Qt::CopyAction);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_EQ(boxes.Texts[0], "File: " + folderJpg + " already exists. Overwrite it?");
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), second);
  EXPECT_EQ(w.FolderSizeText().left(18), "Picture: 50 x 40, ");
  // The temporary copy of the dragged bytes is gone.
  EXPECT_TRUE(QDir(GetTempFolder()).entryList({"{*}.jpg"}, QDir::Files).isEmpty());

  // Answered No: the old picture stays, and the source of a move (Shift)
  // hears nothing.
  for (const Qt::KeyboardModifiers keys : {Qt::NoModifier, Qt::ShiftModifier}) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    TBoxes boxes(QMessageBox::No);
    EXPECT_EQ(told(&data, keys), Qt::IgnoreAction);
    EXPECT_EQ(boxes.Texts.size(), 1);
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), second);
  EXPECT_EQ(ReadFileBytes(source), first);

  // A folder the user may not write to: the error is shown, the source of
  // the move hears nothing and keeps its file.
  {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    TBoxes boxes(QMessageBox::Yes);
    Qt::DropAction action = Qt::MoveAction;
    ::chmod(QFile::encodeName(dir.Path()).constData(), 0555);
    {
      TAsOrdinaryUser user({dir.Path(), elsewhere.Path()});
      action = told(&data, Qt::ShiftModifier);
    }
    ::chmod(QFile::encodeName(dir.Path()).constData(), 0755);
    EXPECT_EQ(action, Qt::IgnoreAction);
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_TRUE(boxes.Texts[1].startsWith("Cannot create file")) << boxes.Texts[1].toStdString();
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), second);
  EXPECT_EQ(ReadFileBytes(source), first);

  // Shift moves a real file: the source goes after the copy, and its
  // program hears of the move.
  {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    TBoxes boxes(QMessageBox::Yes);
    EXPECT_EQ(told(&data, Qt::ShiftModifier), Qt::MoveAction);
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), first);
  EXPECT_FALSE(QFileInfo::exists(source));

  // The folder's own picture dragged onto its panel (Shift): nothing to do,
  // so nothing its program may remove.
  {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folderJpg)});
    TBoxes boxes(QMessageBox::Yes);
    EXPECT_EQ(told(&data, Qt::ShiftModifier), Qt::IgnoreAction);
    EXPECT_TRUE(boxes.Texts.isEmpty());
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), first);

  // Refused: a file that is no picture, a PNG (the folder picture is JPEG),
  // bytes that only claim to be a picture, a web address.
  const QString notes = elsewhere.File("notes.txt");
  WriteFileBytes(notes, "text");
  const QString png = elsewhere.File("cover.png");
  WriteFileBytes(png, Picture(10, 10, "PNG"));
  {
    TBoxes boxes(QMessageBox::Yes);
    for (const QUrl& url : {QUrl::fromLocalFile(notes), QUrl::fromLocalFile(png),
                            QUrl(QStringLiteral("https://example.org/cover.jpg"))}) {
      QMimeData data;
      data.setUrls({url});
      EXPECT_FALSE(drag(&data, Qt::NoModifier)) << url.toString().toStdString();
    }
    QMimeData fake;
    fake.setData("image/jpeg", "<html>not a picture</html>");
    EXPECT_FALSE(drag(&fake, Qt::NoModifier));
    QMimeData text;
    text.setText(QStringLiteral("cover.jpg"));
    EXPECT_FALSE(drag(&text, Qt::NoModifier));
    EXPECT_TRUE(boxes.Texts.isEmpty());
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), first);
  EXPECT_TRUE(QFileInfo::exists(png));

  // The flat list of sub-folders: a drop while a file of a sub-folder has
  // the focus goes to the listed folder; the panel shows the file's folder.
  QDir(dir.Path()).mkpath("sub");
  AddMp3(dir.File("sub"), "s.mp3");
  QFile::remove(folderJpg);
  w.List->SetSearchSubfolders(true);
  w.List->SetFlatFilesList(true);
  w.List->RefreshFilesList();
  QApplication::processEvents();
  w.Click("s.mp3");
  WriteFileBytes(source, second);
  {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source)});
    EXPECT_TRUE(drag(&data, Qt::NoModifier));
  }
  EXPECT_EQ(ReadFileBytes(folderJpg), second);
  EXPECT_EQ(Entries(dir.File("sub")), QStringList{"s.mp3"});
  EXPECT_FALSE(w.FolderPanel()->ImageFolderCover->HasPicture());
  w.Click("a.mp3");
  EXPECT_EQ(w.FolderPanel()->FFolderJpgFileName, folderJpg);
}

TEST(CoverDropTarget, EffectsAndTemporaryFiles)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  QWidget folderWidget, editorWidget;
  QStringList dropped;
  QList<int> effects;
  QByteArray seenBytes;
  const auto record = [&](const QString& Name, int Effect) {
    dropped << Name;
    effects << Effect;
    seenBytes = ReadFileBytes(Name);
    return Effect;
  };
  auto* folder = new TCoverDropTarget(&folderWidget, record, true);
  auto* editor = new TCoverDropTarget(&editorWidget, record, false);
  EXPECT_TRUE(folderWidget.acceptDrops());

  TTempDir dir;
  const QString png = dir.File("A.PNG"), jpg = dir.File("b.jpg");
  WriteFileBytes(png, Picture(5, 5, "PNG"));
  WriteFileBytes(jpg, Picture(5, 5, "JPEG"));
  const auto urls = [](const QStringList& Files) {
    auto* d = new QMimeData;
    QList<QUrl> l;
    for (const QString& f : Files)
      l << QUrl::fromLocalFile(f);
    d->setUrls(l);
    return std::unique_ptr<QMimeData>(d);
  };
  // .PNG: refused by the folder panel, copied by the editor's.
  EXPECT_EQ(folder->DragEnter(urls({png}).get(), Qt::NoModifier), cdeNone);
  EXPECT_EQ(editor->DragEnter(urls({png}).get(), Qt::NoModifier), cdeCopy);
  // Shift: a move on the folder panel only.
  EXPECT_EQ(folder->DragEnter(urls({jpg, png}).get(), Qt::ShiftModifier), cdeMove);
  EXPECT_EQ(folder->CoverFileName(), jpg); // the first file of several
  EXPECT_EQ(folder->Drop(Qt::ShiftModifier), cdeMove);
  EXPECT_EQ(effects.value(0), cdeMove);
  EXPECT_EQ(editor->DragEnter(urls({jpg}).get(), Qt::ShiftModifier), cdeCopy);

  // Bytes from a browser: saved under a name of the target's own, handed
  // over, then deleted; a drag that leaves deletes its file too.
  const QByteArray bytes = Picture(6, 6, "PNG");
  QMimeData data;
  data.setData("image/png", bytes);
  EXPECT_EQ(editor->DragEnter(&data, Qt::ShiftModifier), cdeCopy);
  const QString temp = editor->CoverFileName();
  EXPECT_TRUE(temp.startsWith(GetTempFolder()));
  EXPECT_TRUE(temp.endsWith(".png"));
  EXPECT_EQ(ReadFileBytes(temp), bytes);
  EXPECT_EQ(editor->Drop(Qt::NoModifier), cdeCopy);
  EXPECT_EQ(dropped.last(), temp);
  EXPECT_EQ(seenBytes, bytes);
  EXPECT_FALSE(QFileInfo::exists(temp));
  EXPECT_EQ(editor->DragEnter(&data, Qt::NoModifier), cdeCopy);
  const QString temp2 = editor->CoverFileName();
  EXPECT_NE(temp2, temp);
  EXPECT_TRUE(QFileInfo::exists(temp2));
  editor->DragLeave();
  EXPECT_FALSE(QFileInfo::exists(temp2));
  // PNG bytes on the folder panel: refused, nothing saved.
  EXPECT_EQ(folder->DragEnter(&data, Qt::NoModifier), cdeNone);
  EXPECT_TRUE(folder->CoverFileName().isEmpty());
}

TEST(CoverCommands, ResizeDialogShrinksEmbeddedAndFolderPictures)
{
  REQUIRE_READY();
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir;
  const QByteArray big = Picture(3000, 2000, "JPEG");
  const QByteArray alpha = Picture(1000, 800, "PNG", QColor(0, 100, 0), true);
  const QString a = AddMp3(dir.Path(), "a.mp3", big);
  const QString b = AddMp3(dir.Path(), "b.mp3", alpha);
  const QString c = AddMp3(dir.Path(), "c.mp3");
  const QByteArray audioA = MpegAudio(ReadFileBytes(a));
  WriteFileBytes(dir.File("folder.jpg"), big);

  TCoverWindow w(dir.Path());
  ASSERT_TRUE(w.Form && w.Covers);
  w.SelectAll();
  ASSERT_TRUE(w.Covers->actTools_ResizeFilesCoverArt->isEnabled());

  QString title;
  bool boxShown = false;
  QStringList texts;
  TModalAnswerer answer([&](QWidget* W) {
    if (auto* dialog = qobject_cast<TFormResizeCoverArt*>(W)) {
      title = dialog->windowTitle();
      boxShown = dialog->CheckBoxCovertToJpeg->isVisible();
      EXPECT_EQ(dialog->SpinEditDimension->value(), 500);
      // Clicked from the event loop: the run's own message comes up inside the click.
      QTimer::singleShot(0, dialog->ButtonPaste, &QPushButton::click);
      return true;
    }
    if (auto* box = qobject_cast<QMessageBox*>(W)) {
      texts << box->text();
      box->buttons().value(0)->click();
      return true;
    }
    return false;
  });
  w.Covers->actTools_ResizeFilesCoverArt->trigger();
  EXPECT_EQ(title, "Resize Files Cover Art");
  EXPECT_TRUE(boxShown);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], "Resized 2 files cover art from 3 processed files.");
  EXPECT_EQ(PilView(MutagenPicture(a)), "JPEG 500x333 RGB");
  EXPECT_EQ(PilView(MutagenPicture(b)), "PNG 500x400 RGBA");
  EXPECT_TRUE(MutagenPicture(c).isEmpty());
  EXPECT_EQ(MpegAudio(ReadFileBytes(a)), audioA);
  EXPECT_EQ(ReadFileBytes(dir.File("folder.jpg")), big);

  texts.clear();
  w.Covers->actTools_ResizeFoldersCoverArt->trigger();
  EXPECT_EQ(title, "Resize Folders Cover Art");
  EXPECT_FALSE(boxShown);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0], "Resized 1 folders cover art from 1 processed folders arts.");
  EXPECT_EQ(PilView(ReadFileBytes(dir.File("folder.jpg"))), "JPEG 500x333 RGB");
  EXPECT_EQ(w.FolderSizeText().left(20), "Picture: 500 x 333, ");
  // The dialog's values are kept.
  EXPECT_EQ(ProgramSettings.ReadInteger("Config", "CovertArtDimensionValue", 0), 500);
  EXPECT_EQ(ProgramSettings.ReadInteger("Config", "CovertArtJpegQualityValue", 0), 70);
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
}

TEST(CoverCommands, WebSearchFeedAndOpenedPictures)
{
  REQUIRE_READY();
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir dir;
  const QByteArray cover = Picture(12, 12, "PNG");
  AddMp3(dir.Path(), "song.mp3", cover);
  WriteFileBytes(dir.File("folder.jpg"), Picture(12, 12, "JPEG"));

  TCoverWindow w(dir.Path());
  ASSERT_TRUE(w.Form && w.Covers);
  w.Click("song.mp3");

  // The search: the hint once (silenced by its box), the terms encoded.
  {
    TBoxes boxes(QMessageBox::Ok, true);
    w.Covers->actAction_WebSearchForCoverArt->trigger();
    EXPECT_EQ(boxes.Texts.size(), 1);
  }
  {
    TBoxes boxes;
    w.Covers->actAction_WebSearchForCoverArt->trigger();
    EXPECT_TRUE(boxes.Texts.isEmpty());
  }
  ASSERT_EQ(w.Opened.size(), 2);
  EXPECT_EQ(w.Opened[0].toString(QUrl::FullyEncoded),
            "https://www.google.com/images?hl=&q=AC%2FDC+Back%20in%20Black+cover&tbs=isz:lt,islt:qsvga");
  // A template that is no web address never reaches the desktop.
  w.Form->Options.CoverSearchUrl = QStringLiteral("file:///etc/passwd?%1");
  {
    TBoxes boxes;
    w.Covers->actAction_WebSearchForCoverArt->trigger();
    EXPECT_EQ(boxes.Texts.size(), 1);
  }
  EXPECT_EQ(w.Opened.size(), 2);

  // Double clicks: the folder picture itself; the embedded one as a copy,
  // a second copy beside the first.
  w.Opened.clear();
  QTest::mouseDClick(w.FolderPanel()->ImageFolderCover, Qt::LeftButton);
  QTest::mouseDClick(w.FilePanel()->ImageFileCover, Qt::LeftButton);
  QTest::mouseDClick(w.FilePanel()->ImageFileCover, Qt::LeftButton);
  ASSERT_EQ(w.Opened.size(), 3);
  EXPECT_EQ(w.Opened[0], QUrl::fromLocalFile(dir.File("folder.jpg")));
  EXPECT_EQ(w.Opened[1].toLocalFile(), GetTempFolder() + "song.png");
  EXPECT_EQ(w.Opened[2].toLocalFile(), GetTempFolder() + "song (1).png");
  EXPECT_EQ(ReadFileBytes(w.Opened[2].toLocalFile()), cover);

  // The update feed: hidden without an address, opened with one.
  w.Covers->SetUpdateFeedUrl(QString());
  EXPECT_FALSE(w.Covers->actHelp_RSS->isVisible());
  w.Covers->SetUpdateFeedUrl(QStringLiteral("https://example.org/news.rss"));
  EXPECT_TRUE(w.Covers->actHelp_RSS->isVisible());
  w.Covers->actHelp_RSS->trigger();
  ASSERT_EQ(w.Opened.size(), 4);
  EXPECT_EQ(w.Opened[3], QUrl(QStringLiteral("https://example.org/news.rss")));
}

// The program shrinks a big picture it adds when the options say so (the
// shrink is the program's own; tools without it refuse such a write).
TEST(CoverCommands, AddedPictureIsShrunkWhenTheOptionsAskForIt)
{
  REQUIRE_READY();
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir;
  const QString a = AddMp3(dir.Path(), "a.mp3");
  const QByteArray audio = MpegAudio(ReadFileBytes(a));
  WriteFileBytes(dir.File("folder.jpg"), Picture(48, 36, "JPEG"));

  TCoverWindow w(dir.Path());
  ASSERT_TRUE(w.Form && w.Covers);
  TWriteTagsOptions& o = w.Form->Tagging().Options;
  o.ResizeBigCoverArtWhenAdding = true;
  o.MaxCoverArtDimension = 16;
  w.SelectAll();
  ASSERT_EQ(w.List->SelectedFilesCount(), 1);
  {
    TBoxes boxes;
    w.Covers->actTools_AddFolder_jpgToFilesTag->trigger();
    ASSERT_EQ(boxes.Texts.size(), 2);
    EXPECT_EQ(boxes.Texts[1], "Cover art was added to 1 files from 1 processed files!");
  }
  EXPECT_EQ(PilView(MutagenPicture(a)), "JPEG 16x12 RGB");
  EXPECT_EQ(MpegAudio(ReadFileBytes(a)), audio);
  EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join(u'\n').toStdString();
}
