/*
 * Runs the batch commands over the selected rows of the shared model, plus copying and pasting a
 * single tag. Each batch settles its questions first: the confirmation, the all-files warning or
 * the paste choice. Only then does it raise the busy state, show the progress and walk the
 * selected rows, skipping folder rows. It closes its folder-sync scope before ending the progress
 * and refreshing the folder rows. Every window call goes through a wrapper that does nothing, or
 * answers Cancel, when neither a callback nor Ui is set.
 */
#include "core/batch/batch_runner.h"

#include "core/util/file_utils.h"
#include "core/util/message_kinds.h"
#include "core/tagging/tag_operations.h"
#include "taglib/music_file.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/toolkit/file_io.h"

#include <QCoreApplication>

bool TTagClipboard::CopyFrom(const QString& FileName, const TTagging& Tagging)
{
  // Both parts are reset before the read, so a picture from an earlier copy never pairs with a new
  // record; a failed read resets them again, dropping whatever the read may have filled in.
  ImageStream.clear();
  Tag = TFileTagData();
  if (!Tagging.Read(Tag, FileName, &ImageStream, false)) {
    Tag = TFileTagData();
    ImageStream.clear();
    return false;
  }
  return true;
}

TFileTagData BuildPasteRecord(const TFileTagData& Copied, const TFileTagData& Target, const TPasteKeepFields& Keep)
{
  TFileTagData r = Copied;
  if (Keep.Artist)
    r.Artist = Target.Artist;
  if (Keep.Title)
    r.Title = Target.Title;
  if (Keep.Track)
    r.TrackNr = Target.TrackNr;
  if (Keep.Lyrics)
    r.Lyrics = Target.Lyrics;
  if (Keep.Bpm)
    r.BPM = Target.BPM;
  // Stream properties always come from the target, whatever Keep says, since the record is written
  // into the target's file.
  r.FileProperties = Target.FileProperties;
  return r;
}

TTagCommandStates TagCommandStates(bool FocusedIsFile, int SelectedFilesCount, bool ClipboardHasTag)
{
  TTagCommandStates s;
  // For example, with no focused file, three files selected and a tag copied, only
  // paste-to-selected, save, remove and edit-all are enabled.
  s.CopyTag = FocusedIsFile;
  s.PasteTag = FocusedIsFile && ClipboardHasTag;
  s.PasteTagToSelected = SelectedFilesCount > 0 && ClipboardHasTag;
  s.SaveTags = s.RemoveTags = s.EditAllTags = SelectedFilesCount > 0;
  s.CopyFromFocused = FocusedIsFile;
  return s;
}

void TBatchFrame::BusyYes()
{
  if (Host)
    Host->MainFormBusyYes();
}

void TBatchFrame::BusyNo()
{
  if (Host)
    Host->MainFormBusyNo();
}

void TBatchFrame::SetProgress(int Position)
{
  if (Ui)
    Ui->SetProgress(Position);
}

void TBatchFrame::ShowProgress()
{
  if (Ui)
    Ui->ShowProgress();
}

void TBatchFrame::EndProgress()
{
  if (Ui)
    Ui->EndProgress();
}

void TBatchFrame::Repaint()
{
  if (Ui)
    Ui->Repaint();
}

int TBatchFrame::AskConfirm(const QString& Text)
{
  // A set Confirm callback wins over the window; with neither, the answer is Cancel, which stops
  // the removal.
  if (Confirm)
    return Confirm(Text);
  return Ui ? Ui->Confirm(Text) : mrCancel;
}

void TBatchFrame::Error(const QString& Text)
{
  if (ShowError)
    ShowError(Text);
  else if (Ui)
    Ui->ShowError(Text);
}

bool TBatchFrame::DoProcessAllFiles(bool& ProcessAllFiles_ShowWarning)
{
  const int total = FModel.TotalFilesCount();
  // Asks in one case only: with the option on, 60 listed and 60 selected it asks; with 59 selected
  // or only 50 listed it goes on silently.
  if (!ProcessAllFiles_ShowWarning || total <= ProcessAllFilesLimit || total != FModel.SelectedFilesCount())
    return true;
  const QString caption = Ui ? Ui->Caption() : QString();
  const QString text = QCoreApplication::translate(
      "TFormMain", "Do you really want to apply this operation to all files in the file list?");
  // Without a callback or Ui the answer stays Cancel and the command is stopped.
  int answer = mrCancel;
  if (AskWithCheckBox)
    answer = AskWithCheckBox(ProcessAllFiles_ShowWarning, caption, text);
  else if (Ui)
    answer = Ui->AskWithCheckBox(ProcessAllFiles_ShowWarning, caption, text, HelpContext);
  return answer == mrYes;
}

void TBatchFrame::SaveTagsToSelectedFiles(const TTagPanelValues& Values)
{
  BusyYes();
  const int count = FModel.SelectedFilesCount();
  ShowProgress();
  {
    // Each folder is fsynced once, after the last file written in it.
    TFolderSyncBatch folderSync;
    // Counts from 1 so the bar moves after each file: with 4 selected files it reads 25, 50, 75,
    // 100.
    int n = 1;
    for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
      if (!node->IsFile())
        continue;
      // This is a copy, so the row changes only after Write succeeds; a failed file keeps its old
      // row and the loop goes on.
      TFileTagData data = node->Data.FileTagData;
      ApplyTagPanelValues(data, Values, FModel.Tagging.Options);
      Repaint();
      if (FModel.Tagging.Write(data, node->Data.FullFileName, nullptr))
        FModel.UpdateNodeDataAfterSavingTag(data, node, nullptr);
      if (count > 0)
        SetProgress(n * 100 / count);
      ++n;
    }
  }
  EndProgress();
  FModel.FillFoldersInfo();
  FModel.FilesChanged();
  BusyNo();
}

