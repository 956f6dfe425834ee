/*
 * Implements the tag editor dialog, which edits the tags of either the focused file or every
 * selected file. CreateControls builds five tab pages from TagEditorFields, giving each field one
 * control in FControls and one tick box in FCheckBoxes, both keyed by tag. On each non-spontaneous
 * show, FormShow picks the mode from FMultiFilesFlag. In that mode the form is filled from one
 * file's record through ValuesFromRecord and FillControls, and the cover is kept as raw bytes in
 * FImageStream. Saving reads the form back with CollectValues and hands it to SaveSingleFile or
 * ::SaveToSelectedFiles, while done writes the window's settings to the "Config" section.
 */
#include "gui/editor/tag_editor.h"

#include "core/batch/batch_runner.h"
#include "core/covers/cover_files.h"
#include "core/covers/cover_resize.h"
#include "core/editor/lyrics_text.h"
#include "core/settings/main_options.h"
#include "core/settings/settings_store.h"
#include "core/util/file_utils.h"
#include "core/util/main_helpers.h"
#include "gui/widgets/size_grip.h"
#include "gui/covers/cover_drop_target.h"
#include "gui/common/message_box.h"
#include "gui/common/widget_helpers.h"
#include "gui/common/window_placement.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/filelist/file_list_view.h"
#include "gui/widgets/check_group_box.h"
#include "taglib/picture/cover_art.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Program-wide pointer to the editor window; being a QPointer it reads as null once the dialog is
// destroyed, so holders can test it before use.
QPointer<TFormTagEditor> FormTagEditor;

namespace {

// Settings section for every ProgramSettings read and write in this file.
const QString Config = QStringLiteral("Config");
// Side in pixels of the square cover preview; ShowPicture scales every picture to fit inside it,
// and CreateControls fixes the preview label to it.
constexpr int ImageBoxSize = 150;

// Qt's own dialog rather than the native one; an empty string means the user cancelled, which
// every caller tests before acting.
QString OpenFileName(QWidget* Parent, const QString& Title, const QString& Filter, const QString& Folder)
{
  return QFileDialog::getOpenFileName(Parent, Title, Folder, Filter, nullptr, QFileDialog::DontUseNativeDialog);
}

// The start path is Name inside Folder, so the dialog opens in that folder with the name proposed;
// empty on cancel.
QString SaveFileName(QWidget* Parent, const QString& Title, const QString& Filter, const QString& Folder,
                     const QString& Name)
{
  // The overwrite question is the editor's own.
  return QFileDialog::getSaveFileName(Parent, Title, QDir(Folder).filePath(Name), Filter, nullptr,
                                      QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
}

// "Caption (ext)|*.ext" of the designed filters as Qt writes them.
QString QtFilter(const QString& Caption, const QString& Pattern) { return Caption + QStringLiteral(" (") + Pattern + u')'; }

} // namespace

// CreateControls must run before the settings are read, because RadioGroupCase and the other
// widgets used below are only made there.
TFormTagEditor::TFormTagEditor(const TTagEditorEnvironment& Environment, QWidget* Parent)
    : QDialog(Parent), FEnv(Environment)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormTagEditor"));
  setWindowTitle(tr("Tag Editor"));
  // The grip is parented to the dialog, which owns and deletes it.
  new TSizeGripThemed(this);
  // Every file prompt in this file goes through these two replaceable function members; the
  // defaults wrap the Qt dialogs with this window as parent.
  AskOpenFileName = [this](const QString& T, const QString& F, const QString& D) { return OpenFileName(this, T, F, D); };
  AskSaveFileName = [this](const QString& T, const QString& F, const QString& D, const QString& N) {
    return SaveFileName(this, T, F, D, N);
  };
  CreateControls();
  // While set, the first ShowSingleFile puts the focus on the title field; LoadPropertiesFromForm
  // clears it when a previous editor's state is carried over.
  FFormCreationFlag = true;
  // Case options come back as last stored by done: item 0 and unticked when nothing is stored.
  RadioGroupCase->SetItemIndex(ProgramSettings.ReadInteger(Config, QStringLiteral("FormTagEditorRadioGroupCaseItemIndex"), 0));
  RadioGroupCase->SetChecked(ProgramSettings.ReadBool(Config, QStringLiteral("FormTagEditorRadioGroupCaseChecked"), false));
  // The flag is passed to the web cover search each time and written back in done.
  FCoverSearchMessage = ProgramSettings.ReadBool(Config, QStringLiteral("FormTagEditorCoverSearchMessage"), true);
  KeepCenteredFormOnDesktop(this);
}

TFormTagEditor::~TFormTagEditor() = default;

// With no tagging object in the environment a function-local static default TTagging is returned,
// so callers never test for null.
const TTagging& TFormTagEditor::Tagging() const
{
  static const TTagging plain;
  return FEnv.Tagging ? *FEnv.Tagging : plain;
}

// Same fallback as Tagging, but mutable: writes made through Opt() while the environment has no
// options land in this shared static object.
TMainFormOptions& TFormTagEditor::Opt() const
{
  static TMainFormOptions defaults;
  return FEnv.Options ? *FEnv.Options : defaults;
}

// The two options bundled here go to every value mapping, caption lookup and save call in this
// file, so they decide which field each control stands for.
TTagEditorLayout TFormTagEditor::Layout() const
{
  return {Opt().SwitchAArtistAndCopyrightInTagEditor, Opt().DJTagEditor};
}

