#include "gui/covers/cover_drop_target.h"

#include "core/covers/cover_files.h"
#include "core/covers/folder_cover.h"
#include "core/util/file_utils.h"
#include "gui/common/widget_helpers.h"
#include "taglib/picture/cover_art.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QUuid>
#include <QWidget>

namespace {

// The extension of a name with its dot, lower case; empty without one.
QString ExtensionOf(const QString& FileName)
{
  const QString name = QFileInfo(FileName).fileName();
  const int dot = name.lastIndexOf(u'.');
  return dot > 0 ? name.mid(dot).toLower() : QString();
}

} // namespace

TCoverDropTarget::TCoverDropTarget(QWidget* Widget, TOnCoverDropEvent OnCoverDrop, bool FolderCoverArtFlag)
    : QObject(Widget), FOnCoverDropEvent(std::move(OnCoverDrop)), FFolderCoverArtFlag(FolderCoverArtFlag),
      FAllowFilesExtensionsString(FolderCoverArtFlag ? QStringLiteral(".jpg.jpeg.")
                                                     : QStringLiteral(".jpg.jpeg.png.bmp.gif."))
{
  Widget->setAcceptDrops(true);
  Widget->installEventFilter(this);
}

TCoverDropTarget::~TCoverDropTarget() { DeleteCreatedFile(); }

int TCoverDropTarget::GetDropEffect(Qt::KeyboardModifiers Keys) const
{
  const QString ext = ExtensionOf(FCoverFileName);
  if (ext.isEmpty() || !FAllowFilesExtensionsString.contains(ext + u'.') || !FContentAccepted)
    return cdeNone;
  if (!FFileCreatedFlag && FFolderCoverArtFlag && (Keys & Qt::ShiftModifier))
    return cdeMove;
  return cdeCopy;
}

void TCoverDropTarget::DeleteCreatedFile()
{
  if (FFileCreatedFlag && !FCoverFileName.isEmpty())
    QFile::remove(FCoverFileName); // errors do not matter here
  FFileCreatedFlag = false;
}

int TCoverDropTarget::DragEnter(const QMimeData* Data, Qt::KeyboardModifiers Keys)
{
  DeleteCreatedFile(); // a drag that never ended leaves nothing behind
  ReadDroppedFileName(Data);
  return GetDropEffect(Keys);
}

void TCoverDropTarget::DragLeave()
{
  DeleteCreatedFile();
  FCoverFileName.clear();
}

int TCoverDropTarget::Drop(Qt::KeyboardModifiers Keys)
{
  const int effect = GetDropEffect(Keys);
  int done = cdeNone;
  if (effect != cdeNone && FOnCoverDropEvent)
    done = FOnCoverDropEvent(FCoverFileName, effect);
  DeleteCreatedFile();
  FCoverFileName.clear();
  // Never more than was offered: a copy is no move.
  return effect == cdeCopy && done == cdeMove ? cdeCopy : done;
}

void TCoverDropTarget::ReadDroppedFileName(const QMimeData* Data)
{
  FCoverFileName.clear();
  FFileCreatedFlag = false;
  FContentAccepted = false;
  if (!Data)
    return;
  // A file from the file manager: only the first one, and only a local file
  // whose bytes are a picture of an accepted kind, whatever its name says.
  if (Data->hasUrls()) {
    const QList<QUrl> urls = Data->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
      const QString file = urls.first().toLocalFile();
      if (QFileInfo(file).isFile()) {
        FCoverFileName = file;
        FContentAccepted = IsAcceptedPicture(ReadPictureHead(file));
      }
      return;
    }
    // A browser sends the picture's address along with its bytes; the bytes
    // are taken (nothing is fetched from the network on a drop).
  }
  // Picture bytes from a browser or mail program.
  for (const QString& format : Data->formats()) {
    if (!format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
      continue;
    const QByteArray bytes = Data->data(format);
    if (!bytes.isEmpty() && SaveDraggedContents(bytes))
      return;
  }
  if (Data->hasImage()) {
    const QImage image = qvariant_cast<QImage>(Data->imageData());
    QByteArray png;
    QBuffer buf(&png);
    if (!image.isNull() && buf.open(QIODevice::WriteOnly) && image.save(&buf, "PNG"))
      SaveDraggedContents(png);
  }
}

bool TCoverDropTarget::IsAcceptedPicture(const QByteArray& Head) const
{
  if (DetectCoverImageType(Head) == citUnknown)
    return false;
  const QString ext = CoverFileExtension(Head);
  return !ext.isEmpty() && FAllowFilesExtensionsString.contains(ext + u'.');
}

QByteArray TCoverDropTarget::ReadPictureHead(const QString& FileName)
{
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray();
  return f.read(64);
}

bool TCoverDropTarget::SaveDraggedContents(const QByteArray& Bytes)
{
  // The name and its extension come from what the bytes are, never from the
  // source: a claimed picture that is none is refused.
  if (!IsAcceptedPicture(Bytes) || DecodeCoverPicture(Bytes).isNull())
    return false;
  const QString ext = CoverFileExtension(Bytes);
  const QString temp = GetTempFolder();
  if (temp.isEmpty())
    return false;
  const QString name = temp + QUuid::createUuid().toString(QUuid::WithBraces) + ext;
  QFile f(name);
  if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
    return false;
  const bool ok = f.write(Bytes) == Bytes.size() && f.flush();
  f.close();
  if (!ok || QFileInfo(name).size() <= 0) {
    QFile::remove(name);
    return false;
  }
  FCoverFileName = name;
  FFileCreatedFlag = true;
  FContentAccepted = true;
  return true;
}

bool TCoverDropTarget::eventFilter(QObject* Watched, QEvent* Event)
{
  switch (Event->type()) {
  case QEvent::DragEnter: {
    auto* e = static_cast<QDragEnterEvent*>(Event);
    const int effect = DragEnter(e->mimeData(), e->modifiers());
    if (effect == cdeNone) {
      e->ignore();
    } else {
      e->setDropAction(effect == cdeMove ? Qt::MoveAction : Qt::CopyAction);
      e->accept();
    }
    return true;
  }
  case QEvent::DragMove: {
    auto* e = static_cast<QDragMoveEvent*>(Event);
    const int effect = DragOver(e->modifiers());
    if (effect == cdeNone) {
      e->ignore();
    } else {
      e->setDropAction(effect == cdeMove ? Qt::MoveAction : Qt::CopyAction);
      e->accept();
    }
    return true;
  }
  case QEvent::DragLeave:
    DragLeave();
    return true;
  case QEvent::Drop: {
    auto* e = static_cast<QDropEvent*>(Event);
    // Told after the panel has done its work (a question, a write that may
    // fail): a move is reported only when the panel itself removed the
    // source after its copy was safely written.
    const int done = Drop(e->modifiers());
    TellDropSource(e, done == cdeMove ? Qt::MoveAction : done == cdeCopy ? Qt::CopyAction : Qt::IgnoreAction);
    return true;
  }
  default:
    break;
  }
  return QObject::eventFilter(Watched, Event);
}
