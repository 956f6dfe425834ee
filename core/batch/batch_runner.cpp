#include "orvMainFormBatch.h"

#include "app/orvUnitFileUtils.h"
#include "dialogs/UnitFormMessageWithCheckBox.h"
#include "taglib/orvMusicFilesLibrary.h"
#include "taglib/orvTagID3v1.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>

#include <memory>

namespace {

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

int ShowMessageWithCheckBoxForm(QWidget* Owner, bool& ShowOption, const QString& Caption, const QString& MessageText,
                                const QString& CheckBoxCaption, int HelpContext, TMsgDlgButtons Buttons,
                                int MainHelpContext)
{
  if (!HaveWidgets()) {
    OrvlMessageDlg(QCoreApplication::translate("TFormMain", "Initialization error"), mtError, mbOK);
    return mrCancel;
  }
  TFormMessageWithCheckBox form(Owner);
  form.Prepare(Caption, MessageText, CheckBoxCaption, ShowOption, Buttons, HelpContext, MainHelpContext);
  const int result = form.exec();
  ShowOption = form.ShowOption();
  return result;
}

int ShowMessageWithCheckBox(bool& ShowOption, const QString& Caption, const QString& MessageText,
                            const QString& CheckBoxCaption, int HelpContext, TMsgDlgButtons Buttons,
                            int MainHelpContext)
{
  QWidget* owner = HaveWidgets() ? GetDialogOwnerHandle() : nullptr;
  if (!owner && HaveWidgets())
    owner = ApplicationMainForm();
  if (UseTaskDialogs) {
    bool checked = ShowOption; // enters inverted: false shows the box ticked
    const int result =
        TaskDialogWithCheckBox(owner, checked, Caption, Buttons, HelpContext != 0 ? HelpContext : MainHelpContext,
                               QCoreApplication::translate("TFormMain", "Click here for more information."),
                               CheckBoxCaption, MessageText);
    if (result == mrNone)
      return mrCancel; // nothing shown: nothing answered, the option stays
    ShowOption = !checked;
    return result;
  }
  return ShowMessageWithCheckBoxForm(owner, ShowOption, Caption, MessageText, CheckBoxCaption, HelpContext, Buttons,
                                     MainHelpContext);
}

bool TTagClipboard::CopyFrom(const QString& FileName)
{
  ImageStream.clear();
  Tag = TFileTagData();
  if (!ReadFileTagData(Tag, FileName, &ImageStream, false)) {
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
  r.FileProperties = Target.FileProperties;
  return r;
}

TTagCommandStates TagCommandStates(bool FocusedIsFile, int SelectedFilesCount, bool ClipboardHasTag)
{
  TTagCommandStates s;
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
  if (!ProgressBar)
    return;
  ProgressBar->setValue(Position);
  if (Position == 0)
    ProgressBar->hide();
  else
    ProgressBar->show();
  ProgressBar->repaint();
}

void TBatchFrame::Repaint()
{
  if (MainWindow && MainWindow->isVisible())
    MainWindow->repaint();
}

int TBatchFrame::AskConfirm(const QString& Text)
{
  if (Confirm)
    return Confirm(Text);
  return OrvlMessageDlg(Text, mtConfirmation, mbYes | mbNo);
}

void TBatchFrame::Error(const QString& Text)
{
  if (ShowError)
    ShowError(Text);
  else
    OrvlMessageDlg(Text, mtError, mbOK);
}

bool TBatchFrame::DoProcessAllFiles(bool& ProcessAllFiles_ShowWarning)
{
  const int total = FModel.TotalFilesCount();
  if (!ProcessAllFiles_ShowWarning || total <= ProcessAllFilesLimit || total != FModel.SelectedFilesCount())
    return true;
  const QString caption = MainWindow ? MainWindow->windowTitle() : QString();
  const QString text = QCoreApplication::translate(
      "TFormMain", "Do you really want to apply this operation to all files in the file list?");
  int answer = mrCancel;
  if (AskWithCheckBox)
    answer = AskWithCheckBox(ProcessAllFiles_ShowWarning, caption, text);
  else
    answer = ShowMessageWithCheckBox(ProcessAllFiles_ShowWarning, caption, text,
                                     QCoreApplication::translate("TFormMain", "Don't show this message again"),
                                     HelpContext, mbYes | mbNo);
  return answer == mrYes;
}

void TBatchFrame::SaveTagsToSelectedFiles(const TTagPanelValues& Values)
{
  BusyYes();
  const int count = FModel.SelectedFilesCount();
  if (ProgressBar)
    ProgressBar->show();
  int n = 1;
  for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    TFileTagData data = node->Data.FileTagData;
    ApplyTagPanelValues(data, Values);
    Repaint();
    if (WriteFileTagData(data, node->Data.FullFileName, nullptr))
      FModel.UpdateNodeDataAfterSavingTag(data, node, nullptr);
    if (count > 0)
      SetProgress(n * 100 / count);
    ++n;
  }
  SetProgress(0);
  FModel.FillFoldersInfo();
  BusyNo();
}

void TBatchFrame::RemoveTagsFromSelectedFiles()
{
  if (AskConfirm(QCoreApplication::translate(
          "TFormMain", "Do you really want to remove tags from all selected files (cannot be undone)?")) != mrYes)
    return;
  BusyYes();
  const int count = FModel.SelectedFilesCount();
  if (ProgressBar)
    ProgressBar->show();
  int n = 1;
  const QString id3v1Extensions = MpegExtensions() + ApeTaggedExtensions();
  for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    TTreeData& d = node->Data;
    if (DeleteFileTags(d.FullFileName)) {
      ReadFileTagData(d.FileTagData, d.FullFileName, nullptr, false);
      if (FileExtensionInList(d.FileName, id3v1Extensions)) {
        ReadId3v1Tag(d.FullFileName, d.Id3v1Tag);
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
  SetProgress(0);
  BusyNo();
  if (Host)
    Host->ReLoadFileCoverArt();
  FModel.FillFoldersInfo();
}

std::optional<TPasteKeepFields> TBatchFrame::PasteChoice(int FilesCount)
{
  if (AskPasteChoice)
    return AskPasteChoice(FilesCount);
  if (!HaveWidgets()) {
    Error(QCoreApplication::translate("TFormMain", "Initialization error"));
    return std::nullopt;
  }
  TFormPasteTag form(MainWindow);
  form.setWindowTitle(PasteTagCaption(FilesCount));
  if (form.exec() != QDialog::Accepted)
    return std::nullopt;
  return form.KeepFields();
}

bool TBatchFrame::PasteInto(TFileListNode* Node, const TTagClipboard& Clipboard, const TPasteKeepFields& Keep)
{
  TFileTagData data = BuildPasteRecord(Clipboard.Tag, Node->Data.FileTagData, Keep);
  // The write may resize the picture for this file; the copied one stays as it was.
  QByteArray image = Clipboard.ImageStream;
  if (!WriteFileTagData(data, Node->Data.FullFileName, &image))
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
  const std::optional<TPasteKeepFields> keep = PasteChoice(1);
  if (!keep)
    return false;
  const bool written = PasteInto(Target, Clipboard, *keep);
  if (written && Host)
    Host->ReLoadFileCoverArt();
  return written;
}

void TBatchFrame::PasteTagToSelectedFiles(const TTagClipboard& Clipboard, bool& ProcessAllFiles_ShowWarning)
{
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
  if (ProgressBar)
    ProgressBar->show();
  int n = 1;
  for (TFileListNode* node = FModel.GetFirstSelected(); node; node = FModel.GetNextSelected(node)) {
    if (!node->IsFile())
      continue;
    PasteInto(node, Clipboard, *keep);
    Repaint();
    if (count > 0)
      SetProgress(n * 100 / count);
    ++n;
  }
  SetProgress(0);
  if (Host)
    Host->ReLoadFileCoverArt();
  FModel.FillFoldersInfo();
  BusyNo();
}
