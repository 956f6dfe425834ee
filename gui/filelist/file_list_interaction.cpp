// The file list's mouse, keys and drag and drop: rating by clicking the
// stars, tooltips, in-place rename, rows moved by hand, deleting files, and
// files dragged out, in and within the list.

#include "gui/filelist/file_list_view.h"

#include "core/filelist/file_operations.h"
#include "core/filelist/in_place_rename.h"
#include "core/util/main_helpers.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"
#include "gui/common/window_placement.h"
#include "gui/common/window_keys.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QProgressDialog>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// The MIME format of the mark that tells a drag of this list's own rows from files dragged in from
// elsewhere; IsOwnDrag compares its payload with OwnRowsMark.
const QString OwnRowsFormat = QStringLiteral("application/x-lyrano-file-rows");

// Which list a drag of rows came from: this process and this list.
QByteArray OwnRowsMark(const void* List)
{
  // The mark joins the process ID and the list's address, so rows dragged from another running
  // copy of the program, or from another list in this one, never match. For example, process 4242
  // and a list at address 0x1000 give "4242:4096".
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(List));
}

// Only local-file URLs are kept, cleaned of trailing slashes and dot segments; other URLs are
// dropped, and null data gives an empty list, which every caller treats as a drop it cannot take.
QStringList LocalPaths(const QMimeData* Data)
{
  QStringList paths;
  if (!Data)
    return paths;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) {
      // Cleaned paths can be compared as text with the cleaned current folder in DropEffect.
      const QString p = QDir::cleanPath(url.toLocalFile());
      if (!p.isEmpty())
        paths << p;
    }
  return paths;
}

// Used for the folder shown in the confirmation question: "/music" becomes "/music/", while "/"
// stays as it is.
QString WithSlash(const QString& Folder) { return Folder.endsWith(u'/') ? Folder : Folder + u'/'; }

// Each failure starts a new line of "path: reason", so the result follows a heading directly. No
// failures give an empty string.
QString FailuresText(const QList<QPair<QString, QString>>& Failed)
{
  QString text;
  for (const auto& [path, reason] : Failed)
    text += u'\n' + path + QStringLiteral(": ") + reason;
  return text;
}

} // namespace

// ---------------------------------------------------------------- colours

void TMusicFilesList::SetColors(const TFileListColors& Colors)
{
  // Unlike the two setters below, this one repaints even when the colours are unchanged.
  FColors = Colors;
  viewport()->update();
}

void TMusicFilesList::SetShowOtherTagPresent(bool Value)
{
  // An unchanged value returns early, so no repaint is needed.
  if (FShowOtherTagPresent == Value)
    return;
  FShowOtherTagPresent = Value;
  viewport()->update();
}

void TMusicFilesList::SetShowLines(bool Value)
{
  if (FShowLines == Value)
    return;
  FShowLines = Value;
  viewport()->update();
}

// ---------------------------------------------------------------- rating

int TMusicFilesList::PointedRating(const QModelIndex& Index) const
{
  // The stored index is the rating cell of the hovered row. Any other cell, or no hover, gives -1,
  // and the delegate then paints the stored rating instead of the pointed one.
  if (!FCurrentRatingPaintNode.isValid() || Index.column() != flcRating)
    return -1;
  if (Index.row() != FCurrentRatingPaintNode.row() || Index.parent() != FCurrentRatingPaintNode.parent())
    return -1;
  return FCurrentPaintRating;
}

void TMusicFilesList::ClearPointedRating()
{
  // The index is cleared before the old cell is repainted, so that repaint shows the stored rating
  // again. The cursor is reset even when nothing was pointed at.
  if (FCurrentRatingPaintNode.isValid()) {
    const QModelIndex old = FCurrentRatingPaintNode;
    FCurrentRatingPaintNode = QPersistentModelIndex();
    viewport()->update(visualRect(old));
  }
  viewport()->unsetCursor();
}