// Makes one control for the field's kind, registers it in FControls under Field.Tag, and adds the
// field's tick box to FCheckBoxes; the caller places both in the grid.
QWidget* TFormTagEditor::CreateFieldControl(const TEditorField& Field, QWidget* Page)
{
  QWidget* w = nullptr;
  switch (Field.Kind) {
  case TEditorControlKind::Edit:
  case TEditorControlKind::ButtonedEdit: {
    auto* edit = new QLineEdit(Page);
    if (Field.Kind == TEditorControlKind::ButtonedEdit) {
      // The trailing action opens the address typed; it starts disabled and is stored in
      // FUrlButtons so EnableControl can update it when the field is enabled or disabled.
      QAction* open = edit->addAction(style()->standardIcon(QStyle::SP_DirLinkIcon), QLineEdit::TrailingPosition);
      open->setToolTip(tr("Open URL"));
      open->setEnabled(false);
      FUrlButtons.insert(Field.Tag, open);
      connect(edit, &QLineEdit::textChanged, open,
              [open, edit](const QString& Text) { open->setEnabled(edit->isEnabled() && ButtonedEditRightButtonAllowed(Text)); });
      connect(open, &QAction::triggered, this, [edit] {
        // Only web addresses are handed to the desktop.
        const QUrl url(edit->text().trimmed());
        // The text is checked again at click time and parsed trimmed, so a leading or trailing
        // space does not stop an otherwise valid address.
        if (ButtonedEditRightButtonAllowed(edit->text()) && url.isValid() &&
            (url.scheme().compare(u"http", Qt::CaseInsensitive) == 0 ||
             url.scheme().compare(u"https", Qt::CaseInsensitive) == 0))
          QDesktopServices::openUrl(url);
      });
    }
    // Season and episode numbers take at most 9 characters, and the event filter drops any
    // printable key that is not a digit.
    if (Field.Tag == TagSeasonNumber || Field.Tag == TagEpisodeNumber) {
      edit->setMaxLength(9);
      edit->installEventFilter(this);
    }
    w = edit;
    break;
  }
  case TEditorControlKind::Combo:
  case TEditorControlKind::SortedCombo: {
    auto* combo = new QComboBox(Page);
    // Typed text is never added to the list, and with the completer removed, typing does not jump
    // to a matching item.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    // Only the track and mood boxes are filled here; the genre box is filled from the environment
    // in FormShow.
    if (Field.Tag == TagTrackNr)
      combo->addItems(TrackNumberItems());
    if (Field.Tag == TagMood) {
      QStringList moods = MoodNamesList();
      moods.sort(Qt::CaseInsensitive);
      combo->addItems(moods);
    }
    w = combo;
    break;
  }
  // Not editable, so SetControlText can only select an existing item. Rating has six items, and
  // index 5 is "Unrated", the value set in CreateControls and ClearClick. Every other drop-down
  // field gets the video kind names.
  case TEditorControlKind::DropDownList: {
    auto* combo = new QComboBox(Page);
    if (Field.Tag == TagRating)
      combo->addItems({tr("1 Star"), tr("2 Stars"), tr("3 Stars"), tr("4 Stars"), tr("5 Stars"), tr("Unrated")});
    else
      combo->addItems(VideoKindNames());
    w = combo;
    break;
  }
  case TEditorControlKind::Memo: {
    auto* memo = new QPlainTextEdit(Page);
    // The filter lets the editor handle select-all in every memo. Lyrics keep their lines
    // unwrapped, and other memos are capped at 70 pixels high.
    memo->installEventFilter(this);
    if (Field.Tag == TagLyrics)
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    else
      memo->setMaximumHeight(70);
    w = memo;
    break;
  }
  }
  // Object names come from the field table; LoadPropertiesFromForm uses them to find the control
  // matching the previous editor's focused one.
  w->setObjectName(QString::fromLatin1(Field.ControlName));
  FControls.insert(Field.Tag, w);
  auto* box = new QCheckBox(Page);
  box->setObjectName(QString::fromLatin1(Field.CheckBoxName));
  // The tick boxes take no focus, so Tab moves only between the fields themselves.
  box->setFocusPolicy(Qt::NoFocus);
  FCheckBoxes.insert(Field.Tag, box);
  // Bound to clicked, which fires only on user clicks; code that calls setChecked must call
  // EnableControl itself, as SelectAllClick and ApplySupportedFields do.
  connect(box, &QCheckBox::clicked, this, [this, Tag = Field.Tag](bool Checked) { EnableControl(Tag, Checked); });
  return w;
}

