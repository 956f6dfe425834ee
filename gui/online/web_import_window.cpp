/*
 * A dialog that searches one of eight sources (six Amazon stores, Discogs, tracktype) for albums
 * by artist, album and year, and lists the results in a tree, with tracks as child rows. It loads
 * track lists and hands the chosen album to the album information window. Every request goes
 * through StartRequest, which starts a request thread and passes its reply to a member handler
 * only while that thread is still the newest one in FThread. Commands that must finish first set
 * FThreadWorkingFlag and run a local event loop in WaitForReply, and each handler ends that loop
 * through EndWait. BeginClosing drops the request and ends any wait, so a waiting command returns
 * and checks FClosingFormFlag before it touches the window again.
 */
#include "gui/online/web_import_window.h"
#include "gui/common/window_placement.h"
#include "core/util/main_helpers.h"
#include "gui/widgets/row_color_delegate.h"
#include "gui/widgets/tree_lines.h"
#include "gui/common/request_view.h"

#include "core/filelist/file_list_model.h"
#include "core/online/cddb_client.h"
#include "core/online/web_reply_readers.h"
#include "core/online/web_search_urls.h"
#include "core/settings/settings_store.h"
#include "core/util/file_utils.h"
#include "gui/common/message_box.h"
#include "gui/online/discogs_sign_in.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/online/album_information_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("WebImport");
// Set on column 0 of each top-level item; FocusedAlbumRow and LinkRowAt read the AlbumsList index
// back from it.
constexpr int AlbumRole = Qt::UserRole + 1; // album rows: their index in AlbumsList
// Widths for the first eight columns when the settings lack them; columns 8 and 9 are fixed at 30
// pixels and are never stored.
const int DefaultWidths[8] = {200, 200, 50, 100, 50, 50, 140, 100};

// The options keep colours as blue-green-red numbers.
QColor BgrColor(int Value) { return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF); }

QString NothingFoundText()
{
  // The two sentences show on two lines wherever the notice appears.
  return TFormWebImport::tr("Nothing was found!") + QStringLiteral("\r\n") +
         TFormWebImport::tr("Remove some search words and try again.");
}

} // namespace

TFormWebImport::TFormWebImport(QWidget* Owner, TOnlineWindowEnv Env) : QDialog(Owner), FEnv(std::move(Env))
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormWebImport"));
  setWindowTitle(tr("Load Album Titles from Web"));
  // F1 opens the window's help topic.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(help);
  connect(help, &QAction::triggered, this, [] { ShowHelpTopic(1090); });

  ComboBoxArtist = new QComboBox(this);
  ComboBoxAlbum = new QComboBox(this);
  ComboBoxYear = new QComboBox(this);
  // NoInsert keeps typed text as edit text only. The filter sits on both the combo and its line
  // edit, so Return reaches eventFilter wherever the focus is.
  for (QComboBox* c : {ComboBoxArtist, ComboBoxAlbum, ComboBoxYear}) {
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
  }
  ComboBoxArtist->setObjectName(QStringLiteral("ComboBoxArtist"));
  ComboBoxAlbum->setObjectName(QStringLiteral("ComboBoxAlbum"));
  ComboBoxYear->setObjectName(QStringLiteral("ComboBoxYear"));
  auto* terms = new QGridLayout;
  terms->addWidget(new QLabel(tr("Artist:"), this), 0, 0);
  terms->addWidget(ComboBoxArtist, 0, 1);
  terms->addWidget(new QLabel(tr("Album:"), this), 1, 0);
  terms->addWidget(ComboBoxAlbum, 1, 1);
  terms->addWidget(new QLabel(tr("Year:"), this), 2, 0);
  terms->addWidget(ComboBoxYear, 2, 1);

  static const char* const names[8] = {"sbAmazon_com", "sbAmazon_co_uk", "sbAmazon_de", "sbAmazon_fr",
                                       "sbAmazon_ca",  "sbAmazon_co_jp", "sbDiscogs",   "sbTracktype"};
  FSourceGroup = new QButtonGroup(this);
  FSourceGroup->setExclusive(true);
  auto* sources = new QHBoxLayout;
  sources->addWidget(new QLabel(tr("Search in:"), this));
  // Mirror numbers 1 to 8 serve as button ids in FSourceGroup, and m - 1 is the index in
  // SourceButtons; CurrentMirror reads the id back.
  for (int m = 1; m <= 8; ++m) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(names[m - 1]));
    b->setText(ImportMirrorCaption(m));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed); // the whole domain shows
    FSourceGroup->addButton(b, m);
    SourceButtons[m - 1] = b;
    sources->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, m] { SourceButtonClick(m); });
  }
  sources->addStretch();

  CheckBoxDiscogsMaster = new QCheckBox(tr("Search only master releases on Discogs"), this);
  CheckBoxAmazonClassical = new QCheckBox(tr("Do the classical &music Amazon search (by album name only)"), this);

  ButtonSearch = new QPushButton(tr("&Search!"), this);
  ButtonSearch->setObjectName(QStringLiteral("ButtonSearch"));
  ButtonLoadNextResultsPage = new QPushButton(tr("Load &Next Results Page"), this);
  ButtonLoadAllAlbumsTracks = new QPushButton(tr("&Load All Albums Tracks"), this);
  ButtonStop = new QPushButton(tr("St&op"), this);
  ButtonLoadAlbum = new QPushButton(tr("Load &Album!"), this);
  ButtonLoadSelectedAlbumTracks = new QPushButton(tr("Load S&elected Album Tracks"), this);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  // With auto-default off, Return presses no button; eventFilter turns Return into a search
  // instead.
  for (QPushButton* b : {ButtonSearch, ButtonLoadNextResultsPage, ButtonLoadAllAlbumsTracks, ButtonStop,
                         ButtonLoadAlbum, ButtonLoadSelectedAlbumTracks, ButtonCancel})
    b->setAutoDefault(false);

  auto* tree = new TTreeWidgetWithLines(this);
  // Tree lines where the file list draws them.
  tree->ShowTreeLines = [this] { return FEnv.Options && FEnv.Options->ShowTreeLines; };
  TreeAlbums = tree;
  TreeAlbums->setObjectName(QStringLiteral("TreeAlbums"));
  TreeAlbums->setColumnCount(WebImportColumnCount);
  TreeAlbums->setHeaderLabels({tr("Artist"), tr("Album"), tr("Year"), tr("Label"), tr("Track #"), tr("Time"),
                               tr("Discogs"), tr("Cover Art"), QString(), QString(), tr("Amazon")});
  // Columns 8 and 9 show an icon in the header in place of a title; for loaded Amazon albums their
  // cells show yes or no icons.
  TreeAlbums->headerItem()->setIcon(8, style()->standardIcon(QStyle::SP_FileDialogContentsView));
  TreeAlbums->headerItem()->setIcon(9, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  TreeAlbums->header()->setSectionResizeMode(8, QHeaderView::Fixed);
  TreeAlbums->header()->setSectionResizeMode(9, QHeaderView::Fixed);
  TreeAlbums->setColumnWidth(8, 30);
  TreeAlbums->setColumnWidth(9, 30);
  TreeAlbums->setRootIsDecorated(true);
  TreeAlbums->setUniformRowHeights(true);
  // The pop-up menu only where its command applies (an album row of a
  // tracktype or Discogs result); the right button first focuses the row.
  TreeAlbums->setContextMenuPolicy(Qt::CustomContextMenu);
  // The file list's colours and grid lines; the text reads on them.
  TreeAlbums->setItemDelegate(new TRowColorDelegate(
      TreeAlbums, {}, [this] { return FEnv.Options && FEnv.Options->ShowLines; }));
  // Links: the hand cursor over a link's text, a click there opens it.
  TreeAlbums->setMouseTracking(true);
  // The viewport's mouse events go to eventFilter, which does the link cursor and link clicks.
  TreeAlbums->viewport()->installEventFilter(this);

  LabelHint = new QLabel(tr("Hint: Select album from list and press \"Load Album!\" button."), this);
  LabelHint->hide();
  StatusText = new QLabel(this);
  StatusText->setTextFormat(Qt::PlainText); // a service's words come here as written
  ProgressBar = new QProgressBar(this);
  // 0 to 100 is the range for searches; loading all track lists switches it to the album count and
  // sets it back afterwards.
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();

  auto* searchButtons = new QVBoxLayout;
  searchButtons->addWidget(ButtonSearch);
  searchButtons->addWidget(ButtonLoadNextResultsPage);
  searchButtons->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(terms, 1);
  top->addLayout(searchButtons);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonLoadAllAlbumsTracks);
  buttons->addWidget(ButtonLoadSelectedAlbumTracks);
  buttons->addWidget(ButtonStop);
  buttons->addStretch();
  buttons->addWidget(ButtonLoadAlbum);
  buttons->addWidget(ButtonCancel);
  auto* status = new QHBoxLayout;
  status->addWidget(StatusText, 1);
  status->addWidget(ProgressBar);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addLayout(sources);
  main->addWidget(CheckBoxDiscogsMaster);
  main->addWidget(CheckBoxAmazonClassical);
  main->addWidget(TreeAlbums, 1);
  main->addWidget(LabelHint);
  main->addLayout(buttons);
  main->addLayout(status);

  connect(ButtonSearch, &QPushButton::clicked, this, &TFormWebImport::ButtonSearchClick);
  connect(ButtonLoadNextResultsPage, &QPushButton::clicked, this, &TFormWebImport::ButtonLoadNextResultsPageClick);
  connect(ButtonLoadAllAlbumsTracks, &QPushButton::clicked, this, &TFormWebImport::ButtonLoadAllAlbumsTracksClick);
  connect(ButtonStop, &QPushButton::clicked, this, &TFormWebImport::ButtonStopClick);
  connect(ButtonLoadAlbum, &QPushButton::clicked, this, &TFormWebImport::act_LoadAlbumExecute);
  connect(ButtonLoadSelectedAlbumTracks, &QPushButton::clicked, this,
          &TFormWebImport::act_LoadTracksForCurrentExecute);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormWebImport::reject);
  // Only album rows, and only while Load Album is enabled (that is, while no command runs), load
  // on a double-click.
  connect(TreeAlbums, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item) {
    if (Item && !Item->parent() && ButtonLoadAlbum->isEnabled())
      act_LoadAlbumExecute();
  });
  connect(TreeAlbums, &QTreeWidget::currentItemChanged, this, &TFormWebImport::UpdateActions);
  PopupMenuAlbums = new QMenu(TreeAlbums);
  PopupMenuAlbums->setObjectName(QStringLiteral("PopupMenuAlbums"));
  auto* loadTracks = PopupMenuAlbums->addAction(tr("Load tracks info for album"));
  connect(loadTracks, &QAction::triggered, this, &TFormWebImport::act_LoadTracksForCurrentExecute);
  connect(TreeAlbums, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    if (QTreeWidgetItem* item = TreeAlbums->itemAt(At))
      TreeAlbums->setCurrentItem(item);
    if (PopupOffered())
      PopupMenuAlbums->popup(TreeAlbums->viewport()->mapToGlobal(At));
  });

  // The settings pick the checked source button before showEvent reads it through CurrentMirror.
  LoadSettings();
  // Never smaller than 550 x 430, nor than its texts need in any language.
  KeepContentsWhole(this, QSize(550, 430));
  RestoreWindowPlacement(this, Section);
}

