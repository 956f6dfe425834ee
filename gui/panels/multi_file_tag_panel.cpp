/*
 * Builds the panel that sets tag fields for several files at once: five rows each pair a check box
 * with an input for artist, album, year, comment or genre, next to a case radio group and four
 * tool buttons bound to the panel's actions. Each check box's slot passes its state to
 * ColorAndDisableControl for its input. Values gathers the check states, texts and case choice
 * into a TTagPanelValues for the caller, CopyFromFile fills the inputs from one file's
 * TFileTagData, and SetGenres refills the genre list while keeping what is typed.
 */
#include "gui/panels/multi_file_tag_panel.h"

#include "core/util/main_helpers.h"
#include "gui/common/widget_helpers.h"
#include "gui/widgets/check_group_box.h"
#include "taglib/toolkit/text.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMultiFileTagPanel::TMultiFileTagPanel(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("MultiFileTagPanel"));
  auto* grid = new QGridLayout;
  // Creates the check box into the member passed by reference and places it and Input on the given
  // grid row; Input must already exist when row is called.
  auto row = [&](QCheckBox*& Box, QWidget* Input, const QString& Caption, int Row) {
    Box = new QCheckBox(Caption, this);
    grid->addWidget(Box, Row, 0);
    grid->addWidget(Input, Row, 1);
  };
  EditArtist = new QLineEdit(this);
  EditAlbum = new QLineEdit(this);
  EditYear = new QLineEdit(this);
  EditComment = new QLineEdit(this);
  ComboBoxGenre = new QComboBox(this);
  ComboBoxGenre->setEditable(true);
  ComboBoxGenre->setInsertPolicy(QComboBox::NoInsert);
  row(CheckBoxArtist, EditArtist, tr("Artist:"), 0);
  row(CheckBoxAlbum, EditAlbum, tr("Album:"), 1);
  row(CheckBoxYear, EditYear, tr("Year:"), 2);
  row(CheckBoxComment, EditComment, tr("Comment:"), 3);
  row(CheckBoxGenre, ComboBoxGenre, tr("Genre:"), 4);
  EditArtist->setObjectName(QStringLiteral("EditArtist"));
  EditAlbum->setObjectName(QStringLiteral("EditAlbum"));
  EditYear->setObjectName(QStringLiteral("EditYear"));
  EditComment->setObjectName(QStringLiteral("EditComment"));
  ComboBoxGenre->setObjectName(QStringLiteral("ComboBoxGenre"));
  // The list starts with the ID3v1 genre names; the edit text is then cleared so no listed genre
  // shows as a preset value.
  SetGenres(Id3v1GenreNames());
  ComboBoxGenre->setEditText(QString());

  RadioGroupTagEditorCase = new TOrvlCheckRadioGroup(tr("Case:"), this);
  RadioGroupTagEditorCase->setObjectName(QStringLiteral("RadioGroupTagEditorCase"));
  RadioGroupTagEditorCase->SetItems(
      {tr("lower"), tr("UPPER"), tr("Capitalize First Letter"), tr("Capitalize first word")});
  // The first case item is preselected; whether case changing applies is read separately through
  // Checked in Values.
  RadioGroupTagEditorCase->SetItemIndex(0);

  actMainFunctions_SaveTags = new QAction(tr("Save Tags"), this);
  actMainFunctions_RemoveTags = new QAction(tr("Remove Tags"), this);
  actMainFunctions_RemoveTags->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  actMainFunctions_CopyFromFocused = new QAction(tr("Copy from Focused File"), this);
  actMainFunctions_EditAllTags = new QAction(tr("Edit All Supported Tag Fields"), this);
  actMainFunctions_SaveTags->setObjectName(QStringLiteral("actMainFunctions_SaveTags"));
  actMainFunctions_RemoveTags->setObjectName(QStringLiteral("actMainFunctions_RemoveTags"));
  actMainFunctions_CopyFromFocused->setObjectName(QStringLiteral("actMainFunctions_CopyFromFocused"));
  actMainFunctions_EditAllTags->setObjectName(QStringLiteral("actMainFunctions_EditAllFields"));
  auto* buttons = new QVBoxLayout;
  // Each action gets a text-only tool button that widens to its column, so the action's text and
  // enabled state show on the button directly.
  for (QAction* a : {actMainFunctions_SaveTags, actMainFunctions_RemoveTags, actMainFunctions_CopyFromFocused,
                     actMainFunctions_EditAllTags}) {
    auto* b = new QToolButton(this);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(b);
  }
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(grid, 3);
  layout->addWidget(RadioGroupTagEditorCase, 1);
  layout->addLayout(buttons, 1);

  connect(CheckBoxArtist, &QCheckBox::toggled, this, &TMultiFileTagPanel::CheckBoxArtistClick);
  connect(CheckBoxAlbum, &QCheckBox::toggled, this, &TMultiFileTagPanel::CheckBoxAlbumClick);
  connect(CheckBoxYear, &QCheckBox::toggled, this, &TMultiFileTagPanel::CheckBoxYearClick);
  connect(CheckBoxComment, &QCheckBox::toggled, this, &TMultiFileTagPanel::CheckBoxCommentClick);
  connect(CheckBoxGenre, &QCheckBox::toggled, this, &TMultiFileTagPanel::CheckBoxGenreClick);
  // The fields start cleared and disabled each run.
  CheckBoxArtistClick();
  CheckBoxAlbumClick();
  CheckBoxYearClick();
  CheckBoxCommentClick();
  CheckBoxGenreClick();
}

