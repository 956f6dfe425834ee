/*
 * Builds the rename tab's widgets and layout and creates its three commands as actions, with Undo
 * starting disabled. The Preview, Rename and Undo buttons are made from those actions by
 * ActionButton, so a click runs the action and the button's enabled state follows it. The Mask
 * Editor button is a plain button and is not connected here. The grid has the mask, preview and
 * options in column 1, the button column in column 2 and the variable list in column 3.
 */
#include "gui/panels/rename_panel.h"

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

namespace {

// The button takes the action's text once, when it is made. After that only the enabled state is
// copied, on every changed signal, and a click triggers the action.
QPushButton* ActionButton(QAction* Action, QWidget* Parent)
{
  auto* b = new QPushButton(Action->text(), Parent);
  b->setEnabled(Action->isEnabled());
  QObject::connect(b, &QPushButton::clicked, Action, &QAction::trigger);
  // The button is the context of this connection, so the connection goes away when the button is
  // destroyed even if the action lives on.
  QObject::connect(Action, &QAction::changed, b, [b, Action] { b->setEnabled(Action->isEnabled()); });
  return b;
}

} // namespace

TRenamePanel::TRenamePanel(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("TabSheetRename"));
  actMainFunctions_RenamePreview = new QAction(tr("&Preview"), this);
  actMainFunctions_RenamePreview->setObjectName(QStringLiteral("actMainFunctions_RenamePreview"));
  actMainFunctions_Rename = new QAction(tr("&Rename"), this);
  actMainFunctions_Rename->setObjectName(QStringLiteral("actMainFunctions_Rename"));
  actMainFunctions_RenUndo = new QAction(tr("&Undo"), this);
  actMainFunctions_RenUndo->setObjectName(QStringLiteral("actMainFunctions_RenUndo"));
  // Undo is enabled only when the main window's commands enable the action.
  actMainFunctions_RenUndo->setEnabled(false);

  ComboBoxRenameFileNameMask = new QComboBox(this);
  ComboBoxRenameFileNameMask->setObjectName(QStringLiteral("ComboBoxRenameFileNameMask"));
  ComboBoxRenameFileNameMask->setEditable(true);
  // With NoInsert, pressing Enter does not add the typed mask to the list of saved masks.
  ComboBoxRenameFileNameMask->setInsertPolicy(QComboBox::NoInsert);
  EditRenameResultPreview = new QLineEdit(this);
  EditRenameResultPreview->setObjectName(QStringLiteral("EditRenameResultPreview"));
  EditRenameResultPreview->setReadOnly(true);
  CheckBoxReplaceSpaces = new QCheckBox(tr("Replace spaces with underscores"), this);
  CheckBoxReplaceSpaces->setObjectName(QStringLiteral("CheckBoxReplaceSpaces"));
  RadioGroupRenameFilesCase = new TOrvlCheckRadioGroup(tr("Case:"), this);
  RadioGroupRenameFilesCase->setObjectName(QStringLiteral("RadioGroupRenameFilesCase"));
  RadioGroupRenameFilesCase->SetColumns(2);
  ButtonRenameFilesMaskEditor = new QPushButton(tr("&Mask Editor"), this);
  ButtonRenameFilesMaskEditor->setObjectName(QStringLiteral("ButtonRenameFilesMaskEditor"));
  ButtonRenameFilesPreview = ActionButton(actMainFunctions_RenamePreview, this);
  ButtonRenameFilesPreview->setObjectName(QStringLiteral("ButtonRenameFilesPreview"));
  ButtonRenameFilesRename = ActionButton(actMainFunctions_Rename, this);
  ButtonRenameFilesRename->setObjectName(QStringLiteral("ButtonRenameFilesRename"));
  ButtonRenameFilesUndo = ActionButton(actMainFunctions_RenUndo, this);
  ButtonRenameFilesUndo->setObjectName(QStringLiteral("ButtonRenameFilesUndo"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("File name mask:"), this), 0, 0);
  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(ComboBoxRenameFileNameMask, 1);
  maskRow->addWidget(ButtonRenameFilesMaskEditor);
  grid->addLayout(maskRow, 0, 1);
  grid->addWidget(new QLabel(tr("Result preview:"), this), 1, 0);
  grid->addWidget(EditRenameResultPreview, 1, 1);
  grid->addWidget(CheckBoxReplaceSpaces, 2, 1);
  grid->addWidget(RadioGroupRenameFilesCase, 3, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ButtonRenameFilesPreview);
  buttons->addWidget(ButtonRenameFilesRename);
  buttons->addWidget(ButtonRenameFilesUndo);
  buttons->addStretch();
  // The button column spans rows 0 to 3, beside every row of the form.
  grid->addLayout(buttons, 0, 2, 4, 1);

  auto* help = new QGridLayout;
  help->addWidget(new QLabel(tr("Rename variables:"), this), 0, 0, 1, 3);
  // tr() is used here without arg(), so the %n markers are shown as literal text, which is what
  // the variable list needs.
  help->addWidget(new QLabel(tr("%1 - Artist\n%2 - Title\n%3 - Album\n%4 - Year\n%5 - Genre"), this), 1, 0);
  help->addWidget(new QLabel(tr("%6 - Track #\n%7 - File name\n%8 - File number\n%9 - Comment\n%0 - Bitrate"), this),
                  1, 1);
  help->addWidget(new QLabel(tr("%t - Play time\n%b - BPM\n%# - Disc #\n%aa - Album Artist\n%co - Conductor"), this),
                  1, 2);
  auto* note = new QLabel(tr("Also you may use any text. Example: %1 - %3 (%2 ). If file does \nnot contain tag it "
                             "can't be renamed. To create folder structure \nuse '/' or '\\'. Example: %1/%2."),
                          this);
  note->setWordWrap(true); // a narrow tools bar wraps it rather than widening
  help->addWidget(note, 2, 0, 1, 3);
  grid->addLayout(help, 0, 3, 4, 1);
  // Only column 1 stretches, so extra width goes to the mask box and the preview line.
  grid->setColumnStretch(1, 1);
}