TFormWebImport::~TFormWebImport()
{
  // Ends any request and wait even when the window is destroyed without going through close or
  // reject, before its settings are saved.
  BeginClosing();
  SaveSettings();
  StoreWindowPlacement(this, Section);
}

TFormWebAlbumInformation* TFormWebImport::AlbumWindow() const { return FAlbumWindow; }

// ---- settings ----

void TFormWebImport::LoadSettings()
{
  TOrvOtionsRW& s = ProgramSettings;
  for (int c = 0; c < 8; ++c)
    TreeAlbums->setColumnWidth(c, s.ReadInteger(Section, QStringLiteral("TreeColumnWidth(%1)").arg(c), DefaultWidths[c]));
  // The result indexes SourceButtons as mirror - 1, so it must be within 1 to 8.
  const int mirror = NormalizedImportMirror(s.ReadInteger(Section, QStringLiteral("ImportMirror"), 1));
  SourceButtons[mirror - 1]->setChecked(true);
  CheckBoxAmazonClassical->setChecked(s.ReadBool(Section, QStringLiteral("AmazonClassical"), false));
  CheckBoxDiscogsMaster->setChecked(s.ReadBool(Section, QStringLiteral("DiscogsOnlyMasters"), false));
  // The classical search exists only for Amazon, so its box is usable only while an Amazon store
  // is chosen.
  CheckBoxAmazonClassical->setEnabled(SourceOfImportMirror(mirror) == TWebSource::Amazon);
}

void TFormWebImport::SaveSettings()
{
  TOrvOtionsRW& s = ProgramSettings;
  s.WriteInteger(Section, QStringLiteral("ImportMirror"), CurrentMirror());
  s.WriteBool(Section, QStringLiteral("AmazonClassical"), CheckBoxAmazonClassical->isChecked());
  s.WriteBool(Section, QStringLiteral("DiscogsOnlyMasters"), CheckBoxDiscogsMaster->isChecked());
  // Only the first eight columns are stored, which matches LoadSettings.
  for (int c = 0; c < 8; ++c)
    s.WriteInteger(Section, QStringLiteral("TreeColumnWidth(%1)").arg(c), TreeAlbums->columnWidth(c));
}

