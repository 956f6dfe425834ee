/*
 * Lays out the file-name-to-tag tab: a mask combo box with a mask-editor button, a read-only
 * preview line, an underscore box, a case radio group, Preview and Write Tags buttons, and labels
 * listing the mask variables. The panel itself does no tag work: the two buttons only trigger the
 * panel's QActions, and each button copies its action's enabled state whenever the action changes.
 * So the code that handles the actions decides both what happens and when the buttons can be used.
 */
#include "gui/panels/file_name_to_tag_panel.h"

#include "gui/widgets/check_group_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFileNameToTagPanel::TFileNameToTagPanel(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("TabSheetFileNameToTag"));
  actMainFunctions_FileToTagWrite = new QAction(tr("&Write Tags "), this);
  actMainFunctions_FileToTagWrite->setObjectName(QStringLiteral("actMainFunctions_FileToTagWrite"));
  actMainFunctions_FileToTagWrite->setToolTip(tr("Write Tags"));

  actMainFunctions_FileToTagPreview = new QAction(tr("&Preview"), this);
  actMainFunctions_FileToTagPreview->setObjectName(QStringLiteral("actMainFunctions_FileToTagPreview"));
  actMainFunctions_FileToTagPreview->setToolTip(tr("Preview"));
  ButtonFileToTagMaskEditor = new QPushButton(tr("&Mask Editor"), this);
  ButtonFileToTagMaskEditor->setObjectName(QStringLiteral("ButtonFileToTagMaskEditor"));
  // The button takes its caption from the action, & mnemonic included.
  ButtonFileToTagPreview = new QPushButton(actMainFunctions_FileToTagPreview->text(), this);
  ButtonFileToTagPreview->setObjectName(QStringLiteral("ButtonFileToTagPreview"));
  // Clicks go through the action, so the button and every other place the action is used run the
  // same handler.
  connect(ButtonFileToTagPreview, &QPushButton::clicked, actMainFunctions_FileToTagPreview, &QAction::trigger);
  // QAction::changed fires for any property change, not only enabling; the lambda just copies
  // isEnabled each time.
  connect(actMainFunctions_FileToTagPreview, &QAction::changed, this,
          [this] { ButtonFileToTagPreview->setEnabled(actMainFunctions_FileToTagPreview->isEnabled()); });
  ComboBoxFileToTagFileNameMask = new QComboBox(this);
  ComboBoxFileToTagFileNameMask->setObjectName(QStringLiteral("ComboBoxFileToTagFileNameMask"));
  ComboBoxFileToTagFileNameMask->setEditable(true);
  // NoInsert: typing a mask and pressing Enter does not add it to the item list.
  ComboBoxFileToTagFileNameMask->setInsertPolicy(QComboBox::NoInsert);
  EditFileToTagResultPreview = new QLineEdit(this);
  EditFileToTagResultPreview->setObjectName(QStringLiteral("EditFileToTagResultPreview"));
  EditFileToTagResultPreview->setReadOnly(true);
  CheckBoxReplaceUnderscores = new QCheckBox(tr("Replace underscores with spaces"), this);
  CheckBoxReplaceUnderscores->setObjectName(QStringLiteral("CheckBoxReplaceUnderscores"));
  RadioGroupFileToTagCase = new TOrvlCheckRadioGroup(tr("Case:"), this);
  RadioGroupFileToTagCase->setObjectName(QStringLiteral("RadioGroupFileToTagCase"));
  RadioGroupFileToTagCase->SetColumns(2);
  // The action text ends in a space, which is trimmed for the button caption.
  ButtonFileToTagWriteTags = new QPushButton(actMainFunctions_FileToTagWrite->text().trimmed(), this);
  ButtonFileToTagWriteTags->setObjectName(QStringLiteral("ButtonFileToTagWriteTags"));
  connect(ButtonFileToTagWriteTags, &QPushButton::clicked, actMainFunctions_FileToTagWrite, &QAction::trigger);
  connect(actMainFunctions_FileToTagWrite, &QAction::changed, this,
          [this] { ButtonFileToTagWriteTags->setEnabled(actMainFunctions_FileToTagWrite->isEnabled()); });

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("File name mask:"), this), 0, 0);
  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(ComboBoxFileToTagFileNameMask, 1);
  maskRow->addWidget(ButtonFileToTagMaskEditor);
  grid->addLayout(maskRow, 0, 1);
  grid->addWidget(new QLabel(tr("File name preview:"), this), 1, 0);
  grid->addWidget(EditFileToTagResultPreview, 1, 1);
  grid->addWidget(CheckBoxReplaceUnderscores, 2, 1);
  grid->addWidget(RadioGroupFileToTagCase, 3, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ButtonFileToTagPreview);
  buttons->addWidget(ButtonFileToTagWriteTags);
  buttons->addStretch();
  // The buttons span rows 0 to 3 in column 2 and the variable help spans the same rows in column
  // 3.
  grid->addLayout(buttons, 0, 2, 4, 1);

  auto* help = new QGridLayout;
  help->addWidget(new QLabel(tr("File name variables:"), this), 0, 0, 1, 3);
  help->addWidget(new QLabel(tr("%1 - Artist\n%2 - Title\n%3 - Album\n%4 - Year"), this), 1, 0);
  help->addWidget(new QLabel(tr("%5 - Genre\n%6 - Track #\n%9 - Comment\n%b - BPM"), this), 1, 1);
  help->addWidget(new QLabel(tr("%# - Disc #\n%aa - Album Artist\n%co - Conductor\n%cp - Composer"), this), 1, 2);
  auto* note = new QLabel(tr("If you want skip some part of the file name, you may use this \nvariable: %d. File "
                             "extension will be removed automatically. \nExample: %6 %1 - %2"),
                          this);
  note->setWordWrap(true); // a narrow tools bar wraps it rather than widening
  help->addWidget(note, 2, 0, 1, 3);
  grid->addLayout(help, 0, 3, 4, 1);
  // Only column 1 stretches, so extra width goes to the mask, the preview and the options under
  // them.
  grid->setColumnStretch(1, 1);
}