void TBatchFrame::RemoveTagsFromSelectedFiles()
{
  // Only an explicit Yes goes on; No, Cancel or a missing window ends the command before any file
  // is touched.
  if (AskConfirm(QCoreApplication::translate(
          "TFormMain", "Do you really want to remove tags from all selected files (cannot be undone)?")) != mrYes)
    return;
  BusyYes();
  const int count = FModel.SelectedFilesCount();
  ShowProgress();
  {
    // Each folder is fsynced once, after the last file written in it.
    TFolderSyncBatch folderSync;
    int n = 1;
    const TTagging& tagging = FModel.Tagging;
    for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
      if (!node->IsFile())
        continue;
      TTreeData& d = node->Data;
      // A row whose delete fails is left as it was; a deleted file is read again so the row shows
      // what stays on disk.
      if (tagging.Delete(d.FullFileName)) {
        const bool id3v1Kind = tagging.MayHaveId3v1(d.FileName);
        TId3v1Tag v1;
        // The read also fills v1, which is copied into the row only for file kinds that may hold
        // an ID3v1 tag; an existing one then overlays the re-read fields.
        tagging.Read(d.FileTagData, d.FullFileName, nullptr, false, &v1);
        if (id3v1Kind) {
          d.Id3v1Tag = v1;
          if (d.Id3v1Tag.TagExist) {
            d.FileTagData.Artist = d.Id3v1Tag.Artist;
            d.FileTagData.Title = d.Id3v1Tag.Title;
            d.FileTagData.Album = d.Id3v1Tag.Album;
            d.FileTagData.Year = d.Id3v1Tag.Year;
            d.FileTagData.Genre = d.Id3v1Tag.Genre;
            d.FileTagData.Comment = d.Id3v1Tag.Comment;
            // Track 0 is an ID3v1 tag without a track number.
            d.FileTagData.TrackNr = d.Id3v1Tag.TrackNr ? QString::number(d.Id3v1Tag.TrackNr) : QString();
          }
        }
        FModel.RefreshNode(node);
      }
      Repaint();
      if (count > 0)
        SetProgress(n * 100 / count);
      ++n;
    }
  }
  EndProgress();
  BusyNo();
  if (Host)
    Host->ReLoadFileCoverArt();
  FModel.FillFoldersInfo();
  FModel.FilesChanged();
}

std::optional<TPasteKeepFields> TBatchFrame::PasteChoice(int FilesCount)
{
  if (AskPasteChoice)
    return AskPasteChoice(FilesCount);
  if (Ui)
    return Ui->AskPasteChoice(FilesCount);
  return std::nullopt;
}

bool TBatchFrame::PasteInto(TFileListNode* Node, const TTagClipboard& Clipboard, const TPasteKeepFields& Keep)
{
  // Built per node, since kept fields come from each target's own record.
  TFileTagData data = BuildPasteRecord(Clipboard.Tag, Node->Data.FileTagData, Keep);
  // The write may resize the picture for this file; the copied one stays as it was.
  QByteArray image = Clipboard.ImageStream;
  if (!FModel.Tagging.Write(data, Node->Data.FullFileName, &image))
    return false;
  FModel.UpdateNodeDataAfterSavingTag(data, Node, &image);
  return true;
}

bool TBatchFrame::PasteTag(TFileListNode* Target, const TTagClipboard& Clipboard)
{
  if (!Target || !Target->IsFile() || !Clipboard.CanPaste()) {
    Error(QCoreApplication::translate("TFormMain", "Nothing to paste!"));
    return false;
  }
  // The choice is asked for one file; no choice (cancelled or no window) writes nothing and
  // returns false.
  const std::optional<TPasteKeepFields> keep = PasteChoice(1);
  if (!keep)
    return false;
  const bool written = PasteInto(Target, Clipboard, *keep);
  if (written) {
    FModel.FilesChanged();
    if (Host)
      Host->ReLoadFileCoverArt();
  }
  return written;
}

void TBatchFrame::PasteTagToSelectedFiles(const TTagClipboard& Clipboard, bool& ProcessAllFiles_ShowWarning)
{
  // Checked in this order so nothing is asked when there is nothing to paste, and the busy state
  // starts only after every question is answered.
  if (!Clipboard.CanPaste()) {
    Error(QCoreApplication::translate("TFormMain", "Nothing to paste!"));
    return;
  }
  if (!DoProcessAllFiles(ProcessAllFiles_ShowWarning))
    return;
  const int count = FModel.SelectedFilesCount();
  const std::optional<TPasteKeepFields> keep = PasteChoice(count);
  if (!keep)
    return;
  BusyYes();
  ShowProgress();
  {
    // Each folder is fsynced once, after the last file written in it.
    TFolderSyncBatch folderSync;
    // The bar tells the files pasted before this one: the first shows 0,
    // as the bar stands once shown (a 0 set here would hide it).
    int n = 0;
    for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
      if (!node->IsFile())
        continue;
      PasteInto(node, Clipboard, *keep);
      Repaint();
      // For example, with 4 files nothing is set after the first, then 25, 50 and 75, and
      // EndProgress follows without 100.
      if (count > 0 && n > 0)
        SetProgress(n * 100 / count);
      ++n;
    }
  }
  EndProgress();
  if (Host)
    Host->ReLoadFileCoverArt();
  FModel.FillFoldersInfo();
  FModel.FilesChanged();
  BusyNo();
}
