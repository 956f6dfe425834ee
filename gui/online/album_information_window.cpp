/*
 * Shows one album found on a web source beside the files chosen in the main file list, lets the
 * user pair its track titles with those files and pick which fields to keep, then writes the tags.
 * ShowForm reads the album and the list's selection into FRows, and FillRows mirrors FRows into
 * the tree. Every move (Up/Down buttons, Alt+arrows or a mouse drag) first copies the ticks back
 * with ReadTicks, then changes FRows and rebuilds the tree. The cover arrives as raw bytes in
 * FImageStream, from a download or a drop. ButtonWriteTagsClick writes each ticked row whose file
 * is still selected, saves the cover and the review beside the music, runs a rename action and
 * closes the window; the destructor stores the ticks, column widths and placement.
 */
#include "gui/online/album_information_window.h"
#include "core/util/main_helpers.h"
#include "gui/covers/cover_drop_target.h"
#include "gui/widgets/row_color_delegate.h"
#include "gui/common/request_view.h"

#include "core/covers/cover_files.h"
#include "core/filelist/file_list_model.h"
#include "core/filelist/file_list_paint.h"
#include "core/online/album_writer.h"
#include "core/online/service_addresses.h"
#include "core/online/web_import.h"
#include "core/settings/program_options.h"
#include "core/settings/settings_store.h"
#include "core/util/file_utils.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"
#include "gui/common/window_placement.h"
#include "gui/common/message_with_checkbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Names the settings section and the window placement key, and matches the dialog's object name.
const QString Section = QStringLiteral("FormWebAlbumInformation");
// Each tree item keeps its index in FRows under this role on column 0.
constexpr int RowRole = Qt::UserRole + 1;
// Shared by the F1 shortcut and the Help button, so both open the same topic.
constexpr int HelpContext = 1090;

// A label that reads and acts like a web link; Filter takes its clicks.
void MakeLink(QLabel* Label, QObject* Filter)
{
  // The click itself is handled in eventFilter, on a left-button release over the label.
  StyleAsLink(Label);
  Label->installEventFilter(Filter);
}

// The most of a review the box shows. Laying out one paragraph costs time in
// its length, and a reply may hold a review of millions of characters on one
// line: the window would stay blank for minutes. A longer review shows its
// beginning, read-only, and is written whole.
constexpr qsizetype ShownReviewCharacters = 100000;

// Whether Text has a run longer than a word could be with nothing to wrap
// at: Qt's word wrapping looks for a word end again at every line of such a
// run, which takes a time that grows with the square of its length.
bool HasUnbreakableRun(const QString& Text)
{
  // Counts the non-space characters since the last space; any space starts the count again.
  // Example: 1001 letters in a row return true at the 1001st, while 1000 letters, a space and 1000
  // more return false.
  qsizetype run = 0;
  for (const QChar c : Text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > 1000)
      return true;
  }
  return false;
}

} // namespace