// Builds the fixed five pages; a field's Page value indexes pages, grids and rows, so it must be 0
// to 4.
void TFormTagEditor::CreateControls()
{
  auto* main = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  main->addWidget(PageControl);
  // Index i of these arrays is the tab of captions[i], matching TEditorField::Page.
  QWidget* pages[5];
  QGridLayout* grids[5];
  const QStringList captions = {tr("General"), tr("Lyrics"), tr("Additional"), tr("More Additional"), tr("Sorting")};
  for (int i = 0; i < 5; ++i) {
    pages[i] = new QWidget(PageControl);
    PageControl->addTab(pages[i], captions[i]);
    grids[i] = new QGridLayout;
  }
  // General: the fields at the left, file facts, cover and selection buttons at the right.
  auto* general = new QHBoxLayout(pages[0]);
  // The field grid and the right-hand column share the General page's width 3 to 2.
  general->addLayout(grids[0], 3);
  auto* right = new QVBoxLayout;
  general->addLayout(right, 2);
  // Lyrics: the memo and its tools.
  auto* lyrics = new QVBoxLayout(pages[1]);
  // Stretch 1 gives the lyrics grid, and so its memo, all spare height; the other three pages push
  // their fields up with a trailing stretch.
  lyrics->addLayout(grids[1], 1);
  for (int i = 2; i < 5; ++i) {
    auto* v = new QVBoxLayout(pages[i]);
    v->addLayout(grids[i]);
    v->addStretch(1);
  }
  // Next free grid row of each page, advanced once per field and once per extra row added below.
  int rows[5] = {0, 0, 0, 0, 0};
  for (const TEditorField& f : TagEditorFields()) {
    QWidget* page = pages[f.Page];
    QWidget* control = CreateFieldControl(f, page);
    QGridLayout* g = grids[f.Page];
    int& row = rows[f.Page];
    // Column 0 holds the tick box, column 1 the caption and column 2 the control; lyrics has no
    // caption and spans columns 1 and 2.
    g->addWidget(FCheckBoxes.value(f.Tag), row, 0);
    if (f.Tag == TagLyrics) {
      g->addWidget(control, row, 1, 1, 2);
    } else {
      auto* label = new QLabel(tr(f.Caption), page);
      // The buddy makes the caption's mnemonic move the focus to its control.
      label->setBuddy(control);
      // Kept so SetLayoutCaptions can retitle the captions that depend on the layout options.
      FLabels.insert(f.Tag, label);
      g->addWidget(label, row, 1);
      g->addWidget(control, row, 2);
    }
    ++row;
    // Right after the BPM row come two extra rows, the compilation box and the read-only file
    // name, each taking its own row in column 2.
    if (f.Tag == TagBpm) {
      CheckBoxPartOfACompilation = new QCheckBox(tr("Part of a compilation"), page);
      CheckBoxPartOfACompilation->setObjectName(QStringLiteral("CheckBoxPartOfACompilation"));
      g->addWidget(CheckBoxPartOfACompilation, row++, 2);
      auto* fileLabel = new QLabel(tr("File:"), page);
      fileLabel->setObjectName(QStringLiteral("LabelFileName"));
      EditFileName = new QLineEdit(page);
      EditFileName->setObjectName(QStringLiteral("EditFileName"));
      EditFileName->setReadOnly(true);
      g->addWidget(fileLabel, row, 1);
      g->addWidget(EditFileName, row++, 2);
    }
    // The podcast box gets its own row directly after the field with this tag.
    if (f.Tag == 403) {
      CheckBoxPodcast = new QCheckBox(tr("Podcast"), page);
      CheckBoxPodcast->setObjectName(QStringLiteral("CheckBoxPodcast"));
      g->addWidget(CheckBoxPodcast, row++, 2);
    }
  }
  // Stretch on the row after the last one keeps the General fields packed at the top.
  grids[0]->setRowStretch(rows[0], 1);

  auto* info = new QGroupBox(tr("File information:"), pages[0]);
  info->setObjectName(QStringLiteral("GroupBoxFileInformation"));
  auto* infoLayout = new QVBoxLayout(info);
  MemoFileInformation = new QPlainTextEdit(info);
  MemoFileInformation->setObjectName(QStringLiteral("MemoFileInformation"));
  MemoFileInformation->setReadOnly(true);
  MemoFileInformation->setMaximumHeight(100);
  infoLayout->addWidget(MemoFileInformation);
  right->addWidget(info);

  GroupBoxCoverArt = new TOrvlCheckGroupBox(tr("Cover Art"), pages[0]);
  GroupBoxCoverArt->setObjectName(QStringLiteral("GroupBoxCoverArt"));
  // Pictures from the file manager or a browser, checked by the program's
  // one drop target.
  new TCoverDropTarget(
      GroupBoxCoverArt,
      [this](const QString& FileName, int) { return LoadCoverArtFromFile(FileName) ? cdeCopy : cdeNone; }, false);
  auto* cover = new QGridLayout(GroupBoxCoverArt);
  ImageCoverArt = new QLabel(GroupBoxCoverArt);
  ImageCoverArt->setObjectName(QStringLiteral("ImageCoverArt"));
  ImageCoverArt->setFixedSize(ImageBoxSize, ImageBoxSize);
  ImageCoverArt->setAlignment(Qt::AlignCenter);
  LabelDropHere = new QLabel(GroupBoxCoverArt);
  LabelDropHere->setObjectName(QStringLiteral("LabelDropHere"));
  LabelDropHere->setWordWrap(true);
  LabelDropHere->setAlignment(Qt::AlignCenter);
  LabelPictureSize = new QLabel(GroupBoxCoverArt);
  LabelPictureSize->setObjectName(QStringLiteral("LabelPictureSize"));
  ButtonAddCover = new QPushButton(tr("&Add"), GroupBoxCoverArt);
  ButtonRemoveCover = new QPushButton(tr("Re&move"), GroupBoxCoverArt);
  ButtonSaveCover = new QPushButton(tr("Save to &File"), GroupBoxCoverArt);
  ButtonSearchCover = new QToolButton(GroupBoxCoverArt);
  ButtonSearchCover->setText(tr("Search"));
  ButtonSearchCover->setToolTip(tr("Search for cover art"));
  // The preview and the drop hint share the same cell spanning four rows: the hint's text shows
  // only while no picture is displayed.
  cover->addWidget(ImageCoverArt, 0, 0, 4, 1);
  cover->addWidget(LabelDropHere, 0, 0, 4, 1);
  cover->addWidget(ButtonAddCover, 0, 1);
  cover->addWidget(ButtonRemoveCover, 1, 1);
  cover->addWidget(ButtonSaveCover, 2, 1);
  cover->addWidget(ButtonSearchCover, 3, 1);
  cover->addWidget(LabelPictureSize, 4, 0, 1, 2);
  right->addWidget(GroupBoxCoverArt);
  connect(ButtonAddCover, &QPushButton::clicked, this, &TFormTagEditor::AddCoverClick);
  // Remove calls ClearPicture directly, which empties FImageStream as well as the preview.
  connect(ButtonRemoveCover, &QPushButton::clicked, this, &TFormTagEditor::ClearPicture);
  connect(ButtonSaveCover, &QPushButton::clicked, this, &TFormTagEditor::SaveCoverClick);
  connect(ButtonSearchCover, &QToolButton::clicked, this, &TFormTagEditor::SearchCoverClick);
  // Ticking or unticking the cover group updates the Remove button through CoverBoxRule.
  connect(GroupBoxCoverArt, &TOrvlCheckGroupBox::CheckBoxClicked, this, &TFormTagEditor::CoverBoxRule);

  auto* selection = new QGridLayout;
  ButtonSelectAll = new QPushButton(tr("Select All"), pages[0]);
  ButtonSelectNone = new QPushButton(tr("Select None"), pages[0]);
  ButtonClearAll = new QPushButton(tr("Clear All"), pages[0]);
  ButtonClearSelected = new QPushButton(tr("Clear Selected"), pages[0]);
  selection->addWidget(ButtonSelectAll, 0, 0);
  selection->addWidget(ButtonSelectNone, 0, 1);
  selection->addWidget(ButtonClearAll, 1, 0);
  selection->addWidget(ButtonClearSelected, 1, 1);
  right->addLayout(selection);
  right->addStretch(1);
  // Select All and Select None share one handler with the state to set; Clear All and Clear
  // Selected share one with the only-ticked flag.
  connect(ButtonSelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(true); });
  connect(ButtonSelectNone, &QPushButton::clicked, this, [this] { SelectAllClick(false); });
  connect(ButtonClearAll, &QPushButton::clicked, this, [this] { ClearClick(false); });
  connect(ButtonClearSelected, &QPushButton::clicked, this, [this] { ClearClick(true); });

  auto* lyricsButtons = new QHBoxLayout;
  ButtonLoadLyrics = new QPushButton(tr("Load from Text File"), pages[1]);
  ButtonSaveLyrics = new QPushButton(tr("Save to Text File"), pages[1]);
  ButtonClearLyrics = new QPushButton(tr("Clear"), pages[1]);
  ButtonRemoveLeadingSpaces = new QPushButton(tr("Remove Leading Spaces"), pages[1]);
  for (QPushButton* b : {ButtonLoadLyrics, ButtonSaveLyrics, ButtonClearLyrics, ButtonRemoveLeadingSpaces})
    lyricsButtons->addWidget(b);
  lyricsButtons->addStretch(1);
  lyrics->addLayout(lyricsButtons);
  connect(ButtonLoadLyrics, &QPushButton::clicked, this, &TFormTagEditor::LoadLyricsClick);
  connect(ButtonSaveLyrics, &QPushButton::clicked, this, &TFormTagEditor::SaveLyricsClick);
  // The lyrics control is a memo by its field kind, which the cast relies on.
  connect(ButtonClearLyrics, &QPushButton::clicked, this,
          [this] { static_cast<QPlainTextEdit*>(Control(TagLyrics))->clear(); });
  connect(ButtonRemoveLeadingSpaces, &QPushButton::clicked, this, &TFormTagEditor::RemoveLeadingSpacesClick);

  auto* bottom = new QHBoxLayout;
  main->addLayout(bottom);
  ButtonPlay = new QToolButton(this);
  ButtonPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  ButtonPlay->setToolTip(tr("Play file"));
  ButtonCopyFromId3v1 = new QPushButton(tr("Copy from I&D3v1 Tag"), this);
  // Caption and items come from the environment when it gives them, otherwise the four built-in
  // case choices.
  RadioGroupCase = new TOrvlCheckRadioGroup(FEnv.CaseCaption.isEmpty() ? tr("Case:") : FEnv.CaseCaption, this);
  RadioGroupCase->setObjectName(QStringLiteral("RadioGroupCase"));
  RadioGroupCase->SetColumns(2);
  RadioGroupCase->SetItems(FEnv.CaseItems.isEmpty()
                               ? QStringList{tr("lower"), tr("UPPER"), tr("Capitalize First Letter"), tr("Capitalize first word")}
                               : FEnv.CaseItems);
  ButtonSaveAndPrev = new QPushButton(tr("Save and &Prev"), this);
  ButtonSave = new QPushButton(tr("&Save"), this);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonRemoveTag = new QPushButton(tr("&Remove Tag"), this);
  ButtonSaveAndNext = new QPushButton(tr("Save and &Next"), this);
  // Save is the default at first; SaveAndMove hands the default to the button just used, and done
  // and RemoveTagClick give it back to Save.
  ButtonSave->setDefault(true);
  bottom->addWidget(ButtonPlay);
  bottom->addWidget(ButtonCopyFromId3v1);
  bottom->addWidget(RadioGroupCase);
  bottom->addStretch(1);
  for (QPushButton* b : {ButtonSaveAndPrev, ButtonSave, ButtonCancel, ButtonRemoveTag, ButtonSaveAndNext})
    bottom->addWidget(b);
  // The move buttons are watched so that hovering over one records the focused field, for
  // SaveFocusedFieldForSaveNext.
  ButtonSaveAndPrev->installEventFilter(this);
  ButtonSaveAndNext->installEventFilter(this);
  connect(ButtonPlay, &QToolButton::clicked, this, [this] {
    if (FEnv.PlayFile)
      FEnv.PlayFile();
  });
  connect(ButtonCopyFromId3v1, &QPushButton::clicked, this, &TFormTagEditor::CopyFromId3v1Click);
  connect(ButtonSave, &QPushButton::clicked, this, &TFormTagEditor::SaveClick);
  // Cancel goes through the overridden done, so the window's settings are stored on cancel too.
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonRemoveTag, &QPushButton::clicked, this, &TFormTagEditor::RemoveTagClick);
  connect(ButtonSaveAndPrev, &QPushButton::clicked, this, [this] { SaveAndMove(false); });
  connect(ButtonSaveAndNext, &QPushButton::clicked, this, [this] { SaveAndMove(true); });
  PageControl->setCurrentIndex(0);
  // A new editor starts with rating "Unrated", the last of the six items.
  static_cast<QComboBox*>(Control(TagRating))->setCurrentIndex(5);
}

