/*
 * Runs the batch tools over the selected file rows. RunOverSelectedFiles collects the rows first,
 * hands each change callback a copy of the row's record and writes a change through
 * WriteToolRecord, which saves with the model's TTagging and then updates the row. The auto-fill
 * tools compute all numbers up front from AutoFillRows and take them by the row's number.
 * SyncId3Tags walks only MPEG rows: main-tag copies go through WriteToolRecord, while ID3v1 copies
 * are written under a file lock and only while the file is as its row read it.
 */
#include "core/tools/batch_tools.h"

#include <QScopeGuard>

#include "taglib/format_registry.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_lock.h"

bool WriteToolRecord(TMusicFilesModel& Model, TFileListNode* Row, TFileTagData& Data)
{
  // A null cover stream leaves the file's pictures alone, and a failed write leaves the row as it
  // was. Write may change Data in place, so the row receives the record as it was written.
  if (!Model.Tagging.Write(Data, Row->Data.FullFileName, nullptr))
    return false;
  Model.UpdateNodeDataAfterSavingTag(Data, Row, nullptr);
  return true;
}

void TBatchTools::RunOverSelectedFiles(
    const std::function<bool(TFileListNode* Row, int N, TFileTagData& Data)>& Change, bool FillFoldersInfo,
    bool WriteUnchanged)
{
  if (FFrame.Host)
    FFrame.Host->MainFormBusyYes();
  if (FFrame.Ui)
    FFrame.Ui->ShowProgress();
  // The count drives the progress: row 3 of 8 sets 3*100/8 = 37 percent. The zero check keeps an
  // empty selection from dividing.
  const int count = FModel.SelectedFilesCount();
  int n = 0;
  // The rows to visit are taken first: a write may move a row in a sorted list.
  std::vector<TFileListNode*> rows;
  for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node))
    if (node->IsFile())
      rows.push_back(node);
  for (TFileListNode* row : rows) {
    ++n;
    // The change works on a copy, so the row's record stays the comparison base, and a change that
    // returns false writes nothing.
    TFileTagData data = row->Data.FileTagData;
    // The write's result is not checked: a failed file is skipped and the walk goes on.
    if (Change(row, n, data) && (WriteUnchanged || !(data == row->Data.FileTagData)))
      WriteToolRecord(FModel, row, data);
    if (FFrame.Ui) {
      if (count > 0)
        FFrame.Ui->SetProgress(n * 100 / count);
      FFrame.Ui->Repaint();
    }
  }
  if (FFrame.Ui)
    FFrame.Ui->EndProgress();
  if (FillFoldersInfo)
    FModel.FillFoldersInfo();
  if (FFrame.Host)
    FFrame.Host->MainFormBusyNo();
}

void TBatchTools::FormatTrackNumbers(TTrackFormat Format)
{
  // The selection's count goes to every call; a row whose number cannot be formatted is not
  // written.
  const int count = FModel.SelectedFilesCount();
  RunOverSelectedFiles(
      [&](TFileListNode*, int, TFileTagData& D) {
        const std::optional<QString> r = FormatTrackNumber(D.TrackNr, Format, count);
        if (!r)
          return false;
        D.TrackNr = *r;
        return true;
      },
      false);
}

std::vector<TAutoFillRow> TBatchTools::AutoFillRows() const
{
  std::vector<TAutoFillRow> rows;
  for (const TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    TAutoFillRow r;
    const TFileListNode* parent = node->Parent;
    if (parent) {
      // FolderSelectedFiles counts the chosen file rows in the row's folder, the row itself
      // included.
      for (const auto& c : parent->Children)
        if (c->IsFile() && FModel.IsChosen(c.get()))
          ++r.FolderSelectedFiles;
      // True when the row is its parent's last child of any kind; rows without a parent count as
      // last.
      r.LastInFolder = size_t(node->ChildIndex) + 1 >= parent->Children.size();
    } else {
      r.LastInFolder = true;
    }
    rows.push_back(r);
  }
  return rows;
}

void TBatchTools::AutoFillTrack(TAutoFillOptions Options)
{
  Options.SelectedFilesCount = FModel.SelectedFilesCount();
  // The numbers follow AutoFillRows' selection order, the same order the walk uses, and N starts
  // at 1, so numbers[N-1] belongs to the Nth file row; rows beyond the list are left unwritten.
  const std::vector<QString> numbers = AutoFillTrackNumbers(AutoFillRows(), Options);
  RunOverSelectedFiles(
      [&](TFileListNode*, int N, TFileTagData& D) {
        if (size_t(N - 1) >= numbers.size())
          return false;
        D.TrackNr = numbers[size_t(N - 1)];
        return true;
      },
      false);
}