// Builds the widgets, layouts and connections, loads the stored ticks and sizes the window. The
// album is not shown until ShowForm is called.
TFormWebAlbumInformation::TFormWebAlbumInformation(QWidget* Owner, TOnlineWindowEnv Env, const TAlbumData& Album,
                                                   TWebSource Source)
    : QDialog(Owner), FEnv(std::move(Env)), FAlbum(Album), FSource(Source)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormWebAlbumInformation"));
  setWindowTitle(tr("Album Information"));
  // Closing destroys the dialog, so the destructor's settings save runs on every close.
  setAttribute(Qt::WA_DeleteOnClose);
  // F1 opens the window's help topic.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  addAction(help);
  connect(help, &QAction::triggered, this, [] { ShowHelpTopic(HelpContext); });
  // A picture dropped anywhere on the window (the track list keeps its own
  // drags): from the file manager, or a browser's address with its bytes.
  new TCoverDropTarget(
      this, [this](const QString& FileName, int) { return CoverFileDropped(FileName) ? cdeCopy : cdeNone; }, false);

  TreeTracksList = new QTreeWidget(this);
  TreeTracksList->setObjectName(QStringLiteral("TreeTracksList"));
  // Column 0 holds the file and its tick, column 1 the title, column 2 the track number.
  TreeTracksList->setColumnCount(3);
  TreeTracksList->setHeaderLabels({tr("File Name"), tr("Title"), tr("Track #")});
  TreeTracksList->setRootIsDecorated(false);
  // Several rows can be chosen at once, so they can be moved together.
  TreeTracksList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeTracksList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The file list's grid lines; its colours (set per row) with text that
  // reads on them.
  TreeTracksList->setItemDelegate(new TRowColorDelegate(
      TreeTracksList, {}, [this] { return FEnv.Options && FEnv.Options->ShowLines; }));

  ButtonSelectAll = new QPushButton(tr("Select All"), this);
  ButtonSelectNone = new QPushButton(tr("Select None"), this);
  ButtonUp = new QPushButton(tr("Up"), this);
  ButtonDown = new QPushButton(tr("Down"), this);
  ButtonPlay = new QPushButton(tr("Play"), this);
  ButtonPlay->setObjectName(QStringLiteral("ButtonPlay"));
  ButtonRemove = new QPushButton(tr("Remove File"), this);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {ButtonSelectAll, ButtonSelectNone, ButtonUp, ButtonDown, ButtonPlay, ButtonRemove}) {
    // Without auto-default, Enter goes to Write Tags (the default button) and not to whichever
    // tool button has focus.
    b->setAutoDefault(false);
    tools->addWidget(b);
  }
  tools->addStretch();

  EditArtist = new QLineEdit(this);
  EditAlbum = new QLineEdit(this);
  EditYear = new QLineEdit(this);
  EditLabel = new QLineEdit(this);
  ComboBoxGenres = new QComboBox(this);
  // Editable, so a genre that is not in FEnv.Genres can still be shown and written; ShowForm sets
  // it as edit text.
  ComboBoxGenres->setEditable(true);
  ComboBoxGenres->addItems(FEnv.Genres);
  MemoComment = new QPlainTextEdit(this);
  // The review box keeps its least height and grows only into height the
  // cover beside it leaves; what the window has to spare goes to the track
  // list.
  MemoComment->setMinimumHeight(MemoComment->minimumSizeHint().height());
  // The Ignored vertical policy keeps the layout from giving the box the height its text would ask
  // for.
  MemoComment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  CheckBoxSongTitles = new QCheckBox(tr("Song titles"), this);
  CheckBoxTrackNr = new QCheckBox(tr("Track numbers"), this);
  CheckBoxArtist = new QCheckBox(tr("Artist:"), this);
  CheckBoxAlbum = new QCheckBox(tr("Album:"), this);
  CheckBoxYear = new QCheckBox(tr("Year:"), this);
  CheckBoxGenre = new QCheckBox(tr("Genre:"), this);
  CheckBoxLabel = new QCheckBox(tr("Label:"), this);
  CheckBoxComment = new QCheckBox(tr("Comment:"), this);
  CheckBoxCompilationAlbum = new QCheckBox(tr("Compilation album"), this);
  CheckBoxInTitle_OrigArtist = new QCheckBox(tr("\"Title - Orig. Artist\" format"), this);
  CheckBoxDiscogsCatalog = new QCheckBox(tr("Save Discogs Catalog #"), this);
  CheckBoxSaveCoverArt = new QCheckBox(tr("Save cover art into file tag"), this);
  CheckBoxSaveCoverToFile = new QCheckBox(tr("Save cover art to jpg"), this);
  CheckBoxSaveCommentToText = new QCheckBox(tr("Save review to text file"), this);
  CheckBoxRenameAction = new QCheckBox(tr("Apply Rename Action (normal CD):"), this);
  CheckBoxRenameActionCompilation = new QCheckBox(tr("Apply Rename Action (compilation CD):"), this);
  ComboBoxRenameAction = new QComboBox(this);
  ComboBoxRenameActionCompilation = new QComboBox(this);
  // Both lists hold FEnv.ActionNames, so a combo index is also an index for FEnv.RunAction.
  ComboBoxRenameAction->addItems(FEnv.ActionNames);
  ComboBoxRenameActionCompilation->addItems(FEnv.ActionNames);
  CheckBoxSaveCommentToText->setObjectName(QStringLiteral("CheckBoxSaveCommentToText"));

  // Each field's tick sits in column 0 and its editor in column 1; option rows span both columns.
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
  fields->addWidget(CheckBoxLabel, 5, 0);
  fields->addWidget(EditLabel, 5, 1);
  fields->addWidget(CheckBoxComment, 6, 0, Qt::AlignTop);
  fields->addWidget(MemoComment, 6, 1);
  fields->addWidget(CheckBoxCompilationAlbum, 7, 0, 1, 2);
  fields->addWidget(CheckBoxInTitle_OrigArtist, 8, 0, 1, 2);
  fields->addWidget(CheckBoxDiscogsCatalog, 9, 0, 1, 2);
  fields->addWidget(CheckBoxRenameAction, 10, 0);
  fields->addWidget(ComboBoxRenameAction, 10, 1);
  fields->addWidget(CheckBoxRenameActionCompilation, 11, 0);
  fields->addWidget(ComboBoxRenameActionCompilation, 11, 1);

  ImageCoverArt = new QLabel(tr("Drag and drop cover art here"), this);
  ImageCoverArt->setAlignment(Qt::AlignCenter);
  // Fixed at 200 x 200; ShowPicture scales each cover into this size, keeping its aspect ratio.
  ImageCoverArt->setFixedSize(200, 200);
  ImageCoverArt->setFrameShape(QFrame::StyledPanel);
  LabelPictureSize = new QLabel(this);
  ButtonSearchCover = new QPushButton(tr("&Search for cover art"), this);
  ButtonSearchCover->setObjectName(QStringLiteral("ButtonSearchCover"));
  ButtonSearchCover->setAutoDefault(false);
  // Hidden when the environment gives no cover search to call.
  ButtonSearchCover->setVisible(bool(FEnv.WebSearchForCoverArt));
  auto* cover = new QVBoxLayout;
  cover->addWidget(ImageCoverArt);
  cover->addWidget(LabelPictureSize);
  cover->addWidget(ButtonSearchCover);
  cover->addWidget(CheckBoxSaveCoverArt);
  cover->addWidget(CheckBoxSaveCoverToFile);
  cover->addWidget(CheckBoxSaveCommentToText);
  cover->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addLayout(fields, 1);
  middle->addLayout(cover);

  LabelViewOnWeb = new QLabel(this);
  LabelViewOnWeb->setObjectName(QStringLiteral("LabelViewOnWeb"));
  // ShowForm sets its text, or hides it, by source.
  MakeLink(LabelViewOnWeb, this);
  // The mnemonic of the caption has no place in a link's text.
  LabelOpenDiscogsCoverArt = new QLabel(tr("Open &Discogs cover art page").remove(QLatin1Char('&')), this);
  LabelOpenDiscogsCoverArt->setObjectName(QStringLiteral("LabelOpenDiscogsCoverArt"));
  MakeLink(LabelOpenDiscogsCoverArt, this);
  // Shown only after a Discogs cover failed to load.
  LabelOpenDiscogsCoverArt->hide();
  ButtonHelp = new QPushButton(tr("&Help"), this);
  ButtonHelp->setAutoDefault(false);
  ButtonWriteTags = new QPushButton(tr("&Write Tags"), this);
  ButtonWriteTags->setObjectName(QStringLiteral("ButtonWriteTags"));
  // Enter anywhere in the dialog writes the tags.
  ButtonWriteTags->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LabelViewOnWeb);
  buttons->addSpacing(8);
  buttons->addWidget(LabelOpenDiscogsCoverArt);
  buttons->addStretch();
  buttons->addWidget(ButtonHelp);
  buttons->addWidget(ButtonWriteTags);
  buttons->addWidget(ButtonCancel);
  StatusText = new QLabel(this);
  StatusText->setTextFormat(Qt::PlainText); // its texts as written, never read as markup
  ProgressBar = new QProgressBar(this);
  // A percentage: the tag-writing loop counts up to 100, and the cover request also reports into
  // it.
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();
  auto* status = new QHBoxLayout;
  status->addWidget(StatusText, 1);
  status->addWidget(ProgressBar);

  auto* main = new QVBoxLayout(this);
  main->addLayout(tools);
  // Stretch 1: the track list takes the height the window has to spare.
  main->addWidget(TreeTracksList, 1);
  main->addWidget(new QLabel(tr("Hint: You can sort files/track titles by using drag and drop."), this));
  main->addLayout(middle);
  main->addLayout(buttons);
  main->addLayout(status);

  connect(ButtonSelectAll, &QPushButton::clicked, this, [this] {
    // Only rows with a file are checkable, so rows holding just a title are left alone.
    for (int i = 0; i < TreeTracksList->topLevelItemCount(); ++i)
      if (QTreeWidgetItem* item = TreeTracksList->topLevelItem(i); item->flags() & Qt::ItemIsUserCheckable)
        item->setCheckState(0, Qt::Checked);
  });
  connect(ButtonSelectNone, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < TreeTracksList->topLevelItemCount(); ++i)
      if (QTreeWidgetItem* item = TreeTracksList->topLevelItem(i); item->flags() & Qt::ItemIsUserCheckable)
        item->setCheckState(0, Qt::Unchecked);
  });
  // Alt+Up, Alt+Down and Delete act on the track list; its rows are dragged
  // with the mouse.
  TreeTracksList->installEventFilter(this);
  // Mouse events reach the viewport and keys reach the tree itself, so both are filtered.
  TreeTracksList->viewport()->installEventFilter(this);
  // Selection and current item change apart from each other, and Up/Down hang on the first while
  // Play/Remove hang on the second.
  connect(TreeTracksList, &QTreeWidget::itemSelectionChanged, this, &TFormWebAlbumInformation::UpdateActions);
  connect(TreeTracksList, &QTreeWidget::currentItemChanged, this, &TFormWebAlbumInformation::UpdateActions);
  connect(ButtonPlay, &QPushButton::clicked, this, &TFormWebAlbumInformation::actPlayExecute);
  connect(ButtonSearchCover, &QPushButton::clicked, this, &TFormWebAlbumInformation::ButtonSearchCoverClick);
  connect(ButtonHelp, &QPushButton::clicked, this, &TFormWebAlbumInformation::ButtonHelpClick);
  connect(ButtonUp, &QPushButton::clicked, this, &TFormWebAlbumInformation::actUpExecute);
  connect(ButtonDown, &QPushButton::clicked, this, &TFormWebAlbumInformation::actDownExecute);
  connect(ButtonRemove, &QPushButton::clicked, this, &TFormWebAlbumInformation::actRemoveExecute);
  connect(ButtonWriteTags, &QPushButton::clicked, this, &TFormWebAlbumInformation::ButtonWriteTagsClick);
  // Closing runs closeEvent, which stops any cover download.
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::close);
  connect(CheckBoxCompilationAlbum, &QCheckBox::clicked, this, &TFormWebAlbumInformation::CheckBoxCompilationAlbumClick);
  // Ticking the "Title - Orig. Artist" format unticks Compilation; unticking it leaves Compilation
  // as it is. Either way the Artist field follows.
  connect(CheckBoxInTitle_OrigArtist, &QCheckBox::clicked, this, [this](bool Ticked) {
    if (Ticked)
      CheckBoxCompilationAlbum->setChecked(false);
    CheckBoxCompilationAlbumClick();
  });
  // Restores the ticks, the rename actions and the column widths from Section.
  LoadSettings();
  // Never smaller than 716 x 480, nor than its texts need in any language.
  KeepContentsWhole(this, QSize(716, 480));
  // The least height leaves the track list three rows; the window opens at
  // the height its contents ask for (the list's own wish included), within
  // the desktop. A stored size wins.
  const int opening = std::max(height(), main->sizeHint().height());
  resize(width(), std::min(opening, FitRectToWorkArea(QRect(pos(), QSize(width(), opening)), this).height()));
  // Comes after the computed size, so a stored placement replaces it.
  RestoreWindowPlacement(this, Section);
  // The list is still empty, so Up, Down, Play and Remove start disabled.
  UpdateActions();
}

