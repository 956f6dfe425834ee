/*
 * Runs the cover commands over the list's selected rows, each walking the model's selection and
 * returning how many items it looked at and changed. Tag writes go through the model's tagging and
 * refresh the row with the written record and picture. Folder pictures are found through each
 * row's folder and are written, deleted or resized on disk. Only the embedding run and the
 * embedded-resize run call Progress.
 */
#include "core/covers/cover_batch.h"

#include "core/covers/cover_files.h"
#include "core/covers/cover_resize.h"
#include "core/covers/folder_cover.h"
#include "core/filelist/file_list_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

QString FolderOf(const TFileListNode* Node) { return CoverFolderOfNode(Node, QString()); }

QByteArray ReadAll(const QString& FileName)
{
  QFile f(FileName);
  // An unreadable picture gives an empty stream, which the caller skips like a missing one.
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray();
  return f.readAll();
}

} // namespace

void TCoverBatch::Report(int Done, int Total)
{
  // The 64-bit product keeps Done * 100 from overflowing; for example, Done 3 of Total 8 reports
  // 37. Nothing is reported without a callback or with Total 0.
  if (Progress && Total > 0)
    Progress(int(qint64(Done) * 100 / Total));
}

TCoverBatchCounts TCoverBatch::AddFolderPictureToFiles(bool Overwrite)
{
  TCoverBatchCounts c;
  const int total = FModel.SelectedFilesCount();
  for (TFileListNode* n = FModel.GetFirstSelected(); n; n = FModel.GetNextSelected(n)) {
    if (!n->IsFile())
      continue;
    const QString folder = FolderOf(n);
    QString picture = ExistingFolderJpg(folder);
    // folder.png is looked for only when no folder.jpg is found.
    if (picture.isEmpty()) {
      const QString png = QDir(folder).filePath(QStringLiteral("folder.png"));
      if (QFileInfo(png).isFile())
        picture = png;
    }
    if (!picture.isEmpty() && (!n->Data.FileTagData.CoverImageProperties.IsExists || Overwrite)) {
      QByteArray stream = ReadAll(picture);
      if (!stream.isEmpty()) {
        TFileTagData record = n->Data.FileTagData;
        if (FModel.Tagging.Write(record, n->Data.FullFileName, &stream)) {
          FModel.UpdateNodeDataAfterSavingTag(record, n, &stream);
          ++c.Changed;
        }
      }
    }
    // Reported before counting, so the first file reports 0: with 4 files the reports are 0, 25,
    // 50, 75.
    Report(c.Processed, total);
    ++c.Processed;
  }
  return c;
}

TCoverBatchCounts TCoverBatch::ExtractFolderPictures(bool Overwrite, QStringList* Errors)
{
  TCoverBatchCounts c;
  QSet<QString> written;
  for (TFileListNode* n = FModel.GetFirstSelected(); n; n = FModel.GetNextSelected(n)) {
    if (!n->IsFile() || !n->Data.FileTagData.CoverImageProperties.IsExists)
      continue;
    // Counts only files that hold a picture, including those skipped below.
    ++c.Processed;
    const QString target = FolderJpgPath(FolderOf(n));
    // One picture per folder and run: the first file with one writes it.
    if (written.contains(target))
      continue;
    if (QFileInfo::exists(target) && !Overwrite)
      continue;
    TFileTagData scratch;
    QByteArray stream;
    if (!FModel.Tagging.Read(scratch, n->Data.FullFileName, &stream) || stream.isEmpty())
      continue;
    QString error;
    if (WriteFolderJpg(stream, target, &error)) {
      // Only a successful write marks the target, so after a failure the next file of that folder
      // tries again.
      written.insert(target);
      ++c.Changed;
    } else if (Errors) {
      *Errors << QStringLiteral("%1: %2").arg(target, error);
    }
  }
  return c;
}

TCoverBatchCounts TCoverBatch::DeleteFolderPictures()
{
  TCoverBatchCounts c;
  for (TFileListNode* n = FModel.GetFirstSelected(); n; n = FModel.GetNextSelected(n)) {
    // Counts every selected row, folder rows and repeats of a folder included; the second file of
    // a folder finds the picture already gone.
    ++c.Processed;
    const QString picture = ExistingFolderJpg(FolderOf(n));
    if (!picture.isEmpty() && QFile::remove(picture))
      ++c.Changed;
  }
  return c;
}

TCoverBatchCounts TCoverBatch::ResizeFolderPictures(int MaxDimension, int JpegQuality, QString* Error)
{
  TCoverBatchCounts c;
  QSet<QString> seen;
  for (TFileListNode* n = FModel.GetFirstSelected(); n; n = FModel.GetNextSelected(n)) {
    const QString folder = FolderOf(n);
    if (seen.contains(folder))
      continue;
    // Marked before any check, so each folder is looked at once whatever happens below.
    seen.insert(folder);
    const QString picture = ExistingFolderJpg(folder);
    if (picture.isEmpty())
      continue;
    QFile f(picture);
    if (!f.open(QIODevice::ReadOnly)) {
      if (Error)
        *Error = QStringLiteral("%1: %2").arg(picture, f.errorString());
      // A read failure, like a write failure below, ends the whole run and returns the counts so
      // far.
      return c;
    }
    QByteArray stream = f.readAll();
    f.close();
    ++c.Processed;
    // False means the picture is already small enough or unreadable: the folder counts as
    // processed, stays as it is and sets no error.
    if (!ResizeCoverArtStream(stream, MaxDimension, JpegQuality, true))
      continue;
    QString error;
    if (!SaveFileAtomically(picture, stream, &error)) {
      if (Error)
        *Error = QStringLiteral("%1: %2").arg(picture, error);
      return c;
    }
    ++c.Changed;
  }
  return c;
}

TCoverBatchCounts TCoverBatch::ResizeEmbeddedPictures(int MaxDimension, int JpegQuality, bool ConvertToJpeg)
{
  TCoverBatchCounts c;
  const int total = FModel.SelectedFilesCount();
  for (TFileListNode* n = FModel.GetFirstSelected(); n; n = FModel.GetNextSelected(n)) {
    if (!n->IsFile())
      continue;
    if (n->Data.FileTagData.CoverImageProperties.IsExists) {
      TFileTagData record;
      QByteArray stream;
      // The whole record is read from disk with the picture, so the write puts back the file's own
      // tag with only the picture changed.
      if (FModel.Tagging.Read(record, n->Data.FullFileName, &stream) && !stream.isEmpty() &&
          ResizeCoverArtStream(stream, MaxDimension, JpegQuality, ConvertToJpeg)) {
        if (FModel.Tagging.Write(record, n->Data.FullFileName, &stream)) {
          FModel.UpdateNodeDataAfterSavingTag(record, n, &stream);
          ++c.Changed;
        }
      }
    }
    Report(c.Processed, total);
    ++c.Processed;
  }
  return c;
}