void TBatchTools::AutoFillEpisode(int Start)
{
  const std::vector<QString> numbers = AutoFillEpisodeNumbers(AutoFillRows(), Start);
  RunOverSelectedFiles(
      [&](TFileListNode*, int N, TFileTagData& D) {
        if (size_t(N - 1) >= numbers.size())
          return false;
        D.EpisodeNumber = numbers[size_t(N - 1)];
        return true;
      },
      false);
}

void TBatchTools::FormatArtist(TArtistFormat Format)
{
  RunOverSelectedFiles(
      [&](TFileListNode*, int, TFileTagData& D) {
        const std::optional<QString> r = FormatArtistName(D.Artist, Format);
        if (!r)
          return false;
        D.Artist = *r;
        return true;
      },
      true);
}

void TBatchTools::SwapFields(TFieldSwap Swap)
{
  RunOverSelectedFiles(
      [&](TFileListNode*, int, TFileTagData& D) {
        ::SwapFields(D, Swap);
        return true;
      },
      true, true); // every selected file, even where both fields were equal
}

void TBatchTools::TrimFields(bool RightOnly)
{
  // Every selected file is written, whether a blank was trimmed or not.
  RunOverSelectedFiles(
      [&](TFileListNode*, int, TFileTagData& D) {
        TrimTagFields(D, RightOnly);
        return true;
      },
      true, true);
}

void TBatchTools::CopyFieldInSelectedFiles(int From, int To)
{
  RunOverSelectedFiles([&](TFileListNode*, int, TFileTagData& D) { return CopyField(D, From, To); }, true);
}

void TBatchTools::SwapFieldInSelectedFiles(int From, int To)
{
  RunOverSelectedFiles([&](TFileListNode*, int, TFileTagData& D) { return SwapField(D, From, To); }, true);
}

void TBatchTools::SyncId3Tags(int Mode, const TId3SyncOptions& AOptions, const std::function<bool(int N)>& Progress)
{
  // The case words are those the list's files are written with.
  TId3SyncOptions Options = AOptions;
  // Options is a copy, so the caller's options stay as given.
  Options.TextRules = FModel.Tagging.Options;
  if (FFrame.Host)
    FFrame.Host->MainFormBusyYes();
  // However the walk ends (done, Stop, or a file that cannot be written),
  // the summaries are made again and the busy state ends.
  const auto done = qScopeGuard([this] {
    FModel.FillFoldersInfo();
    if (FFrame.Host)
      FFrame.Host->MainFormBusyNo();
  });
  std::vector<TFileListNode*> rows;
  // Only file rows whose extension is in the MPEG list are visited, and they are collected before
  // any write.
  for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node))
    if (node->IsFile() && FileExtensionInList(node->Data.FileName, MpegExtensions(FModel.Tagging.Options)))
      rows.push_back(node);
  int n = 0;
  for (TFileListNode* row : rows) {
    TTreeData& d = row->Data;
    if (Mode == 0) {
      // Mode 0 writes through the list's usual road; any other Mode value takes the ID3v1 branch.
      if (std::optional<TFileTagData> r = CopyId3v1ToMainTag(d.FileTagData, d.Id3v1Tag, Options))
        WriteToolRecord(FModel, row, *r);
    } else if (std::optional<TId3v1Tag> r = CopyMainTagToId3v1(d.FileTagData, d.Id3v1Tag, Options)) {
      // Made from the row's record, so written only while the file is as the
      // row read it; the row then holds the stamp of what was written.
      TTagFileLock lock(d.FullFileName);
      lock.RequireWritable();
      RequireUnchangedSinceRead(d.FileTagData.FileProperties.ReadStamp, d.FullFileName);
      if (WriteId3v1Tag(d.FullFileName, *r, FModel.Tagging.Options.LegacyCodePage)) {
        lock.Commit();
        // The fresh stamp lets a later write from this row pass the unchanged-since-read check.
        d.FileTagData.FileProperties.ReadStamp = TakeFileReadStamp(d.FullFileName);
        // The row shows what the file holds now (the tag's own limits applied).
        ReadId3v1Tag(d.FullFileName, d.Id3v1Tag, FModel.Tagging.Options.LegacyCodePage);
        FModel.RefreshNode(row);
      }
    }
    // n counts every MPEG row walked, including those with nothing to write.
    ++n;
    // An empty Progress never stops the walk.
    if (Progress && !Progress(n))
      break;
  }
}