TFormWebAlbumInformation::~TFormWebAlbumInformation()
{
  // Ends any cover request first; then the ticks, widths and the window's place are stored under
  // Section.
  StopCoverDownload();
  SaveSettings();
  StoreWindowPlacement(this, Section);
}

// ---- settings ----

void TFormWebAlbumInformation::LoadSettings()
{
  // Reads each tick under its key in Section, with the default given beside it.
  TOrvOtionsRW& s = ProgramSettings;
  // With the reset option on, every resettable box comes back ticked whatever was stored.
  const bool reset = FEnv.Options && FEnv.Options->ResetAllChecksInWebImport;
  // Example: reset on and "SaveArtist" stored false gives a ticked Artist box. The last three
  // boxes pass false, so they always keep their stored value.
  const auto box = [&](QCheckBox* Box, const char* Name, bool Default, bool Resettable) {
    Box->setChecked(Resettable && reset ? true : s.ReadBool(Section, QString::fromLatin1(Name), Default));
  };
  box(CheckBoxSaveCoverArt, "SaveCoverArt", true, true);
  box(CheckBoxSaveCoverToFile, "SaveCoverToFile", true, true);
  box(CheckBoxSongTitles, "SaveTitles", true, true);
  box(CheckBoxTrackNr, "SaveTrack", true, true);
  box(CheckBoxArtist, "SaveArtist", true, true);
  box(CheckBoxAlbum, "SaveAlbum", true, true);
  box(CheckBoxYear, "SaveYear", true, true);
  box(CheckBoxGenre, "SaveGenre", true, true);
  box(CheckBoxComment, "SaveComment", true, true);
  box(CheckBoxLabel, "SaveLabel", true, true);
  box(CheckBoxDiscogsCatalog, "SaveDiscogsCatalog", true, true);
  box(CheckBoxSaveCommentToText, "SaveCommentToText", false, false);
  box(CheckBoxRenameAction, "CheckRenameAction", false, false);
  box(CheckBoxRenameActionCompilation, "CheckRenameActionComppilation", false, false);
  // Kept between sessions and handed to each cover search.
  FCoverSearchMessage = s.ReadBool(Section, QStringLiteral("ShowCoverSearchMessage"), true);
  const QString action = s.ReadString(Section, QStringLiteral("RenameAction"), QString());
  const QString actionC = s.ReadString(Section, QStringLiteral("RenameActionCompilation"), QString());
  // An empty stored name gives no choice (-1); so does a name that findText no longer finds among
  // the actions.
  ComboBoxRenameAction->setCurrentIndex(action.isEmpty() ? -1 : ComboBoxRenameAction->findText(action));
  ComboBoxRenameActionCompilation->setCurrentIndex(actionC.isEmpty() ? -1
                                                                     : ComboBoxRenameActionCompilation->findText(actionC));
  // Defaults of 200, 200 and 50 pixels when nothing is stored.
  TreeTracksList->setColumnWidth(0, s.ReadInteger(Section, QStringLiteral("TreeColumnWidth(0)"), 200));
  TreeTracksList->setColumnWidth(1, s.ReadInteger(Section, QStringLiteral("TreeColumnWidth(1)"), 200));
  TreeTracksList->setColumnWidth(2, s.ReadInteger(Section, QStringLiteral("TreeColumnWidth(2)"), 50));
}

