/*
 * A choice of two tag fields by index. Both combos list CopyFramesNames, and in copy mode the
 * source list gets one extra play-time entry at its end. OK checks the two indexes, hands them to
 * the callback that matches the mode and closes the dialog; the callbacks do the work on the
 * files.
 */
#include "gui/tools/copy_field_dialog.h"

#include "gui/common/window_placement.h"
#include "core/tools/copy_fields.h"
#include "gui/common/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormCopyFieldText::TFormCopyFieldText(QWidget* Owner, bool CopyFieldsFlag, int From, int To)
    : QDialog(Owner), FCopyFieldsFlag(CopyFieldsFlag)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormCopyFieldText"));
  setWindowTitle(CopyFieldsFlag ? tr("Copy Field Text") : tr("Swap Tag Fields"));
  ComboBoxFrom = new QComboBox(this);
  ComboBoxFrom->setObjectName(QStringLiteral("ComboBoxFrom"));
  ComboBoxTo = new QComboBox(this);
  ComboBoxTo->setObjectName(QStringLiteral("ComboBoxTo"));
  // Both combos take the same list, so an index names the same field on each side; the play-time
  // entry exists on the From side only.
  const QStringList names = CopyFramesNames();
  ComboBoxFrom->addItems(names);
  ComboBoxTo->addItems(names);
  // "Play time" is a source only, and there before the remembered choice is
  // applied, so that choice can come back.
  if (CopyFieldsFlag)
    ComboBoxFrom->addItem(PlayTimeFieldName());
  // A remembered index outside the list, such as -1 or one past the end, selects item 0. In swap
  // mode a From that pointed at play time therefore falls back to 0 as well.
  ComboBoxFrom->setCurrentIndex(From >= 0 && From < ComboBoxFrom->count() ? From : 0);
  ComboBoxTo->setCurrentIndex(To >= 0 && To < ComboBoxTo->count() ? To : 0);

  LabelFrom = new QLabel(tr("From:"), this);
  LabelTo = new QLabel(tr("To:"), this);
  // A swap has no direction, so the From and To captions are shown in copy mode only.
  LabelFrom->setVisible(CopyFieldsFlag);
  LabelTo->setVisible(CopyFieldsFlag);
  LabelArrow = new QLabel(CopyFieldsFlag ? QStringLiteral("->") : QStringLiteral("<->"), this);
  QFont f = LabelArrow->font();
  f.setPointSize(20);
  f.setBold(true);
  LabelArrow->setFont(f);
  LabelArrow->setForegroundRole(QPalette::PlaceholderText);

  auto* grid = new QGridLayout;
  grid->addWidget(LabelFrom, 0, 0);
  grid->addWidget(LabelTo, 0, 2);
  grid->addWidget(ComboBoxFrom, 1, 0);
  grid->addWidget(LabelArrow, 1, 1, Qt::AlignCenter);
  grid->addWidget(ComboBoxTo, 1, 2);
  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormCopyFieldText::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCopyFieldText::ButtonOkClick()
{
  const int from = ComboBoxFrom->currentIndex(), to = ComboBoxTo->currentIndex();
  // With the indexes set in the constructor, -1 occurs here only when a combo holds no items.
  if (from < 0 || to < 0) {
    OrvlMessageDlg(tr("Select fields at first!"), mtError, mbOK);
    return;
  }
  // The play-time entry lies past the end of the To list, so it never equals a To index.
  if (from == to) {
    OrvlMessageDlg(FCopyFieldsFlag ? tr("Cannot copy tag field to this destination!")
                                   : tr("Cannot swap tag field with it destination!"),
                   mtError, mbOK);
    return;
  }
  // An unset callback runs nothing, and the dialog still accepts.
  if (FCopyFieldsFlag && CopyFieldInSelectedFiles)
    CopyFieldInSelectedFiles(from, to);
  else if (!FCopyFieldsFlag && SwapFieldInSelectedFiles)
    SwapFieldInSelectedFiles(from, to);
  accept();
}
