/*
 * Looks up an album on a Freedb server from the durations of the selected files, lists the
 * matches, loads one match's titles and writes them, with the album fields and an optional dropped
 * cover, into those files. showEvent records the selected files' names; ButtonGetAlbumClick turns
 * their durations into a disc id query, and AlbumQueryLoaded either fetches titles at once through
 * ButtonGetTitlesClick and AlbumTitlesLoaded or leaves the matches for the user to choose.
 * StartRequest stops any running request first, so at most one reply is awaited. The write goes
 * through LookupFiles over the recorded names, never the current selection. Settings are read in
 * the constructor and saved in the destructor.
 */
#include "gui/online/cddb_lookup_dialog.h"
#include "gui/common/window_placement.h"
#include "gui/covers/cover_drop_target.h"
#include "gui/common/request_view.h"


#include "core/filelist/file_list_model.h"
#include "core/covers/cover_files.h"
#include "core/online/album_writer.h"
#include "core/settings/program_options.h"
#include "core/util/file_utils.h"
#include "core/online/cddb_client.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/online/online_window_env.h"
#include "taglib/music_file.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace {

// Key used both for the settings section in LoadSettings, SaveSettings and SetRenameActions and
// for the stored window placement.
const QString Section = QStringLiteral("FormFreedbGetAlbum");

// The album items keep their whole text (title, CR LF, category and disc id)
// beside what the list shows.
constexpr int ItemRole = Qt::UserRole + 1;

// Returns the text before the first CR LF, trimmed, or the whole item trimmed when it has none;
// for example "Some Title \r\nmisc x" gives "Some Title".
QString ItemTitle(const QString& Item)
{
  const int at = Item.indexOf(QStringLiteral("\r\n"));
  return (at < 0 ? Item : Item.left(at)).trimmed();
}

} // namespace

