#pragma once
// The "Rename Files (F4)" tab: the file-name mask with its saved masks, the
// preview line, "Replace spaces with underscores", the case group, the
// Rename and Undo buttons and the list of the mask's variables. The main
// window's rename commands connect the actions and keep their states.

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TOrvlCheckRadioGroup;

class TRenamePanel : public QWidget {
  Q_OBJECT
public:
  explicit TRenamePanel(QWidget* Parent = nullptr);

  QComboBox* ComboBoxRenameFileNameMask;
  QLineEdit* EditRenameResultPreview;
  QCheckBox* CheckBoxReplaceSpaces;
  TOrvlCheckRadioGroup* RadioGroupRenameFilesCase;
  QPushButton* ButtonRenameFilesMaskEditor;
  QPushButton* ButtonRenameFilesPreview;
  QPushButton* ButtonRenameFilesRename;
  QPushButton* ButtonRenameFilesUndo;

  QAction* actMainFunctions_RenamePreview;
  QAction* actMainFunctions_Rename;
  QAction* actMainFunctions_RenUndo;
};
