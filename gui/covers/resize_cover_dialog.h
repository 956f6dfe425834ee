#pragma once
// The dialog that shrinks cover pictures of the selection: the "folder.jpg"
// files of the folders it touches (folder mode) or the pictures embedded in
// the selected files (file mode). Its three values and the two "show the
// result" options are kept under "Config".

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TBatchUi;
class TFileListHost;
class TMusicFilesList;

class TFormResizeCoverArt : public QDialog {
  Q_OBJECT
public:
  // Host: busy state and panel reloads; Ui: the progress bar (both may be nullptr).
  TFormResizeCoverArt(TMusicFilesList* List, TFileListHost* Host, TBatchUi* Ui, QWidget* Parent = nullptr);
  ~TFormResizeCoverArt() override;

  // Folder mode when true; set before the dialog is shown.
  bool ResizeFoldersCoverArt = false;

  QLabel* LabelDimension;
  QSpinBox* SpinEditDimension;
  QLabel* LabelJpegQuality;
  QSpinBox* SpinEditJpegQuality;
  QCheckBox* CheckBoxCovertToJpeg;
  QPushButton* ButtonPaste;
  QPushButton* ButtonCancel;

  void ButtonPasteClick();

protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

private:
  void ResizeFolderCovers();
  void ResizeEmbeddedCovers();
  void StoreValues();

  TMusicFilesList* FList;
  TFileListHost* FHost;
  TBatchUi* FUi;
  bool FShowFoldersArtResizeMessage = true;
  bool FShowFilesArtResizeMessage = true;
  bool FStored = false;
};