// The rename combo boxes stay empty until SetRenameActions fills them, and the cover search button
// stays hidden until SetCoverSearch gives it a callback.
TFormFreedbGetAlbum::TFormFreedbGetAlbum(QWidget* Owner, TMusicFilesModel* Model, TMainFormOptions& Options,
                                         TFileListHost* Host, const QStringList& Genres)
    : QDialog(Owner), FModel(Model), FOptions(Options), FHost(Host)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormFreedbGetAlbum"));
  setWindowTitle(tr("Load Album from Freedb"));
  // F1 opens the window's help topic.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(help);
  connect(help, &QAction::triggered, this, [] { ShowHelpTopic(1110); });

  auto* albums = new QGroupBox(tr("Click on album name and press \"Get Titles\" button"), this);
  GroupBoxAlbums = albums;
  albums->setObjectName(QStringLiteral("GroupBoxAlbums"));
  ListBoxAlbums = new QListWidget(albums);
  ListBoxAlbums->setObjectName(QStringLiteral("ListBoxAlbums"));
  (new QVBoxLayout(albums))->addWidget(ListBoxAlbums);
  auto* titles = new QGroupBox(tr("Songs titles"), this);
  ListBoxTitles = new QListWidget(titles);
  ListBoxTitles->setObjectName(QStringLiteral("ListBoxTitles"));
  (new QVBoxLayout(titles))->addWidget(ListBoxTitles);
  // Short lists are fine: the album group may be as low as its stored
  // height says (81 pixels at first).
  ListBoxAlbums->setMinimumHeight(24);
  ListBoxTitles->setMinimumHeight(24);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  SplitterLists = splitter;
  splitter->addWidget(albums);
  splitter->addWidget(titles);
  // The titles list takes all extra height; the album group keeps the size showEvent gives it.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);

  CheckBoxSongTitles = new QCheckBox(tr("Song titles"), this);
  CheckBoxTrackNr = new QCheckBox(tr("Track numbers"), this);
  CheckBoxArtist = new QCheckBox(tr("Artist:"), this);
  CheckBoxAlbum = new QCheckBox(tr("Album:"), this);
  CheckBoxYear = new QCheckBox(tr("Year:"), this);
  CheckBoxGenre = new QCheckBox(tr("Genre:"), this);
  CheckBoxCompilation = new QCheckBox(tr("Compilation CD"), this);
  CheckBoxUtf8 = new QCheckBox(tr("Do a Unicode UTF8 request (may give incorrect results for national albums)"), this);
  EditArtist = new QLineEdit(this);
  EditAlbum = new QLineEdit(this);
  EditYear = new QLineEdit(this);
  EditYear->setMaxLength(4);
  ComboBoxGenres = new QComboBox(this);
  ComboBoxGenres->setEditable(true);
  // A sorted copy fills the combo box, so the caller's list keeps its order.
  QStringList genres = Genres;
  genres.sort(Qt::CaseInsensitive);
  ComboBoxGenres->addItems(genres);

  auto* fields = new QGridLayout;
  fields->addWidget(CheckBoxSongTitles, 0, 0);
  fields->addWidget(CheckBoxTrackNr, 0, 1);
  fields->addWidget(CheckBoxArtist, 1, 0);
  fields->addWidget(EditArtist, 1, 1);
  fields->addWidget(CheckBoxAlbum, 2, 0);
  fields->addWidget(EditAlbum, 2, 1);
  fields->addWidget(CheckBoxYear, 3, 0);
  fields->addWidget(EditYear, 3, 1);
  fields->addWidget(CheckBoxGenre, 4, 0);
  fields->addWidget(ComboBoxGenres, 4, 1);
  fields->addWidget(CheckBoxCompilation, 5, 0, 1, 2);
  fields->addWidget(CheckBoxUtf8, 6, 0, 1, 2);
  CheckBoxRenameAction = new QCheckBox(tr("Apply Rename Action (normal CD):"), this);
  CheckBoxRenameActionCompilation = new QCheckBox(tr("Apply Rename Action (compilation CD):"), this);
  ComboBoxRenameAction = new QComboBox(this);
  ComboBoxRenameActionCompilation = new QComboBox(this);
  fields->addWidget(CheckBoxRenameAction, 7, 0);
  fields->addWidget(ComboBoxRenameAction, 7, 1);
  fields->addWidget(CheckBoxRenameActionCompilation, 8, 0);
  fields->addWidget(ComboBoxRenameActionCompilation, 8, 1);

  ImageCoverArt = new QLabel(tr("Drag and drop cover art here"), this);
  ImageCoverArt->setAlignment(Qt::AlignCenter);
  ImageCoverArt->setWordWrap(true); // the hint in the empty picture fits its square
  ImageCoverArt->setFixedSize(160, 160);
  ImageCoverArt->setFrameShape(QFrame::StyledPanel);
  LabelPictureSize = new QLabel(this);
  CheckBoxSaveCoverArt = new QCheckBox(tr("Save cover art into file tag"), this);
  CheckBoxSaveCoverToFile = new QCheckBox(tr("Save cover art to jpg"), this);
  // Both cover boxes stay disabled until CoverFileDropped accepts a picture; their checked state
  // from the settings is kept meanwhile.
  CheckBoxSaveCoverArt->setEnabled(false);
  CheckBoxSaveCoverToFile->setEnabled(false);
  auto* cover = new QVBoxLayout;
  cover->addWidget(ImageCoverArt);
  cover->addWidget(LabelPictureSize);
  ButtonSearchCover = new QPushButton(tr("&Search for cover art"), this);
  ButtonSearchCover->setObjectName(QStringLiteral("ButtonSearchCover"));
  ButtonSearchCover->setAutoDefault(false);
  ButtonSearchCover->hide(); // until the program's search is given
  cover->addWidget(ButtonSearchCover);
  cover->addWidget(CheckBoxSaveCoverArt);
  cover->addWidget(CheckBoxSaveCoverToFile);
  cover->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addLayout(fields, 1);
  middle->addLayout(cover);
  // A picture dropped anywhere on the window: from the file manager, or a
  // browser's address with its bytes.
  new TCoverDropTarget(
      this, [this](const QString& FileName, int) { return CoverFileDropped(FileName) ? cdeCopy : cdeNone; }, false);

  ButtonWriteTags = new QPushButton(tr(" &Write Tags"), this);
  ButtonGetTitles = new QPushButton(tr("&Get Titles"), this);
  ButtonGetAlbum = new QPushButton(tr("Get &Album"), this);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonHelp = new QPushButton(tr("&Help"), this);
  // With auto-default off on every button, pressing Enter in a field presses none of them.
  for (QPushButton* b : {ButtonWriteTags, ButtonGetTitles, ButtonGetAlbum, ButtonCancel, ButtonHelp})
    b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonHelp);
  buttons->addWidget(ButtonWriteTags);
  buttons->addWidget(ButtonGetTitles);
  buttons->addWidget(ButtonGetAlbum);
  buttons->addStretch();
  buttons->addWidget(ButtonCancel);

  StatusText = new QLabel(this);
  StatusText->setTextFormat(Qt::PlainText); // its texts as written, never read as markup
  ProgressBar = new QProgressBar(this);
  // The bar shows percent; WriteAlbum sets it per file written.
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();
  auto* status = new QHBoxLayout;
  status->addWidget(StatusText, 1);
  status->addWidget(ProgressBar);

  auto* main = new QVBoxLayout(this);
  main->addWidget(splitter, 1);
  main->addLayout(middle);
  main->addLayout(buttons);
  main->addLayout(status);

  connect(ButtonGetAlbum, &QPushButton::clicked, this, &TFormFreedbGetAlbum::ButtonGetAlbumClick);
  connect(ButtonGetTitles, &QPushButton::clicked, this, &TFormFreedbGetAlbum::ButtonGetTitlesClick);
  connect(ButtonWriteTags, &QPushButton::clicked, this, &TFormFreedbGetAlbum::ButtonWriteTagsClick);
  // Cancel only rejects; settings and placement are still saved in the destructor.
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonHelp, &QPushButton::clicked, this, &TFormFreedbGetAlbum::ButtonHelpClick);
  connect(ButtonSearchCover, &QPushButton::clicked, this, &TFormFreedbGetAlbum::ButtonSearchCoverClick);
  connect(ListBoxAlbums, &QListWidget::itemDoubleClicked, this, &TFormFreedbGetAlbum::ListBoxAlbumsDblClick);
  // The stored albums height read here is applied only in showEvent, once the splitter has its
  // real height.
  LoadSettings();
  // Never smaller than 575 x 560, nor than its texts need in any language.
  KeepContentsWhole(this, QSize(575, 560));
  RestoreWindowPlacement(this, Section);
}

