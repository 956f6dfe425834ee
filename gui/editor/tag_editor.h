#pragma once
// The tag editor: every field of a music file's record on five pages, for the
// focused file (single-file mode, with Save and Prev/Next, Remove Tag and Copy
// from ID3v1) or for all selected files at once (many-files mode: a check box
// in front of each field says whether it is written). The cover picture and
// lyrics tools sit on its General and Lyrics pages. What it does with files is
// in core/editor; this window collects the values and shows the results.

#include "core/editor/tag_editor_model.h"

#include <QByteArray>
#include <QDialog>
#include <QMap>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TBatchUi;
class TFileListHost;
class TMusicFilesList;
class TOrvlCheckGroupBox;
class TOrvlCheckRadioGroup;
struct TMainFormOptions;
class TTagging;

// What the editor uses of the main window.
struct TTagEditorEnvironment {
  TMusicFilesList* List = nullptr;
  TMainFormOptions* Options = nullptr; // the option fields; nullptr: the defaults
  // The program's tag operations; nullptr: the default write options and no box.
  const TTagging* Tagging = nullptr;
  TFileListHost* Host = nullptr;       // busy state, cover reloads
  TBatchUi* Ui = nullptr;              // the progress of the many-files save
  std::function<bool()> DoProcessAllFiles;
  std::function<void()> PlayFile;
  // Artist, album, year, title, the "show the hint" option.
  std::function<void(const QString&, const QString&, const QString&, const QString&, bool&)> WebSearchForCoverArt;
  QStringList Genres;
  QStringList CaseItems;
  QString CaseCaption;
};

class TFormTagEditor : public QDialog {
  Q_OBJECT
public:
  TFormTagEditor(const TTagEditorEnvironment& Environment, QWidget* Parent = nullptr);
  ~TFormTagEditor() override;

  // Set by the creator before the window is shown.
  bool FMultiFilesFlag = false;
  // Takes the page, the check boxes, the case choice and the position of the
  // window of the previous run.
  void LoadPropertiesFromForm(const TFormTagEditor* AFormTagEditor);

  // The controls, by tag number.
  QWidget* Control(int Tag) const { return FControls.value(Tag); }
  QCheckBox* FieldCheckBox(int Tag) const { return FCheckBoxes.value(Tag); }
  QTabWidget* PageControl = nullptr;
  QCheckBox* CheckBoxPartOfACompilation = nullptr;
  QCheckBox* CheckBoxPodcast = nullptr;
  QLineEdit* EditFileName = nullptr;
  QPlainTextEdit* MemoFileInformation = nullptr;
  TOrvlCheckGroupBox* GroupBoxCoverArt = nullptr;
  QLabel* ImageCoverArt = nullptr;
  QLabel* LabelPictureSize = nullptr;
  QLabel* LabelDropHere = nullptr;
  QPushButton* ButtonAddCover = nullptr;
  QPushButton* ButtonRemoveCover = nullptr;
  QPushButton* ButtonSaveCover = nullptr;
  QToolButton* ButtonSearchCover = nullptr;
  QPushButton* ButtonSelectAll = nullptr;
  QPushButton* ButtonSelectNone = nullptr;
  QPushButton* ButtonClearAll = nullptr;
  QPushButton* ButtonClearSelected = nullptr;
  QPushButton* ButtonLoadLyrics = nullptr;
  QPushButton* ButtonSaveLyrics = nullptr;
  QPushButton* ButtonClearLyrics = nullptr;
  QPushButton* ButtonRemoveLeadingSpaces = nullptr;
  QToolButton* ButtonPlay = nullptr;
  QPushButton* ButtonCopyFromId3v1 = nullptr;
  TOrvlCheckRadioGroup* RadioGroupCase = nullptr;
  QPushButton* ButtonSaveAndPrev = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonRemoveTag = nullptr;
  QPushButton* ButtonSaveAndNext = nullptr;

  const QByteArray& ImageStream() const { return FImageStream; }
  QString WorkingFileName() const { return FWorkingFileName; }
  bool TagSaved() const { return FTagSavedFlag; }
  // Loads a picture file into the cover group (also what a drop does).
  // True when the file's picture was taken.
  bool LoadCoverArtFromFile(const QString& FileName);
  // Puts picture bytes into the cover group; false when they are no picture.
  bool LoadCoverArtFromBytes(const QByteArray& Bytes);

  // The file dialogs ask through these so tests can answer them; they
  // return the chosen name or an empty text.
  std::function<QString(const QString& Title, const QString& Filter, const QString& Folder)> AskOpenFileName;
  std::function<QString(const QString& Title, const QString& Filter, const QString& Folder, const QString& Name)>
      AskSaveFileName;

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void CreateControls();
  QWidget* CreateFieldControl(const TEditorField& Field, QWidget* Page);
  void FormShow();
  void ShowSingleFile();
  void ShowManyFiles();
  void LoadFileToForm(const QString& FileName);
  void ShowPicture(bool FromFile);
  void ClearPicture();
  void SetLayoutCaptions();
  TTagEditorValues CollectValues() const;
  void FillControls(const TTagEditorValues& Values);
  void ApplyFieldBoxes();
  void ApplySupportedFields(const std::function<bool(int)>& Supported);
  void CoverBoxRule();
  void EnableControl(int Tag, bool Enabled);
  void SetControlText(int Tag, const QString& Text);
  QString ControlText(int Tag) const;

  bool SaveSingle();
  void SaveClick();
  void SaveAndMove(bool Next);
  void SaveToSelectedFiles();
  void RemoveTagClick();
  void CopyFromId3v1Click();
  void SelectAllClick(bool Select);
  void ClearClick(bool OnlySelected);
  void AddCoverClick();
  void SaveCoverClick();
  void SearchCoverClick();
  void LoadLyricsClick();
  void SaveLyricsClick();
  void RemoveLeadingSpacesClick();
  void ShowAlbumArtistNotices(bool Copied, bool Various);
  QString DialogsInitialDir() const;
  bool AskOverwrite(const QString& FileName);

  TMainFormOptions& Opt() const;
  const TTagging& Tagging() const;
  TTagEditorLayout Layout() const;

  TTagEditorEnvironment FEnv;
  bool FFormCreationFlag = true;
  bool FTagSavedFlag = false;
  QString FWorkingFileName;
  TFileTagData FFileTag;
  bool FSaveAndNextFlag = false;
  // Where the previous editor's window area stood; none for the first.
  std::optional<QPoint> FPreviousPlace;
  QByteArray FImageStream;
  bool FCoverSearchMessage = true;
  bool FPictureShown = false;
  QPointer<QWidget> FFocHandle;
  QMap<int, QWidget*> FControls;
  QMap<int, QLabel*> FLabels;
  QMap<int, QCheckBox*> FCheckBoxes;
  QMap<int, QAction*> FUrlButtons;
  std::map<int, QString> FLoadedTexts; // the texts as the file held them
};

// The tag editor of the last run, kept to seed the next one.
extern QPointer<TFormTagEditor> FormTagEditor;
