/*
 * Renames the file list's focused row by hand. FNode is the node shown. FillFromFocusedRow reads
 * it and, for a file, splits off the extension into the two labels. EditNewNameChange shows the
 * full length of the new path in the title. RenameFocusedRow hands the typed name to the list's
 * own rename. MoveOn renames the row, moves the list's focus to the next or previous visible row
 * and fills the dialog again.
 */
#include "gui/rename/edit_file_name_dialog.h"

#include "gui/common/window_placement.h"
#include "gui/common/message_box.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormEditFileName::TFormEditFileName(TFormMain* Main, QWidget* Parent) : QDialog(Parent), FMain(Main)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormEditFileName"));
  EditCurrentName = new QLineEdit(this);
  EditCurrentName->setReadOnly(true);
  LabelExt1 = new QLabel(this);
  EditNewName = new QLineEdit(this);
  EditNewName->setMaxLength(252);
  LabelExt2 = new QLabel(this);
  // The extension is a part of the file's name: shown as it is.
  for (QLabel* l : {LabelExt1, LabelExt2})
    l->setTextFormat(Qt::PlainText);
  ButtonEditAndPrev = new QPushButton(tr("Edit and &Prev"), this);
  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonEditAndNext = new QPushButton(tr("Edit and &Next"), this);
  // Only OK is the default, so Enter renames and closes.
  for (QPushButton* b : {ButtonEditAndPrev, ButtonCancel, ButtonEditAndNext})
    b->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Current name:"), this), 0, 0);
  grid->addWidget(EditCurrentName, 0, 1);
  grid->addWidget(LabelExt1, 0, 2);
  grid->addWidget(new QLabel(tr("New name:"), this), 1, 0);
  grid->addWidget(EditNewName, 1, 1);
  grid->addWidget(LabelExt2, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonEditAndPrev);
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  buttons->addStretch();
  buttons->addWidget(ButtonEditAndNext);
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  resize(560, sizeHint().height());

  connect(EditNewName, &QLineEdit::textChanged, this, &TFormEditFileName::EditNewNameChange);
  // The dialog stays open when the rename fails; the list has already reported the failure.
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    if (RenameFocusedRow())
      accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonEditAndNext, &QPushButton::clicked, this, [this] { MoveOn(true); });
  connect(ButtonEditAndPrev, &QPushButton::clicked, this, [this] { MoveOn(false); });
  FillFromFocusedRow();
}

// Example: "song.mp3" gives the name "song" and the extension ".mp3". The dot must be past
// position 0, so ".hidden" or a name with no dot keeps its whole name with no extension. A folder
// always keeps its whole name, dots included. With no focused row, every field is empty.
void TFormEditFileName::FillFromFocusedRow()
{
  FNode = FMain->MusicFilesList->FocusedNode();
  QString name, ext;
  if (FNode) {
    name = FNode->Data.FileName;
    if (FNode->IsFile()) {
      const qsizetype dot = name.lastIndexOf(u'.');
      if (dot > 0) {
        ext = name.mid(dot);
        name.truncate(dot);
      }
    }
  }
  EditCurrentName->setText(name);
  EditNewName->setText(name);
  LabelExt1->setText(ext);
  LabelExt2->setText(ext);
  EditNewName->setFocus();
  // The title is refreshed here for the row just loaded.
  EditNewNameChange();
}

void TFormEditFileName::EditNewNameChange()
{
  if (!FNode)
    return;
  const QString path = FNode->Data.FullFileName;
  // Example: path "/music/a.mp3", typed "b" and extension ".mp3" give 6 + 1 + 1 + 4 = 12. With no
  // '/', lastIndexOf gives -1, so the directory part counts 0.
  const qsizetype length = path.lastIndexOf(u'/') + 1 + EditNewName->text().size() + LabelExt2->text().size();
  setWindowTitle((FNode->IsFile() ? tr("Edit file name (full new length %1)") : tr("Edit folder name (full new length %1)"))
                     .arg(length));
}

bool TFormEditFileName::RenameFocusedRow()
{
  // With no row there is nothing to rename, and this counts as success.
  if (!FNode)
    return true;
  QString typed = EditNewName->text();
  // Only leading spaces are stripped; trailing ones stay in the name.
  while (typed.startsWith(u' '))
    typed.remove(0, 1);
  // An unchanged name is a success without calling the list's rename.
  if (typed + LabelExt2->text() == EditCurrentName->text() + LabelExt2->text())
    return true;
  const QString oldPath = FNode->Data.FullFileName;
  // The list's own rename: it cleans the name, keeps the extension, carries
  // a ".cdg" file along and reports its failure.
  TMusicFilesList* list = FMain->MusicFilesList;
  // When the list hides file extensions, its rename gets the typed name without the extension.
  const bool hidden = FNode->IsFile() && list->Model()->TextOptions.HideFilesExtension;
  if (!list->FNewText(FNode, 0, hidden ? typed : typed + LabelExt2->text()))
    return false;
  if (!FNode->IsFile()) {
    // After a folder rename, the main window updates its stored history and favorite paths from
    // the old path to the new one. The folder tree then browses to the list's current folder.
    FMain->FUpdateHistoryAndFavoritesAfterFolderRename(oldPath, FNode->Data.FullFileName);
    FMain->FolderTreeBrowseTo(list->CurrentFolder());
  }
  return true;
}

void TFormEditFileName::MoveOn(bool Next)
{
  // A failed rename has been reported; the dialog goes on to the next row
  // all the same, as the button says.
  RenameFocusedRow();
  TMusicFilesList* list = FMain->MusicFilesList;
  TMusicFilesModel* m = list->Model();
  TFileListNode* n = FNode;
  // Walks from the current node, skipping nodes that have no valid model index, until one is found
  // or the model's node walk ends.
  do
    n = n ? (Next ? m->NextNode(n) : m->PreviousNode(n)) : nullptr;
  while (n && !m->IndexOf(n).isValid());
  if (!n) {
    OrvlMessageDlg(tr("No more files!"), mtInformation, mbOK);
    accept();
    return;
  }
  // ClearAndSelect with Rows leaves just the new row selected and focused, so FillFromFocusedRow
  // picks it up.
  list->selectionModel()->setCurrentIndex(m->IndexOf(n),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FillFromFocusedRow();
}
