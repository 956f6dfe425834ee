#include "core/rename/folder_renamer.h"

#include "core/rename/file_renamer.h"
#include "core/text/case_rules.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Its texts are translated as the folder rename dialog's texts.
struct TTexts {
  Q_DECLARE_TR_FUNCTIONS(TFormRenameFolder)
};

const TMaskVariable* FolderCodeAt(const QString& Mask, qsizetype Pos)
{
  for (const TMaskVariable& v : MaskVariables())
    if (v.D == TMaskUse::Yes && QStringView(Mask).mid(Pos).startsWith(QLatin1StringView(v.Code)))
      return &v;
  return nullptr;
}

QString FolderCodeValue(const QString& Code, const TTreeData& Data, const TFileNameFormatterOptions& Options)
{
  if (Code == u"%#") {
    const QString disc = Data.FileTagData.DiscNr;
    QString r = disc.left(disc.indexOf(u'/') < 0 ? disc.size() : disc.indexOf(u'/'));
    if (r.size() == 1)
      r.prepend(u'0');
    if (Options.AlwaysRemoveLeadingZeroFromDiscValue) {
      while (r.startsWith(u'0'))
        r.remove(0, 1);
      r = TrimControl(r);
    }
    return r;
  }
  return TrimControl(MaskCodeValue(Code, Data, 0, 0, Options));
}

QString FolderOf(const QString& Path)
{
  const qsizetype slash = Path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : Path.left(slash);
}

QString CaseOf(const QString& Text, int CaseIndex, const TWriteTagsOptions& Rules)
{
  switch (CaseIndex) {
  case -1: return ApplyKeepStrCase(Text, Rules);
  case 0: return Text.toLower();
  case 1: return Text.toUpper();
  case 2: return CapitalizeEachWord(Text, Rules);
  case 3: return CapitalizeFirstLetter(Text, Rules);
  default: return Text;
  }
}

} // namespace

QString GetNewFolderNameForNode(const QString& Mask, const TTreeData& Data, const TFileNameFormatterOptions& Options)
{
  // One pass from left to right: a value is inserted once and never read as
  // a code again. A "/" or "\" typed in the mask separates folders; the
  // user's replacements then see each part between them, so a rule for one
  // of those characters changes only what the values hold. In a value a "\"
  // separates too, and a "/" ("AC/DC") goes with the other characters a name
  // cannot hold.
  QStringList typed{QString()};
  for (qsizetype i = 0; i < Mask.size();) {
    if (const TMaskVariable* v = Mask[i] == u'%' ? FolderCodeAt(Mask, i) : nullptr) {
      typed.back() += FolderCodeValue(QLatin1StringView(v->Code), Data, Options);
      i += qsizetype(qstrlen(v->Code));
    } else {
      if (Mask[i] == u'/' || Mask[i] == u'\\')
        typed << QString();
      else
        typed.back() += Mask[i];
      ++i;
    }
  }
  QStringList parts;
  for (const QString& t : typed)
    for (const QString& p : ApplyReplaceStrings(t, Options.WriteOptions).split(u'\\'))
      parts << TrimControl(RemoveIllegalFileNameChars(TrimControl(p)));
  // The case rules see the whole name at once (the first word of "Capitalize
  // first word" is the first of the path).
  QString text = CaseOf(parts.join(u'/'), Options.CaseIndex, Options.WriteOptions);
  if (Options.ReplaceSpaces)
    text.replace(u' ', u'_');
  while (text.endsWith(u'.'))
    text.chop(1);
  parts = text.split(u'/');
  for (QString& p : parts)
    p = CutNameToBytes(TrimControl(p), QString());
  text = parts.join(u'/');
  return TrimControl(text).isEmpty() ? QString() : text;
}

bool FolderNameStaysBelowParent(const QString& Name)
{
  if (Name.isEmpty())
    return false;
  for (const QString& p : Name.split(u'/'))
    if (p.isEmpty() || p == u"." || p == u"..")
      return false;
  return true;
}

