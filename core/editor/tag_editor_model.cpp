/*
 * Handles the tag editor's file work without its window. Every read, write and tag removal goes
 * through the TagEditorFile wrappers over TTagging. The two save paths build a record from the
 * editor's values, write it, pass it to the list model's row, and turn the album-artist change
 * into a notice through NoticeFor. RemoveTagsOfRow deletes a row's tags and reads the file again,
 * and SummarizeSelection walks the model's selection once to describe it.
 */
#include "core/editor/tag_editor_model.h"

#include "core/batch/batch_runner.h"
#include "core/batch/tag_panel_values.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/music_file.h"

#include <QCoreApplication>

namespace TagEditorFile {

bool Read(const TTagging& Tagging, TFileTagData& Data, const QString& FileName, QByteArray* Cover)
{
  return bool(Tagging.Read(Data, FileName, Cover, false));
}

bool Write(const TTagging& Tagging, TFileTagData& Data, const QString& FileName, QByteArray* Cover)
{
  // Works on copies, so a failed write leaves the caller's record and picture exactly as they were
  // given.
  TFileTagData written = Data;
  QByteArray picture;
  if (Cover)
    picture = *Cover;
  if (!Tagging.Write(written, FileName, Cover ? &picture : nullptr))
    return false;
  Data = written;
  if (Cover)
    *Cover = picture;
  return true;
}

bool DeleteTags(const TTagging& Tagging, const QString& FileName) { return bool(Tagging.Delete(FileName)); }

} // namespace TagEditorFile

// Only the album-artist switches of the write options are copied here; NoticeFor fills in the
// before and after values for each file.
TAlbumArtistNoticeInput AlbumArtistNoticeOptions(const TWriteTagsOptions& Options, bool ShowVariousMessage,
                                                 bool ShowCopyMessage)
{
  TAlbumArtistNoticeInput in;
  in.ShowVariousMessage = ShowVariousMessage;
  in.ShowCopyMessage = ShowCopyMessage;
  in.AutoSetAlbumArtistToVariousArtists = Options.AutoSetAlbumArtistToVariousArtists;
  in.AlwaysCopyArtistToAlbumArtistOnSave = Options.AlwaysCopyArtistToAlbumArtistOnSave;
  in.CopyArtistToAlbumArtistOnSave = Options.CopyArtistToAlbumArtistOnSave;
  return in;
}

namespace {
// The after values come from the written record, so the notice follows what the write stored, not
// what the editor asked for.
TAlbumArtistNotice NoticeFor(const TAlbumArtistNoticeInput& Options, const QString& Before, const TFileTagData& After)
{
  TAlbumArtistNoticeInput in = Options;
  in.AlbumArtistBefore = Before;
  in.AlbumArtistAfter = After.AlbumArtist;
  in.PartOfACompilation = After.PartOfACompilation;
  return AlbumArtistNoticeAfterSave(in);
}
} // namespace

TSingleSaveResult SaveSingleFile(const TTagging& Tagging, TFileTagData& FileTag, const TTagEditorValues& Values,
                                 const TTagEditorLayout& Layout, const QString& FileName, QByteArray& Picture,
                                 const TAlbumArtistNoticeInput& NoticeOptions, TMusicFilesModel* Model,
                                 TFileListNode* Node)
{
  TSingleSaveResult r;
  // Starts from the record as loaded, so fields the window does not show survive; FileTag changes
  // only after a successful write.
  TFileTagData data = FileTag;
  data.TagExists = true;
  ApplyValues(data, Values, Layout);
  const QString before = data.AlbumArtist;
  // The window's values rest on the file as it was read: after another
  // program's change they can be made again only in a window that reads the
  // file anew. The list shows the file as it is now all the same.
  TTagging tagging = Tagging;
  // The caller's Tagging lives for the whole call, so capturing it by reference holds; its own
  // handler still runs before the message is returned.
  tagging.ShowFileAsItIsNow = [&Tagging](const QString& Name) {
    if (Tagging.ShowFileAsItIsNow)
      Tagging.ShowFileAsItIsNow(Name);
    return QCoreApplication::translate("TFormTagEditor",
                                       "Close this window and open the file again to make the change again.");
  };
  // On failure r.Ok stays false, FileTag and Picture are untouched and no notice is made, so the
  // window keeps its values for a retry.
  if (!TagEditorFile::Write(tagging, data, FileName, &Picture))
    return r;
  FileTag = data;
  r.Ok = true;
  if (Model && Node)
    Model->UpdateNodeDataAfterSavingTag(FileTag, Node, &Picture);
  r.Notice = NoticeFor(NoticeOptions, before, FileTag);
  return r;
}

bool Id3v1CommandAvailable(const QString& FileName, const TWriteTagsOptions& Options)
{
  return FileExtensionInList(FileName, MpegExtensions(Options) + ApeTaggedExtensions());
}

QString Id3v1TrackText(int TrackNr)
{
  // Zero or negative means no track: 7 gives "07", 12 gives "12" and 0 gives "".
  if (TrackNr <= 0)
    return QString();
  return TrackNr < 10 ? QStringLiteral("0%1").arg(TrackNr) : QString::number(TrackNr);
}