// ---- values of the controls ----

QString TFormTagEditor::ControlText(int Tag) const
{
  // Reads whichever widget kind the tag has; an unknown tag, a null control or any other widget
  // gives an empty string, since qobject_cast on null yields null.
  QWidget* w = Control(Tag);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w))
    return c->currentText();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w))
    return m->toPlainText();
  return QString();
}

// A line edit's cursor goes back to 0 so the start of a long text is visible. Editable combos take
// any text. A drop-down list selects the matching item, and findText gives -1 when none matches,
// which leaves no item selected.
void TFormTagEditor::SetControlText(int Tag, const QString& Text)
{
  QWidget* w = Control(Tag);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(Text);
    e->setCursorPosition(0);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable())
      c->setEditText(Text);
    else
      c->setCurrentIndex(c->findText(Text));
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    m->setPlainText(Text);
  }
}

// Only fields tied to a record member or sort member go into Texts; the rating, video kind and the
// two flags are carried separately as indexes and check states.
TTagEditorValues TFormTagEditor::CollectValues() const
{
  TTagEditorValues v;
  for (const TEditorField& f : TagEditorFields())
    if (f.Member || f.SortMember)
      v.Texts[f.Tag] = ControlText(f.Tag);
  // A memo shows line breaks as "\n": a text that was not changed keeps the
  // breaks the file had.
  for (int tag : {TagComment, TagLyrics}) {
    const auto loaded = FLoadedTexts.find(tag);
    // Example: a file comment "a\r\nb" shows in the memo as "a\nb"; left as is, it compares equal
    // after the replacement and "a\r\nb" is saved, while any edit saves the memo's "\n" text.
    if (loaded != FLoadedTexts.end() && QString(loaded->second).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) == v.Texts[tag])
      v.Texts[tag] = loaded->second;
  }
  // Rating runs 0 to 5, and video kind is -1 after ClearClick empties it.
  v.RatingIndex = static_cast<QComboBox*>(Control(TagRating))->currentIndex();
  v.VideoKindIndex = static_cast<QComboBox*>(Control(TagVideoKind))->currentIndex();
  // Check states rather than bools, so the partial state of the tri-state boxes in many-files mode
  // reaches the save as it is.
  v.Compilation = CheckBoxPartOfACompilation->checkState();
  v.Podcast = CheckBoxPodcast->checkState();
  return v;
}

void TFormTagEditor::FillControls(const TTagEditorValues& Values)
{
  // Each text entry goes through SetControlText, so a drop-down value with no matching item leaves
  // that list unselected.
  for (const auto& [tag, text] : Values.Texts)
    SetControlText(tag, text);
  static_cast<QComboBox*>(Control(TagRating))->setCurrentIndex(Values.RatingIndex);
  static_cast<QComboBox*>(Control(TagVideoKind))->setCurrentIndex(Values.VideoKindIndex);
  CheckBoxPartOfACompilation->setCheckState(Values.Compilation);
  CheckBoxPodcast->setCheckState(Values.Podcast);
}

// Tags with no control are ignored. Besides colouring and disabling the control, the URL action is
// re-evaluated, so it never stays usable on a disabled field.
void TFormTagEditor::EnableControl(int Tag, bool Enabled)
{
  QWidget* w = Control(Tag);
  if (!w)
    return;
  ColorAndDisableControl(w, Enabled);
  if (QAction* open = FUrlButtons.value(Tag))
    open->setEnabled(Enabled && ButtonedEditRightButtonAllowed(ControlText(Tag)));
}

// Brings every control's enabled state in line with its tick box, for many-files mode, where only
// ticked fields are edited.
void TFormTagEditor::ApplyFieldBoxes()
{
  for (auto it = FCheckBoxes.cbegin(); it != FCheckBoxes.cend(); ++it)
    EnableControl(it.key(), it.value()->isChecked());
}

void TFormTagEditor::ApplySupportedFields(const std::function<bool(int)>& Supported)
{
  // A field no format of the file(s) can keep is shown but cannot be edited.
  for (const TEditorField& f : TagEditorFields()) {
    const bool ok = Supported(f.Tag);
    // With many files, an unsupported field is unticked, its control disabled and its box locked.
    // A supported field gets its box back, but it is not ticked again.
    if (FMultiFilesFlag) {
      QCheckBox* box = FCheckBoxes.value(f.Tag);
      if (!ok) {
        box->setChecked(false);
        EnableControl(f.Tag, false);
      }
      box->setEnabled(ok);
    } else if (!ok) {
      EnableControl(f.Tag, false);
    }
  }
  // The two flags and the cover group follow support too; this can undo the cover group enabling
  // done early in FormShow.
  CheckBoxPartOfACompilation->setEnabled(Supported(TagCompilationFlag));
  CheckBoxPodcast->setEnabled(Supported(TagPodcastFlag));
  GroupBoxCoverArt->setEnabled(Supported(TagCoverPicture));
}

// Re-run on every show, so a change of the layout options retitles these six captions the next
// time the editor appears.
void TFormTagEditor::SetLayoutCaptions()
{
  const TTagEditorLayout layout = Layout();
  for (int tag : {TagCopyright, TagAlbumArtist, TagUrl, TagEncodedBy, TagLabel, TagRemixedBy})
    if (QLabel* l = FLabels.value(tag))
      l->setText(tr(FieldCaption(tag, layout)));
}

// ---- showing ----

void TFormTagEditor::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // Only shows the program makes itself (show or exec) run FormShow; spontaneous ones coming from
  // the window system, such as a restore, do not reload the form.
  if (!Event->spontaneous())
    FormShow();
}