void TFormWebAlbumInformation::SaveSettings()
{
  TOrvOtionsRW& s = ProgramSettings;
  // Writes the very keys LoadSettings reads, so a renamed key must change in both.
  const auto box = [&](QCheckBox* Box, const char* Name) { s.WriteBool(Section, QString::fromLatin1(Name), Box->isChecked()); };
  box(CheckBoxSaveCoverArt, "SaveCoverArt");
  box(CheckBoxSaveCoverToFile, "SaveCoverToFile");
  box(CheckBoxSongTitles, "SaveTitles");
  box(CheckBoxTrackNr, "SaveTrack");
  box(CheckBoxArtist, "SaveArtist");
  box(CheckBoxAlbum, "SaveAlbum");
  box(CheckBoxYear, "SaveYear");
  box(CheckBoxGenre, "SaveGenre");
  box(CheckBoxComment, "SaveComment");
  box(CheckBoxLabel, "SaveLabel");
  box(CheckBoxDiscogsCatalog, "SaveDiscogsCatalog");
  box(CheckBoxSaveCommentToText, "SaveCommentToText");
  box(CheckBoxRenameAction, "CheckRenameAction");
  box(CheckBoxRenameActionCompilation, "CheckRenameActionComppilation");
  s.WriteBool(Section, QStringLiteral("ShowCoverSearchMessage"), FCoverSearchMessage);
  // No choice writes an empty text, which LoadSettings turns back into -1.
  s.WriteString(Section, QStringLiteral("RenameAction"), ComboBoxRenameAction->currentText());
  s.WriteString(Section, QStringLiteral("RenameActionCompilation"), ComboBoxRenameActionCompilation->currentText());
  // Builds the keys "TreeColumnWidth(0)" to "(2)", the same ones LoadSettings reads.
  for (int c = 0; c < 3; ++c)
    s.WriteInteger(Section, QStringLiteral("TreeColumnWidth(%1)").arg(c), TreeTracksList->columnWidth(c));
}

// ---- filling ----