bool RemoveTagsOfRow(TMusicFilesModel& Model, TFileListNode* Node)
{
  if (!Node || !Node->IsFile())
    return false;
  TTreeData& d = Node->Data;
  if (!TagEditorFile::DeleteTags(Model.Tagging, d.FullFileName))
    return false;
  // The read's result is not checked; the row shows whatever this reread leaves in FileTagData.
  TagEditorFile::Read(Model.Tagging, d.FileTagData, d.FullFileName, nullptr);
  // When an ID3v1 tag remains, its fields overwrite the reread record, and a track number of 0
  // becomes empty text.
  if (Id3v1CommandAvailable(d.FileName, Model.Tagging.Options)) {
    ReadId3v1Tag(d.FullFileName, d.Id3v1Tag, Model.Tagging.Options.LegacyCodePage);
    if (d.Id3v1Tag.TagExist) {
      d.FileTagData.Artist = d.Id3v1Tag.Artist;
      d.FileTagData.Title = d.Id3v1Tag.Title;
      d.FileTagData.Album = d.Id3v1Tag.Album;
      d.FileTagData.Year = d.Id3v1Tag.Year;
      d.FileTagData.Genre = d.Id3v1Tag.Genre;
      d.FileTagData.Comment = d.Id3v1Tag.Comment;
      d.FileTagData.TrackNr = d.Id3v1Tag.TrackNr ? QString::number(d.Id3v1Tag.TrackNr) : QString();
    }
  }
  Model.RefreshNode(Node);
  return true;
}

TManyFilesSaveResult SaveToSelectedFiles(TMusicFilesModel& Model, const TManyFilesEdit& Edit,
                                         const TAlbumArtistNoticeInput& NoticeOptions, TBatchUi* Ui,
                                         TFileListHost* Host)
{
  TManyFilesSaveResult r;
  if (Host)
    Host->MainFormBusyYes();
  if (Ui)
    Ui->ShowProgress();
  // n advances only for file rows, so with 4 selected files the progress goes 25, 50, 75, 100; the
  // count check guards the division.
  const int count = Model.SelectedFilesCount();
  int n = 1;
  for (TFileListNode* node = Model.GetFirstSelected(); node; node = Model.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    TFileTagData data = node->Data.FileTagData;
    data.TagExists = true;
    // Ticked limits which values go in, and the case conversion runs before the album artist is
    // captured for the notice.
    ApplyValues(data, Edit.Values, Edit.Layout, &Edit.Ticked);
    if (Edit.CaseOn)
      ApplyCaseConversion(data, Edit.CaseItem, Model.Tagging.Options);
    const QString before = data.AlbumArtist;
    // Each file gets its own copy: the write may resize the picture for it.
    QByteArray picture = Edit.Cover;
    if (TagEditorFile::Write(Model.Tagging, data, node->Data.FullFileName, Edit.CoverTicked ? &picture : nullptr)) {
      ++r.Written;
      Model.UpdateNodeDataAfterSavingTag(data, node, Edit.CoverTicked ? &picture : nullptr);
      const TAlbumArtistNotice notice = NoticeFor(NoticeOptions, before, data);
      // Each flag is set once at most, so the window shows each message once for the whole batch.
      if (notice == TAlbumArtistNotice::VariousArtists && !r.VariousNotice)
        r.VariousNotice = true;
      else if (notice == TAlbumArtistNotice::Copied && !r.CopyNotice)
        r.CopyNotice = true;
    } else {
      ++r.Failed;
    }
    if (Ui) {
      if (count > 0)
        Ui->SetProgress(n * 100 / count);
      Ui->Repaint();
    }
    ++n;
  }
  if (Ui)
    Ui->EndProgress();
  // Folder info and the cover are reloaded once after every write, and the busy state is cleared
  // last.
  Model.FillFoldersInfo();
  if (Host) {
    Host->ReLoadFileCoverArt();
    Host->MainFormBusyNo();
  }
  return r;
}

bool TSelectionSummary::Supported(int Tag) const
{
  for (TGroup g : Groups)
    if (FieldSupported(g, Tag))
      return true;
  return false;
}

TSelectionSummary SummarizeSelection(TMusicFilesModel& Model, TFileListNode* Focused)
{
  TSelectionSummary s;
  int compilation = 0, podcast = 0;
  TFileListNode* first = nullptr;
  for (TFileListNode* node = Model.GetFirstSelected(); node; node = Model.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    if (!first)
      first = node;
    ++s.Files;
    compilation += node->Data.FileTagData.PartOfACompilation ? 1 : 0;
    podcast += node->Data.FileTagData.Podcast ? 1 : 0;
    s.Groups.insert(GroupOf(node->Data.FileName, Model.Tagging.Options));
  }
  s.Compilation = MergeFlag(s.Files, compilation);
  s.Podcast = MergeFlag(s.Files, podcast);
  // FillFrom prefers the focused file row; for a focused folder row it takes the next selected
  // file, otherwise the first selected file, and stays nullptr when no file is selected.
  if (Focused && Focused->IsFile()) {
    s.FillFrom = Focused;
  } else if (Focused) {
    // A folder row: the first selected file after it.
    for (TFileListNode* node = Model.GetNextSelected(Focused); node && !s.FillFrom;
         node = Model.GetNextSelected(node))
      if (node->IsFile())
        s.FillFrom = node;
  }
  if (!s.FillFrom)
    s.FillFrom = first;
  return s;
}