// The running request, if any, is dropped before the settings are saved.
TFormFreedbGetAlbum::~TFormFreedbGetAlbum()
{
  StopRequest();
  SaveSettings();
  StoreWindowPlacement(this, Section);
}

// Each showing resets the lists, year, genre and buttons so that only Get Album is enabled; artist
// and album edits keep their earlier text, and the files the lookup is made for are recorded here
// from the current selection.
void TFormFreedbGetAlbum::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // The album group keeps the height the user gave it last time.
  FShown = true;
  // The splitter has its real height only once the layout has placed it.
  if (layout())
    layout()->activate();
  const int total = SplitterLists->height();
  // Applied only when the splitter is taller than the stored height: with 300 pixels, 81 stored
  // and a 5 pixel handle the sizes become 81 and 214.
  if (total > FAlbumsHeight)
    SplitterLists->setSizes({FAlbumsHeight, total - FAlbumsHeight - SplitterLists->handleWidth()});
  ListBoxAlbums->clear();
  ListBoxTitles->clear();
  CheckBoxCompilation->setChecked(false);
  EditYear->clear();
  ComboBoxGenres->setEditText(QString());
  ButtonWriteTags->setEnabled(false);
  ButtonGetTitles->setEnabled(false);
  ButtonSearchCover->setEnabled(false);
  ButtonGetAlbum->setEnabled(true);
  ButtonCancel->setEnabled(true);
  FFileNames.clear();
  for (const TFileListNode* n : SelectedFiles())
    FFileNames << n->Data.FullFileName;
  // Compared with the number of loaded titles in AlbumTitlesLoaded to decide whether writing is
  // allowed.
  NumberOfSelectedFiles = static_cast<int>(FFileNames.size());
}

// Walks the model's selection in its order and keeps file nodes only, so selected folder rows are
// skipped.
QList<TFileListNode*> TFormFreedbGetAlbum::SelectedFiles() const
{
  QList<TFileListNode*> r;
  for (TFileListNode* n = FModel->GetFirstSelected(); n; n = FModel->GetNextSelected(n))
    if (n->IsFile())
      r << n;
  return r;
}

// Maps every listed file node by its full name, then keeps each recorded name, in recording order,
// whose node is still listed and whose file still exists; the others go to Missing when it is
// given. With three recorded names and one file deleted from disk, two nodes come back and Missing
// gets one name. Two listed nodes with one name leave the later one in the hash.
QList<TFileListNode*> TFormFreedbGetAlbum::LookupFiles(QStringList* Missing) const
{
  QHash<QString, TFileListNode*> listed;
  for (TFileListNode* n = FModel->FirstNode(); n; n = FModel->NextNode(n))
    if (n->IsFile())
      listed.insert(n->Data.FullFileName, n);
  QList<TFileListNode*> r;
  for (const QString& name : FFileNames) {
    TFileListNode* n = listed.value(name);
    if (n && QFileInfo::exists(name))
      r << n;
    else if (Missing)
      *Missing << name;
  }
  return r;
}