void TMusicFilesList::mouseMoveEvent(QMouseEvent* Event)
{
  // The tree's own handling, such as drag selection, runs first; the code below only adds the star
  // hover.
  QTreeView::mouseMoveEvent(Event);
  const QPoint pos = Event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  const TFileListNode* node = FModel->NodeOf(index);
  // The offset within the rating section gives the rating; a hidden rating column gives -1.
  const int left = header()->sectionViewportPosition(flcRating);
  const int rating = header()->isSectionHidden(flcRating) ? -1
                                                          : RatingAtOffset(pos.x() - left, header()->sectionSize(flcRating));
  // Hover applies only to file rows, only when the pointer is over the rating column itself and
  // only when the offset gives a rating; anything else clears it.
  if (!node || !node->IsFile() || rating < 0 || header()->logicalIndexAt(pos.x()) != flcRating) {
    ClearPointedRating();
    return;
  }
  const QModelIndex cell = index.siblingAtColumn(flcRating);
  // A repaint happens only when the row or the value changes. A move to another row also repaints
  // the previous cell, so its stars go back to the stored rating.
  if (FCurrentRatingPaintNode != cell || FCurrentPaintRating != rating) {
    const QModelIndex old = FCurrentRatingPaintNode;
    FCurrentRatingPaintNode = cell;
    FCurrentPaintRating = rating;
    if (old.isValid() && old != cell)
      viewport()->update(visualRect(old));
    viewport()->update(visualRect(cell));
  }
  // The hand cursor shows that a click sets this rating.
  viewport()->setCursor(Qt::PointingHandCursor);
}

void TMusicFilesList::leaveEvent(QEvent* Event)
{
  // Leaving the widget drops the hover, so no pointed stars are left behind.
  ClearPointedRating();
  QTreeView::leaveEvent(Event);
}

void TMusicFilesList::mouseReleaseEvent(QMouseEvent* Event)
{
  // Only the left button sets a rating.
  if (Event->button() == Qt::LeftButton && FCurrentRatingPaintNode.isValid()) {
    // The release must land on the same rating cell the hover recorded. A click giving the rating
    // the file already has writes nothing.
    const QModelIndex index = indexAt(Event->position().toPoint());
    if (index.isValid() && index.row() == FCurrentRatingPaintNode.row() &&
        index.parent() == FCurrentRatingPaintNode.parent() && index.column() == flcRating) {
      TFileListNode* node = FModel->NodeOf(index);
      if (node && node->IsFile() && node->Data.FileTagData.Rating != FCurrentPaintRating)
        SetRating(node, FCurrentPaintRating);
    }
  }
  // The base handling runs in every case, so a release still ends selection and clicks as usual.
  QTreeView::mouseReleaseEvent(Event);
}