void MoveRowsAfterFolderRename(TMusicFilesModel& Model, const QString& OldFolder, const QString& NewFolder)
{
  // First the listed folder, so that the sub-folder texts below are taken
  // from where the list now stands.
  Model.ListedFolderMoved(OldFolder, NewFolder);
  QString current = Model.CurrentFolder();
  if (!current.endsWith(u'/'))
    current += u'/';
  const QString oldPrefix = OldFolder + u'/';
  for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n)) {
    TTreeData& d = n->Data;
    if (d.FullFileName == OldFolder) {
      d.RenamedTo(NewFolder);
      if (!d.IsFile)
        d.FileName = NewFolder.mid(NewFolder.lastIndexOf(u'/') + 1);
    } else if (d.FullFileName.startsWith(oldPrefix)) {
      d.RenamedTo(NewFolder + u'/' + d.FullFileName.mid(oldPrefix.size()));
    } else {
      continue;
    }
    if (d.IsFile) {
      const QString folder = FolderOf(d.FullFileName) + u'/';
      d.FileSubFolder = folder.startsWith(current) ? folder.mid(current.size()) : QString();
    }
    Model.RefreshNode(n);
  }
}

bool TFolderRenamer::RenamesListedFolder(const TMusicFilesModel& Model, const TFileListNode* Row)
{
  // A file of a sub-folder stands at the top of a flat list too, and a file
  // dropped in from elsewhere may have no sub-folder text: only a row whose
  // own folder is the listed one renames the folder the list shows.
  return Row->Parent == Model.Root() && FolderOfRow(Row) == QDir::cleanPath(Model.CurrentFolder());
}

QString TFolderRenamer::FolderOfRow(const TFileListNode* Row) { return FolderOf(Row->Data.FullFileName); }

TFolderRenameResult TFolderRenamer::RenameFolderNode(TMusicFilesModel& Model, TFileListNode* Row, const QString& Mask,
                                                     const TFileNameFormatterOptions& Options)
{
  TFolderRenameResult result;
  if (!Row || !Row->IsFile())
    return result;
  const auto fail = [this](const QString& Text) {
    if (ShowError)
      ShowError(Text);
  };
  // The rows keep their places: a sorted list would move the renamed rows
  // away from under the user's eyes.
  Model.ClearSortColumn();
  const bool listedFolder = RenamesListedFolder(Model, Row);
  const QString oldFolder = FolderOfRow(Row);
  result.OldFolder = oldFolder;
  const QString name = GetNewFolderNameForNode(TrimControl(Mask), Row->Data, Options);
  if (name.isEmpty()) {
    fail(TTexts::tr("Cannot rename folder: %1\nit files do not contain tag data.").arg(oldFolder));
    return result;
  }
  if (!FolderNameStaysBelowParent(name) || oldFolder == u"/") {
    fail(TTexts::tr("Cannot rename folder: %1\nThe name \"%2\" that %3 gives has an empty, \".\" or \"..\" folder in it.")
             .arg(oldFolder, name, Row->Data.FullFileName));
    return result;
  }
  const QString parent = FolderOf(oldFolder);
  const QString newFolder = (parent == u"/" ? parent : parent + u'/') + name;
  if (newFolder == oldFolder)
    return result;
  if (newFolder.startsWith(oldFolder + u'/')) {
    fail(TTexts::tr("Can't rename file or folder %1. Error message: %2")
             .arg(oldFolder, TTexts::tr("the new folder lies inside the old one")));
    return result;
  }
  QStringList created;
  QString failed;
  if (!MakeFoldersFor(newFolder, created, &failed)) {
    fail(QCoreApplication::translate("TFormMain", "Cannot create folder: ") + failed);
    return result;
  }
  QString reason;
  if (!MoveFileNoReplace(oldFolder, newFolder, &reason)) {
    for (qsizetype i = created.size() - 1; i >= 0; --i)
      QDir().rmdir(created[i]);
    fail(TTexts::tr("Can't rename file or folder %1. Error message: %2").arg(oldFolder, reason));
    return result;
  }
  result.NewFolder = newFolder;
  if (FolderRenamed)
    FolderRenamed(oldFolder, newFolder);
  MoveRowsAfterFolderRename(Model, oldFolder, newFolder);
  if (name.contains(u'/'))
    result.Follow = listedFolder ? TFolderListFollow::LoadParent : TFolderListFollow::Refresh;
  else
    result.Follow = listedFolder ? TFolderListFollow::ListFolderRenamed : TFolderListFollow::Nothing;
  return result;
}

QList<TFolderRenameResult> TFolderRenamer::RenameFolders(TMusicFilesModel& Model, const QList<TFileListNode*>& FileRows,
                                                         const QString& Mask, const TFileNameFormatterOptions& Options)
{
  QList<TFolderRenameResult> results;
  for (TFileListNode* row : FileRows)
    results << RenameFolderNode(Model, row, Mask, Options);
  return results;
}
