#pragma once
// The frame every command that changes many files runs in: the question
// before it touches every file of a long list, the busy state, the walk over
// the selected rows with the progress bar, the refresh of the folder summary
// rows; and the loops of the multi-file tag panel and the tag clipboard
// (save, remove, paste) that run inside it.

#include "core/batch/tag_panel_values.h"
#include "core/filelist/file_list_model.h"

#include <QByteArray>

#include <functional>
#include <optional>

// What a batch asks of the window it runs under. Without one every question
// is answered Cancel (the command does not go on) and nothing is shown.
class TBatchUi {
public:
  virtual ~TBatchUi() = default;
  // 0 hides the progress; any other position shows it.
  virtual void SetProgress(int Position) = 0;
  // Shows the progress at 0 as a run begins.
  virtual void ShowProgress() = 0;
  // Hides the progress at 0 as a run ends.
  virtual void EndProgress() = 0;
  // Lets the window paint between two files.
  virtual void Repaint() = 0;
  // The title that heads a question.
  virtual QString Caption() const = 0;
  // The message with a "Don't show this message again" box; ShowOption is
  // the caller's "show this message" option. Returns the button's number.
  virtual int AskWithCheckBox(bool& ShowOption, const QString& Caption, const QString& Text, int HelpContext) = 0;
  virtual int Confirm(const QString& Text) = 0; // Yes/No
  virtual void ShowError(const QString& Text) = 0;
  virtual std::optional<TPasteKeepFields> AskPasteChoice(int FilesCount) = 0;
};

// The copied tag: the whole record of a file as read from disk and its
// embedded picture (empty when it has none).
struct TTagClipboard {
  TFileTagData Tag;
  QByteArray ImageStream;
  bool CanPaste() const { return Tag.TagExists; }
  // Reads FileName; a failure (shown through Tagging) leaves a cleared
  // record, so nothing can be pasted.
  bool CopyFrom(const QString& FileName, const TTagging& Tagging);
};

// The record a paste writes into Target: the copied record with the fields
// the choice keeps set back to Target's values, and Target's own stream
// properties.
TFileTagData BuildPasteRecord(const TFileTagData& Copied, const TFileTagData& Target, const TPasteKeepFields& Keep);

// Whether the panel's and the clipboard's commands can run now.
struct TTagCommandStates {
  bool CopyTag = false, PasteTag = false, PasteTagToSelected = false;
  bool SaveTags = false, RemoveTags = false, CopyFromFocused = false, EditAllTags = false;
  bool operator==(const TTagCommandStates&) const = default;
};
TTagCommandStates TagCommandStates(bool FocusedIsFile, int SelectedFilesCount, bool ClipboardHasTag);

// The number of files above which a command over every listed file asks first.
inline constexpr int ProcessAllFilesLimit = 50;

class TBatchFrame {
public:
  explicit TBatchFrame(TMusicFilesModel& Model) : FModel(Model) {}

  // --- set-up (all optional) ---
  TFileListHost* Host = nullptr;      // busy state and cover reloads
  TBatchUi* Ui = nullptr;             // progress, repaint, the questions
  int HelpContext = 0;
  // The questions and messages; the window's (Ui) unless replaced.
  std::function<int(bool& ShowOption, const QString& Caption, const QString& Text)> AskWithCheckBox;
  std::function<int(const QString& Text)> Confirm;        // Yes/No; the answer's number
  std::function<void(const QString& Text)> ShowError;     // error, OK
  // The paste choice for a number of files; nullopt when cancelled.
  std::function<std::optional<TPasteKeepFields>(int FilesCount)> AskPasteChoice;

  // True when the command may go on: asks only while the option is on, more
  // than 50 files are listed and every one of them is selected. Ticking the
  // box turns the option off whatever button was pressed.
  bool DoProcessAllFiles(bool& ProcessAllFiles_ShowWarning);
  // Writes the panel's ticked fields (after the case choice) into every
  // selected file, pictures left alone, and refreshes each written row.
  void SaveTagsToSelectedFiles(const TTagPanelValues& Values);
  // Asks, then removes the tags of every selected file and shows what the
  // file still holds (its ID3v1 tag when one stays).
  void RemoveTagsFromSelectedFiles();
  // Pastes into one file row (the focused one). False when nothing was written.
  bool PasteTag(TFileListNode* Target, const TTagClipboard& Clipboard);
  void PasteTagToSelectedFiles(const TTagClipboard& Clipboard, bool& ProcessAllFiles_ShowWarning);

private:
  void BusyYes();
  void BusyNo();
  void SetProgress(int Position);
  void ShowProgress();
  void EndProgress();
  void Repaint();
  int AskConfirm(const QString& Text);
  void Error(const QString& Text);
  std::optional<TPasteKeepFields> PasteChoice(int FilesCount);
  bool PasteInto(TFileListNode* Node, const TTagClipboard& Clipboard, const TPasteKeepFields& Keep);

  TMusicFilesModel& FModel;
};
