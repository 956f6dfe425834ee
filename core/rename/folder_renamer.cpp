#include "core/rename/folder_renamer.h"

#include "core/rename/file_renamer.h"
#include "core/text/case_rules.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString Tr(const char* Text) { return QCoreApplication::translate("TFormRenameFolder", Text); }

bool IsSeparator(QChar C) { return C == u'\\' || C == u'/'; }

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
  struct TPart {
    QString Text;
    bool FromValue = false;
  };
  QList<TPart> parts(1);
  for (qsizetype i = 0; i < Mask.size();) {
    if (IsSeparator(Mask[i])) {
      parts.append(TPart());
      ++i;
    } else if (const TMaskVariable* v = Mask[i] == u'%' ? FolderCodeAt(Mask, i) : nullptr) {
      parts.last().Text += EscapeMaskValue(FolderCodeValue(QLatin1StringView(v->Code), Data, Options));
      parts.last().FromValue = true;
      i += qsizetype(qstrlen(v->Code));
    } else {
      parts.last().Text += Mask[i++];
    }
  }
  QStringList names;
  for (TPart& p : parts) {
    QString t = CaseOf(TrimControl(ApplyReplaceStrings(p.Text, Options.WriteOptions)), Options.CaseIndex, Options.WriteOptions);
    if (Options.ReplaceSpaces)
      t.replace(u' ', u'_');
    t = RemoveIllegalFileNameChars(t).replace(u'\\', u'_');
    while (t.endsWith(u'.') && !(!p.FromValue && (t == u"." || t == u"..")))
      t.chop(1);
    t = TrimControl(t);
    if (t.isEmpty())
      continue;
    if (p.FromValue && (t == u"." || t == u".."))
      t = QStringLiteral("_");
    names << CutNameToBytes(t, QString());
  }
  return names.join(u'/');
}

void MoveRowsAfterFolderRename(TMusicFilesModel& Model, const QString& OldFolder, const QString& NewFolder)
{
  QString current = Model.CurrentFolder();
  if (!current.endsWith(u'/'))
    current += u'/';
  const QString oldPrefix = OldFolder + u'/';
  for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n)) {
    TTreeData& d = n->Data;
    if (d.FullFileName == OldFolder) {
      d.FullFileName = NewFolder;
      if (!d.IsFile)
        d.FileName = NewFolder.mid(NewFolder.lastIndexOf(u'/') + 1);
    } else if (d.FullFileName.startsWith(oldPrefix)) {
      d.FullFileName = NewFolder + u'/' + d.FullFileName.mid(oldPrefix.size());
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

QString TFolderRenamer::RenameFolderNode(TMusicFilesModel& Model, TFileListNode* Row, const QString& Mask,
                                         const TFileNameFormatterOptions& Options)
{
  if (!Row || !Row->IsFile())
    return {};
  const QString oldFolder = FolderOf(Row->Data.FullFileName);
  const QString name = GetNewFolderNameForNode(TrimControl(Mask), Row->Data, Options);
  if (name.isEmpty()) {
    if (ShowError)
      ShowError(Tr("Cannot rename folder: %1\nit files do not contain tag data.").arg(oldFolder));
    return {};
  }
  const QString newFolder = QDir::cleanPath(FolderOf(oldFolder) + u'/' + name);
  if (newFolder == oldFolder)
    return {};
  if (newFolder.startsWith(oldFolder + u'/')) {
    if (ShowError)
      ShowError(Tr("Can't rename file or folder %1. Error message: %2")
                    .arg(oldFolder, Tr("the new folder lies inside the old one")));
    return {};
  }
  QStringList created;
  QString failed;
  if (!MakeFoldersFor(newFolder, created, &failed)) {
    if (ShowError)
      ShowError(QCoreApplication::translate("TFormMain", "Cannot create folder: ") + failed);
    return {};
  }
  QString reason;
  if (!MoveFileNoReplace(oldFolder, newFolder, &reason)) {
    for (qsizetype i = created.size() - 1; i >= 0; --i)
      QDir().rmdir(created[i]);
    if (ShowError)
      ShowError(Tr("Can't rename file or folder %1. Error message: %2").arg(oldFolder, reason));
    return {};
  }
  if (FolderRenamed)
    FolderRenamed(oldFolder, newFolder);
  MoveRowsAfterFolderRename(Model, oldFolder, newFolder);
  return newFolder;
}

int TFolderRenamer::RenameFolders(TMusicFilesModel& Model, const QList<TFileListNode*>& FileRows, const QString& Mask,
                                  const TFileNameFormatterOptions& Options)
{
  int renamed = 0;
  for (TFileListNode* row : FileRows)
    if (!RenameFolderNode(Model, row, Mask, Options).isEmpty())
      ++renamed;
  return renamed;
}
