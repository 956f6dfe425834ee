#pragma once
// "Album Information": one album found by the web import, its titles paired
// with the selected files (the user reorders or removes them), its cover
// (downloaded in a request thread, or dropped), and the write of titles,
// album fields, cover and review into the files, with a rename action after.
// The pairing and what a row writes live in core/online/album_pairing.h.

#include "core/online/album_pairing.h"
#include "core/online/http_get.h"
#include "core/online/web_album.h"
#include "gui/online/online_window_env.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TFileListNode;

class TFormWebAlbumInformation : public QDialog {
  Q_OBJECT
public:
  TFormWebAlbumInformation(QWidget* Owner, TOnlineWindowEnv Env, const TAlbumData& Album, TWebSource Source);
  ~TFormWebAlbumInformation() override; // FormDestroy

  // Fills the window from the album and the file list's selection.
  void ShowForm();

  QTreeWidget* TreeTracksList;
  QLineEdit* EditArtist;
  QLineEdit* EditAlbum;
  QLineEdit* EditYear;
  QLineEdit* EditLabel;
  QComboBox* ComboBoxGenres;
  QPlainTextEdit* MemoComment;
  QCheckBox* CheckBoxSongTitles;
  QCheckBox* CheckBoxTrackNr;
  QCheckBox* CheckBoxArtist;
  QCheckBox* CheckBoxAlbum;
  QCheckBox* CheckBoxYear;
  QCheckBox* CheckBoxGenre;
  QCheckBox* CheckBoxLabel;
  QCheckBox* CheckBoxComment;
  QCheckBox* CheckBoxCompilationAlbum;
  QCheckBox* CheckBoxInTitle_OrigArtist;
  QCheckBox* CheckBoxDiscogsCatalog;
  QCheckBox* CheckBoxSaveCoverArt;
  QCheckBox* CheckBoxSaveCoverToFile;
  QCheckBox* CheckBoxSaveCommentToText;
  QCheckBox* CheckBoxRenameAction;
  QCheckBox* CheckBoxRenameActionCompilation;
  QComboBox* ComboBoxRenameAction;
  QComboBox* ComboBoxRenameActionCompilation;
  QLabel* ImageCoverArt;
  QLabel* LabelPictureSize;
  QLabel* LabelViewOnWeb;
  QLabel* LabelOpenDiscogsCoverArt;
  QPushButton* ButtonSearchCover;
  QPushButton* ButtonHelp;
  QPushButton* ButtonPlay;
  QPushButton* ButtonUp;
  QPushButton* ButtonDown;
  QPushButton* ButtonRemove;
  QPushButton* ButtonSelectAll;
  QPushButton* ButtonSelectNone;
  QPushButton* ButtonWriteTags;
  QPushButton* ButtonCancel;
  QLabel* StatusText;
  QProgressBar* ProgressBar;

  // The rows as the user arranged them.
  const QList<TWriteWebTreeData>& Rows() const { return FRows; }
  const QByteArray& ImageStream() const { return FImageStream; }
  bool CoverLoading() const { return !FHttpGetTread.isNull(); }
  // Set after a write: the web import window closes with this one.
  bool FNeedToCloseAmazonForm = false;
  // How the overwrite question is answered (tests); empty: a message box.
  std::function<bool(const QString& Path)> AskOverwrite;

  void ButtonWriteTagsClick();
  void actUpExecute();
  void actDownExecute();
  void actRemoveExecute();
  void actPlayExecute();
  void ButtonSearchCoverClick();
  void ButtonHelpClick();
  void LabelViewOnWebClick();
  void LabelOpenDiscogsCoverArtClick();
  // True when the file's picture was taken.
  bool CoverFileDropped(const QString& FileName);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void LoadCoverImage();
  void CoverImageLoaded(const TMyStrClass& Reply);
  bool ShowPicture();
  void ClearPicture();
  void FillRows();
  // The album's review into its box (cut when it is very long).
  void ShowReview();
  // What is written as the review: the box's text, or the whole review when
  // the box shows only its beginning.
  QString ReviewText() const;
  void ReadTicks();
  QList<int> SelectedRows() const;
  void MoveSelected(int Delta);
  // The list filled again after the chosen rows Was moved to Now; they stay
  // chosen, the focus in Column on the row it was on.
  void SelectMovedRows(const QList<int>& Was, const QList<int>& Now, int Column);
  void UpdateActions();
  // The track list's own row drag: pressed on a row, moved, let go over a row.
  bool TreeTracksListMouse(QMouseEvent* Event);
  void TreeTracksListDragDrop(const QPoint& Pos);
  void CheckBoxCompilationAlbumClick();
  void StopCoverDownload();
  TFileListNode* NodeOfRow(const TWriteWebTreeData& Row) const;
  bool SaveBesideMusic(const QString& Folder, const QString& Mask, const QString& Extension,
                       const QByteArray& Bytes);
  void LoadSettings();
  void SaveSettings();

  TOnlineWindowEnv FEnv;
  TAlbumData FAlbum;
  TWebSource FSource;
  QList<TFileListNode*> FFiles; // the selected file rows, in list order
  QList<TWriteWebTreeData> FRows;
  QByteArray FImageStream;
  bool FReviewCut = false; // the box shows only the beginning of the review
  QPointer<TorvHttpGetStringTread> FHttpGetTread;
  bool FCoverSearchMessage = true;
  bool FDragFlag = false;    // a drag started in the track list is under way
  bool FPressedOnRow = false;
  bool FPressDeferred = false;  // a press on one of several chosen rows, kept from the list
  bool FReplayingPress = false; // that press given to the list after all
  QPoint FPressPos;
};