int TFormWebImport::CurrentMirror() const
{
  const int id = FSourceGroup->checkedId();
  // With no checked button, checkedId gives -1, and the first mirror is used.
  return id >= 1 && id <= 8 ? id : 1;
}

TDiscogsService TFormWebImport::DiscogsService() const
{
  // The keys as the options hold them now, not as they were when the window
  // was made: keys entered from the window's own prompt count at once.
  TDiscogsService s = FEnv.Services.Discogs;
  if (FEnv.Options) {
    s.ConsumerKey = FEnv.Options->DiscogsConsumerKey;
    s.ConsumerSecret = FEnv.Options->DiscogsConsumerSecret;
  }
  return s;
}

TWebSource TFormWebImport::Source() const
{
  // These flags are set by StartSearch, so Source describes the last search and not the button
  // that is checked now; when both are false the source is Amazon.
  return FTrackTypeFlag ? TWebSource::TrackType : FDiscogsFlag ? TWebSource::Discogs : TWebSource::Amazon;
}

// ---- opening ----

void TFormWebImport::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // The property makes the rest run on the first show only, so a later show keeps the user's terms
  // and results.
  if (property("shown").toBool())
    return;
  setProperty("shown", true);
  int count = 0;
  qint64 seconds = 0;
  TFileListNode* first = nullptr;
  if (FEnv.Model) {
    // Only file nodes count; the first selected file supplies the starting search terms.
    for (TFileListNode* n = FEnv.Model->GetFirstSelected(); n; n = FEnv.Model->GetNextSelected(n))
      if (n->IsFile()) {
        if (!first)
          first = n;
        ++count;
        // The durations add up in seconds, e.g. 180 + 240 = 420, shown in the title through
        // SecondsToTimeStr.
        seconds += n->Data.FileTagData.FileProperties.Duration;
      }
  }
  setWindowTitle(windowTitle() + QLatin1Char(' ') +
                 tr("[selected files: %1, selected files time: %2]").arg(count).arg(SecondsToTimeStr(seconds)));
  ButtonLoadNextResultsPage->setEnabled(false);
  ButtonLoadAllAlbumsTracks->setEnabled(false);
  ButtonStop->setEnabled(false);
  ShowColumnsForSource(SourceOfImportMirror(CurrentMirror()));
  LabelHint->hide();
  TWebSearchTerms t;
  if (first)
    t = StartingSearchTerms(first->Data.FileTagData, first->Data.Id3v1Tag, first->Data.FullFileName);
  ComboBoxArtist->clear();
  // For a compilation "Various" is the first item and the edit text, and the tagged artist stays
  // second in the list to choose from.
  if (t.Compilation)
    ComboBoxArtist->addItem(QStringLiteral("Various"));
  ComboBoxArtist->addItem(t.Artist);
  ComboBoxArtist->setEditText(t.Compilation ? QStringLiteral("Various") : t.Artist);
  ComboBoxAlbum->clear();
  ComboBoxAlbum->addItem(t.Album);
  ComboBoxAlbum->setEditText(t.Album);
  ComboBoxYear->clear();
  ComboBoxYear->addItem(t.Year);
  ComboBoxYear->setEditText(t.Year);
  UpdateActions();
}

void TFormWebImport::ShowColumnsForSource(TWebSource S)
{
  for (int c = 0; c < WebImportColumnCount; ++c)
    TreeAlbums->setColumnHidden(c, !WebImportColumnShown(S, c));
}