void TMusicFilesList::SetRating(TFileListNode* Node, int Rating)
{
  // The write works on a copy of the tag data, with only the rating changed. On success, the model
  // takes over the written data; on failure, the node keeps its previous rating and is repainted.
  const int old = Node->Data.FileTagData.Rating;
  TFileTagData data = Node->Data.FileTagData;
  data.Rating = Rating;
  // A wait cursor is shown while the file is written and removed on both paths.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The pictures stay as they are in the file.
  const TTagResult r = FModel->Tagging.Write(data, Node->Data.FullFileName, nullptr);
  if (r.Ok) {
    FModel->UpdateNodeDataAfterSavingTag(data, Node, nullptr);
  } else {
    Node->Data.FileTagData.Rating = old;
    FModel->RefreshNode(Node);
  }
  QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- tooltips

bool TMusicFilesList::ShowCellToolTip(QHelpEvent* Event)
{
  // The result is always true, so the tree never shows the model's tooltip itself. A position
  // without a row hides any tip.
  const QModelIndex index = indexAt(Event->pos());
  const TFileListNode* node = FModel->NodeOf(index);
  if (!node) {
    QToolTip::hideText();
    return true;
  }
  QString tip;
  if (!node->Data.ReadError.isEmpty()) {
    // A row that could not be read shows its tooltip-role text, whatever cell is pointed at.
    tip = FileListToolTip(index.data(Qt::ToolTipRole).toString(), 6);
  } else {
    const int column = index.column();
    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell's text is shown when it does not fit the cell.
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    // The room is the cell width less the focus margin on each side, and in the name column less
    // the icon and a gap. For example, a 120 px cell with a 3 px margin leaves 114 px, and 16 px
    // icons leave 94 px.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect rect = visualRect(index);
    int room = rect.width() - 2 * margin;
    if (column == flcFileName)
      room -= iconSize().width() > 0 ? iconSize().width() + 4 : 20;
    // Blank text never gets a tip, however narrow the cell.
    if (!text.trimmed().isEmpty() && o.fontMetrics.horizontalAdvance(text) > room)
      tip = FileListToolTip(text, column);
  }
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(Event->globalPos(), tip, viewport(), visualRect(index));
  return true;
}

bool TMusicFilesList::viewportEvent(QEvent* Event)
{
  // Tooltip events are taken here before the tree sees them; a Leave clears the star hover and is
  // then still passed on.
  if (Event->type() == QEvent::ToolTip)
    return ShowCellToolTip(static_cast<QHelpEvent*>(Event));
  if (Event->type() == QEvent::Leave)
    ClearPointedRating();
  return QTreeView::viewportEvent(Event);
}

// ---------------------------------------------------------------- focus

void TMusicFilesList::focusInEvent(QFocusEvent* Event)
{
  // Entering the list gives the first row the focus when none has it.
  if (!currentIndex().isValid() && FModel->rowCount() > 0)
    selectionModel()->setCurrentIndex(FModel->index(0, 0), QItemSelectionModel::NoUpdate);
  // The current index was set without changing the selection, so focus alone selects nothing.
  QTreeView::focusInEvent(Event);
}

void TMusicFilesList::FocusedRowChanged(const QModelIndex& New, const QModelIndex& Old)
{
  // Without a host there is nothing to reload. When either row is missing, both folder and file
  // covers reload.
  TFileListHost* host = FModel->Host;
  if (!host)
    return;
  const TFileListNode* now = FModel->NodeOf(New);
  const TFileListNode* before = FModel->NodeOf(Old);
  bool folder = true, file = true;
  if (now && before) {
    // The folder cover changes only with the folder (a folder row stands for itself).
    const auto folderOf = [](const TFileListNode* N) {
      return N->IsFile() ? ParentFolderOf(N->Data.FullFileName) : N->Data.FullFileName;
    };
    // Two files in one folder give folder false and file true, so only the file cover reloads.
    // Moving between two folder rows reloads the folder cover only.
    folder = folderOf(before) != folderOf(now);
    file = now->IsFile() || before->IsFile();
  }
  if (folder)
    host->ReLoadFolderCoverArt();
  if (file)
    host->ReLoadFileCoverArt();
}

// ---------------------------------------------------------------- rename, keys, rows

bool TMusicFilesList::FNewText(TFileListNode* Node, int Column, const QString& NewText)
{
  QString error;
  const bool folder = Node && !Node->IsFile();
  // The old path is taken before the rename, because the rename changes the node's path. A null
  // node counts as no folder.
  const QString oldPath = Node ? Node->Data.FullFileName : QString();
  const bool ok = ::FNewText(*FModel, Node, Column, NewText, &error);
  // A failure without a message shows nothing; the core rename decides whether there is one.
  if (!ok && !error.isEmpty())
    OrvlMessageDlg(error, mtError, mbOK);
  // Folder renames report the old and new paths, so others holding the old path can follow.
  if (ok && folder)
    emit FolderRenamed(oldPath, Node->Data.FullFileName);
  return ok;
}

void TMusicFilesList::MoveSelectedFilesDown()
{
  // The model returns the row to keep in view, or null when nothing moved.
  if (TFileListNode* n = FModel->MoveSelectedFilesDown())
    scrollTo(FModel->IndexOf(n));
}

void TMusicFilesList::MoveSelectedFilesUp()
{
  if (TFileListNode* n = FModel->MoveSelectedFilesUp())
    scrollTo(FModel->IndexOf(n));
}

void TMusicFilesList::keyPressEvent(QKeyEvent* Event)
{
  // The list's own keys are those of the window key table; every other key
  // (and Delete) also goes to OnFilesListKeyDown, and the keys the list does
  // not take then to the tree's own handling.
  switch (WindowKeyAction(TKeyPlace::FileList, Event->key(), Event->modifiers())) {
  case TWindowKeyAction::MoveFilesUp: MoveSelectedFilesUp(); return;
  case TWindowKeyAction::MoveFilesDown: MoveSelectedFilesDown(); return;
  // Both delete actions lead here. Whether the deletion is permanent follows only the Shift key.
  case TWindowKeyAction::DeleteFiles:
  case TWindowKeyAction::DeleteFilesPermanently:
    // While a name is being edited, Delete falls through to the editor and to the tree's default
    // handling instead of deleting files.
    if (state() == EditingState)
      break;
    DeleteSelectedFiles(Event->modifiers() & Qt::ShiftModifier);
    emit FilesListKeyDown(Event->key(), Event->modifiers());
    Event->accept();
    return;
  case TWindowKeyAction::RenameInPlace:
    if (state() != EditingState && currentIndex().isValid())
      edit(currentIndex(), AllEditTriggers, Event); // the only way an edit starts
    // The key is taken even when no edit could start, so it never reaches the tree.
    Event->accept();
    return;
  case TWindowKeyAction::EditFocusedFileTag:
    // The name editor lets Enter through to the list after it has taken it
    // (the rename follows a moment later): that Enter only ends the edit,
    // it opens nothing on the row's old name.
    if (state() != EditingState)
      emit FilesListKeyDown(Event->key(), Event->modifiers());
    Event->accept();
    return;
  default: break;
  }
  // Keys the table does not claim are reported first and then handled by the tree as usual.
  emit FilesListKeyDown(Event->key(), Event->modifiers());
  QTreeView::keyPressEvent(Event);
}

void TMusicFilesList::DeleteSelectedFiles(bool Permanently)
{
  // The selection's file and folder paths; with nothing selected, no question is asked.
  const QStringList paths = FModel->GetSelectedFilesInClipboardFormatString();
  if (paths.isEmpty())
    return;
  // Always asked first, as a file manager asks before it deletes; the
  // question says where the files go.
  const QString question =
      Permanently
          ? tr("Delete %n file(s) or folder(s) permanently? They will not go to the trash.", nullptr, int(paths.size()))
          : tr("Move %n file(s) or folder(s) to the trash?", nullptr, int(paths.size()));
  // %n chooses the singular or plural wording from the count of paths.
  if (OrvlMessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The second argument is true for moving to the trash, false for deleting permanently.
  const TDeleteResult result = DeletePaths(paths, !Permanently);
  // Rows go only for what is really gone; a failure leaves its rows.
  FModel->RemoveSelectedRowsWhoseFilesAreGone();
  // The wait cursor is removed before any failure message, so the message box does not appear
  // under it.
  QApplication::restoreOverrideCursor();
  if (!result.Failed.isEmpty())
    OrvlMessageDlg(tr("These files or folders could not be deleted:") + FailuresText(result.Failed), mtError, mbOK);
}

// ---------------------------------------------------------------- drag and drop

QMimeData* TMusicFilesList::SelectedFilesMimeData() const
{
  // URLs let other programs take the files; the own-rows mark lets this list recognise its own
  // drag. The data is handed to the QDrag, which takes ownership.
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : FModel->GetSelectedFilesInClipboardFormatString())
    urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  data->setData(OwnRowsFormat, OwnRowsMark(this));
  return data;
}

bool TMusicFilesList::IsOwnDrag(const QMimeData* Data) const
{
  // Null data, data from another list, or data from another process never counts as an own drag.
  return Data && Data->data(OwnRowsFormat) == OwnRowsMark(this);
}

void TMusicFilesList::startDrag(Qt::DropActions)
{
  // With no files selected, no drag starts.
  if (FModel->GetSelectedFilesInClipboardFormatString().isEmpty())
    return;
  auto* drag = new QDrag(this);
  drag->setMimeData(SelectedFilesMimeData());
  // exec blocks until the drop ends. It offers copy and move, with copy as the default.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  // A program that took the files by moving them leaves rows without files.
  FModel->RemoveSelectedRowsWhoseFilesAreGone();
}

TMusicFilesList::TDropTarget TMusicFilesList::DropTargetAt(const QPoint& Pos) const
{
  // Without a row under the pointer, Row stays null, and drops go to the current folder or the top
  // level.
  TDropTarget t;
  const QModelIndex index = indexAt(Pos);
  t.Row = FModel->NodeOf(index);
  if (!t.Row)
    return t;
  const QRect r = visualRect(index);
  if (t.Row->IsFile()) {
    // A file row splits at its middle: the upper half drops above it, the lower half below.
    t.Place = Pos.y() < r.center().y() ? TDropPlace::Above : TDropPlace::Below;
  } else {
    // A folder row keeps a quarter of its height, at least 2 px, at each edge for above and below,
    // and the middle drops into it. For a 20 px row, the top 5 px are Above, the bottom 5 px are
    // Below and the rest is On.
    const int edge = std::max(2, r.height() / 4);
    t.Place = Pos.y() < r.top() + edge ? TDropPlace::Above
              : Pos.y() > r.bottom() - edge ? TDropPlace::Below
                                            : TDropPlace::On;
  }
  return t;
}

Qt::DropAction TMusicFilesList::DropEffect(const QMimeData* Data, const TDropTarget& Target,
                                           Qt::KeyboardModifiers Keys) const
{
  if (IsOwnDrag(Data)) {
    // Rows of the list itself are moved.
    if (!Target.Row)
      return Qt::IgnoreAction;
    // Own rows can go into a folder only if that folder is not selected itself, and beside files
    // only; empty space takes nothing.
    if (Target.Place == TDropPlace::On)
      return !Target.Row->IsFile() && !Target.Row->Selected ? Qt::MoveAction : Qt::IgnoreAction;
    return Target.Row->IsFile() ? Qt::MoveAction : Qt::IgnoreAction;
  }
  const QStringList paths = LocalPaths(Data);
  // Files from outside need local paths and a shown folder.
  if (paths.isEmpty() || CurrentFolder().isEmpty())
    return Qt::IgnoreAction;
  // Dropping onto a file, or above or below a folder, is refused for outside files; dropping on
  // empty space is allowed.
  if (Target.Row && Target.Place == TDropPlace::On && Target.Row->IsFile())
    return Qt::IgnoreAction;
  if (Target.Row && Target.Place != TDropPlace::On && !Target.Row->IsFile())
    return Qt::IgnoreAction;
  // Only the first path is checked: dropping the shown folder onto its own list is refused.
  if (paths.first() == QDir::cleanPath(CurrentFolder()))
    return Qt::IgnoreAction;
  // On one file system the default is a move, across file systems a copy. Ctrl forces a copy and
  // Shift a move; with both held, Ctrl wins.
  Qt::DropAction effect = SameFileSystem(paths.first(), CurrentFolder()) ? Qt::MoveAction : Qt::CopyAction;
  if (Keys & Qt::ControlModifier)
    effect = Qt::CopyAction;
  else if (Keys & Qt::ShiftModifier)
    effect = Qt::MoveAction;
  return effect;
}

void TMusicFilesList::dragEnterEvent(QDragEnterEvent* Event)
{
  // Entering only checks that there is something to take. Whether a given spot takes it is decided
  // in dragMoveEvent.
  if (IsOwnDrag(Event->mimeData()) || !LocalPaths(Event->mimeData()).isEmpty())
    Event->acceptProposedAction();
  else
    Event->ignore();
}

void TMusicFilesList::dragMoveEvent(QDragMoveEvent* Event)
{
  const Qt::DropAction effect =
      DropEffect(Event->mimeData(), DropTargetAt(Event->position().toPoint()), Event->modifiers());
  // Ignoring the move shows the refusal cursor at that spot.
  if (effect == Qt::IgnoreAction) {
    Event->ignore();
    return;
  }
  Event->setDropAction(effect);
  Event->accept();
}

void TMusicFilesList::dragLeaveEvent(QDragLeaveEvent* Event) { Event->accept(); }

void TMusicFilesList::dropEvent(QDropEvent* Event)
{
  // The target and effect are worked out again at the drop point, with the keys held at that
  // moment.
  const TDropTarget target = DropTargetAt(Event->position().toPoint());
  const Qt::DropAction effect = DropEffect(Event->mimeData(), target, Event->modifiers());
  if (effect == Qt::IgnoreAction) {
    Event->ignore();
    return;
  }
  // The source learns what was done only after the question and the
  // transfer: a declined or failed drop is no move.
  TellDropSource(Event, DropFiles(Event->mimeData(), target, effect));
}

QList<QPair<QString, QString>> TMusicFilesList::TransferWithProgress(const QStringList& Paths, const QString& Folder,
                                                                     TTransferKind Kind, bool RenameOnClash,
                                                                     TTransferResult* Result)
{
  QList<QPair<QString, QString>> done;
  // The plan is made first; the transfer then runs it, calling the two handlers below, and the
  // pairs of source and target of each finished entry are returned.
  const TTransferPlan plan = PlanTransfer(Paths, Folder, Kind);
  TFileTransfer transfer;
  transfer.RenameOnClash = RenameOnClash;
  // Clash answers: Keep Both, Skip or Cancel. Escape or closing the box leaves Cancel or no button
  // clicked, and both give Cancel. Skip is the default, so Enter never makes copies.
  transfer.AskClash = [this](const QString& Source, const QString& Target) {
    QMessageBox box(QMessageBox::Question, ProgramTitle(), QString(), QMessageBox::NoButton, window());
    TakeMainWindowFont(&box);
    box.setTextFormat(Qt::PlainText); // a file name is no markup
    box.setText(tr("\"%1\" already exists in %2.").arg(LastPathComponent(Target), ParentFolderOf(Target)));
    box.setInformativeText(tr("Nothing is overwritten: skip this one, or keep both under a new name?"));
    QPushButton* skip = box.addButton(tr("Skip"), QMessageBox::RejectRole);
    QPushButton* both = box.addButton(tr("Keep Both"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    skip->setObjectName(QStringLiteral("ButtonSkip"));
    both->setObjectName(QStringLiteral("ButtonKeepBoth"));
    box.setDefaultButton(skip);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == both)
      return TClashAnswer::KeepBoth;
    if (box.clickedButton() == skip)
      return TClashAnswer::Skip;
    return TClashAnswer::Cancel;
  };
  // The progress window comes only for work that takes a while.
  std::unique_ptr<QProgressDialog> progress;
  QElapsedTimer clock;
  clock.start();
  transfer.Progress = [&](qint64 Done, qint64 Total) {
    // The progress window is created lazily, on the first progress report after 500 ms. Until
    // then, every report lets the transfer go on.
    if (!progress && clock.elapsed() > 500) {
      progress = std::make_unique<QProgressDialog>(
          Kind == TTransferKind::Move ? tr("Moving files...") : tr("Copying files..."), tr("Stop"), 0, 1000, window());
      progress->setWindowTitle(ProgramTitle());
      TakeMainWindowFont(progress.get());
      progress->setWindowModality(Qt::WindowModal);
      // The 500 ms wait is already counted here, so the window shows at once. With no auto close
      // or reset, reaching the maximum neither hides it nor clears wasCanceled.
      progress->setMinimumDuration(0);
      progress->setAutoClose(false);
      progress->setAutoReset(false);
      progress->show();
    }
    if (!progress)
      return true;
    // Progress is in thousandths: 3 MB of 12 MB gives 250, and a zero total gives 0.
    progress->setValue(Total > 0 ? int(std::min<qint64>(1000, Done * 1000 / Total)) : 0);
    // Processing events keeps the windows responsive and lets a click on Stop arrive. Returning
    // false asks the transfer to stop.
    QCoreApplication::processEvents();
    return !progress->wasCanceled();
  };
  const TTransferResult result = transfer.Run(plan, Kind);
  // The progress window is closed before failures are reported and before the handler that refers
  // to it goes out of scope.
  progress.reset();
  if (Result)
    *Result = result;
  for (const TTransferEntry& e : result.Done)
    done.append({e.Source, e.Target});
  if (!result.Failed.isEmpty())
    OrvlMessageDlg(tr("These files or folders could not be copied or moved:") + FailuresText(result.Failed), mtError,
                   mbOK);
  return done;
}

namespace {

// A drop that transferred nothing reports IgnoreAction to the source.
Qt::DropAction DropActionOf(TTransferOutcome Outcome)
{
  switch (Outcome) {
  case TTransferOutcome::Moved:
    return Qt::MoveAction;
  case TTransferOutcome::Copied:
    return Qt::CopyAction;
  case TTransferOutcome::Nothing:
    break;
  }
  return Qt::IgnoreAction;
}

} // namespace

Qt::DropAction TMusicFilesList::DropFiles(const QMimeData* Data, const TDropTarget& Target, Qt::DropAction Effect)
{
  if (IsOwnDrag(Data)) {
    // Within one folder, above or below a row: the rows are put in a new
    // order by hand and nothing on disk changes.
    QList<TFileListNode*> selected;
    // The selected rows are collected in list order.
    for (TFileListNode* n = FModel->FirstNode(); n; n = FModel->NextNode(n))
      if (n->Selected)
        selected << n;
    if (selected.isEmpty() || !Target.Row)
      return Qt::IgnoreAction;
    const bool oneParent = std::all_of(selected.begin(), selected.end(),
                                       [&](const TFileListNode* n) { return n->Parent == selected.first()->Parent; });
    // If all selected rows share one parent and are dropped beside a row of that same parent, only
    // the files are put in a new order, leaving out the target row itself. True means after the
    // target, for a drop below.
    if (oneParent && Target.Place != TDropPlace::On && selected.first()->Parent == Target.Row->Parent) {
      QList<TFileListNode*> files;
      for (TFileListNode* n : selected)
        if (n->IsFile() && n != Target.Row)
          files << n;
      FModel->MoveRowsBeside(files, Target.Row, Target.Place != TDropPlace::Above);
      return Qt::MoveAction;
    }
    // Otherwise the selection is moved on disk, into the folder dropped on, or into the folder of
    // the row dropped beside.
    const QString folder =
        Target.Place == TDropPlace::On ? Target.Row->Data.FullFileName : ParentFolderOf(Target.Row->Data.FullFileName);
    const QStringList paths = FModel->GetSelectedFilesInClipboardFormatString();
    const TTransferPlan plan = PlanTransfer(paths, folder, TTransferKind::Move);
    // An empty plan explains itself only when folders were dropped into themselves.
    if (plan.Entries.isEmpty()) {
      if (!plan.IntoItself.isEmpty())
        OrvlMessageDlg(tr("A folder cannot be moved into itself or into one of its own folders."), mtInformation, mbOK);
      return Qt::IgnoreAction;
    }
    // The count is that of the plan's entries, which may be fewer than the selected rows.
    if (OrvlMessageDlg(tr("Move %1 file(s) to: %2").arg(plan.Entries.size()).arg(WithSlash(folder)), mtConfirmation,
                       mbYes | mbNo) != mrYes)
      return Qt::IgnoreAction;
    QStringList sources;
    for (const TTransferEntry& e : plan.Entries)
      sources << e.Source;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The target's path is kept because the target node may be removed with the moved rows. The
    // row is found again by path, or else the target folder's row, which is then dropped on. With
    // neither, the rows go to the top level.
    const QString targetPath = Target.Row->Data.FullFileName;
    TTransferResult result;
    const auto done = TransferWithProgress(sources, folder, TTransferKind::Move, false, &result);
    if (!done.isEmpty()) {
      FModel->RemoveSelectedRowsWhoseFilesAreGone();
      // The target row may have gone with the moved rows.
      TDropTarget after = Target;
      after.Row = nullptr;
      for (TFileListNode* n = FModel->FirstNode(); n && !after.Row; n = FModel->NextNode(n))
        if (n->Data.FullFileName == targetPath)
          after.Row = n;
      for (TFileListNode* n = FModel->FirstNode(); n && !after.Row; n = FModel->NextNode(n))
        if (!n->IsFile() && n->Data.FullFileName == folder) {
          after.Row = n;
          after.Place = TDropPlace::On;
        }
      AddRowsAfterDrop(done, after, false);
    }
    QApplication::restoreOverrideCursor();
    // The outcome compares what was asked with what was done, so a partial move is not reported as
    // a full one.
    return DropActionOf(TransferOutcome(paths, result, TTransferKind::Move));
  }

  const QStringList paths = LocalPaths(Data);
  if (paths.isEmpty())
    return Qt::IgnoreAction;
  // An address the list cannot take (not a local file) stays with the
  // source: the drop as a whole is no move then.
  const bool allTaken = paths.size() == Data->urls().size();
  QString folder;
  // The folder is the one dropped on. With no row, or in the flat list, it is the current folder,
  // even beside a row from a subfolder. Otherwise it is the folder of the row dropped beside.
  if (Target.Row && Target.Place == TDropPlace::On)
    folder = Target.Row->Data.FullFileName;
  else if (!Target.Row || FModel->FlatFilesList())
    folder = QDir::cleanPath(CurrentFolder());
  else
    folder = ParentFolderOf(Target.Row->Data.FullFileName);
  const TTransferKind kind = Effect == Qt::MoveAction ? TTransferKind::Move : TTransferKind::Copy;
  const QString question = kind == TTransferKind::Copy ? tr("Copy %1 file(s) to: %2") : tr("Move %1 file(s) to: %2");
  Qt::DropAction action = Qt::IgnoreAction;
  // A declined question leaves the action as IgnoreAction. The folder cover reload below is asked
  // for either way.
  if (OrvlMessageDlg(question.arg(paths.size()).arg(WithSlash(folder)), mtConfirmation, mbYes | mbNo) == mrYes) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TTransferResult result;
    const auto done = TransferWithProgress(paths, folder, kind, false, &result);
    if (!done.isEmpty())
      AddRowsAfterDrop(done, Target, true);
    QApplication::restoreOverrideCursor();
    action = DropActionOf(TransferOutcome(paths, result, kind));
    // A move becomes a copy when some URLs stayed behind, so the source keeps its items.
    if (action == Qt::MoveAction && !allTaken)
      action = Qt::CopyAction;
  }
  emit NeedToReloadFolderCoverArt();
  return action;
}

void TMusicFilesList::AddRowsAfterDrop(const QList<QPair<QString, QString>>& Done, const TDropTarget& Target,
                                       bool FromOutside)
{
  // Into the row dropped on (the top level for none), or beside the row
  // dropped above or below, in the flat list too.
  TFileListNode* parent = nullptr; // the top level
  // Position -1 is passed when dropping on a row, or on no row. In the flat list, a drop on a row
  // adds at the top level.
  int position = -1;
  if (Target.Row) {
    if (Target.Place == TDropPlace::On) {
      if (!FModel->FlatFilesList())
        parent = Target.Row;
    } else {
      // Beside a row, the new rows go into that row's parent, or the top level for top-level rows,
      // just before or after it.
      parent = Target.Row->Parent == FModel->Root() ? nullptr : Target.Row->Parent;
      position = Target.Row->ChildIndex + (Target.Place == TDropPlace::Below ? 1 : 0);
    }
  }
  const TFileListNode* parentNode = parent ? parent : FModel->Root();
  bool folderAdded = false;
  for (const auto& [source, target] : Done) {
    bool folder = false;
    const TFileListNode* row = FModel->AddPathRow(target, parent, position, &folder);
    // The next row goes after one added here (a row that was there already,
    // or a folder's files spread over the flat list, leave the place as it is).
    if (row && position >= 0 && row->Parent == parentNode && row->ChildIndex == position)
      ++position;
    folderAdded = folderAdded || folder;
  }
  Q_UNUSED(FromOutside);
  // When a folder was added, the sort column is set again (column 0 if none was set), with the
  // same direction. Otherwise it is cleared, since the rows were put at chosen places.
  if (folderAdded) {
    FModel->SetSortColumn(FModel->SortColumn() < 0 ? 0 : FModel->SortColumn(), FModel->SortDescending());
  } else {
    FModel->ClearSortColumn();
  }
  // Once all rows are in, the folder information is filled again, the visible children of selected
  // folders are selected, the change is announced and the list is repainted.
  FModel->FillFoldersInfo();
  FModel->SelectVisibleChildrenOfSelectedFolders();
  FModel->FilesChanged();
  viewport()->update();
}
