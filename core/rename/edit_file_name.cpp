/*
 * Checks a typed name and renames one row's file or folder within its folder. CheckTypedName runs
 * first. RenameRowByHand then builds the new path and moves the file or folder through
 * MoveFileNoReplace, which never replaces an existing one. For a file it updates and refreshes the
 * row and signals FilesChanged; for a folder, MoveRowsAfterFolderRename moves the rows below it.
 */
#include "core/rename/edit_file_name.h"

#include "core/rename/file_renamer.h"
#include "core/rename/folder_renamer.h"
#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Its texts are translated as the edit file name dialog's texts.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TFormEditFileName)
};
} // namespace

QString CheckTypedName(const QString& Name)
{
  // The empty, "." and ".." tests use the trimmed name, while the "/", NUL and length tests use
  // the name as typed.
  const QString t = Name.trimmed();
  if (t.isEmpty())
    return TTexts::tr("The name is empty.");
  if (t == u"." || t == u"..")
    return TTexts::tr("\"%1\" cannot be a name.").arg(t);
  if (Name.contains(u'/') || Name.contains(QChar(0)))
    return TTexts::tr("A name cannot hold \"/\".");
  // The limit counts UTF-8 bytes, not characters: 100 three-byte characters make 300 bytes and are
  // rejected.
  if (Name.toUtf8().size() > 255)
    return TTexts::tr("The name is too long.");
  return {};
}

bool RenameRowByHand(TMusicFilesModel& Model, TFileListNode* Node, const QString& NewName, QString* Error)
{
  const auto fail = [Error](const QString& Text) {
    if (Error)
      *Error = Text;
    return false;
  };
  if (!Node)
    return fail(TTexts::tr("Nothing to do!"));
  const QString problem = CheckTypedName(NewName);
  if (!problem.isEmpty())
    return fail(problem);
  const QString oldPath = Node->Data.FullFileName;
  const qsizetype slash = oldPath.lastIndexOf(u'/');
  // With no slash in the old path, left(0) is empty and the new path is NewName alone.
  const QString newPath = oldPath.left(slash + 1) + NewName;
  if (newPath == oldPath)
    return true;
  QString reason;
  if (!MoveFileNoReplace(oldPath, newPath, &reason))
    return fail(TTexts::tr("Can't rename file or folder %1. Error message: %2").arg(oldPath, reason));
  if (Node->IsFile()) {
    const QString cdg = TagChangeFileExt(oldPath, QStringLiteral(".cdg"));
    // The ".cdg" move's result is ignored; its failure does not undo the main rename.
    if (QFileInfo::exists(cdg))
      MoveFileNoReplace(cdg, TagChangeFileExt(newPath, QStringLiteral(".cdg")));
    Model.FileRowRenamed(Node, newPath);
    Model.RefreshNode(Node);
    // What follows the chosen files (the rename tab's preview with its
    // extension) sees the new name.
    Model.FilesChanged();
  } else {
    MoveRowsAfterFolderRename(Model, oldPath, newPath);
  }
  return true;
}