void TFormTagEditor::FormShow()
{
  // The host is held busy while the file or selection is read into the form and released before
  // sizing.
  if (FEnv.Host)
    FEnv.Host->MainFormBusyYes();
  // The genre box is filled once, from a case-insensitively sorted copy of the environment's list,
  // and only while it is still empty.
  if (auto* genre = static_cast<QComboBox*>(Control(TagGenre)); genre->count() == 0 && !FEnv.Genres.isEmpty()) {
    QStringList genres = FEnv.Genres;
    genres.sort(Qt::CaseInsensitive);
    genre->addItems(genres);
  }
  // The previous file's cover bytes are dropped before reading, so a file without a picture shows
  // none.
  FImageStream.clear();
  ClearPicture();
  // One file shows the player, ID3v1 copy, file facts and move buttons; many files show the
  // tick-box tools and case options instead.
  const bool single = !FMultiFilesFlag;
  // The player and the web search come from the main window when it has them.
  ButtonPlay->setVisible(single && FEnv.PlayFile);
  ButtonSearchCover->setVisible(bool(FEnv.WebSearchForCoverArt));
  ButtonCopyFromId3v1->setVisible(single);
  GroupBoxCoverArt->setEnabled(true);
  EditFileName->setEnabled(single);
  EditFileName->clear();
  MemoFileInformation->parentWidget()->setVisible(single);
  for (QPushButton* b : {ButtonSelectNone, ButtonClearAll, ButtonClearSelected, ButtonSelectAll})
    b->setVisible(!single);
  RadioGroupCase->setVisible(!single);
  ButtonSaveAndPrev->setVisible(single);
  ButtonRemoveTag->setVisible(single);
  ButtonSaveAndNext->setVisible(single);
  if (single)
    ShowSingleFile();
  else
    ShowManyFiles();
  if (FEnv.Host)
    FEnv.Host->MainFormBusyNo();
  SetLayoutCaptions();
  // The flag stays set after the first show, so when SaveAndMove calls FormShow again the stored
  // width and the placing below are skipped.
  const bool firstShow = !FSaveAndNextFlag;
  if (firstShow) {
    // The stored width is used but never below the width the layout needs.
    const int width = ProgramSettings.ReadInteger(Config, QStringLiteral("FormTagEditorWidth"), this->width());
    setMinimumWidth(sizeHint().width());
    resize(qMax(width, minimumWidth()), height());
    FSaveAndNextFlag = true;
  }
  // The height is the one the controls need; only the width may grow. The
  // controls shown or hidden above tell the layouts around them through
  // posted events: measured before those ran, the height would be the one
  // of the controls shown before (a first show then opened taller than
  // Save and Next leaves the window).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  setFixedHeight(sizeHint().height());
  // Placed once its size is known. The window manager frames a new window
  // only after this: the previous editor's window area, not its frame, is
  // what this one's must match, or each editor would open one frame further
  // up and left than the one before.
  if (firstShow) {
    // FPreviousPlace is set by LoadPropertiesFromForm; without it the window is centred.
    if (FPreviousPlace)
      setGeometry(QRect(*FPreviousPlace, size()));
    else
      KeepCenteredFormOnDesktop(this);
  }
  // Run on every show, so a window moved or grown partly off screen is brought back into the work
  // area.
  setGeometry(FitRectToWorkArea(geometry(), parentWidget()));
}

void TFormTagEditor::ShowSingleFile()
{
  // One file has no tick boxes: every field is editable, then ApplySupportedFields disables what
  // the file's format cannot keep.
  for (QCheckBox* box : std::as_const(FCheckBoxes))
    box->setVisible(false);
  GroupBoxCoverArt->SetShowCheckBox(false);
  for (const TEditorField& f : TagEditorFields())
    EnableControl(f.Tag, true);
  CheckBoxPartOfACompilation->setTristate(false);
  CheckBoxPodcast->setTristate(false);
  // The file name stays empty when there is no list, no focused row or a folder row; nothing is
  // read then and the title shows empty brackets.
  TFileListNode* node = FEnv.List ? FEnv.List->FocusedNode() : nullptr;
  FWorkingFileName = node && node->IsFile() ? node->Data.FullFileName : QString();
  setWindowTitle(tr("Tag Editor [%1]").arg(FWorkingFileName));
  // Visibility depends on the file type and the options, overriding FormShow's setting; the button
  // is enabled only when the file really has an ID3v1 tag.
  const bool id3v1 = node && Id3v1CommandAvailable(node->Data.FileName, Tagging().Options);
  ButtonCopyFromId3v1->setVisible(id3v1);
  ButtonCopyFromId3v1->setEnabled(id3v1 && node->Data.Id3v1Tag.TagExist);
  if (!FWorkingFileName.isEmpty())
    LoadFileToForm(FWorkingFileName);
  const QString file = FWorkingFileName;
  ApplySupportedFields([&file, this](int Tag) { return FieldSupported(file, Tag, Tagging().Options); });
  // Only the first show after creation forces the focus to the title, and only when the General
  // page is open.
  if (FFormCreationFlag) {
    if (PageControl->currentIndex() == 0)
      Control(TagTitle)->setFocus();
    FFormCreationFlag = false;
  }
  // With the option on, the field recorded by eventFilter when a move button was hovered gets the
  // focus back; the move buttons themselves are never restored.
  if (Opt().SaveFocusedFieldForSaveNext) {
    if (FFocHandle && FFocHandle != ButtonSaveAndNext && FFocHandle != ButtonSaveAndPrev)
      FFocHandle->setFocus();
  } else if (PageControl->currentIndex() == 0) {
    Control(TagTitle)->setFocus();
  }
}

void TFormTagEditor::ShowManyFiles()
{
  FWorkingFileName.clear();
  for (QCheckBox* box : std::as_const(FCheckBoxes))
    box->setVisible(true);
  GroupBoxCoverArt->SetShowCheckBox(true);
  // Without a list the tick boxes are shown but nothing is read and no states are applied.
  if (!FEnv.List)
    return;
  TMusicFilesModel& model = *FEnv.List->Model();
  const TSelectionSummary summary = SummarizeSelection(model, FEnv.List->FocusedNode());
  // The summary gives the file whose tags fill the form, plus the combined flag states and field
  // support of the selection.
  if (summary.FillFrom)
    LoadFileToForm(summary.FillFrom->Data.FullFileName);
  MemoFileInformation->clear();
  CheckBoxPartOfACompilation->setTristate(true);
  CheckBoxPodcast->setTristate(true);
  CheckBoxPartOfACompilation->setCheckState(summary.Compilation);
  CheckBoxPodcast->setCheckState(summary.Podcast);
  // The cover group starts unticked; the fields follow their ticks, possibly carried over by
  // LoadPropertiesFromForm, before support is applied.
  GroupBoxCoverArt->SetChecked(false);
  ApplyFieldBoxes();
  ApplySupportedFields([&summary](int Tag) { return summary.Supported(Tag); });
  CoverBoxRule();
  ButtonAddCover->setEnabled(true);
  setWindowTitle(tr("Tag Editor [%1 File(s)]").arg(model.SelectedFilesCount()));
  // With the option on, the comment and encoded-by typed in the last many-files edit replace the
  // values read from the file; done stores them again.
  if (Opt().SaveTagComment) {
    SetControlText(TagComment, Opt().FormTagEditorComment);
    SetControlText(TagEncodedBy, ProgramSettings.ReadString(Config, QStringLiteral("FormTagEditorEncodedBy"), QString()));
  }
}

void TFormTagEditor::LoadFileToForm(const QString& FileName)
{
  LabelPictureSize->clear();
  // The record and the picture bytes are reset before reading, so nothing from the previous file
  // survives a partial read.
  FFileTag = TFileTagData();
  FImageStream.clear();
  TagEditorFile::Read(Tagging(), FFileTag, FileName, &FImageStream);
  if (!FMultiFilesFlag)
    EditFileName->setText(FileName);
  const TTagEditorValues values = ValuesFromRecord(FFileTag, Layout());
  // Kept so CollectValues can tell an untouched comment or lyrics text from an edited one.
  FLoadedTexts = values.Texts;
  FillControls(values);
  // Passing false shows the size label only when the record says the file has a cover.
  ShowPicture(false);
  if (!FMultiFilesFlag) {
    const TFileProperties& p = FFileTag.FileProperties;
    QString text = tr("Duration: %1").arg(SecondsToTimeStr(p.Duration)) + u'\n' +
                   tr("Bitrate: %1 kbps %2").arg(p.Bitrate).arg(p.IsVBR ? tr("(VBR)") : QString()) + u'\n' +
                   tr("Channels: %1").arg(p.Channels) + u'\n' + tr("Samplerate: %1").arg(p.Samplerate) + u'\n' +
                   tr("Encoder: %1").arg(p.Encoder) + u'\n' + p.AdditionalPropertyName + p.AdditionalPropertyData;
    MemoFileInformation->setPlainText(text);
  }
}

