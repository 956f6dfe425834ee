// Pictures dropped on the four cover targets as a user drops them: the
// folder panel of the main window, the tag editor's picture (opened by its
// command), and the album information and CDDB windows. A picture dragged
// from a browser comes as its address with its bytes: the bytes are taken.
// A file or bytes that only claim to be a picture are refused everywhere.
// The drag's source hears what the target did, only once it is done: a
// copy for a picture taken, nothing for one that could not be.

#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/online/web_album.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/covers/cover_panels.h"
#include "gui/editor/tag_editor.h"
#include "gui/widgets/check_group_box.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/cover_commands.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/online/album_information_window.h"
#include "gui/online/cddb_lookup_dialog.h"
#include "gui/panels/multi_file_tag_panel.h"

#include <QAction>
#include <QBuffer>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

QByteArray Jpeg(int W, int H)
{
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(QColor(20, 90, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// Drags Data over Target and drops it, as the desktop does; what the drag's
// source learns (the action of an accepted drop, else nothing).
Qt::DropAction Told(QWidget* Target, QMimeData* Data, Qt::KeyboardModifiers Keys = Qt::NoModifier)
{
  const QPoint at = Target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Keys);
  QApplication::sendEvent(Target, &enter);
  if (!enter.isAccepted())
    return Qt::IgnoreAction;
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, Keys);
  QApplication::sendEvent(Target, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// True when the target took it.
bool Drop(QWidget* Target, QMimeData* Data) { return Told(Target, Data) != Qt::IgnoreAction; }

// The refused drops, then a browser's drop whose bytes become the picture
// the target shows (Shown).
void CheckTarget(const char* Name, QWidget* Target, const std::function<QByteArray()>& Shown, const TTempDir& Dir)
{
  SCOPED_TRACE(Name);
  ASSERT_NE(Target, nullptr);
  const QString fake = Dir.File("fake.jpg");
  WriteFileBytes(fake, "<html><body>no picture</body></html>");
  {
    QMimeData data; // a file named like a picture
    data.setUrls({QUrl::fromLocalFile(fake)});
    EXPECT_FALSE(Drop(Target, &data));
  }
  {
    QMimeData data; // a browser's address with bytes that are none
    data.setUrls({QUrl(QStringLiteral("https://images.example.org/cover.jpg"))});
    data.setData(QStringLiteral("image/jpeg"), "<html>404</html>");
    EXPECT_FALSE(Drop(Target, &data));
  }
  {
    QMimeData data; // an address alone: nothing is fetched
    data.setUrls({QUrl(QStringLiteral("https://images.example.org/cover.jpg"))});
    EXPECT_FALSE(Drop(Target, &data));
  }
  EXPECT_TRUE(Shown().isEmpty());
  // The boxes of the folder panel (its error, the question before it
  // replaces its picture) are answered Yes or OK.
  TModalAnswerer answers([](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok))->click();
    return true;
  });
  {
    // A file that begins like a JPEG picture and is none passes the drag
    // and is taken by no target: its program hears nothing, even of a move.
    const QString broken = Dir.File("broken.jpg");
    WriteFileBytes(broken, QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'x'));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(broken)});
    EXPECT_EQ(Told(Target, &data, Qt::ShiftModifier), Qt::IgnoreAction);
    EXPECT_TRUE(QFileInfo::exists(broken));
  }
  EXPECT_TRUE(Shown().isEmpty());

  const QByteArray picture = Jpeg(48, 36);
  QMimeData browser;
  browser.setUrls({QUrl(QStringLiteral("https://images.example.org/a/cover?size=500"))});
  browser.setHtml(QStringLiteral("<img src=\"https://images.example.org/a/cover?size=500\">"));
  browser.setData(QStringLiteral("image/jpeg"), picture);
  EXPECT_EQ(Told(Target, &browser), Qt::CopyAction);
  EXPECT_EQ(Shown(), picture);

  // A picture file from the file manager: copied, and said so.
  const QByteArray other = Jpeg(20, 30);
  const QString file = Dir.File("other.jpg");
  WriteFileBytes(file, other);
  QMimeData manager;
  manager.setUrls({QUrl::fromLocalFile(file)});
  EXPECT_EQ(Told(Target, &manager), Qt::CopyAction);
  EXPECT_EQ(Shown(), other);
  EXPECT_EQ(ReadFileBytes(file), other);
}

} // namespace

TEST(CoverDrops, BrowserPicturesTakenAndNonPicturesRefusedOnEveryTarget)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TOptionsGuard options;
  TRecordingReporter reporter;
  TTempDir dir, elsewhere;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  for (const char* name : {"1.mp3", "2.mp3"})
    WriteFileBytes(dir.File(QString::fromLatin1(name)), SilentMp3());
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  QApplication::setActiveWindow(form.get());
  form->MusicFilesList->setFocus();
  form->MusicFilesList->selectAll();

  CheckTarget("folder panel", form->CoverCommands()->FolderPanel,
              [&] { return ReadFileBytes(dir.File("folder.jpg")); }, elsewhere);

  // The tag editor, opened by its command on the focused file.
  bool editorSeen = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* editor = qobject_cast<TFormTagEditor*>(QApplication::activeModalWidget())) {
      timer.stop();
      editorSeen = true;
      CheckTarget("tag editor", editor->GroupBoxCoverArt, [editor] { return editor->ImageStream(); }, elsewhere);
      editor->reject();
    }
  });
  timer.start();
  form->TagCommands()->Panel()->actMainFunctions_EditAllTags->trigger();
  EXPECT_TRUE(editorSeen);

  TOnlineWindowEnv env;
  env.Model = form->MusicFilesList->Model();
  env.Options = &form->Options;
  TAlbumData album;
  album.Artist = QStringLiteral("Band");
  album.Album = QStringLiteral("Record");
  album.TracksTitles = QStringList{QStringLiteral("One"), QStringLiteral("Two")};
  {
    TFormWebAlbumInformation window(nullptr, env, album, TWebSource::TrackType);
    CheckTarget("album information", &window, [&window] { return window.ImageStream(); }, elsewhere);
  }
  {
    TFormFreedbGetAlbum window(nullptr, env.Model, form->Options, nullptr, {QStringLiteral("Rock")});
    CheckTarget("CDDB", &window, [&window] { return window.ImageStream(); }, elsewhere);
  }
  form.reset();
}
