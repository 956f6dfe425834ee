/*
 * Finds, chooses and writes a folder's cover picture, "folder.jpg" beside the music.
 * ExistingFolderJpg and FindAnyPictureInFolder feed FolderPictureToShow, and TCoverPictureCache
 * keeps a shown picture from being decoded again. Writes go through CoverAsJpeg, which decodes the
 * bytes by content and converts pictures that are not JPEG, and then through SaveFileAtomically or
 * a rename. SameExistingFile stops the copy and make-cover paths from putting a file onto itself.
 */
#include "core/covers/folder_cover.h"

#include "core/covers/cover_files.h"
#include "core/filelist/file_list_model.h"
#include "taglib/picture/cover_art.h"
#include "taglib/toolkit/file_io.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <sys/stat.h>

namespace {

// Its texts are translated as the folder cover commands'.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(FolderCover)
};

bool IsPictureName(const QString& Name)
{
  const QString lower = Name.toLower();
  for (const char* ext : {".jpg", ".jpeg", ".bmp", ".png", ".gif"})
    if (lower.endsWith(QLatin1String(ext)) && lower.size() > int(qstrlen(ext)))
      return true;
  return false;
}

// Returns empty both on failure and for an empty file, but sets Error only on failure. Callers
// that treat empty as unreadable must supply their own message when Error stays empty.
QByteArray ReadWholeFile(const QString& FileName, QString* Error)
{
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) {
    if (Error)
      *Error = f.errorString();
    return QByteArray();
  }
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (Error)
      *Error = f.errorString();
    return QByteArray();
  }
  return bytes;
}

} // namespace

QString FolderJpgName() { return QStringLiteral("folder.jpg"); }

QString ExistingFolderJpg(const QString& Folder)
{
  if (Folder.isEmpty())
    return QString();
  const QDir dir(Folder);
  const QString exact = dir.filePath(FolderJpgName());
  if (QFileInfo(exact).isFile())
    return exact;
  // Hidden and system files are listed too; with name order, the first spelling in sort order wins
  // when several names differ only in case.
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& n : names)
    if (n.compare(FolderJpgName(), Qt::CaseInsensitive) == 0)
      return dir.filePath(n);
  return QString();
}

QString FolderJpgPath(const QString& Folder)
{
  const QString existing = ExistingFolderJpg(Folder);
  return existing.isEmpty() ? QDir(Folder).filePath(FolderJpgName()) : existing;
}

QString FindAnyPictureInFolder(const QString& Folder)
{
  if (Folder.isEmpty())
    return QString();
  const QDir dir(Folder);
  // Name order, so the same folder always shows the same picture.
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& e : entries)
    if (e.isFile() && IsPictureName(e.fileName()))
      return e.filePath();
  return QString();
}

TFolderPictureChoice FolderPictureToShow(const QString& Folder, bool ShowAnyImageIfNoFolderJpg)
{
  TFolderPictureChoice c;
  c.Path = ExistingFolderJpg(Folder);
  if (c.Path.isEmpty() && ShowAnyImageIfNoFolderJpg) {
    c.Path = FindAnyPictureInFolder(Folder);
    // AnyPicture marks only the fallback: it stays false when folder.jpg was found or when the
    // folder has no picture at all.
    c.AnyPicture = !c.Path.isEmpty();
  }
  return c;
}

QString CoverFolderOfNode(const TFileListNode* Node, const QString& CurrentFolder)
{
  if (!Node)
    return CurrentFolder;
  if (Node->IsFile())
    return QFileInfo(Node->Data.FullFileName).absolutePath();
  return Node->Data.FullFileName;
}

bool TCoverPictureCache::Changed(const QString& Path)
{
  const QFileInfo info(Path);
  // A missing file gives size 0 and an invalid time, which still differ from the cleared state (-1
  // and a null time), so the first call after Clear always reports a change.
  const qint64 size = info.size();
  const QDateTime time = info.lastModified();
  if (Path == FPath && size == FSize && time == FTime)
    return false;
  // The new state is stored before any decode. If that decode then fails, later calls for the
  // unchanged file return false until the file changes or Clear is called.
  FPath = Path;
  FSize = size;
  FTime = time;
  return true;
}