// ---- the picture ----

void TFormTagEditor::ShowPicture(bool FromFile)
{
  FPictureShown = false;
  ImageCoverArt->clear();
  LabelDropHere->setText(tr("Drag and drop cover art here"));
  if (!FromFile)
    LabelPictureSize->clear();
  if (!FImageStream.isEmpty()) {
    QImage image;
    if (image.loadFromData(FImageStream)) {
      QImage scaled;
      // Scaled proportionally into the 150 by 150 box, while the size label reports the full
      // picture's pixels and byte count.
      ResizeBitmapProportional(image, scaled, ImageBoxSize, ImageBoxSize);
      ImageCoverArt->setPixmap(QPixmap::fromImage(scaled));
      LabelDropHere->clear();
      FPictureShown = true;
      if (FromFile || FFileTag.CoverImageProperties.IsExists)
        LabelPictureSize->setText(tr("Picture: %1 x %2, %3")
                                      .arg(image.width())
                                      .arg(image.height())
                                      .arg(FormatByteSize(FImageStream.size())));
    }
  }
  ButtonRemoveCover->setEnabled(FPictureShown);
  ButtonSaveCover->setEnabled(FPictureShown);
}

void TFormTagEditor::ClearPicture()
{
  FImageStream.clear();
  FPictureShown = false;
  ImageCoverArt->clear();
  ButtonRemoveCover->setEnabled(false);
  ButtonSaveCover->setEnabled(false);
  LabelDropHere->setText(tr("Drag and drop cover art here"));
  LabelPictureSize->clear();
}

bool TFormTagEditor::LoadCoverArtFromBytes(const QByteArray& Bytes)
{
  QImage probe;
  // Decoded once as a probe before anything is kept: empty or undecodable bytes clear the current
  // picture and return false.
  if (Bytes.isEmpty() || !probe.loadFromData(Bytes)) {
    ClearPicture();
    return false;
  }
  FImageStream = Bytes;
  ShowPicture(true);
  // With many files, loading a picture ticks the cover group, so the new picture is part of what
  // gets written.
  if (FMultiFilesFlag && !GroupBoxCoverArt->Checked())
    GroupBoxCoverArt->SetChecked(true);
  CoverBoxRule();
  return true;
}

bool TFormTagEditor::LoadCoverArtFromFile(const QString& FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // The picture shown stays as it was.
    OrvlMessageDlg(tr("Cannot open file \"%1\": %2").arg(FileName, file.errorString()), mtError, mbOK);
    return false;
  }
  return LoadCoverArtFromBytes(file.readAll());
}

void TFormTagEditor::CoverBoxRule()
{
  // With many files, Remove also needs the cover group ticked; Save only needs picture bytes.
  ButtonAddCover->setEnabled(true);
  if (FMultiFilesFlag)
    ButtonRemoveCover->setEnabled(GroupBoxCoverArt->Checked() && !FImageStream.isEmpty());
  else
    ButtonRemoveCover->setEnabled(!FImageStream.isEmpty());
  ButtonSaveCover->setEnabled(!FImageStream.isEmpty());
}

QString TFormTagEditor::DialogsInitialDir() const
{
  // Order of choice: the saved cover folder when that option is on and the folder exists, then the
  // folder of the first selected file row, then the working file's folder; empty lets the dialog
  // pick.
  if (Opt().SavePathWhenAddingCoverArt && !Opt().CoverArtFilesPath.isEmpty() && QDir(Opt().CoverArtFilesPath).exists())
    return Opt().CoverArtFilesPath;
  if (FMultiFilesFlag && FEnv.List) {
    for (TFileListNode* n = FEnv.List->GetFirstSelected(); n; n = FEnv.List->GetNextSelected(n))
      if (n->IsFile())
        return QFileInfo(n->Data.FullFileName).absolutePath();
    return QString();
  }
  return FWorkingFileName.isEmpty() ? QString() : QFileInfo(FWorkingFileName).absolutePath();
}

bool TFormTagEditor::AskOverwrite(const QString& FileName)
{
  // A missing file needs no question.
  if (!QFileInfo::exists(FileName))
    return true;
  return OrvlMessageDlg(tr("File: %1 already exists. Overwrite it?").arg(FileName), mtConfirmation, mbYes | mbNo) ==
         mrYes;
}

void TFormTagEditor::AddCoverClick()
{
  const QString name = AskOpenFileName(tr("Find art file."),
                                       tr("Supported image files") + QStringLiteral(" (*.jpg *.jpeg *.bmp *.png *.gif)"),
                                       DialogsInitialDir());
  if (!name.isEmpty()) {
    // The chosen folder is remembered in the options so the next cover dialog opens there.
    if (Opt().SavePathWhenAddingCoverArt)
      Opt().CoverArtFilesPath = QFileInfo(name).absolutePath();
    LoadCoverArtFromFile(name);
  }
  // Gives the editor back the focus after the file dialog closes.
  activateWindow();
}

void TFormTagEditor::SaveCoverClick()
{
  if (FImageStream.isEmpty()) {
    ButtonSaveCover->setEnabled(false);
    return;
  }
  // Filter and extension are taken from the picture bytes; the proposed name is the expanded mask,
  // by default "folder", plus that extension.
  const TCoverFileFilter filter = CoverFileFilter(FImageStream);
  const QString mask = ProgramSettings.ReadString(Config, QStringLiteral("CoverArtMask"), QStringLiteral("folder"));
  const QString proposed = ExpandCoverArtMask(mask, ControlText(TagArtist), ControlText(TagAlbum),
                                              ControlText(TagYear), FWorkingFileName, Tagging().Options) +
                           CoverFileExtension(FImageStream);
  QString name = AskSaveFileName(tr("Save art to image file."), QtFilter(filter.Caption, filter.Pattern),
                                 DialogsInitialDir(), proposed);
  if (!name.isEmpty()) {
    // Adds the picture's extension to the chosen name when it lacks one, before the overwrite
    // question.
    name = CoverFileNameWithExtension(name, FImageStream);
    if (AskOverwrite(name)) {
      QString error;
      if (!SaveFileAtomically(name, FImageStream, &error))
        OrvlMessageDlg(tr("Cannot create file \"%1\": %2").arg(name, error), mtError, mbOK);
    }
    // The host reloads the folder cover even when the user declined to overwrite or the write
    // failed.
    if (FEnv.Host)
      FEnv.Host->ReLoadFolderCoverArt();
  }
  activateWindow();
}

void TFormTagEditor::SearchCoverClick()
{
  // Passes the current form texts, not the file's stored tags, plus the message flag kept by the
  // constructor and done.
  if (FEnv.WebSearchForCoverArt)
    FEnv.WebSearchForCoverArt(ControlText(TagArtist), ControlText(TagAlbum), ControlText(TagYear),
                              ControlText(TagTitle), FCoverSearchMessage);
}

// ---- lyrics ----

void TFormTagEditor::LoadLyricsClick()
{
  const QString name = AskOpenFileName(tr("Find lyric file."), tr("Lyric file") + QStringLiteral(" (*.txt)"),
                                       DialogsInitialDir());
  if (!name.isEmpty()) {
    QFile file(name);
    // On a failed open the memo keeps its current text.
    if (file.open(QIODevice::ReadOnly))
      SetControlText(TagLyrics, DecodeLyricsFile(file.readAll()));
    else
      OrvlMessageDlg(tr("Cannot open file \"%1\": %2").arg(name, file.errorString()), mtError, mbOK);
  }
  activateWindow();
}

