#pragma once
// "Load Album Titles from Web": searches tracktype, Discogs or an Amazon
// store, lists the albums of a result page with their track lists, and hands
// the chosen album to the album information window. Every request runs in a
// request thread with progress and Stop; the window stays responsive. The
// commands that must have a reply first (track loads, Load All, the Discogs
// sign-in) wait in a local event loop that a Stop or a close ends at once.

#include "core/online/http_get.h"
#include "core/online/web_album.h"
#include "gui/online/online_window_env.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDiscogsSignInUi;
class TFormWebAlbumInformation;

class TFormWebImport : public QDialog {
  Q_OBJECT
public:
  TFormWebImport(QWidget* Owner, TOnlineWindowEnv Env);
  ~TFormWebImport() override; // FormDestroy

  QComboBox* ComboBoxArtist;
  QComboBox* ComboBoxAlbum;
  QComboBox* ComboBoxYear;
  std::array<QToolButton*, 8> SourceButtons{}; // "ImportMirror" 1 to 8
  QCheckBox* CheckBoxDiscogsMaster;
  QCheckBox* CheckBoxAmazonClassical;
  QPushButton* ButtonSearch;
  QPushButton* ButtonLoadNextResultsPage;
  QPushButton* ButtonLoadAllAlbumsTracks;
  QPushButton* ButtonStop;
  QPushButton* ButtonLoadAlbum;
  QPushButton* ButtonLoadSelectedAlbumTracks;
  QPushButton* ButtonCancel;
  QLabel* LabelHint;
  QLabel* StatusText;
  QProgressBar* ProgressBar;
  QTreeWidget* TreeAlbums;
  QMenu* PopupMenuAlbums; // the tree's pop-up menu

  QList<TAlbumData> AlbumsList;
  TAlbumData AlbumData; // the album handed to the album information window
  bool FTrackTypeFlag = false;
  bool FDiscogsFlag = false;
  int FCurrentPage = 1;
  int FTotalPages = 0;

  // A user's search (a click, Enter, a source button).
  void ButtonSearchClick();
  void ButtonLoadNextResultsPageClick();
  void ButtonLoadAllAlbumsTracksClick();
  void ButtonStopClick();
  void act_LoadAlbumExecute();
  void act_LoadTracksForCurrentExecute();
  int CurrentMirror() const;
  bool RequestRunning() const { return !FThread.isNull(); }
  // The album information window of the last Load Album, while it is open.
  TFormWebAlbumInformation* AlbumWindow() const;
  // How notices and error boxes are shown (tests may look at them); empty:
  // the program's message boxes.
  std::function<void(const QString& Text, bool Error)> ShowText;

protected:
  void showEvent(QShowEvent* Event) override; // FormShow
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TWebSource Source() const; // of the current result list
  // The service with the user's consumer key and secret as stored now.
  TDiscogsService DiscogsService() const;
  void StartSearch(bool User);
  void StartRequest(const QString& Url, bool ProgramAgent, bool WithProgress,
                    void (TFormWebImport::*Handler)(const TMyStrClass&));
  void DropRequest();
  bool WaitForReply(); // false: the window is closing
  void EndWait();
  void SearchReplyLoaded(const TMyStrClass& Reply);
  void TrackTypeTracksLoaded(const TMyStrClass& Reply);
  void DiscogsTracksLoaded(const TMyStrClass& Reply);
  void TracksLoaded(const TMyStrClass& Reply, bool Discogs);
  bool LoadAlbumTracks(int Row);
  // Loads the track list of the album in Row and waits for it with the
  // window busy; false when the window is closing meanwhile.
  bool LoadTracksAndWait(int Row);
  bool SignInToDiscogs();
  void FillAlbumsTree();
  void RefreshAlbumRow(int Row);
  void ShowColumnsForSource(TWebSource Source);
  void SourceButtonClick(int Mirror);
  void Notice(const QString& Text);
  void ErrorBox(const QString& Text);
  // Tells what keys the service needs, ends the search and opens the
  // options page where they go.
  void AskForKeys(const QString& Text, int OptionsPage);
  bool OwnAmazonKeysReady();
  void SetBusy(bool Busy);
  void SetHourglass(bool On);
  void BeginClosing();
  int FocusedAlbumRow() const;
  void UpdateActions();
  // The text whose width, centred in its cell, is the link of album row Row
  // in that column (empty: no link there), and the album row whose link lies
  // under a point of the tree (-1).
  QString LinkText(int Row, int Column) const;
  int LinkRowAt(const QPoint& At) const;
  bool PopupOffered() const;
  void LoadSettings();
  void SaveSettings();

  TOnlineWindowEnv FEnv;
  QPointer<TorvHttpGetStringTread> FThread;
  QPointer<TDiscogsSignInUi> FSignIn;
  QPointer<QEventLoop> FWaitLoop;
  QPointer<TFormWebAlbumInformation> FAlbumWindow;
  QString FSearchArtist, FSearchTitle, FSearchYear;
  int FCurrentLoadingDataNode = -1;
  bool FThreadWorkingFlag = false;
  bool FStopPressedFlag = false;
  bool FTrackListTooLarge = false; // the last track-list reply was refused for its size (and said so)
  bool FClosingFormFlag = false;
  bool FAmazonRequestThrottledGlobalFlag = false;
  bool FDiscogsInternationalArtistBugGlobalFlag = false;
  bool FSearching = false;
  bool FHourglass = false;
  QButtonGroup* FSourceGroup;
};