QImage DecodeCoverPicture(const QByteArray& Bytes)
{
  if (Bytes.isEmpty())
    return QImage();
  QBuffer buf;
  buf.setData(Bytes);
  if (!buf.open(QIODevice::ReadOnly))
    return QImage();
  QImageReader reader(&buf);
  // Applies the orientation stored in the picture's metadata; the reader has no file name, so the
  // format comes from the bytes.
  reader.setAutoTransform(true);
  QImage image;
  if (!reader.read(&image))
    return QImage();
  return image;
}

QByteArray CoverAsJpeg(const QByteArray& Picture)
{
  // Decoding first means JPEG bytes that cannot be decoded are rejected instead of passed through
  // unchanged.
  const QImage image = DecodeCoverPicture(Picture);
  if (image.isNull())
    return QByteArray();
  if (DetectCoverImageType(Picture) == citJpeg)
    return Picture;
  // JPEG has no alpha channel, so the picture is painted over an opaque white canvas and
  // transparent parts end up white.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  p.end();
  QByteArray out;
  QBuffer buf(&out);
  if (!buf.open(QIODevice::WriteOnly))
    return QByteArray();
  QImageWriter w(&buf, "JPEG");
  w.setQuality(CoverJpegQuality);
  if (!w.write(flat))
    return QByteArray();
  return out;
}

bool WriteFolderJpg(const QByteArray& Picture, const QString& Target, QString* Error)
{
  const QByteArray jpeg = CoverAsJpeg(Picture);
  if (jpeg.isEmpty()) {
    if (Error)
      *Error = TTexts::tr("The picture cannot be read.");
    return false;
  }
  return SaveFileAtomically(Target, jpeg, Error);
}

bool SameExistingFile(const QString& A, const QString& B)
{
  // Comparing device and inode makes different spellings of one path, and hard links, count as the
  // same file; a name that cannot be stat'ed gives false.
  struct stat a {}, b {};
  if (::stat(QFile::encodeName(A).constData(), &a) != 0 || ::stat(QFile::encodeName(B).constData(), &b) != 0)
    return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool CopyPictureFileAsFolderJpg(const QString& Source, const QString& Target, bool Move, QString* Error)
{
  // A picture put onto itself: nothing to do, and above all nothing to delete.
  if (SameExistingFile(Source, Target))
    return true;
  // An empty file counts as unreadable, but a read error that ReadWholeFile already put in Error
  // is kept.
  const QByteArray bytes = ReadWholeFile(Source, Error);
  if (bytes.isEmpty()) {
    if (Error && Error->isEmpty())
      *Error = TTexts::tr("The picture cannot be read.");
    return false;
  }
  if (!WriteFolderJpg(bytes, Target, Error))
    return false;
  // A failed delete still returns true with Error set, so callers must look at Error even on
  // success.
  if (Move && !QFile::remove(Source)) {
    // The copy is in place; the source simply stays.
    if (Error)
      *Error = TTexts::tr("The picture was copied, but \"%1\" could not be deleted.").arg(Source);
  }
  return true;
}

bool MakePictureFileFolderCover(const QString& Source, QString* Error)
{
  const QString folder = QFileInfo(Source).absolutePath();
  const QString existing = ExistingFolderJpg(folder);
  // A source that already is the folder's picture, under any spelling of its name, counts as done.
  if (!existing.isEmpty() && SameExistingFile(existing, Source))
    return true;
  const QString target = QDir(folder).filePath(FolderJpgName());
  QString error;
  // The read goes into a local string so the generic message can stand in when the read left it
  // empty.
  const QByteArray bytes = ReadWholeFile(Source, &error);
  if (bytes.isEmpty()) {
    if (Error)
      *Error = error.isEmpty() ? TTexts::tr("The picture cannot be read.") : error;
    return false;
  }
  if (DetectCoverImageType(bytes) == citJpeg) {
    // A rename that never replaces a folder picture already there.
    if (!TagMoveFile(Source, target)) {
      if (Error)
        *Error = qt_error_string(TagLastError());
      return false;
    }
    return true;
  }
  // A source that is not JPEG is refused instead of being converted over an existing folder.jpg.
  if (!existing.isEmpty()) {
    if (Error)
      *Error = TTexts::tr("File: %1 already exists.").arg(existing);
    return false;
  }
  if (!WriteFolderJpg(bytes, target, Error))
    return false;
  // The source goes only now that its picture is safely in folder.jpg.
  if (!QFile::remove(Source) && Error)
    *Error = TTexts::tr("\"%1\" could not be deleted.").arg(Source);
  return true;
}