void TFormTagEditor::SaveLyricsClick()
{
  QString name = AskSaveFileName(tr("Save lyric to text file."), tr("Lyric file") + QStringLiteral(" (*.txt)"),
                                 DialogsInitialDir(), QString());
  if (!name.isEmpty()) {
    // Adds the text extension when the typed name lacks one, before the overwrite question.
    name = LyricsFileNameWithExtension(name);
    if (AskOverwrite(name)) {
      QString error;
      if (!SaveFileAtomically(name, EncodeLyricsFile(ControlText(TagLyrics)), &error))
        OrvlMessageDlg(tr("Cannot create file \"%1\": %2").arg(name, error), mtError, mbOK);
    }
  }
  activateWindow();
}

void TFormTagEditor::RemoveLeadingSpacesClick()
{
  SetControlText(TagLyrics, RemoveLeadingSpaces(ControlText(TagLyrics)));
}

// ---- many files: the field boxes ----

void TFormTagEditor::SelectAllClick(bool Select)
{
  // Locked boxes, those of fields the selection cannot keep, are skipped; the cover group is set
  // whatever its support.
  for (auto it = FCheckBoxes.cbegin(); it != FCheckBoxes.cend(); ++it) {
    if (!it.value()->isEnabled())
      continue;
    it.value()->setChecked(Select);
    EnableControl(it.key(), Select);
  }
  GroupBoxCoverArt->SetChecked(Select);
  CoverBoxRule();
}

void TFormTagEditor::ClearClick(bool OnlySelected)
{
  for (const TEditorField& f : TagEditorFields()) {
    // Clear Selected skips unticked fields; Clear All empties every field whatever its box.
    if (OnlySelected && !FCheckBoxes.value(f.Tag)->isChecked())
      continue;
    // Rating returns to "Unrated" and video kind to no selection instead of an empty text.
    if (f.Tag == TagRating)
      static_cast<QComboBox*>(Control(TagRating))->setCurrentIndex(5);
    else if (f.Tag == TagVideoKind)
      static_cast<QComboBox*>(Control(TagVideoKind))->setCurrentIndex(-1);
    else
      SetControlText(f.Tag, QString());
  }
  // The picture goes on Clear All, or on Clear Selected when the cover group is ticked.
  if (!OnlySelected || GroupBoxCoverArt->Checked())
    ClearPicture();
  // Only Clear All resets the two flags, to the partial state.
  if (!OnlySelected) {
    CheckBoxPartOfACompilation->setCheckState(Qt::PartiallyChecked);
    CheckBoxPodcast->setCheckState(Qt::PartiallyChecked);
  }
}

// ---- saving ----

bool TFormTagEditor::SaveSingle()
{
  // The values are applied to a copy of the record only to decide whether the MP4 numbers notice
  // is needed; the real write happens in SaveSingleFile.
  const TTagEditorValues values = CollectValues();
  TFileTagData check = FFileTag;
  ApplyValues(check, values, Layout());
  if (Opt().ShowMp4TracDiscNumberIncorrectTextMessage && Mp4NumbersNoticeNeeded(FWorkingFileName, check))
    ShowMessageWithCheckBox(Opt().ShowMp4TracDiscNumberIncorrectTextMessage, ProgramTitle(),
                            tr("You can only save numbers, \".\" and \"/\" to \"Track #\", \"Disc #\" and \"BPM\" mp4 "
                               "tags frames!\r\nThis is standard limitation, so some tag data can't saved"),
                            tr("Don't show this message again"), 0, mbOK);
  if (FEnv.Host)
    FEnv.Host->MainFormBusyYes();
  // The list row is handed over only when it still belongs to the working file; otherwise only the
  // file itself is written.
  TFileListNode* node = FEnv.List ? FEnv.List->FocusedNode() : nullptr;
  if (node && node->Data.FullFileName != FWorkingFileName)
    node = nullptr;
  const TSingleSaveResult r = SaveSingleFile(
      Tagging(), FFileTag, values, Layout(), FWorkingFileName, FImageStream,
      AlbumArtistNoticeOptions(Tagging().Options, Opt().ShowAlbumArtistVariousTextMessage, Opt().ShowAlbumArtistCopyTextMessage),
      FEnv.List ? FEnv.List->Model() : nullptr, node);
  if (r.Ok)
    ShowAlbumArtistNotices(r.Notice == TAlbumArtistNotice::Copied, r.Notice == TAlbumArtistNotice::VariousArtists);
  if (FEnv.Host)
    FEnv.Host->MainFormBusyNo();
  // The flag records the last save's outcome, and the notices appear only after a successful
  // write.
  FTagSavedFlag = r.Ok;
  return r.Ok;
}

void TFormTagEditor::ShowAlbumArtistNotices(bool Copied, bool Various)
{
  if (Copied)
    ShowMessageWithCheckBox(Opt().ShowAlbumArtistCopyTextMessage, ProgramTitle(),
                            tr("Album Artist tag field was changed because option \"Always copy \"Artist\" data into "
                               "\"Album Artist\" tag field\" or option \"Copy \"Artist\" data into \"Album Artist\" tag "
                               "field if it is clear\" enabled in program options"),
                            tr("Don't show this message again"), 1200, mbOK | mbHelp);
  if (Various)
    ShowMessageWithCheckBox(Opt().ShowAlbumArtistVariousTextMessage, ProgramTitle(),
                            tr("Album Artist tag field was changed to \"Various Artists\" because option \"Set "
                               "\"Album Artist\" to \"Various Artists\" when \"Part of a compilation\" checked\" "
                               "enabled in program options"),
                            tr("Don't show this message again"), 1200, mbOK | mbHelp);
}

void TFormTagEditor::SaveClick()
{
  // Many files are saved and the window is closed inside SaveToSelectedFiles.
  if (FMultiFilesFlag) {
    SaveToSelectedFiles();
    return;
  }
  const bool ok = SaveSingle();
  // A failed write keeps the window and its values, so the user can retry.
  if (ok || !Opt().DontCloseTagEdOnErr)
    accept();
  // The host reloads the file cover whether or not the write succeeded or the window closed.
  if (FEnv.Host)
    FEnv.Host->ReLoadFileCoverArt();
}

void TFormTagEditor::SaveAndMove(bool Next)
{
  const bool ok = SaveSingle();
  if (FEnv.Host)
    FEnv.Host->ReLoadFileCoverArt();
  // With the option on, a failed write keeps this file in the editor instead of moving on.
  if (!ok && Opt().DontCloseTagEdOnErr)
    return;
  TMusicFilesList* list = FEnv.List;
  if (!list) {
    accept();
    return;
  }
  TMusicFilesModel& model = *list->Model();
  TFileListNode* node = list->FocusedNode();
  // The next or previous visible file row.
  const auto visible = [&](TFileListNode* n) { return model.IndexOf(n).isValid(); };
  do
    node = node ? (Next ? model.NextNode(node) : model.PreviousNode(node)) : nullptr;
  while (node && !(node->IsFile() && visible(node)));
  // Running off either end of the list closes the editor.
  if (!node) {
    accept();
    return;
  }
  const QModelIndex index = model.IndexOf(node);
  // Making the new row current and selected is what ShowSingleFile later reads as the focused
  // node.
  list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->scrollTo(index);
  // Called directly, not through a show event, and with FSaveAndNextFlag already set, so the
  // window keeps its size and place.
  FormShow();
  (Next ? ButtonSaveAndNext : ButtonSaveAndPrev)->setDefault(true);
}