void TFormWebAlbumInformation::ShowForm()
{
  // A missing options pointer falls back to default options.
  const TMainFormOptions o = FEnv.Options ? *FEnv.Options : TMainFormOptions();
  // "various" in any case, with spaces trimmed, is shown as "Various Artists"; that text later
  // prompts the compilation question in ButtonWriteTagsClick.
  EditArtist->setText(FAlbum.Artist.trimmed().compare(QLatin1String("various"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("Various Artists")
                          : FAlbum.Artist);
  EditAlbum->setText(FAlbum.Album);
  EditYear->setText(FAlbum.Year);
  ComboBoxGenres->setEditText(FAlbum.Genre);
  EditLabel->setText(FAlbum.ReleaseLabel);
  ShowReview();

  // FFiles holds the selected file nodes in the model's selection order; each row finds its file
  // through FileIndex into this list.
  FFiles.clear();
  QStringList paths;
  if (FEnv.Model)
    for (TFileListNode* n = FEnv.Model->GetFirstSelected(); n; n = FEnv.Model->GetNextSelected(n))
      if (n->IsFile()) {
        FFiles << n;
        paths << n->Data.FullFileName;
      }
  const QStringList titles = FAlbum.TracksTitles.value_or(QStringList());
  // Pairs the titles with the file paths, under the track-number format options.
  FRows = PairTitlesWithFiles(paths, titles, o.DontAddLeadingZeroToTrackNr, o.SaveTrackInXxXxWebImport);
  FillRows();

  // Any earlier cover is cleared, which also disables the cover save boxes until a new one shows.
  ClearPicture();
  LabelOpenDiscogsCoverArt->hide();
  // Track-type results carry no page to view.
  if (FSource == TWebSource::TrackType) {
    LabelViewOnWeb->hide();
  } else {
    LabelViewOnWeb->setText(FSource == TWebSource::Discogs ? tr("View on Discogs") : tr("View on Amazon"));
    LabelViewOnWeb->show();
  }
  // Only an album with an image address starts a download.
  if (!FAlbum.ImageURL.isEmpty())
    LoadCoverImage();

  // The source and the titles decide whether Compilation can be ticked, whether it starts ticked,
  // its caption and which extra boxes show.
  const TCompilationSetup c = CompilationSetupFor(FSource, titles, tr("Title"), tr("Artist"));
  CheckBoxCompilationAlbum->setChecked(false);
  CheckBoxCompilationAlbum->setEnabled(c.Enabled);
  CheckBoxCompilationAlbum->setChecked(c.Checked);
  CheckBoxCompilationAlbum->setText(tr("Compilation album") + c.CaptionSuffix);
  CheckBoxDiscogsCatalog->setVisible(c.CatalogShown);
  CheckBoxDiscogsCatalog->setEnabled(c.CatalogShown);
  CheckBoxInTitle_OrigArtist->setVisible(c.OrigArtistShown);
  // The orig-artist format is offered and ticked only when it is shown and compilation is allowed.
  CheckBoxInTitle_OrigArtist->setEnabled(c.OrigArtistShown && c.Enabled);
  CheckBoxInTitle_OrigArtist->setChecked(c.OrigArtistShown && c.Enabled);
  // setChecked emits no clicked signal, so the Artist field's state is set here directly.
  CheckBoxCompilationAlbumClick();
}

void TFormWebAlbumInformation::ShowReview()
{
  const QString& review = FAlbum.Comment;
  // A cut review shows text that is not the review, so the box is made read-only.
  FReviewCut = review.size() > ShownReviewCharacters;
  MemoComment->setReadOnly(FReviewCut);
  QString shown = review;
  if (FReviewCut) {
    qsizetype end = ShownReviewCharacters;
    // Example: if the character at 99999 is the first half of a surrogate pair, end becomes 99999
    // and the pair is left out whole.
    if (review.at(end - 1).isHighSurrogate())
      --end; // never half a character
    // The box holds a notice, a blank line, the first end characters and an ellipsis.
    shown = tr("The review has %1 characters: this box shows the first %2 of them and cannot be changed; the "
               "whole review is written.")
                .arg(review.size())
                .arg(end) +
            QStringLiteral("\n\n") + review.left(end) + QChar(0x2026);
  }
  // Such a run wraps anywhere in either mode; only the time differs.
  MemoComment->setWordWrapMode(HasUnbreakableRun(shown) ? QTextOption::WrapAnywhere
                                                        : QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The wrap mode is set before the text, so the text is laid out once in that mode.
  MemoComment->setPlainText(shown);
}

// For a cut review the album's whole text is returned; otherwise the box's text, with the user's
// edits.
QString TFormWebAlbumInformation::ReviewText() const
{
  // Used for both the tag and the text file, so the two never differ.
  return FReviewCut ? FAlbum.Comment : MemoComment->toPlainText();
}

// Rebuilds every item from FRows, so ticks not yet copied back by ReadTicks are lost; callers that
// change FRows call ReadTicks first.
void TFormWebAlbumInformation::FillRows()
{
  TreeTracksList->clear();
  for (int i = 0; i < FRows.size(); ++i) {
    const TWriteWebTreeData& d = FRows[i];
    // Items are added in FRows order, so a row's tree position equals its index in FRows.
    auto* item = new QTreeWidgetItem(TreeTracksList, {d.FileName, d.Title, d.TrackNumber});
    item->setData(0, RowRole, i);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // A row without a file has no tick box and cannot be written.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                   (d.HasFile() ? Qt::ItemIsUserCheckable : Qt::ItemFlag(0)));
    if (d.HasFile())
      item->setCheckState(0, d.Checked ? Qt::Checked : Qt::Unchecked);
    // Like the file list: every other row tinted, what is missing marked.
    if (FEnv.Options && FEnv.Options->UseColors) {
      // Column 0 is marked when the row has no file, columns 1 and 2 when it has no title;
      // otherwise rows 0, 2, 4 and so on take the file colour.
      const QColor error = ColorFromSetting(FEnv.Options->ErrorColor);
      for (int c = 0; c < 3; ++c) {
        const bool missing = c == 0 ? !d.HasFile() : !d.HasTitle();
        if (missing)
          item->setBackground(c, error);
        else if (i % 2 == 0)
          item->setBackground(c, ColorFromSetting(FEnv.Options->FileColor));
      }
    }
  }
  UpdateActions();
}

// Up and Down need any chosen row; Play and Remove need a current row that has a file.
void TFormWebAlbumInformation::UpdateActions()
{
  const bool any = !TreeTracksList->selectedItems().isEmpty();
  ButtonUp->setEnabled(any);
  ButtonDown->setEnabled(any);
  QTreeWidgetItem* item = TreeTracksList->currentItem();
  // The tree position is used as the FRows index, which holds because FillRows adds rows in order.
  const int row = item ? TreeTracksList->indexOfTopLevelItem(item) : -1;
  const bool file = row >= 0 && row < FRows.size() && FRows[row].HasFile();
  ButtonPlay->setEnabled(file);
  ButtonRemove->setEnabled(file);
}

// Was and Now are parallel: Now[k] is where Was[k] ended up.
void TFormWebAlbumInformation::SelectMovedRows(const QList<int>& Was, const QList<int>& Now, int Column)
{
  // The chosen rows keep their order when they move: the k-th of them before
  // is the k-th after, and the focus goes with the focused one.
  QTreeWidgetItem* current = TreeTracksList->currentItem();
  // Example: Was {2, 5} with row 5 current gives focused 1; with Now {1, 4} the focus goes to row
  // 4.
  const qsizetype focused = current ? Was.indexOf(TreeTracksList->indexOfTopLevelItem(current)) : -1;
  // The tree is rebuilt from FRows, which the caller has already changed.
  FillRows();
  TreeTracksList->clearSelection();
  for (int r : Now)
    if (QTreeWidgetItem* item = TreeTracksList->topLevelItem(r))
      item->setSelected(true);
  // If the current row was not among those moved, the focus goes to the first moved row; an empty
  // Now gives -1 and no item.
  const int focus = focused >= 0 && focused < Now.size() ? Now[focused] : Now.value(0, -1);
  if (QTreeWidgetItem* item = TreeTracksList->topLevelItem(focus))
    TreeTracksList->setCurrentItem(item, Column, QItemSelectionModel::NoUpdate);
  UpdateActions();
}

// Copies the tree's ticks into FRows; a row without a file is always unticked.
void TFormWebAlbumInformation::ReadTicks()
{
  for (int i = 0; i < TreeTracksList->topLevelItemCount() && i < FRows.size(); ++i) {
    QTreeWidgetItem* item = TreeTracksList->topLevelItem(i);
    FRows[i].Checked = FRows[i].HasFile() && item->checkState(0) == Qt::Checked;
  }
}

// Returns the chosen rows in ascending tree order.
QList<int> TFormWebAlbumInformation::SelectedRows() const
{
  QList<int> r;
  for (int i = 0; i < TreeTracksList->topLevelItemCount(); ++i)
    if (TreeTracksList->topLevelItem(i)->isSelected())
      r << i;
  return r;
}

void TFormWebAlbumInformation::MoveSelected(int Delta)
{
  // Ticks are read first, because the rebuild after the move would drop them.
  ReadTicks();
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty())
    return;
  // The focused column decides what moves: column 0 moves the files, any other column the titles.
  // No current column counts as 0.
  const int column = qMax(0, TreeTracksList->currentColumn());
  const QList<int> now = column == 0 ? MoveFiles(FRows, rows, Delta) : MoveTitles(FRows, rows, Delta);
  // An empty result means nothing moved, and list and selection stay as they are.
  if (now.isEmpty())
    return;
  // Selection and focus travel with what moved.
  SelectMovedRows(rows, now, column);
}

// Returns true to keep an event from the tree; false lets the tree handle it as usual.
bool TFormWebAlbumInformation::TreeTracksListMouse(QMouseEvent* Event)
{
  // The press replayed from the release must reach the tree untouched, or it would be held back
  // again.
  if (FReplayingPress)
    return false;
  const QPoint pos = Event->position().toPoint();
  switch (Event->type()) {
  case QEvent::MouseButtonPress: {
    // A plain press on a row may begin a drag; with Shift or Ctrl the mouse
    // selects as usual.
    FDragFlag = false;
    FPressDeferred = false;
    QTreeWidgetItem* item = TreeTracksList->itemAt(pos);
    // Only a plain left press on a row can start a drag.
    FPressedOnRow = Event->button() == Qt::LeftButton && Event->modifiers() == Qt::NoModifier && item != nullptr;
    FPressPos = pos;
    // A press on an unchosen row or on the only chosen one goes on to the tree, which selects it;
    // a drag then moves that row.
    if (FPressedOnRow && item->isSelected() && TreeTracksList->selectedItems().size() > 1) {
      // One of several chosen rows: they stay chosen, so that they travel
      // together. The pressed cell takes the focus (its column decides what
      // travels); a click without a drag chooses that row alone.
      FPressDeferred = true;
      TreeTracksList->setFocus(Qt::MouseFocusReason);
      TreeTracksList->selectionModel()->setCurrentIndex(TreeTracksList->indexAt(pos), QItemSelectionModel::NoUpdate);
      return true;
    }
    return false;
  }
  case QEvent::MouseMove:
    if (!FPressedOnRow || !(Event->buttons() & Qt::LeftButton))
      return false;
    // Example: with a start distance of 10, a move of 6 across and 5 down (11) starts the drag.
    if (!FDragFlag && (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
      FDragFlag = true;
      TreeTracksList->viewport()->setCursor(Qt::DragMoveCursor);
    }
    // Swallowing the moves keeps the tree from stretching its selection under the mouse.
    return true; // the rows travel; the selection stays as it is
  case QEvent::MouseButtonRelease:
    if (!FPressedOnRow)
      return false;
    FPressedOnRow = false;
    if (!FDragFlag) {
      // exchange also clears the flag, so the press is replayed only once.
      if (std::exchange(FPressDeferred, false)) {
        // No drag after all: the list gets the press it was kept from, and
        // the click does what a click does.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(FPressPos),
                          QPointF(TreeTracksList->viewport()->mapToGlobal(FPressPos)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        FReplayingPress = true;
        // sendEvent delivers at once, while FReplayingPress lets it pass the filter.
        QApplication::sendEvent(TreeTracksList->viewport(), &press);
        FReplayingPress = false;
      }
      // The release goes on to the tree, so the replayed press ends as a click.
      return false;
    }
    FDragFlag = false;
    FPressDeferred = false;
    TreeTracksList->viewport()->unsetCursor();
    // The rows land where the button was let go.
    TreeTracksListDragDrop(pos);
    return true;
  default:
    return false;
  }
}

// Drops the chosen rows onto the row under Pos; off the rows nothing happens.
void TFormWebAlbumInformation::TreeTracksListDragDrop(const QPoint& Pos)
{
  // Only over a row.
  QTreeWidgetItem* item = TreeTracksList->itemAt(Pos);
  if (!item)
    return;
  const int target = TreeTracksList->indexOfTopLevelItem(item);
  const QRect r = TreeTracksList->visualItemRect(item);
  const int y = Pos.y() - r.top();
  // The top quarter of a row means above, the bottom quarter below, the rest onto it. Example: a
  // 20-pixel row gives 0 to 4 above, 15 to 19 below and 5 to 14 on.
  const TRowDropMode mode = y < r.height() / 4                 ? TRowDropMode::Above
                            : y >= r.height() - r.height() / 4 ? TRowDropMode::Below
                                                               : TRowDropMode::On;
  // Ticks are read before the rows change, as in MoveSelected.
  ReadTicks();
  const QList<int> rows = SelectedRows();
  const int column = qMax(0, TreeTracksList->currentColumn());
  // The last argument is true for column 0, so files move; otherwise titles move.
  const QList<int> now = DropRows(FRows, rows, target, mode, column == 0);
  if (now.isEmpty())
    return;
  SelectMovedRows(rows, now, column);
}

void TFormWebAlbumInformation::actPlayExecute()
{
  QTreeWidgetItem* item = TreeTracksList->currentItem();
  const int row = item ? TreeTracksList->indexOfTopLevelItem(item) : -1;
  // Only a current row with a file plays.
  if (row >= 0 && row < FRows.size() && FRows[row].HasFile())
    FEnv.PlayFile(FRows[row].FullFileName);
}

void TFormWebAlbumInformation::ButtonSearchCoverClick()
{
  // Does nothing when the environment gives no cover search.
  if (FEnv.WebSearchForCoverArt)
    FEnv.WebSearchForCoverArt(EditArtist->text(), EditAlbum->text(), EditYear->text(), FCoverSearchMessage);
}

void TFormWebAlbumInformation::ButtonHelpClick() { ShowHelpTopic(HelpContext); }

// Opens the album's own page at the source.
void TFormWebAlbumInformation::LabelViewOnWebClick() { FEnv.OpenWebAddress(FAlbum.AlbumURL); }

void TFormWebAlbumInformation::LabelOpenDiscogsCoverArtClick()
{
  // The release (or master) is the last part of the album's address; the
  // picture page is asked for on the Discogs web site itself, over https.
  const QUrl album(FAlbum.AlbumURL, QUrl::StrictMode);
  // An address that fails to parse or is not a web address opens nothing.
  if (!IsWebAddress(album))
    return;
  const QString path = album.path();
  const QString id = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (id.isEmpty())
    return;
  // Only the host is taken from the configured base, or from the default when none is set; the
  // scheme is always https and the path /viewimages.
  QUrl site(FEnv.Services.Discogs.WebBase.isEmpty() ? DefaultDiscogsWebBase() : FEnv.Services.Discogs.WebBase);
  QUrl page;
  page.setScheme(QStringLiteral("https"));
  page.setHost(site.host());
  page.setPath(QStringLiteral("/viewimages"));
  QUrlQuery query;
  query.addQueryItem(path.contains(QLatin1String("/master/")) ? QStringLiteral("master") : QStringLiteral("release"),
                     id);
  page.setQuery(query);
  FEnv.OpenWebAddress(page.toString(QUrl::FullyEncoded));
}

// Up is -1 and Down is +1, the same as Alt+Up and Alt+Down in eventFilter.
void TFormWebAlbumInformation::actUpExecute() { MoveSelected(-1); }
void TFormWebAlbumInformation::actDownExecute() { MoveSelected(1); }

void TFormWebAlbumInformation::actRemoveExecute()
{
  QTreeWidgetItem* item = TreeTracksList->currentItem();
  if (!item)
    return;
  const int row = TreeTracksList->indexOfTopLevelItem(item);
  // Rows without a file have nothing to remove.
  if (row < 0 || row >= FRows.size() || !FRows[row].HasFile())
    return;
  // Ticks are read first, so they survive the rebuild.
  ReadTicks();
  RemoveFileOfRow(FRows, row);
  FillRows();
  // Focus stays at the same position, or goes to the new last row if the removed one was last; an
  // empty list gives -1 and no item.
  if (QTreeWidgetItem* next = TreeTracksList->topLevelItem(qMin(row, TreeTracksList->topLevelItemCount() - 1)))
    TreeTracksList->setCurrentItem(next);
}

void TFormWebAlbumInformation::keyPressEvent(QKeyEvent* Event) { QDialog::keyPressEvent(Event); }

// Routes the tree's mouse events to the drag handling, label clicks to the links, and Alt+Up,
// Alt+Down and Delete on the tree to the moves and removal.
bool TFormWebAlbumInformation::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == TreeTracksList->viewport() &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseMove ||
       Event->type() == QEvent::MouseButtonRelease))
    return TreeTracksListMouse(static_cast<QMouseEvent*>(Event));
  // The labels act on a left-button release, like a link.
  if ((Watched == LabelViewOnWeb || Watched == LabelOpenDiscogsCoverArt) &&
      Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    if (Watched == LabelViewOnWeb)
      LabelViewOnWebClick();
    else
      LabelOpenDiscogsCoverArtClick();
    return true;
  }
  // Keys arrive at the tree itself, not at its viewport.
  if (Watched == TreeTracksList && Event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(Event);
    if ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      MoveSelected(key->key() == Qt::Key_Up ? -1 : 1);
      return true;
    }
    // Delete with any modifier goes on to the tree unchanged.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      actRemoveExecute();
      return true;
    }
  }
  // Everything else gets the dialog's default handling.
  return QDialog::eventFilter(Watched, Event);
}

