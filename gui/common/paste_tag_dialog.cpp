/*
 * Lets the user pick which tag fields a paste leaves untouched, and keeps those picks between
 * runs. The BoxValues table ties each check box member to its settings key and default. Loading in
 * the constructor, Select All/None and saving on close all walk that table, while KeepFields reads
 * the boxes directly. Every close goes through the overridden done, so the boxes are saved whether
 * Paste, Cancel or Esc ended the dialog.
 */
#include "gui/common/paste_tag_dialog.h"

#include "core/util/file_utils.h"
#include "gui/common/window_placement.h"
#include "core/settings/settings_store.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>

namespace {

const QString Section = QStringLiteral("Config");

struct TBoxValue {
  // A pointer to member, applied as this->*Box, so one static table serves any form instance.
  QCheckBox* TFormPasteTag::*Box;
  const char* Name;
  bool Default;
};
// A box added to the form needs a row here to be loaded, saved and set by Select All/None. Every
// default ticks its box except Artist, so a first paste keeps the target's title, track, BPM and
// lyrics.
constexpr TBoxValue BoxValues[] = {
    {&TFormPasteTag::CheckBoxTitle, "PasteTagTitle", true},
    {&TFormPasteTag::CheckBoxTrack, "PasteTagTrack", true},
    {&TFormPasteTag::CheckBoxBpm, "PasteTagBPM", true},
    {&TFormPasteTag::CheckBoxLyrics, "PasteTagLyrics", true},
    {&TFormPasteTag::CheckBoxArtist, "PasteTagArtist", false},
};

} // namespace

QString PasteTagCaption(int FilesCount)
{
  // %1 takes the file count; for example, 3 gives "Paste Tag to 3 File(s)".
  return QCoreApplication::translate("TFormPasteTag", "Paste Tag to %1 File(s)").arg(FilesCount);
}

TFormPasteTag::TFormPasteTag(QWidget* Owner) : QDialog(Owner)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormPasteTag"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto box = [this](const QString& Text) { return new QCheckBox(Text, this); };
  CheckBoxTitle = box(tr("Don't paste \"&Title\" field"));
  CheckBoxTrack = box(tr("Don't paste \"T&rack #\" field"));
  CheckBoxBpm = box(tr("Don't paste \"&BPM\" field"));
  CheckBoxLyrics = box(tr("Don't paste \"&Lyrics\" field"));
  CheckBoxArtist = box(tr("Don't paste \"Arti&st\" field"));

  ButtonSelectAll = new QPushButton(tr("Select &All"), this);
  ButtonSelectNone = new QPushButton(tr("Select &None"), this);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  ButtonPaste = new QPushButton(tr("&Paste"), this);
  ButtonPaste->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  // Only Paste answers Enter; the other buttons are kept from becoming the default when they take
  // focus.
  for (QPushButton* b : {ButtonSelectAll, ButtonSelectNone, ButtonCancel})
    b->setAutoDefault(false);
  // The places of the designed box (345 x 201), grown where a language's
  // texts need more.
  for (QPushButton* b : {ButtonSelectAll, ButtonSelectNone})
    b->setMinimumWidth(97);
  for (QPushButton* b : {ButtonPaste, ButtonCancel})
    b->setMinimumWidth(85);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 8, 8);
  layout->setSpacing(7);
  for (QCheckBox* b : {CheckBoxTitle, CheckBoxTrack, CheckBoxBpm, CheckBoxLyrics, CheckBoxArtist})
    layout->addWidget(b);
  auto* select = new QHBoxLayout;
  select->addWidget(ButtonSelectAll);
  select->addWidget(ButtonSelectNone);
  select->addStretch();
  layout->addLayout(select);
  layout->addWidget(bevel);
  auto* answer = new QHBoxLayout;
  answer->addStretch();
  answer->addWidget(ButtonPaste);
  answer->addWidget(ButtonCancel);
  layout->addLayout(answer);
  KeepContentsWhole(this, QSize(345, 201), true);

  connect(ButtonSelectAll, &QPushButton::clicked, this, &TFormPasteTag::ButtonSelectAllClick);
  connect(ButtonSelectNone, &QPushButton::clicked, this, &TFormPasteTag::ButtonSelectNoneClick);
  // Paste and Cancel end through accept and reject, and both of these reach the overridden done.
  connect(ButtonPaste, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Runs after the boxes exist; a missing key gives the table's default.
  for (const TBoxValue& v : BoxValues)
    (this->*v.Box)->setChecked(ProgramSettings.ReadBool(Section, QString::fromLatin1(v.Name), v.Default));

  TakeMainWindowFont(this); // before the size is taken
  SetParentFontOnAllComponents(this);
  KeepCenteredFormOnDesktop(this);
}

TPasteKeepFields TFormPasteTag::KeepFields() const
{
  TPasteKeepFields k;
  k.Title = CheckBoxTitle->isChecked();
  k.Track = CheckBoxTrack->isChecked();
  k.Bpm = CheckBoxBpm->isChecked();
  k.Lyrics = CheckBoxLyrics->isChecked();
  k.Artist = CheckBoxArtist->isChecked();
  return k;
}

void TFormPasteTag::ButtonSelectAllClick()
{
  for (const TBoxValue& v : BoxValues)
    (this->*v.Box)->setChecked(true);
}

void TFormPasteTag::ButtonSelectNoneClick()
{
  for (const TBoxValue& v : BoxValues)
    (this->*v.Box)->setChecked(false);
}

void TFormPasteTag::FormClose()
{
  for (const TBoxValue& v : BoxValues)
    ProgramSettings.WriteBool(Section, QString::fromLatin1(v.Name), (this->*v.Box)->isChecked());
}

void TFormPasteTag::done(int Result)
{
  // Saves before QDialog::done, so the settings match the boxes whatever the result.
  FormClose();
  QDialog::done(Result);
}