// Stops any earlier request before starting this one, so a reply always reaches the handler of the
// latest request; Handler is a member taking the reply.
void TFormFreedbGetAlbum::StartRequest(const QString& Url, void (TFormFreedbGetAlbum::*Handler)(const TMyStrClass&))
{
  StopRequest();
  auto* t = new TorvHttpGetStringTread(Url, FOptions.ProxySettings, false);
  ForvHttpGetStringTread = t;
  ShowRequestProgress(t, StatusText, ProgressBar);
  connect(t, &TorvHttpGetStringTread::Loaded, this, Handler);
  t->start();
}

void TFormFreedbGetAlbum::StopRequest()
{
  DropHttpRequest(ForvHttpGetStringTread, this, StatusText, ProgressBar);
}

void TFormFreedbGetAlbum::ButtonGetAlbumClick()
{
  // Files no longer listed or on disk are skipped here without a message, so the disc id is
  // computed from the files still present.
  QList<int> durations;
  for (TFileListNode* n : LookupFiles(nullptr))
    durations << n->Data.FileTagData.FileProperties.Duration;
  // An empty URL means the server name was not accepted; the message for no files takes precedence
  // over it.
  const QString url = CddbQueryUrl(FOptions.ActivFreedbServer, ComputeCddbDiscId(durations), FOptions.Email1,
                                   FOptions.Email2, CheckBoxUtf8->isChecked());
  if (durations.isEmpty() || url.isEmpty()) {
    OrvlMessageDlg(durations.isEmpty() ? tr("Select the files of one album first.")
                                       : tr("The Freedb server name is not valid: %1").arg(FOptions.ActivFreedbServer),
                   mtError, mbOK);
    return;
  }
  // The buttons stay disabled until the reply's handler or QueryClosingStep enables them again.
  ButtonGetTitles->setEnabled(false);
  ButtonGetAlbum->setEnabled(false);
  ButtonWriteTags->setEnabled(false);
  StatusText->setText(tr("Searching for album..."));
  StartRequest(url, &TFormFreedbGetAlbum::AlbumQueryLoaded);
}

// Clears the thread pointer first, as this request is finished, then decodes and parses the query
// reply into one of three kinds.
void TFormFreedbGetAlbum::AlbumQueryLoaded(const TMyStrClass& Reply)
{
  ForvHttpGetStringTread = nullptr;
  ProgressBar->hide();
  const TCddbQueryResult r = ParseCddbQueryReply(DecodeCddbReply(Reply.Data, CheckBoxUtf8->isChecked(), true));
  switch (r.Kind) {
  // No result: only Get Album is offered again.
  case TCddbQueryResult::Empty:
    ButtonGetAlbum->setEnabled(true);
    ButtonGetTitles->setEnabled(false);
    return;
  case TCddbQueryResult::ServerMessage:
    OrvlMessageDlg(r.Message, mtWarning, mbOK);
    QueryClosingStep();
    return;
  case TCddbQueryResult::Matches:
    break;
  }
  // Exact only when the reply has one item, the parser marks it for reading at once and the reply
  // starts with "200"; a single match in any other reply goes the list path below, which also
  // fetches its titles at once.
  const bool exact = r.Items.size() == 1 && r.ReadAtOnce && !Reply.Data.isEmpty() && Reply.Data.startsWith("200");
  // Unlike the list path, the exact path leaves the earlier albums in place; AlbumTitlesLoaded
  // clears the titles list before filling it.
  if (exact) {
    // An exact match joins the albums already listed; it is the one whose
    // titles are fetched.
    auto* row = new QListWidgetItem(ItemTitle(r.Items.first()), ListBoxAlbums);
    row->setData(ItemRole, r.Items.first());
    ListBoxAlbums->setCurrentItem(row);
    ListBoxTitles->addItem(tr("Found exact match, getting songs titles..."));
    // With several albums listed the new row is current, so ButtonGetTitlesClick reads that one.
    ButtonGetTitlesClick();
    return;
  }
  ListBoxAlbums->clear(); // a new list of matches replaces the list
  ListBoxTitles->clear();
  for (const QString& item : r.Items) {
    auto* row = new QListWidgetItem(ItemTitle(item), ListBoxAlbums);
    row->setData(ItemRole, item);
  }
  if (ListBoxAlbums->count() == 1) {
    ListBoxTitles->addItem(tr("Because only one album found, getting songs titles automatically..."));
    ButtonGetTitlesClick();
  } else {
    QueryClosingStep();
  }
}