// A compilation disables the Artist tick and field; their tick and text stay as they were.
void TFormWebAlbumInformation::CheckBoxCompilationAlbumClick()
{
  const bool compilation = CheckBoxCompilationAlbum->isChecked();
  CheckBoxArtist->setEnabled(!compilation);
  EditArtist->setEnabled(!compilation);
}

// ---- the cover ----

void TFormWebAlbumInformation::ClearPicture()
{
  // Also disables both cover save boxes, so the write step, which checks isEnabled, saves no
  // cover.
  ImageCoverArt->setPixmap(QPixmap());
  ImageCoverArt->setText(tr("Drag and drop cover art here"));
  LabelPictureSize->clear();
  CheckBoxSaveCoverArt->setEnabled(false);
  CheckBoxSaveCoverToFile->setEnabled(false);
}

// Decodes FImageStream; returns false and clears the picture when there are no bytes or they do
// not decode.
bool TFormWebAlbumInformation::ShowPicture()
{
  QImage image;
  if (FImageStream.isEmpty() || !image.loadFromData(FImageStream) || image.isNull()) {
    ClearPicture();
    return false;
  }
  ImageCoverArt->setPixmap(QPixmap::fromImage(
      image.scaled(ImageCoverArt->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  CheckBoxSaveCoverArt->setEnabled(true);
  CheckBoxSaveCoverToFile->setEnabled(true);
  // The size shown is that of the raw bytes, not of the scaled picture.
  LabelPictureSize->setText(tr("Picture: %1 x %2, %3")
                                .arg(image.width())
                                .arg(image.height())
                                .arg(FormatByteSize(FImageStream.size())));
  return true;
}

void TFormWebAlbumInformation::LoadCoverImage()
{
  // Addresses that are not web addresses start nothing.
  if (!IsWebAddress(FAlbum.ImageURL))
    return;
  // A second load ends the first, so only one request is ever open.
  StopCoverDownload();
  // Write Tags stays disabled until CoverImageLoaded runs, so tags are never written while the
  // cover is still on its way.
  ButtonWriteTags->setEnabled(false);
  StatusText->setText(tr("Loading cover art..."));
  auto* t = new TorvHttpGetStringTread(FAlbum.ImageURL, FEnv.Options ? FEnv.Options->ProxySettings : TProxySettings(),
                                       FSource == TWebSource::Discogs);
  FHttpGetTread = t;
  // The request reports into the status text and the progress bar.
  ShowRequestProgress(t, StatusText, ProgressBar);
  connect(t, &TorvHttpGetStringTread::Loaded, this, &TFormWebAlbumInformation::CoverImageLoaded);
  t->start();
}

void TFormWebAlbumInformation::StopCoverDownload()
{
  DropHttpRequest(FHttpGetTread, this, StatusText, ProgressBar);
}

void TFormWebAlbumInformation::CoverImageLoaded(const TMyStrClass& Reply)
{
  ProgressBar->hide();
  FHttpGetTread = nullptr;
  // Only a 2xx reply's body is kept; any other status leaves no bytes, and ShowPicture fails.
  FImageStream = Reply.HttpStatus >= 200 && Reply.HttpStatus < 300 ? Reply.Data : QByteArray();
  if (!ShowPicture()) {
    FImageStream.clear();
    // The notice shows only for Discogs, only while its option is on, and never for a request that
    // was stopped.
    if (FSource == TWebSource::Discogs && FEnv.Options && FEnv.Options->ShowDiscogsTextMessage && !Reply.Stopped)
      ShowMessageWithCheckBox(
          FEnv.Options->ShowDiscogsTextMessage, ProgramTitle(),
          tr("Discogs recently changed it API terms of use, so automatic cover art loading is now limited by 1000 "
             "per day, per application which is useless for Lyrano users. To get cover from Discogs, you need to "
             "click on \u201cOpen Discogs cover art page\u201d label at the bottom near help button, this will open "
             "Discogs page with cover art for this release so you can drag and drop it into Cover Art box in "
             "Lyrano."),
          tr("Don't show this message again"), 0, mbOK);
    // The way to the cover by hand.
    if (FSource == TWebSource::Discogs && !Reply.Stopped)
      LabelOpenDiscogsCoverArt->show();
  }
  // Enabled again whether or not a cover came.
  ButtonWriteTags->setEnabled(true);
}

// Returns whether the dropped file became the cover; the drop target is answered with a copy or no
// effect.
bool TFormWebAlbumInformation::CoverFileDropped(const QString& FileName)
{
  QFile f(FileName);
  if (!QFileInfo(FileName).isFile() || !f.open(QIODevice::ReadOnly))
    return false;
  // A cover is a picture, never more than a few megabytes.
  FImageStream = f.read(64 * 1024 * 1024);
  // On failure the bytes are cleared, which also drops any cover shown before the drop.
  if (!ShowPicture()) {
    FImageStream.clear();
    return false;
  }
  return true;
}

// ---- the write ----

TFileListNode* TFormWebAlbumInformation::NodeOfRow(const TWriteWebTreeData& Row) const
{
  // Rows without a file, or a dialog without a model, have no node.
  if (Row.FileIndex < 0 || Row.FileIndex >= FFiles.size() || !FEnv.Model)
    return nullptr;
  // The list may have been read again meanwhile: only a row that is still
  // there, for the same file, is written.
  TFileListNode* node = FFiles[Row.FileIndex];
  // The node must still be in the model's selection and still hold the same path.
  for (TFileListNode* n = FEnv.Model->GetFirstSelected(); n; n = FEnv.Model->GetNextSelected(n))
    if (n == node)
      return n->IsFile() && n->Data.FullFileName == Row.FullFileName ? n : nullptr;
  return nullptr;
}

bool TFormWebAlbumInformation::SaveBesideMusic(const QString& Folder, const QString& Mask, const QString& Extension,
                                               const QByteArray& Bytes)
{
  // The file name comes from the mask with the edited artist, album and year, under the model's
  // tag options; an empty result saves nothing.
  const QString name = ExpandCoverArtMaskPath(Mask, EditArtist->text(), EditAlbum->text(), EditYear->text(),
                                              Folder + QStringLiteral("/x"),
                                              FEnv.Model ? FEnv.Model->Tagging.Options : TWriteTagsOptions());
  if (name.isEmpty())
    return false;
  // An existing file is asked about: through the AskOverwrite hook when it is set, or else with a
  // Yes/No box.
  return SaveFileBesideMusic(Folder, name + Extension, Bytes, [this](const QString& Path) {
    if (AskOverwrite)
      return AskOverwrite(Path);
    return OrvlMessageDlg(tr("File: %1 already exists. Overwrite it?").arg(Path), mtConfirmation, mbYes | mbNo) ==
           mrYes;
  });
}

void TFormWebAlbumInformation::ButtonWriteTagsClick()
{
  ReadTicks();
  // Counts the ticked rows whose files are still selected; with none the window stays open and
  // nothing is written.
  int ticked = 0;
  for (const TWriteWebTreeData& r : FRows)
    if (r.HasFile() && r.Checked && NodeOfRow(r))
      ++ticked;
  if (ticked == 0)
    return;
  TFileListHost* host = FEnv.Host;
  // The main window is marked busy here and freed again just before close.
  if (host)
    host->MainFormBusyYes();
  const QStringList titles = FAlbum.TracksTitles.value_or(QStringList());
  bool discogsVarious = false;
  // A title holding " -///- " marks a Discogs various-artists release.
  for (const QString& t : titles)
    discogsVarious = discogsVarious || t.contains(QLatin1String(" -///- "));
  // Asked only when Compilation is unticked and the artist reads "Various Artists" or the Discogs
  // titles hold the mark.
  if (!CheckBoxCompilationAlbum->isChecked() &&
      (EditArtist->text().trimmed().compare(QLatin1String("Various Artists"), Qt::CaseInsensitive) == 0 ||
       (FSource == TWebSource::Discogs && discogsVarious)) &&
      OrvlMessageDlg(tr("Compilation disc?"), mtConfirmation, mbYes | mbNo) == mrYes)
    CheckBoxCompilationAlbum->setChecked(true);
  StatusText->setText(tr("Writing tags..."));
  ProgressBar->setValue(0);
  ProgressBar->show();

  const TMainFormOptions o = FEnv.Options ? *FEnv.Options : TMainFormOptions();
  TWebWriteChoices c;
  c.SongTitles = CheckBoxSongTitles->isChecked();
  c.TrackNumbers = CheckBoxTrackNr->isChecked();
  c.Artist = CheckBoxArtist->isChecked();
  c.Album = CheckBoxAlbum->isChecked();
  c.Year = CheckBoxYear->isChecked();
  c.Genre = CheckBoxGenre->isChecked();
  c.Label = CheckBoxLabel->isChecked();
  c.Comment = CheckBoxComment->isChecked();
  // isVisibleTo, because the box is hidden for sources without a catalog number and a hidden tick
  // must not count.
  c.CatalogNr = CheckBoxDiscogsCatalog->isVisibleTo(this) && CheckBoxDiscogsCatalog->isChecked();
  // A ticked but disabled box does not count.
  c.Compilation = CheckBoxCompilationAlbum->isChecked() && CheckBoxCompilationAlbum->isEnabled();
  c.TitleOrigArtist = CheckBoxInTitle_OrigArtist->isChecked() && CheckBoxInTitle_OrigArtist->isEnabled();
  c.CopyArtistToAlbumArtist = o.CopyArtistToAlbumArtistOnImport;
  c.AlbumCameWithComment = !FAlbum.Comment.trimmed().isEmpty();
  c.ArtistText = EditArtist->text();
  c.AlbumText = EditAlbum->text();
  c.YearText = EditYear->text();
  c.GenreText = ComboBoxGenres->currentText();
  c.LabelText = EditLabel->text();
  c.CommentText = ReviewText();
  c.CatalogNumber = FAlbum.CatalogNumber;
  // Writing the cover needs a tick, an enabled box and some bytes.
  const bool coverIntoTag = CheckBoxSaveCoverArt->isChecked() && CheckBoxSaveCoverArt->isEnabled() &&
                            !FImageStream.isEmpty();
  // With no field chosen the tag loop is skipped, but the cover and review files below are still
  // saved.
  const bool anyField = c.SongTitles || c.TrackNumbers || c.Artist || c.Album || c.Year || c.Genre || c.Label ||
                        c.Comment || coverIntoTag || c.CatalogNr;
  if (anyField) {
    int progress = 0;
    for (const TWriteWebTreeData& row : FRows) {
      TFileListNode* node = NodeOfRow(row);
      if (!row.HasFile() || !row.Checked || !node)
        continue;
      // Works on a copy; the model's node is updated only after a successful write.
      TFileTagData d = node->Data.FileTagData;
      ApplyWebAlbumToTag(d, row, FSource, c);
      // Each file gets its own copy of the cover bytes.
      QByteArray cover = FImageStream;
      // NodeOfRow gives null without a model, so Model is set whenever this line runs.
      if (FEnv.Model->Tagging.Write(d, node->Data.FullFileName, coverIntoTag ? &cover : nullptr))
        FEnv.Model->UpdateNodeDataAfterSavingTag(d, node, coverIntoTag ? &cover : nullptr);
      // Integer steps: 3 files go 33, 66, 99; with more than 100 files each step is 0.
      progress += 100 / ticked;
      ProgressBar->setValue(progress);
    }
  }

  // Cover and review beside the music, once per folder.
  const bool coverToFile = CheckBoxSaveCoverToFile->isChecked() && CheckBoxSaveCoverToFile->isEnabled() &&
                           !FImageStream.isEmpty();
  // The whole review, even when the box shows only its start.
  const QString reviewText = ReviewText();
  // The text file needs its own tick and a review that is not blank; the Comment tick plays no
  // part.
  const bool review = CheckBoxSaveCommentToText->isChecked() && !reviewText.trimmed().isEmpty();
  if (coverToFile || review) {
    const TProgramOptionsExtra masks = LoadProgramOptionsExtra(ProgramSettings);
    // Each folder of the written rows is visited once.
    for (const QString& folder : CoverAndReviewFolders(FRows)) {
      if (coverToFile)
        SaveBesideMusic(folder, masks.CoverArtMask, QStringLiteral(".jpg"), FImageStream);
      if (review)
        SaveBesideMusic(folder, masks.TextFileMask, QStringLiteral(".txt"),
                        ReviewFileBytes(reviewText));
    }
  }
  ProgressBar->setValue(0);
  ProgressBar->hide();
  FNeedToCloseAmazonForm = true;
  // The main window shows the new covers.
  if (host) {
    host->ReLoadFolderCoverArt();
    host->ReLoadFileCoverArt();
  }
  if (FEnv.Model)
    FEnv.Model->FillFoldersInfo();

  // Read after the compilation question, which may have ticked the box.
  const bool compilation = CheckBoxCompilationAlbum->isChecked();
  if (FEnv.RunAction) {
    // At most one action runs: the normal one for a plain album, the compilation one for a
    // compilation, each only with its box ticked and an action chosen.
    if (CheckBoxRenameAction->isChecked() && !compilation && ComboBoxRenameAction->currentIndex() >= 0)
      FEnv.RunAction(ComboBoxRenameAction->currentIndex());
    else if (CheckBoxRenameActionCompilation->isChecked() && compilation &&
             ComboBoxRenameActionCompilation->currentIndex() >= 0)
      FEnv.RunAction(ComboBoxRenameActionCompilation->currentIndex());
  }
  if (host)
    host->MainFormBusyNo();
  StatusText->clear();
  // Closing deletes the dialog, and the destructor stores the settings.
  close();
}

void TFormWebAlbumInformation::closeEvent(QCloseEvent* Event)
{
  // Every way of closing, Cancel, Esc or the title bar, ends the download.
  StopCoverDownload();
  QDialog::closeEvent(Event);
}
