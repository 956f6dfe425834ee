#include "gui/common/paste_tag_dialog.h"

#include "core/util/file_utils.h"
#include "gui/common/window_placement.h"
#include "core/settings/settings_store.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>

namespace {

const QString Section = QStringLiteral("Config");

struct TBoxValue {
  QCheckBox* TFormPasteTag::*Box;
  const char* Name;
  bool Default;
};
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
  return QCoreApplication::translate("TFormPasteTag", "Paste Tag to %1 File(s)").arg(FilesCount);
}

TFormPasteTag::TFormPasteTag(QWidget* Owner) : QDialog(Owner)
{
  setObjectName(QStringLiteral("FormPasteTag"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(345, 201);

  auto box = [this](const QString& Text, int Top) {
    auto* b = new QCheckBox(Text, this);
    b->setGeometry(16, Top, 313, 17);
    return b;
  };
  CheckBoxTitle = box(tr("Don't paste \"&Title\" field"), 12);
  CheckBoxTrack = box(tr("Don't paste \"T&rack #\" field"), 36);
  CheckBoxBpm = box(tr("Don't paste \"&BPM\" field"), 60);
  CheckBoxLyrics = box(tr("Don't paste \"&Lyrics\" field"), 84);
  CheckBoxArtist = box(tr("Don't paste \"Arti&st\" field"), 108);

  ButtonSelectAll = new QPushButton(tr("Select &All"), this);
  ButtonSelectAll->setGeometry(16, 132, 97, 25);
  ButtonSelectNone = new QPushButton(tr("Select &None"), this);
  ButtonSelectNone->setGeometry(120, 132, 97, 25);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(8, 162, 329, 2);
  ButtonPaste = new QPushButton(tr("&Paste"), this);
  ButtonPaste->setGeometry(160, 168, 85, 25);
  ButtonPaste->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setGeometry(252, 168, 85, 25);
  for (QPushButton* b : {ButtonSelectAll, ButtonSelectNone, ButtonCancel})
    b->setAutoDefault(false);

  connect(ButtonSelectAll, &QPushButton::clicked, this, &TFormPasteTag::ButtonSelectAllClick);
  connect(ButtonSelectNone, &QPushButton::clicked, this, &TFormPasteTag::ButtonSelectNoneClick);
  connect(ButtonPaste, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  for (const TBoxValue& v : BoxValues)
    (this->*v.Box)->setChecked(ProgramSettings.ReadBool(Section, QString::fromLatin1(v.Name), v.Default));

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
  FormClose();
  QDialog::done(Result);
}