// Get Album is enabled again; Get Titles only when matches are listed, and with several matches
// the first is chosen so a click has a target.
void TFormFreedbGetAlbum::QueryClosingStep()
{
  ButtonGetAlbum->setEnabled(true);
  if (ListBoxAlbums->count() > 0) {
    ButtonGetTitles->setEnabled(true);
    if (ListBoxAlbums->count() > 1)
      ListBoxAlbums->setCurrentRow(0);
  }
}

// Picks the only album or the current one and builds the read URL from the item's whole stored
// text, not its shown title.
void TFormFreedbGetAlbum::ButtonGetTitlesClick()
{
  if (ListBoxAlbums->count() == 0)
    return;
  if (ListBoxAlbums->count() > 1 && !ListBoxAlbums->currentItem()) {
    OrvlMessageDlg(tr("At first select album from list!"), mtWarning, mbOK);
    return;
  }
  // A count below two is one here, since an empty list returned above.
  QListWidgetItem* item = ListBoxAlbums->count() < 2 ? ListBoxAlbums->item(0) : ListBoxAlbums->currentItem();
  const QString url = CddbReadUrl(FOptions.ActivFreedbServer, item->data(ItemRole).toString(), FOptions.Email1,
                                  FOptions.Email2, CheckBoxUtf8->isChecked());
  if (url.isEmpty()) {
    // The server named the album in a form its read command cannot take
    // (a disc id with a "+" in it): no request is sent, the user may search
    // again or choose another album.
    StatusText->clear();
    ButtonGetAlbum->setEnabled(true);
    ButtonGetTitles->setEnabled(ListBoxAlbums->count() > 1);
    QString named = AlbumItemDiscPart(item->data(ItemRole).toString());
    // Only the first plus sign is replaced: "x+y+z" is shown as "x y+z".
    if (const qsizetype plus = named.indexOf(QLatin1Char('+')); plus >= 0)
      named[plus] = QLatin1Char(' '); // as the server wrote it
    // The message tells whether the server name itself is invalid or only this album's name cannot
    // be asked for.
    OrvlMessageDlg(IsValidCddbServer(FOptions.ActivFreedbServer)
                       ? tr("The titles of \"%1\" cannot be loaded: the server names this album \"%2\", which is "
                            "no category and disc id it can be asked for.")
                             .arg(item->text(), named)
                       : tr("The Freedb server name is not valid: %1").arg(FOptions.ActivFreedbServer),
                   mtError, mbOK);
    return;
  }
  ButtonGetTitles->setEnabled(false);
  ButtonGetAlbum->setEnabled(false);
  ButtonWriteTags->setEnabled(false);
  StatusText->setText(tr("Loading titles..."));
  StartRequest(url, &TFormFreedbGetAlbum::AlbumTitlesLoaded);
}

// Acts only with two or more albums, since a single match is fetched without a click, and only
// while Get Titles is enabled, so no second request starts during one.
void TFormFreedbGetAlbum::ListBoxAlbumsDblClick()
{
  if (ListBoxAlbums->count() >= 2 && ButtonGetTitles->isEnabled() && ListBoxAlbums->currentItem())
    ButtonGetTitlesClick();
}

// An empty decoded reply leaves the titles empty and offers the lookup buttons again; otherwise
// the fields are overwritten only when titles were parsed.
void TFormFreedbGetAlbum::AlbumTitlesLoaded(const TMyStrClass& Reply)
{
  ForvHttpGetStringTread = nullptr;
  ProgressBar->hide();
  const QString text = DecodeCddbReply(Reply.Data, CheckBoxUtf8->isChecked(), true);
  ListBoxTitles->clear();
  if (text.isEmpty()) {
    ButtonGetAlbum->setEnabled(true);
    ButtonGetTitles->setEnabled(ListBoxAlbums->count() > 0);
    return;
  }
  const TCddbAlbum album = ParseCddbReadReply(text);
  ListBoxTitles->addItems(album.Titles);
  if (!album.Titles.isEmpty()) {
    EditYear->setText(album.Year);
    ComboBoxGenres->setEditText(album.Genre);
    EditArtist->setText(album.Artist);
    EditAlbum->setText(album.Album);
  }
  ButtonGetTitles->setEnabled(ListBoxAlbums->count() > 0);
  ButtonGetAlbum->setEnabled(true);
  ButtonSearchCover->setEnabled(true);
  // Titles and files pair one to one, or not at all.
  ButtonWriteTags->setEnabled(!album.Titles.isEmpty() && ListBoxTitles->count() == NumberOfSelectedFiles);
}

