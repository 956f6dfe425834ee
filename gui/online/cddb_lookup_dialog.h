#pragma once
// The CDDB album lookup window: the disc query for the selected files, the
// matching albums, the titles of the chosen one, and the write into the tags
// (one title per selected file, in list order). Requests run in their own
// threads; the window stays responsive and can be closed at any time.

#include "core/online/http_get.h"
#include "core/settings/main_options.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QSplitter;
class TFileListHost;
class TFileListNode;
class TMusicFilesModel;

class TFormFreedbGetAlbum : public QDialog {
  Q_OBJECT
public:
  TFormFreedbGetAlbum(QWidget* Owner, TMusicFilesModel* Model, TMainFormOptions& Options, TFileListHost* Host,
                      const QStringList& Genres);
  ~TFormFreedbGetAlbum() override;

  void ButtonGetAlbumClick();
  void ButtonGetTitlesClick();
  void ButtonWriteTagsClick();
  void ListBoxAlbumsDblClick();
  // A picture file dropped on the cover area.
  // True when the file's picture was taken.
  bool CoverFileDropped(const QString& FileName);
  // The stored rename actions offered after the write, and how one runs.
  void SetRenameActions(const QStringList& Names, std::function<void(int Index)> Run);
  // The program's cover-art search (artist, album, year, "show the hint");
  // without one the window offers no search.
  void SetCoverSearch(std::function<void(const QString&, const QString&, const QString&, bool&)> Search);
  void ButtonSearchCoverClick();
  void ButtonHelpClick();
  // How the overwrite question of a cover file is answered (tests); empty: a
  // message box.
  std::function<bool(const QString& Path)> AskOverwrite;
  const QByteArray& ImageStream() const { return FImageStream; }
  bool RequestRunning() const { return !ForvHttpGetStringTread.isNull(); }

  QListWidget* ListBoxAlbums;
  QListWidget* ListBoxTitles;
  QCheckBox* CheckBoxSongTitles;
  QCheckBox* CheckBoxTrackNr;
  QCheckBox* CheckBoxArtist;
  QCheckBox* CheckBoxAlbum;
  QCheckBox* CheckBoxYear;
  QCheckBox* CheckBoxGenre;
  QCheckBox* CheckBoxCompilation;
  QCheckBox* CheckBoxUtf8;
  QLineEdit* EditArtist;
  QLineEdit* EditAlbum;
  QLineEdit* EditYear;
  QComboBox* ComboBoxGenres;
  QPushButton* ButtonWriteTags;
  QPushButton* ButtonGetTitles;
  QPushButton* ButtonGetAlbum;
  QPushButton* ButtonCancel;
  QPushButton* ButtonHelp;
  QPushButton* ButtonSearchCover;
  QCheckBox* CheckBoxSaveCoverArt;
  QCheckBox* CheckBoxSaveCoverToFile;
  QCheckBox* CheckBoxRenameAction;
  QCheckBox* CheckBoxRenameActionCompilation;
  QComboBox* ComboBoxRenameAction;
  QComboBox* ComboBoxRenameActionCompilation;
  QLabel* ImageCoverArt;
  QLabel* LabelPictureSize;
  QLabel* StatusText;
  QProgressBar* ProgressBar;
  QGroupBox* GroupBoxAlbums;
  QSplitter* SplitterLists;
  int NumberOfSelectedFiles = 0;
  // The files the lookup was opened for, in list order; the query and the
  // write use these, whatever is selected later.
  const QStringList& LookupFileNames() const { return FFileNames; }

protected:
  void showEvent(QShowEvent* Event) override;

private:
  QList<TFileListNode*> SelectedFiles() const;
  // The rows of the lookup's files; Missing receives those no longer listed
  // or no longer on disk.
  QList<TFileListNode*> LookupFiles(QStringList* Missing) const;
  void StartRequest(const QString& Url, void (TFormFreedbGetAlbum::*Handler)(const TMyStrClass&));
  void StopRequest();
  void AlbumQueryLoaded(const TMyStrClass& Reply);
  void AlbumTitlesLoaded(const TMyStrClass& Reply);
  void QueryClosingStep();
  // The tags, the picture files and the rename action (what Write Tags does
  // before the window closes).
  void WriteAlbum(const QList<TFileListNode*>& Files);
  void LoadSettings();
  void SaveSettings();

  TMusicFilesModel* FModel;
  TMainFormOptions& FOptions;
  TFileListHost* FHost;
  QPointer<TorvHttpGetStringTread> ForvHttpGetStringTread;
  QByteArray FImageStream;
  QStringList FFileNames;
  int FAlbumsHeight = 81;
  bool FShown = false;
  bool FBusy = false; // the main window is busy with the write
  std::function<void(int)> FRunAction;
  std::function<void(const QString&, const QString&, const QString&, bool&)> FCoverSearch;
  bool FCoverSearchMessage = true;
};