bool TFormWebImport::eventFilter(QObject* Watched, QEvent* Event)
{
  // After its own handling the viewport event still goes to the base filter, so clicks keep
  // selecting rows.
  if (Watched == TreeAlbums->viewport()) {
    switch (Event->type()) {
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
      if (LinkRowAt(at) >= 0)
        TreeAlbums->viewport()->setCursor(Qt::PointingHandCursor);
      else
        TreeAlbums->viewport()->unsetCursor();
      break;
    }
    case QEvent::Leave: TreeAlbums->viewport()->unsetCursor(); break;
    case QEvent::MouseButtonRelease: {
      const int row = LinkRowAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
      // LinkRowAt returns the AlbumsList index, not the tree row.
      if (row >= 0)
        FEnv.OpenWebAddress(AlbumsList[row].AlbumURL);
      break;
    }
    default: break;
    }
    return QDialog::eventFilter(Watched, Event);
  }
  if (Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // Return and Enter are always consumed here, so they neither press a dialog button nor close
    // the window, even while a search runs.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (ButtonSearch->isEnabled())
        ButtonSearchClick();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TFormWebImport::SourceButtonClick(int Mirror)
{
  // Choosing a source while idle searches again at once with the same terms.
  SourceButtons[Mirror - 1]->setChecked(true);
  CheckBoxAmazonClassical->setEnabled(SourceOfImportMirror(Mirror) == TWebSource::Amazon);
  if (ButtonSearch->isEnabled())
    ButtonSearchClick();
}

// ---- messages ----

void TFormWebImport::Notice(const QString& Text)
{
  // A ShowText hook takes every message the window shows, in place of boxes and the status line.
  if (ShowText) {
    ShowText(Text, false);
    return;
  }
  // While the option is on, the notice comes in a box with a checkbox; otherwise only the status
  // line shows it.
  if (FEnv.Options && FEnv.Options->ShowRemoveWordsAndTryAgainMessage) {
    ShowMessageWithCheckBox(FEnv.Options->ShowRemoveWordsAndTryAgainMessage, ProgramTitle(), Text,
                            tr("Don't show this message again"), 0, mbOK);
  } else {
    StatusText->setText(Text);
  }
}

void TFormWebImport::AskForKeys(const QString& Text, int OptionsPage)
{
  // The callers have already set the busy state and hourglass, so these are undone first, or the
  // window would stay busy after the box.
  SetBusy(false);
  SetHourglass(false);
  ProgressBar->hide();
  StatusText->clear();
  UpdateActions();
  if (ShowText)
    ShowText(Text, true);
  else
    OrvlMessageDlg(Text, mtWarning, mbOK);
  // Where the keys go.
  if (FEnv.ShowProgramOptions)
    FEnv.ShowProgramOptions(OptionsPage);
}

bool TFormWebImport::OwnAmazonKeysReady()
{
  // All three Amazon fields must be non-blank after trimming, and the tick must be set.
  const TMainFormOptions& o = *FEnv.Options;
  // The program has no Amazon keys of its own: only the user's, and only
  // while "Use my own Amazon AWS Keys" is ticked.
  if (o.AmazonUseOwnKeys && !o.AmazonAWSAccessKeyId.trimmed().isEmpty() &&
      !o.AmazonAWSSecretAccessKey.trimmed().isEmpty() && !o.AmazonAssociateTag.trimmed().isEmpty())
    return true;
  AskForKeys(tr("Searching Amazon needs Amazon AWS keys of your own.\r\nTick \"Use my own Amazon AWS Keys\" on "
                "the \"Advanced\" page of the options and enter your Access Key ID, Secret Access Key and "
                "Associate Tag."),
             8);
  return false;
}

void TFormWebImport::ErrorBox(const QString& Text)
{
  if (ShowText)
    ShowText(Text, true);
  else
    OrvlMessageDlg(Text, mtError, mbOK);
}

// ---- requests ----

void TFormWebImport::StartRequest(const QString& Url, bool ProgramAgent, bool WithProgress,
                                  void (TFormWebImport::*Handler)(const TMyStrClass&))
{
  // Replacing FThread before the new thread starts makes any older request's reply fail the
  // FThread check below and get ignored.
  DropRequest();
  auto* t = new TorvHttpGetStringTread(Url, FEnv.Options ? FEnv.Options->ProxySettings : TProxySettings(),
                                       ProgramAgent);
  FThread = t;
  // Track-list loads pass false, so only searches move the progress bar.
  ShowRequestProgress(t, StatusText, WithProgress ? ProgressBar : nullptr);
  // Only the newest request's reply is handled: its handler goes with it.
  connect(t, &TorvHttpGetStringTread::Loaded, this, [this, t, Handler](const TMyStrClass& Reply) {
    // A reply from a thread that is no longer FThread is ignored without calling its handler.
    if (FThread != t)
      return;
    FThread = nullptr;
    ButtonStop->setEnabled(false);
    (this->*Handler)(Reply);
  });
  ButtonStop->setEnabled(true);
  t->start();
}

void TFormWebImport::DropRequest()
{
  DropHttpRequest(FThread, this, StatusText, ProgressBar);
}

bool TFormWebImport::WaitForReply()
{
  // The caller sets FThreadWorkingFlag before starting the request. If the handler already called
  // EndWait, or no request started, no loop runs. False means the window is closing, and the
  // caller must return at once.
  if (FThreadWorkingFlag) {
    QEventLoop loop;
    // EndWait quits this loop through FWaitLoop.
    FWaitLoop = &loop;
    loop.exec();
  }
  return !FClosingFormFlag;
}

void TFormWebImport::EndWait()
{
  FThreadWorkingFlag = false;
  if (FWaitLoop)
    FWaitLoop->quit();
}

void TFormWebImport::ButtonStopClick()
{
  // The loops and StartSearch read this flag after their waits to stop going on.
  FStopPressedFlag = true;
  if (FSignIn)
    FSignIn->Abandon();
  if (FThread) {
    // The request ends at once; its handler hears that nothing came.
    FThread->Terminate();
  }
  StatusText->setText(tr("Stopped."));
}

void TFormWebImport::BeginClosing()
{
  // A reply that still comes is dropped; a running wait ends at once and the
  // command that waited returns before the window goes.
  FClosingFormFlag = true;
  DropRequest();
  if (FSignIn)
    FSignIn->Abandon();
  // EndWait comes after FClosingFormFlag is set, so the command waiting in WaitForReply returns
  // false.
  EndWait();
  if (FAlbumWindow)
    FAlbumWindow->close();
  // Gives back the override cursor, so a command ended by closing does not leave the wait cursor
  // on.
  SetHourglass(false);
}

void TFormWebImport::closeEvent(QCloseEvent* Event)
{
  BeginClosing();
  QDialog::closeEvent(Event);
}

void TFormWebImport::reject()
{
  BeginClosing();
  QDialog::reject();
}

void TFormWebImport::SetHourglass(bool On)
{
  // Qt's override cursors stack, and this guard keeps each set matched by exactly one restore.
  if (On == FHourglass)
    return;
  FHourglass = On;
  if (On)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TFormWebImport::SetBusy(bool Busy)
{
  FSearching = Busy;
  // An enabled Search button is what the other commands check as "idle".
  ButtonSearch->setEnabled(!Busy);
  if (Busy) {
    ButtonLoadNextResultsPage->setEnabled(false);
    ButtonLoadAllAlbumsTracks->setEnabled(false);
  }
  UpdateActions();
}

// ---- searching ----

void TFormWebImport::ButtonSearchClick()
{
  // Return and the source buttons call this too, so a running command is not interrupted.
  if (!ButtonSearch->isEnabled())
    return;
  StartSearch(true);
}

bool TFormWebImport::SignInToDiscogs()
{
  if (!FEnv.Options)
    return false;
  // The sign-in shows its progress in this window's status line and progress bar.
  auto* ui = new TDiscogsSignInUi(this, FEnv.Options->ProxySettings, StatusText, ProgressBar);
  // Kept so that Stop and BeginClosing can end the sign-in's wait.
  FSignIn = ui;
  ButtonStop->setEnabled(true);
  TDiscogsSignIn signIn(DiscogsService(), ui->Hooks());
  // AuthorizeDiscogs runs event loops in which the window can be deleted; after that, no member
  // may be touched.
  QPointer<TFormWebImport> self(this);
  const bool ok = signIn.AuthorizeDiscogs(FEnv.Options->DiscogsOauthToken, FEnv.Options->DiscogsOauthTokenSecret);
  if (!self)
    return false;
  delete ui;
  ButtonStop->setEnabled(false);
  return ok;
}

void TFormWebImport::StartSearch(bool User)
{
  SetHourglass(true);
  TreeAlbums->clear();
  LabelHint->hide();
  StatusText->setText(tr("Searching..."));
  SetBusy(true);
  FStopPressedFlag = false;
  ProgressBar->setValue(0);
  ProgressBar->show();
  // The terms are trimmed and kept, so the next-page command and the automatic retries use them
  // even after the combos are edited.
  FSearchArtist = ComboBoxArtist->currentText().trimmed();
  FSearchTitle = ComboBoxAlbum->currentText().trimmed();
  FSearchYear = ComboBoxYear->currentText().trimmed();
  FCurrentPage = 1;
  const int mirror = CurrentMirror();
  const TWebSource source = SourceOfImportMirror(mirror);
  FDiscogsFlag = source == TWebSource::Discogs;
  FTrackTypeFlag = source == TWebSource::TrackType;
  // A user's search clears both retry flags; the automatic retries pass false and keep them, so
  // each kind of retry happens at most once.
  if (User) {
    FAmazonRequestThrottledGlobalFlag = false;
    FDiscogsInternationalArtistBugGlobalFlag = false;
  }
  ShowColumnsForSource(source);
  QString url;
  QString error;
  const TMainFormOptions& o = *FEnv.Options;
  if (FTrackTypeFlag) {
    url = BuildTrackTypeSearchUrl(FEnv.Services.TrackTypeServer, FSearchArtist, FSearchTitle,
                                  QString(o.Email1).replace(QLatin1Char('&'), QStringLiteral("and")),
                                  QString(o.Email2).replace(QLatin1Char('&'), QStringLiteral("and")));
  } else if (FDiscogsFlag) {
    // The program has no Discogs registration of its own: without the
    // user's consumer key and secret no request is sent.
    const TDiscogsService discogs = DiscogsService();
    if (discogs.ConsumerKey.trimmed().isEmpty() || discogs.ConsumerSecret.trimmed().isEmpty()) {
      AskForKeys(tr("Searching Discogs needs a Discogs consumer key and consumer secret of your own "
                    "(register an application on the Discogs web site, under Settings, Developers).\r\n"
                    "Enter them on the \"Web Import\" page of the options."),
                 4);
      return;
    }
    // Whatever the sign-in gives, the search goes on: a refused search
    // brings the service's own words.
    SignInToDiscogs();
    // The window closed while the sign-in waited, so nothing more may be touched.
    if (FClosingFormFlag)
      return;
    // Stop during the sign-in ends the busy state and sends no search.
    if (FStopPressedFlag) {
      SetBusy(false);
      SetHourglass(false);
      ProgressBar->hide();
      UpdateActions();
      return;
    }
    TDiscogsSearch s;
    s.Artist = FSearchArtist;
    s.Title = FSearchTitle;
    s.Year = FSearchYear;
    s.MasterOnly = CheckBoxDiscogsMaster->isChecked();
    // Set on the automatic retry that follows an empty result for an artist with characters that
    // are not URL-safe (see SearchReplyLoaded).
    s.FreeTextRetry = FDiscogsInternationalArtistBugGlobalFlag;
    url = BuildDiscogsSearchUrl(DiscogsService(),
                                TOAuthToken(o.DiscogsOauthToken, o.DiscogsOauthTokenSecret), s);
  } else {
    if (!OwnAmazonKeysReady())
      return;
    TAmazonSearch s;
    s.Store = AmazonStoreOfImportMirror(mirror);
    s.Artist = FSearchArtist;
    s.Title = FSearchTitle;
    s.Classical = CheckBoxAmazonClassical->isChecked();
    s.AccessKeyId = o.AmazonAWSAccessKeyId;
    s.AssociateTag = o.AmazonAssociateTag;
    s.SecretKey = o.AmazonAWSSecretAccessKey;
    s.EndpointBase = FEnv.Services.AmazonEndpointBase;
    // When it returns an empty address, the builder has put its reason into error.
    url = BuildAmazonSearchUrl(s, &error);
  }
  // With no address nothing was sent, so the busy state set above is undone here.
  if (url.isEmpty()) {
    SetBusy(false);
    SetHourglass(false);
    ProgressBar->hide();
    StatusText->clear();
    ErrorBox(error.isEmpty() ? tr("The search address could not be made.") : error);
    return;
  }
  // For a search the program agent goes only with Discogs; the next-page command always passes
  // true.
  StartRequest(url, FDiscogsFlag, true, &TFormWebImport::SearchReplyLoaded);
}

void TFormWebImport::ButtonLoadNextResultsPageClick()
{
  // Tracktype has no result pages; e.g. on page 3 of 3 there is nothing further to load.
  if (!ButtonSearch->isEnabled() || FTrackTypeFlag || FCurrentPage >= FTotalPages || !FEnv.Options)
    return;
  SetHourglass(true);
  LabelHint->hide();
  StatusText->setText(tr("Searching..."));
  SetBusy(true);
  ProgressBar->setValue(0);
  ProgressBar->show();
  ++FCurrentPage;
  FAmazonRequestThrottledGlobalFlag = false;
  FDiscogsInternationalArtistBugGlobalFlag = false;
  const TMainFormOptions& o = *FEnv.Options;
  QString url;
  QString error;
  if (FDiscogsFlag) {
    TDiscogsSearch s;
    s.Page = FCurrentPage;
    s.Artist = FSearchArtist;
    s.Title = FSearchTitle;
    s.Year = FSearchYear;
    s.MasterOnly = CheckBoxDiscogsMaster->isChecked();
    url = BuildDiscogsSearchUrl(DiscogsService(),
                                TOAuthToken(o.DiscogsOauthToken, o.DiscogsOauthTokenSecret), s);
  } else {
    TAmazonSearch s;
    s.Store = AmazonStoreOfImportMirror(CurrentMirror());
    s.Page = FCurrentPage;
    s.Artist = FSearchArtist;
    s.Title = FSearchTitle;
    s.Classical = CheckBoxAmazonClassical->isChecked();
    s.AccessKeyId = o.AmazonAWSAccessKeyId;
    s.AssociateTag = o.AmazonAssociateTag;
    s.SecretKey = o.AmazonAWSSecretAccessKey;
    s.EndpointBase = FEnv.Services.AmazonEndpointBase;
    url = BuildAmazonSearchUrl(s, &error);
  }
  if (url.isEmpty()) {
    // The page number goes back, so a later try asks for the same page.
    --FCurrentPage;
    SetBusy(false);
    SetHourglass(false);
    ProgressBar->hide();
    ErrorBox(error.isEmpty() ? tr("The search address could not be made.") : error);
    return;
  }
  StartRequest(url, true, true, &TFormWebImport::SearchReplyLoaded);
}

void TFormWebImport::SearchReplyLoaded(const TMyStrClass& Reply)
{
  ProgressBar->hide();
  EndWait();
  if (FClosingFormFlag)
    return;
  const TWebSource source = Source();
  bool throttled = false;
  // A stopped request leaves AlbumsList as it was, so FillAlbumsTree below draws the earlier list
  // again.
  if (Reply.Stopped) {
    // Stopped by the user: the previous list is shown again.
  } else if (source == TWebSource::TrackType) {
    const TTrackTypeSearchResult r = ReadTrackTypeSearchReply(Reply.Data);
    if (r.NothingFound)
      Notice(NothingFoundText());
    else if (r.Read)
      AlbumsList = r.Albums;
    else if (!Reply.Data.isEmpty())
      ErrorBox(tr("The reply of the service could not be read."));
  } else if (source == TWebSource::Discogs) {
    const TDiscogsSearchResult r = ReadDiscogsSearchReply(Reply.Data, FEnv.Services.Discogs.WebBase);
    if (r.Read) {
      // An empty result with a URL-unsafe artist, e.g. "Björk", sets the flag and causes one retry
      // a second later. If that retry is also empty, the flag clears and the notice shows. An
      // empty result for a plain artist shows an empty list with no notice.
      if (!r.Empty()) {
        FDiscogsInternationalArtistBugGlobalFlag = false;
      } else if (FDiscogsInternationalArtistBugGlobalFlag) {
        FDiscogsInternationalArtistBugGlobalFlag = false;
        Notice(NothingFoundText());
      } else if (HasNonUrlSafeChars(ComboBoxArtist->currentText())) {
        FDiscogsInternationalArtistBugGlobalFlag = true;
      }
      // The page is kept at least 1, even if the reply names none.
      FCurrentPage = qMax(1, r.CurrentPage);
      FTotalPages = r.TotalPages;
      AlbumsList = r.Albums;
    } else {
      FDiscogsInternationalArtistBugGlobalFlag = false;
      if (!r.ErrorText.isEmpty())
        ErrorBox(r.ErrorText);
    }
  } else {
    // Cleared first, so an Amazon reply that cannot be read leaves an empty list, unlike a stopped
    // request.
    AlbumsList.clear();
    const QStringList genres = FEnv.Genres;
    const TAmazonSearchResult r = ReadAmazonSearchReply(Reply.Data, genres, QStringLiteral("Amazon.com"));
    if (r.Read)
      FTotalPages = r.TotalPages;
    AlbumsList = r.Albums;
    if (!AlbumsList.isEmpty())
      LabelHint->show();
    if (!r.ErrorMode && AlbumsList.isEmpty() && r.Read)
      ErrorBox(tr("Some information was found. However, it does not contain any track information.\r\n"
                  "Therefore, nothing is shown."));
    if (r.ErrorMode && !Reply.Data.isEmpty()) {
      // The outcome depends on whether the user's own keys are in use and whether a throttled
      // request was already retried.
      const TAmazonErrorOutcome e = ExamineAmazonErrors(
          r, FEnv.Options && FEnv.Options->AmazonUseOwnKeys, FAmazonRequestThrottledGlobalFlag);
      throttled = e.Throttled;
      if (e.InvalidOwnKeys) {
        const QString text = tr("You need to set correct Amazon AWS keys in Lyrano options!\r\n"
                                "Or disable \"Use my own Amazon AWS Keys\".");
        if (ShowText)
          ShowText(text, true);
        else
          OrvlMessageDlg(text, mtWarning, mbOK, 1205);
        // Where the keys are set.
        if (FEnv.ShowProgramOptions)
          FEnv.ShowProgramOptions(8);
      }
      if (!e.Notice.isEmpty())
        Notice(e.Notice);
      if (!e.Message.isEmpty())
        ErrorBox(e.Message);
      // A reply that is no service answer at all must not pass for an empty result.
      if (!r.Read && e.Message.isEmpty() && e.Notice.isEmpty() && !e.Throttled && !e.InvalidOwnKeys)
        ErrorBox(tr("The reply of the service could not be read."));
    }
  }
  // A reply refused for its size reads as nothing found above; the box says
  // why (the status line says it too).
  if (Reply.TooLarge && !Reply.Stopped)
    ErrorBox(Reply.Error);
  SetBusy(false);
  // Tracktype has no pages; the others offer the next page only while one is left, e.g. page 2 of
  // 5.
  ButtonLoadNextResultsPage->setEnabled(!FTrackTypeFlag && FCurrentPage < FTotalPages);
  FillAlbumsTree();
  SetHourglass(false);
  // Amazon has no track-list requests here (LoadAlbumTracks returns false for it), so loading all
  // only applies to the other two sources.
  ButtonLoadAllAlbumsTracks->setEnabled(!AlbumsList.isEmpty() && source != TWebSource::Amazon);
  if (source == TWebSource::Amazon && AlbumsList.isEmpty() && FTotalPages <= 0)
    ButtonLoadNextResultsPage->setEnabled(false);
  UpdateActions();

  // Search stays disabled for the second before the retry. The timer belongs to the window, and
  // the retry checks FClosingFormFlag before searching.
  const auto retry = [this](bool Amazon) {
    ButtonSearch->setEnabled(false);
    QTimer::singleShot(1000, this, [this, Amazon] {
      if (FClosingFormFlag)
        return;
      if (Amazon)
        FAmazonRequestThrottledGlobalFlag = true;
      StartSearch(false);
    });
  };
  // The throttled retry sets FAmazonRequestThrottledGlobalFlag as it starts, and
  // StartSearch(false) keeps it, so a second throttling does not retry again.
  if (throttled && !FAmazonRequestThrottledGlobalFlag)
    retry(true);
  else if (source == TWebSource::Discogs && FDiscogsInternationalArtistBugGlobalFlag)
    retry(false);
}

// ---- the tree ----

void TFormWebImport::FillAlbumsTree()
{
  TreeAlbums->clear();
  for (int i = 0; i < AlbumsList.size(); ++i) {
    auto* item = new QTreeWidgetItem(TreeAlbums);
    // The stored index equals the top-level row, since rows are made in AlbumsList order.
    item->setData(0, AlbumRole, i);
    RefreshAlbumRow(i);
  }
  // Making the first row current lets UpdateActions enable Load Album.
  if (TreeAlbums->topLevelItemCount() > 0)
    TreeAlbums->setCurrentItem(TreeAlbums->topLevelItem(0));
}

void TFormWebImport::RefreshAlbumRow(int Row)
{
  QTreeWidgetItem* item = TreeAlbums->topLevelItem(Row);
  if (!item || Row >= AlbumsList.size())
    return;
  const TAlbumData& a = AlbumsList[Row];
  const TWebSource source = Source();
  for (int c = 0; c < WebImportColumnCount; ++c)
    item->setText(c, AlbumColumnText(a, source, c));
  // Number columns are right-aligned; columns 6 to 10 are centred, which LinkRowAt relies on to
  // find the link's text.
  for (int c = 4; c <= 5; ++c)
    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c = 6; c <= 10; ++c)
    item->setTextAlignment(c, Qt::AlignCenter);
  // Column 6 is a link on every Discogs row, and column 10 only on Amazon rows with buy text;
  // master releases get a bold link.
  const bool link6 = source == TWebSource::Discogs;
  const bool link10 = source == TWebSource::Amazon && !a.BuyAlbumText.isEmpty();
  for (int c : {6, 10}) {
    if ((c == 6 && link6) || (c == 10 && link10)) {
      QFont f = item->font(c);
      f.setUnderline(true);
      f.setBold(c == 6 && a.DiscogsMasterRelease);
      item->setFont(c, f);
      item->setForeground(c, QBrush(Qt::blue));
    }
  }
  if (a.Loaded()) {
    if (source == TWebSource::Amazon) {
      item->setIcon(8, style()->standardIcon(a.ImageURL.isEmpty() ? QStyle::SP_DialogNoButton
                                                                  : QStyle::SP_DialogYesButton));
      item->setIcon(9, style()->standardIcon(a.Comment.isEmpty() ? QStyle::SP_DialogNoButton
                                                                 : QStyle::SP_DialogYesButton));
    }
    // The children are rebuilt on each refresh, so loading again never doubles the tracks.
    qDeleteAll(item->takeChildren());
    for (int t = 0; t < a.TracksTitles->size(); ++t) {
      auto* child = new QTreeWidgetItem(item);
      for (int c = 0; c < WebImportColumnCount; ++c)
        child->setText(c, TrackColumnText(a, t, c));
      child->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
      child->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  // The file list's colours: a loaded album in the folder colour, every
  // other row (counted among its siblings) in the file colour.
  if (FEnv.Options && FEnv.Options->UseColors) {
    // Example: in an uncoloured list of unloaded albums, rows 0, 2, 4 get the file colour and rows
    // 1 and 3 none; a loaded album takes the folder colour whatever its row.
    for (int c = 0; c < WebImportColumnCount; ++c)
      item->setBackground(c, a.Loaded()  ? QBrush(BgrColor(FEnv.Options->FolderColor))
                             : Row % 2 == 0 ? QBrush(BgrColor(FEnv.Options->FileColor))
                                            : QBrush());
    for (int t = 0; t < item->childCount(); ++t)
      for (int c = 0; c < WebImportColumnCount; ++c)
        item->child(t)->setBackground(c, t % 2 == 0 ? QBrush(BgrColor(FEnv.Options->FileColor)) : QBrush());
  }
}

QString TFormWebImport::LinkText(int Row, int Column) const
{
  // A row outside the list has no link.
  if (Row < 0 || Row >= AlbumsList.size())
    return QString();
  const TWebSource source = Source();
  // The Discogs link is as wide as its words, whatever release number
  // follows them.
  if (Column == 6 && source == TWebSource::Discogs)
    return tr("View on Discogs");
  if (Column == 10 && source == TWebSource::Amazon)
    return AlbumsList[Row].BuyAlbumText;
  return QString();
}

int TFormWebImport::LinkRowAt(const QPoint& At) const
{
  const QModelIndex index = TreeAlbums->indexAt(At);
  if (!index.isValid() || index.parent().isValid())
    return -1;
  const QTreeWidgetItem* item = TreeAlbums->topLevelItem(index.row());
  // A missing item or role gives -1, which LinkText turns into no link.
  const int row = item ? item->data(0, AlbumRole).toInt() : -1;
  const QString text = LinkText(row, index.column());
  if (text.isEmpty())
    return -1;
  // Only the link's own text, centred in its cell, is the link.
  const QRect cell = TreeAlbums->visualRect(index);
  const int width = QFontMetrics(item->font(index.column())).horizontalAdvance(text);
  // Example: a cell 200 pixels wide holding text 100 pixels wide gets margins of 50, so the link
  // spans left + 50 to left + 149.
  const int margin = std::max(0, (cell.width() - width) / 2);
  // QRect::right() is left + width - 1, hence the + 1.
  return At.x() >= cell.left() + margin && At.x() < cell.right() + 1 - margin ? row : -1;
}

bool TFormWebImport::PopupOffered() const
{
  const QTreeWidgetItem* item = TreeAlbums->currentItem();
  const TWebSource source = Source();
  return item && !item->parent() && (source == TWebSource::TrackType || source == TWebSource::Discogs);
}

int TFormWebImport::FocusedAlbumRow() const
{
  QTreeWidgetItem* item = TreeAlbums->currentItem();
  if (!item)
    return -1;
  // A track row counts as its album.
  if (item->parent())
    item = item->parent();
  return item->data(0, AlbumRole).toInt();
}

void TFormWebImport::UpdateActions()
{
  const int row = FocusedAlbumRow();
  // Idle means no search and no wait is running.
  const bool idle = ButtonSearch->isEnabled() && !FThreadWorkingFlag;
  ButtonLoadAlbum->setEnabled(row >= 0 && row < AlbumsList.size() && idle);
  ButtonLoadSelectedAlbumTracks->setEnabled(row >= 0 && row < AlbumsList.size() && idle &&
                                            Source() != TWebSource::Amazon && !AlbumsList[row].Loaded());
  // The pop-up command follows the button's state.
  if (!PopupMenuAlbums->actions().isEmpty())
    PopupMenuAlbums->actions().first()->setEnabled(ButtonLoadSelectedAlbumTracks->isEnabled());
}

// ---- track lists ----

bool TFormWebImport::LoadAlbumTracks(int Row)
{
  // Reset on each call, so act_LoadAlbumExecute sees only this load's refusal.
  FTrackListTooLarge = false;
  if (Row < 0 || Row >= AlbumsList.size() || !FEnv.Options)
    return false;
  const TMainFormOptions& o = *FEnv.Options;
  QString url;
  if (FTrackTypeFlag) {
    // The category and disc id came from a reply: the read address encodes them.
    url = CddbReadUrl(FEnv.Services.TrackTypeServer, QStringLiteral("\r\n") + AlbumsList[Row].ImageURL,
                      QString(o.Email1).replace(QLatin1Char('&'), QStringLiteral("and")),
                      QString(o.Email2).replace(QLatin1Char('&'), QStringLiteral("and")), false);
    if (url.isEmpty())
      return false;
  } else if (FDiscogsFlag) {
    const std::optional<QString> signedUrl = SignDiscogsURL(
        DiscogsService(), AlbumsList[Row].DiscogsResourceUrl,
        TOAuthToken(o.DiscogsOauthToken, o.DiscogsOauthTokenSecret));
    // A URL that could not be signed sends no request.
    if (!signedUrl)
      return false;
    url = *signedUrl;
  } else {
    // Amazon has no track-list request; false lets the callers clear FThreadWorkingFlag.
    return false;
  }
  // The handler gets only the reply, so the row it belongs to is kept here.
  FCurrentLoadingDataNode = Row;
  StartRequest(url, FDiscogsFlag, false,
               FTrackTypeFlag ? &TFormWebImport::TrackTypeTracksLoaded : &TFormWebImport::DiscogsTracksLoaded);
  return true;
}

void TFormWebImport::TrackTypeTracksLoaded(const TMyStrClass& Reply) { TracksLoaded(Reply, false); }
void TFormWebImport::DiscogsTracksLoaded(const TMyStrClass& Reply) { TracksLoaded(Reply, true); }

void TFormWebImport::TracksLoaded(const TMyStrClass& Reply, bool Discogs)
{
  const int row = FCurrentLoadingDataNode;
  // Cleared before reading, so each load writes into its row at most once.
  FCurrentLoadingDataNode = -1;
  if (!FClosingFormFlag && !Reply.Stopped && row >= 0 && row < AlbumsList.size() && !Reply.Data.isEmpty()) {
    // A copy is edited and stored only when the reply was read.
    TAlbumData a = AlbumsList[row];
    bool ok = false;
    if (Discogs) {
      ok = ReadDiscogsTracks(Reply.Data, a);
      if (ok) {
        qint64 seconds = 0;
        for (const QString& d : *a.TracksDurations)
          seconds += DurationToSeconds(d);
        // Durations that are all blank give no album duration; e.g. "3:00" and "4:00" give 420
        // seconds.
        a.FullAlbumDuration = a.TracksDurations->join(QString()).trimmed().isEmpty() ? QString()
                                                                                      : SecondsToTimeStr(seconds);
      }
    } else {
      ok = ReadTrackTypeTracks(Reply.Data, a);
    }
    // A track list that cannot be read leaves the album as it was: an error
    // line must never pass for a title that gets written into a file.
    if (ok) {
      AlbumsList[row] = a;
      RefreshAlbumRow(row);
    } else if (Discogs) {
      ErrorBox(tr("The track list of this album could not be read."));
    }
  } else if (!FClosingFormFlag && !Reply.Stopped && Reply.TooLarge) {
    ErrorBox(Reply.Error);
    FTrackListTooLarge = true;
  }
  // Called on every path, so the waiting command always resumes.
  EndWait();
}

void TFormWebImport::act_LoadTracksForCurrentExecute()
{
  const int row = FocusedAlbumRow();
  // The two flags are equal only when both are false, that is, for Amazon, which has no track
  // request.
  if (row < 0 || row >= AlbumsList.size() || AlbumsList[row].Loaded() || FTrackTypeFlag == FDiscogsFlag ||
      !ButtonSearch->isEnabled())
    return;
  LoadTracksAndWait(row);
}

bool TFormWebImport::LoadTracksAndWait(int Row)
{
  SetHourglass(true);
  StatusText->setText(tr("Searching..."));
  SetBusy(true);
  FStopPressedFlag = false;
  // Set before the request so WaitForReply enters its loop; when no request started, it is cleared
  // so the wait never hangs.
  FThreadWorkingFlag = true;
  if (!LoadAlbumTracks(Row))
    FThreadWorkingFlag = false;
  // The window is closing, so nothing more is touched.
  if (!WaitForReply())
    return false;
  SetHourglass(false);
  SetBusy(false);
  ButtonLoadAllAlbumsTracks->setEnabled(!AlbumsList.isEmpty());
  // Only Discogs results have more pages to offer here.
  ButtonLoadNextResultsPage->setEnabled(FDiscogsFlag && FCurrentPage < FTotalPages);
  UpdateActions();
  return true;
}

void TFormWebImport::ButtonLoadAllAlbumsTracksClick()
{
  if (!ButtonSearch->isEnabled() || FTrackTypeFlag == FDiscogsFlag)
    return;
  SetHourglass(true);
  LabelHint->hide();
  StatusText->setText(tr("Searching..."));
  SetBusy(true);
  ButtonLoadAlbum->setEnabled(false);
  // One step per album; setValue(row + 1) marks the album being handled.
  ProgressBar->setRange(0, static_cast<int>(AlbumsList.size()));
  ProgressBar->show();
  FThreadWorkingFlag = false;
  FStopPressedFlag = false;
  int visited = 0;
  // Stop ends the loop between albums; the album being loaded still finishes or ends as stopped.
  for (int row = 0; row < AlbumsList.size() && !FStopPressedFlag; ++row) {
    ProgressBar->setValue(row + 1);
    visited = row + 1;
    // Albums already loaded send no request and cause no pause.
    if (AlbumsList[row].Loaded())
      continue;
    FThreadWorkingFlag = true;
    const QTime started = QTime::currentTime();
    if (!LoadAlbumTracks(row))
      FThreadWorkingFlag = false;
    if (!WaitForReply())
      return;
    // At most one request per clock second.
    if (QTime::currentTime().second() == started.second() && !FStopPressedFlag && row + 1 < AlbumsList.size()) {
      QEventLoop pause;
      // The pause uses FWaitLoop, so BeginClosing ends it early through EndWait; Stop takes effect
      // when the loop next checks its condition.
      FWaitLoop = &pause;
      ButtonStop->setEnabled(true);
      FThreadWorkingFlag = true;
      QTimer::singleShot(1000, &pause, &QEventLoop::quit);
      pause.exec();
      FThreadWorkingFlag = false;
      if (FClosingFormFlag)
        return;
    }
  }
  ButtonStop->setEnabled(false);
  ProgressBar->hide();
  ProgressBar->setRange(0, 100);
  SetBusy(false);
  LabelHint->show();
  // Loading all stays offered only when Stop came before the last album, e.g. after 3 of 10.
  ButtonLoadAllAlbumsTracks->setEnabled(FStopPressedFlag && visited < AlbumsList.size());
  ButtonLoadNextResultsPage->setEnabled(FDiscogsFlag && FCurrentPage < FTotalPages);
  SetHourglass(false);
  UpdateActions();
}

// ---- loading an album ----

void TFormWebImport::act_LoadAlbumExecute()
{
  const int row = FocusedAlbumRow();
  if (row < 0 || row >= AlbumsList.size() || !ButtonSearch->isEnabled())
    return;
  // Tracktype and Discogs albums load their tracks first; Amazon albums must already have them.
  if (!AlbumsList[row].Loaded() && (FTrackTypeFlag || FDiscogsFlag) && !LoadTracksAndWait(row))
    return;
  // Checked again after the wait, because the load may have failed, been stopped, or given no
  // titles.
  if (row >= AlbumsList.size() || !AlbumsList[row].Loaded() || AlbumsList[row].TracksTitles->isEmpty()) {
    // A track list refused for its size has had its box already.
    if (!FStopPressedFlag && !FTrackListTooLarge)
      ErrorBox(tr("The track list of this album could not be loaded."));
    return;
  }
  const TAlbumData& a = AlbumsList[row];
  AlbumData.Artist = a.Artist;
  AlbumData.Album = a.Album;
  AlbumData.Year = a.Year;
  AlbumData.Genre = a.Genre;
  AlbumData.ReleaseLabel = a.ReleaseLabel;
  AlbumData.Comment = a.Comment;
  AlbumData.ImageURL = a.ImageURL;
  AlbumData.CatalogNumber = a.CatalogNumber;
  AlbumData.TracksTitles = a.TracksTitles;
  // Without durations, AlbumData keeps whatever durations it already held.
  if (a.TracksDurations)
    AlbumData.TracksDurations = a.TracksDurations;
  AlbumData.AlbumURL = a.AlbumURL;
  AlbumData.DiscogsResourceUrl = a.DiscogsResourceUrl;
  AlbumData.DiscogsMasterRelease = a.DiscogsMasterRelease;
  // Only one album window is open at a time.
  if (FAlbumWindow)
    FAlbumWindow->close();
  auto* w = new TFormWebAlbumInformation(this, FEnv, AlbumData, Source());
  // The other windows wait while the album is looked at.
  w->setWindowModality(Qt::ApplicationModal);
  FAlbumWindow = w;
  // When the album window asks for it, this dialog closes as accepted; the zero timer defers that
  // until the finished signal has been handled.
  connect(w, &QDialog::finished, this, [this, w] {
    if (w->FNeedToCloseAmazonForm)
      QTimer::singleShot(0, this, &TFormWebImport::accept);
  });
  w->show();
  w->ShowForm();
}