void TFormTagEditor::SaveToSelectedFiles()
{
  // The environment's confirmation can cancel the save, leaving the window open and unchanged.
  if (FEnv.DoProcessAllFiles && !FEnv.DoProcessAllFiles())
    return;
  if (!FEnv.List)
    return;
  TManyFilesEdit edit;
  edit.Values = CollectValues();
  // Only ticked fields are written; their tags are passed along with all the collected values.
  for (auto it = FCheckBoxes.cbegin(); it != FCheckBoxes.cend(); ++it)
    if (it.value()->isChecked())
      edit.Ticked.insert(it.key());
  edit.Layout = Layout();
  edit.CaseOn = RadioGroupCase->Checked();
  edit.CaseItem = RadioGroupCase->ItemIndex();
  edit.CoverTicked = GroupBoxCoverArt->Checked();
  edit.Cover = FImageStream;
  const TManyFilesSaveResult r = ::SaveToSelectedFiles(
      *FEnv.List->Model(), edit,
      AlbumArtistNoticeOptions(Tagging().Options, Opt().ShowAlbumArtistVariousTextMessage, Opt().ShowAlbumArtistCopyTextMessage), FEnv.Ui,
      FEnv.Host);
  ShowAlbumArtistNotices(r.CopyNotice, r.VariousNotice);
  // The window closes after a save of many files whatever the result.
  accept();
}

void TFormTagEditor::RemoveTagClick()
{
  bool remove = true;
  // The question appears only while its option is on; its "don't show again" box updates the
  // option through the reference.
  if (Opt().RemoveTagQuestion)
    remove = ShowMessageWithCheckBox(Opt().RemoveTagQuestion, ProgramTitle(), tr("Remove tag from file?"),
                                     tr("Don't show this message again"), 1020, mbYes | mbNo) == mrYes;
  if (remove && FEnv.List) {
    TFileListNode* node = FEnv.List->FocusedNode();
    // Removing through the list row when it is the working file keeps the row's data current;
    // otherwise the tags are deleted from the file directly.
    if (node && node->Data.FullFileName == FWorkingFileName)
      RemoveTagsOfRow(*FEnv.List->Model(), node);
    else
      TagEditorFile::DeleteTags(Tagging(), FWorkingFileName);
  }
  if (FEnv.Host)
    FEnv.Host->ReLoadFileCoverArt();
  ButtonSave->setDefault(true);
  // The window closes as rejected even after removing the tag.
  done(QDialog::Rejected);
}

void TFormTagEditor::CopyFromId3v1Click()
{
  TFileListNode* node = FEnv.List ? FEnv.List->FocusedNode() : nullptr;
  // Without a focused row that has an ID3v1 tag the button is disabled and nothing is copied.
  if (!node || !node->Data.Id3v1Tag.TagExist) {
    ButtonCopyFromId3v1->setEnabled(false);
    return;
  }
  const TId3v1Tag& t = node->Data.Id3v1Tag;
  SetControlText(TagTitle, t.Title);
  SetControlText(TagArtist, t.Artist);
  SetControlText(TagAlbum, t.Album);
  SetControlText(TagYear, t.Year);
  // The number is turned into the track field's text by Id3v1TrackText rather than copied as
  // stored.
  SetControlText(TagTrackNr, Id3v1TrackText(t.TrackNr));
  SetControlText(TagGenre, t.Genre);
  SetControlText(TagComment, t.Comment);
}

// ---- seeding, closing, keys and drops ----

void TFormTagEditor::LoadPropertiesFromForm(const TFormTagEditor* AFormTagEditor)
{
  // Seeds this editor from the previous one; it must run before the show, since FormShow reads
  // FPreviousPlace and the tick boxes.
  if (!AFormTagEditor)
    return;
  PageControl->setCurrentIndex(AFormTagEditor->PageControl->currentIndex());
  // Ticks are carried over unless the option asks for them to start cleared; the case choice and
  // page are carried over always.
  const bool keepChecks = !Opt().UncheckAllChecksInMTagEditor;
  if (keepChecks) {
    RadioGroupCase->SetChecked(AFormTagEditor->RadioGroupCase->Checked());
    GroupBoxCoverArt->SetChecked(AFormTagEditor->GroupBoxCoverArt->Checked());
    for (auto it = FCheckBoxes.begin(); it != FCheckBoxes.end(); ++it)
      if (QCheckBox* old = AFormTagEditor->FieldCheckBox(it.key()))
        it.value()->setChecked(old->isChecked());
  }
  RadioGroupCase->SetItemIndex(AFormTagEditor->RadioGroupCase->ItemIndex());
  FPreviousPlace = AFormTagEditor->geometry().topLeft();
  // Cleared so the first show does not force the focus to the title field.
  FFormCreationFlag = false;
  // The field that had the focus has it again.
  if (QWidget* focused = AFormTagEditor->focusWidget())
    if (QWidget* mine = findChild<QWidget*>(focused->objectName()); mine && !focused->objectName().isEmpty())
      mine->setFocus();
}

// Every close path, accept, reject, done or the Remove Tag button, passes here, so the settings
// are stored however the window closes.
void TFormTagEditor::done(int Result)
{
  // The many-files comment goes back into the options and encoded-by into the settings, for
  // ShowManyFiles to restore next time.
  if (FMultiFilesFlag && Opt().SaveTagComment) {
    Opt().FormTagEditorComment = ControlText(TagComment);
    ProgramSettings.WriteString(Config, QStringLiteral("FormTagEditorEncodedBy"), ControlText(TagEncodedBy));
  }
  ProgramSettings.WriteInteger(Config, QStringLiteral("FormTagEditorRadioGroupCaseItemIndex"), RadioGroupCase->ItemIndex());
  ProgramSettings.WriteBool(Config, QStringLiteral("FormTagEditorRadioGroupCaseChecked"), RadioGroupCase->Checked());
  ProgramSettings.WriteBool(Config, QStringLiteral("FormTagEditorCoverSearchMessage"), FCoverSearchMessage);
  ProgramSettings.WriteInteger(Config, QStringLiteral("FormTagEditorWidth"), width());
  // Save is made the default again so the next show does not start with a move button as default.
  ButtonSave->setDefault(true);
  QDialog::done(Result);
}

bool TFormTagEditor::eventFilter(QObject* Watched, QEvent* Event)
{
  // Entering a move button with the mouse records the focused field inside this window, before the
  // click moves the focus to the button.
  if ((Watched == ButtonSaveAndNext || Watched == ButtonSaveAndPrev) && Event->type() == QEvent::Enter &&
      Opt().SaveFocusedFieldForSaveNext) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != ButtonSaveAndNext && focus != ButtonSaveAndPrev && isAncestorOf(focus))
      FFocHandle = focus;
  }
  if (Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (Watched == Control(TagSeasonNumber) || Watched == Control(TagEpisodeNumber)) {
      // Digits and the editing keys only.
      const QString text = key->text();
      // Keys with no text or non-printable text, such as Backspace or the arrows, pass; any
      // printable text that is not all digits is swallowed.
      if (!text.isEmpty() && text[0].isPrint() && !IsDigitsOnly(text))
        return true;
    }
    // Select-all in any memo is done here, and returning true keeps the memo from handling the key
    // itself.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Watched); memo && key->matches(QKeySequence::SelectAll)) {
      memo->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}