void TMultiFileTagPanel::CheckBoxArtistClick() { ColorAndDisableControl(EditArtist, CheckBoxArtist->isChecked()); }
void TMultiFileTagPanel::CheckBoxAlbumClick() { ColorAndDisableControl(EditAlbum, CheckBoxAlbum->isChecked()); }
void TMultiFileTagPanel::CheckBoxYearClick() { ColorAndDisableControl(EditYear, CheckBoxYear->isChecked()); }
void TMultiFileTagPanel::CheckBoxCommentClick()
{
  ColorAndDisableControl(EditComment, CheckBoxComment->isChecked());
}
void TMultiFileTagPanel::CheckBoxGenreClick()
{
  ColorAndDisableControl(ComboBoxGenre, CheckBoxGenre->isChecked());
}

void TMultiFileTagPanel::SetGenres(const QStringList& Genres)
{
  // The typed text is saved first because clear() also empties the edit field.
  const QString text = ComboBoxGenre->currentText();
  QStringList sorted = Genres;
  // Sorted case-insensitively before removing duplicates; removeDuplicates matches exactly, so
  // "Rock" and "rock" both stay, side by side.
  sorted.sort(Qt::CaseInsensitive);
  sorted.removeDuplicates();
  ComboBoxGenre->clear();
  ComboBoxGenre->addItems(sorted);
  ComboBoxGenre->setEditText(text);
}

// Texts are returned for every field even when its box is unchecked; the flags tell the caller
// which texts to use.
TTagPanelValues TMultiFileTagPanel::Values() const
{
  TTagPanelValues v;
  v.Artist = CheckBoxArtist->isChecked();
  v.Album = CheckBoxAlbum->isChecked();
  v.Year = CheckBoxYear->isChecked();
  v.Genre = CheckBoxGenre->isChecked();
  v.Comment = CheckBoxComment->isChecked();
  v.ArtistText = EditArtist->text();
  v.AlbumText = EditAlbum->text();
  v.YearText = EditYear->text();
  v.GenreText = ComboBoxGenre->currentText();
  v.CommentText = EditComment->text();
  v.CaseOn = RadioGroupTagEditorCase->Checked();
  v.CaseItem = RadioGroupTagEditorCase->ItemIndex();
  return v;
}

// Only the inputs are filled; the check boxes and the enabled state of the inputs are left
// untouched.
void TMultiFileTagPanel::CopyFromFile(const TFileTagData& Data)
{
  EditArtist->setText(Data.Artist);
  EditAlbum->setText(Data.Album);
  EditYear->setText(Data.Year);
  EditComment->setText(Data.Comment);
  // setEditText shows the genre even when it is not one of the list items.
  ComboBoxGenre->setEditText(Data.Genre);
}
