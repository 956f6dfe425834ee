#include "core/filelist/in_place_rename.h"

#include "core/rename/edit_file_name.h"
#include "core/text/case_rules.h"

#include <QCoreApplication>

namespace {
// Its texts are translated as the file list's texts.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TMusicFilesList)
};
} // namespace

QString InPlaceEditName(const TTreeData& Data, const QString& EditedText, bool HideFilesExtension, QString* Error)
{
  QString name = EditedText;
  if (Data.IsFile && HideFilesExtension) {
    const qsizetype dot = Data.FileName.lastIndexOf(u'.');
    if (dot >= 0)
      name += Data.FileName.mid(dot);
  }
  // "/" and "\" go like the other characters a name cannot hold, so the
  // name never becomes a path ("Best/Song" gives "BestSong").
  name = RemoveIllegalFileNameChars(name);
  name.remove(u'\\');
  name = name.trimmed();
  const QString problem = CheckTypedName(name);
  if (!problem.isEmpty()) {
    if (Error)
      *Error = problem;
    return QString();
  }
  return name;
}

bool FNewText(TMusicFilesModel& Model, TFileListNode* Node, int Column, const QString& NewText, QString* Error)
{
  if (Column != 0 || !Node || Node == Model.Root())
    return false;
  QString reason;
  const QString name = InPlaceEditName(Node->Data, NewText, Model.TextOptions.HideFilesExtension, &reason);
  bool ok = false;
  if (name.isEmpty()) {
    if (Error)
      *Error = TTexts::tr("Can't rename file or folder %1. Error message: %2").arg(Node->Data.FullFileName, reason);
  } else {
    ok = RenameRowByHand(Model, Node, name, Error);
  }
  Model.ClearSortColumn();
  return ok;
}