// Fails with a listing when any recorded file is gone, and returns silently when the title count
// and file count differ.
void TFormFreedbGetAlbum::ButtonWriteTagsClick()
{
  // The titles belong to the files the lookup was made for, never to what
  // happens to be selected now.
  QStringList missing;
  const QList<TFileListNode*> files = LookupFiles(&missing);
  if (!missing.isEmpty()) {
    OrvlMessageDlg(tr("These files of the album are no longer in the file list or on disk; no tags were "
                      "written:\r\n%1")
                       .arg(missing.join(QStringLiteral("\r\n"))),
                   mtError, mbOK);
    return;
  }
  if (files.size() != ListBoxTitles->count())
    return;
  // Whatever goes wrong on the way, the main window is not left busy, the
  // cover panels show what is on disk and the window closes; then the error
  // is told.
  QString error;
  // Only std::exception is caught; its text is shown after the window closes.
  try {
    WriteAlbum(files);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  ProgressBar->setValue(0);
  ProgressBar->hide();
  // FBusy still set means WriteAlbum threw before its own reset, so the folder rows are refilled
  // and the main window released here.
  if (FBusy) {
    // Stopped inside the tag loop: the folder rows sum up what was written.
    FBusy = false;
    FModel->FillFoldersInfo();
    if (FHost)
      FHost->MainFormBusyNo();
  }
  // The cover panels are reloaded whether or not the write finished.
  if (FHost) {
    FHost->ReLoadFolderCoverArt();
    FHost->ReLoadFileCoverArt();
  }
  // The window is accepted before the error message, so the message appears after it has closed.
  accept();
  if (!error.isEmpty())
    OrvlMessageDlg(error, mtError, mbOK);
}

// Marks the main window busy for the tag loop, builds the write choices from the boxes and
// options, then writes title i into file i, so the order from LookupFiles must match the titles
// list.
void TFormFreedbGetAlbum::WriteAlbum(const QList<TFileListNode*>& Files)
{
  FBusy = true;
  if (FHost)
    FHost->MainFormBusyYes();
  StatusText->setText(tr("Writing tags..."));
  ProgressBar->setValue(0);
  ProgressBar->show();
  // The question is asked only when the artist, trimmed and compared case-insensitively, is
  // Various Artists and the compilation box is still unchecked; a yes affects the choices and the
  // rename action below.
  if (EditArtist->text().trimmed().compare(QLatin1String("Various Artists"), Qt::CaseInsensitive) == 0 &&
      !CheckBoxCompilation->isChecked() &&
      OrvlMessageDlg(tr("Compilation disc?"), mtConfirmation, mbYes | mbNo) == mrYes)
    CheckBoxCompilation->setChecked(true);

  TCddbWriteChoices c;
  c.SongTitles = CheckBoxSongTitles->isChecked();
  c.TrackNumbers = CheckBoxTrackNr->isChecked();
  c.Artist = CheckBoxArtist->isChecked();
  c.Album = CheckBoxAlbum->isChecked();
  c.Year = CheckBoxYear->isChecked();
  c.Genre = CheckBoxGenre->isChecked();
  c.Compilation = CheckBoxCompilation->isChecked();
  c.CopyArtistToAlbumArtist = FOptions.CopyArtistToAlbumArtistOnImport;
  c.DontAddLeadingZero = FOptions.DontAddLeadingZeroToTrackNr;
  c.TrackWithTotal = FOptions.SaveTrackInXxXxWebImport;
  c.ArtistText = EditArtist->text();
  c.AlbumText = EditAlbum->text();
  c.YearText = EditYear->text();
  c.GenreText = ComboBoxGenres->currentText();
  const int count = static_cast<int>(Files.size());
  // The cover goes into the tags only with its box checked and enabled and picture bytes present.
  const bool coverIntoTag = CheckBoxSaveCoverArt->isChecked() && CheckBoxSaveCoverArt->isEnabled() &&
                            !FImageStream.isEmpty();
  for (int i = 0; i < count; ++i) {
    // Each file's tag data is copied, changed and written; the node is updated only when the write
    // succeeds, and a failed file does not stop the loop.
    TFileTagData d = Files[i]->Data.FileTagData;
    ApplyCddbAlbumToTag(d, ListBoxTitles->item(i)->text(), i, count, c);
    // A fresh copy of the picture for every file, so anything Write does to its buffer does not
    // reach the next file.
    QByteArray cover = FImageStream;
    if (FModel->Tagging.Write(d, Files[i]->Data.FullFileName, coverIntoTag ? &cover : nullptr))
      FModel->UpdateNodeDataAfterSavingTag(d, Files[i], coverIntoTag ? &cover : nullptr);
    // Percent of files done: with 8 files, after the third the bar shows 3 * 100 / 8 = 37.
    ProgressBar->setValue((i + 1) * 100 / count);
  }
  ProgressBar->setValue(0);
  ProgressBar->hide();
  FModel->FillFoldersInfo();
  // Reset here so ButtonWriteTagsClick knows the loop finished normally.
  FBusy = false;
  if (FHost)
    FHost->MainFormBusyNo();

  // The picture file, once for each run of files in one folder.
  if (CheckBoxSaveCoverToFile->isChecked() && CheckBoxSaveCoverToFile->isEnabled() && !FImageStream.isEmpty()) {
    const QString mask = LoadProgramOptionsExtra(ProgramSettings).CoverArtMask;
    QString previous;
    for (TFileListNode* n : Files) {
      const QString folder = QFileInfo(n->Data.FullFileName).absolutePath();
      if (folder == previous)
        continue;
      previous = folder;
      const QString name =
          ExpandCoverArtMaskPath(mask, EditArtist->text(), EditAlbum->text(), EditYear->text(),
                                 n->Data.FullFileName, FModel->Tagging.Options);
      if (!name.isEmpty())
        SaveFileBesideMusic(folder, name + QStringLiteral(".jpg"), FImageStream, [this](const QString& Path) {
          if (AskOverwrite)
            return AskOverwrite(Path);
          return OrvlMessageDlg(tr("File: %1 already exists. Overwrite it?").arg(Path), mtConfirmation,
                                mbYes | mbNo) == mrYes;
        });
    }
  }
  // Which action runs depends on the compilation box as it stands after the question above; the
  // index is the position in the names given to SetRenameActions.
  if (FRunAction) {
    const bool compilation = CheckBoxCompilation->isChecked();
    if (CheckBoxRenameAction->isChecked() && !compilation && ComboBoxRenameAction->currentIndex() >= 0)
      FRunAction(ComboBoxRenameAction->currentIndex());
    else if (CheckBoxRenameActionCompilation->isChecked() && compilation &&
             ComboBoxRenameActionCompilation->currentIndex() >= 0)
      FRunAction(ComboBoxRenameActionCompilation->currentIndex());
  }
}

// Fills both combo boxes with the same names and restores each stored choice by text; an empty or
// no longer present name leaves index -1, so WriteAlbum runs no action.
void TFormFreedbGetAlbum::SetRenameActions(const QStringList& Names, std::function<void(int)> Run)
{
  FRunAction = std::move(Run);
  TOrvOtionsRW& s = ProgramSettings;
  for (QComboBox* c : {ComboBoxRenameAction, ComboBoxRenameActionCompilation}) {
    c->clear();
    c->addItems(Names);
  }
  const QString action = s.ReadString(Section, QStringLiteral("RenameAction"), QString());
  const QString actionC = s.ReadString(Section, QStringLiteral("RenameActionCompilation"), QString());
  ComboBoxRenameAction->setCurrentIndex(action.isEmpty() ? -1 : ComboBoxRenameAction->findText(action));
  ComboBoxRenameActionCompilation->setCurrentIndex(actionC.isEmpty() ? -1
                                                                     : ComboBoxRenameActionCompilation->findText(actionC));
}

// The search button is visible only while a callback is set.
void TFormFreedbGetAlbum::SetCoverSearch(
    std::function<void(const QString&, const QString&, const QString&, bool&)> Search)
{
  FCoverSearch = std::move(Search);
  ButtonSearchCover->setVisible(bool(FCoverSearch));
}

// The callback may change FCoverSearchMessage through its reference, and that value is saved with
// the settings.
void TFormFreedbGetAlbum::ButtonSearchCoverClick()
{
  if (FCoverSearch)
    FCoverSearch(EditArtist->text(), EditAlbum->text(), EditYear->text(), FCoverSearchMessage);
}

void TFormFreedbGetAlbum::ButtonHelpClick() { ShowHelpTopic(1110); }

// Reads at most 64 MiB; bytes that QImage cannot decode clear the stored picture, restore the hint
// text, disable both cover boxes and return false.
bool TFormFreedbGetAlbum::CoverFileDropped(const QString& FileName)
{
  QFile f(FileName);
  QImage image;
  // A cover is a picture, never more than a few megabytes.
  if (QFileInfo(FileName).isFile() && f.open(QIODevice::ReadOnly))
    FImageStream = f.read(64 * 1024 * 1024);
  if (FImageStream.isEmpty() || !image.loadFromData(FImageStream)) {
    FImageStream.clear();
    ImageCoverArt->setPixmap(QPixmap());
    ImageCoverArt->setText(tr("Drag and drop cover art here"));
    LabelPictureSize->clear();
    CheckBoxSaveCoverArt->setEnabled(false);
    CheckBoxSaveCoverToFile->setEnabled(false);
    return false;
  }
  // Scaled into the 160 x 160 label keeping proportions: a 600 x 400 picture shows at 160 x 106.
  ImageCoverArt->setPixmap(
      QPixmap::fromImage(image.scaled(ImageCoverArt->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  LabelPictureSize->setText(
      tr("Picture: %1 x %2, %3").arg(image.width()).arg(image.height()).arg(FormatByteSize(FImageStream.size())));
  CheckBoxSaveCoverArt->setEnabled(true);
  CheckBoxSaveCoverToFile->setEnabled(true);
  return true;
}

// Defaults: every field box and both cover boxes checked, UTF-8 and both rename boxes unchecked; a
// negative stored height becomes 0.
void TFormFreedbGetAlbum::LoadSettings()
{
  TOrvOtionsRW& s = ProgramSettings;
  CheckBoxUtf8->setChecked(s.ReadBool(Section, QStringLiteral("FreedbUtf8"), false));
  CheckBoxSongTitles->setChecked(s.ReadBool(Section, QStringLiteral("CheckSongTitles"), true));
  CheckBoxTrackNr->setChecked(s.ReadBool(Section, QStringLiteral("CheckTrackNr"), true));
  CheckBoxArtist->setChecked(s.ReadBool(Section, QStringLiteral("CheckArtist"), true));
  CheckBoxAlbum->setChecked(s.ReadBool(Section, QStringLiteral("CheckAlbum"), true));
  CheckBoxYear->setChecked(s.ReadBool(Section, QStringLiteral("CheckYear"), true));
  CheckBoxGenre->setChecked(s.ReadBool(Section, QStringLiteral("CheckGenre"), true));
  CheckBoxSaveCoverArt->setChecked(s.ReadBool(Section, QStringLiteral("SaveCoverArt"), true));
  CheckBoxSaveCoverToFile->setChecked(s.ReadBool(Section, QStringLiteral("SaveCoverToFile"), true));
  FCoverSearchMessage = s.ReadBool(Section, QStringLiteral("ShowCoverSearchMessage"), true);
  CheckBoxRenameAction->setChecked(s.ReadBool(Section, QStringLiteral("CheckRenameAction"), false));
  // The key is spelled the same way in SaveSettings; both must keep it equal or the choice is
  // lost.
  CheckBoxRenameActionCompilation->setChecked(
      s.ReadBool(Section, QStringLiteral("CheckRenameActionComppilation"), false));
  FAlbumsHeight = qMax(0, s.ReadInteger(Section, QStringLiteral("GroupBoxAlbumsHeight"), 81));
}

void TFormFreedbGetAlbum::SaveSettings()
{
  TOrvOtionsRW& s = ProgramSettings;
  // The group box's height is stored only if the window was shown; otherwise the height read at
  // load time is kept.
  s.WriteInteger(Section, QStringLiteral("GroupBoxAlbumsHeight"), FShown ? GroupBoxAlbums->height() : FAlbumsHeight);
  s.WriteBool(Section, QStringLiteral("FreedbUtf8"), CheckBoxUtf8->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckSongTitles"), CheckBoxSongTitles->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckTrackNr"), CheckBoxTrackNr->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckArtist"), CheckBoxArtist->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckAlbum"), CheckBoxAlbum->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckYear"), CheckBoxYear->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckGenre"), CheckBoxGenre->isChecked());
  s.WriteBool(Section, QStringLiteral("SaveCoverArt"), CheckBoxSaveCoverArt->isChecked());
  s.WriteBool(Section, QStringLiteral("SaveCoverToFile"), CheckBoxSaveCoverToFile->isChecked());
  s.WriteBool(Section, QStringLiteral("ShowCoverSearchMessage"), FCoverSearchMessage);
  s.WriteBool(Section, QStringLiteral("CheckRenameAction"), CheckBoxRenameAction->isChecked());
  s.WriteBool(Section, QStringLiteral("CheckRenameActionComppilation"), CheckBoxRenameActionCompilation->isChecked());
  // Names are written only when SetRenameActions filled the combo boxes, so a window without
  // rename actions keeps the stored choices.
  if (ComboBoxRenameAction->count() > 0) {
    s.WriteString(Section, QStringLiteral("RenameAction"), ComboBoxRenameAction->currentText());
    s.WriteString(Section, QStringLiteral("RenameActionCompilation"), ComboBoxRenameActionCompilation->currentText());
  }
}
