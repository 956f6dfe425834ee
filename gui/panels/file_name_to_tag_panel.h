#pragma once
// The "Get Tags from File Name (Shift+F4)" tab: the file-name mask with its
// saved masks, the preview line, "Replace underscores with spaces", the case
// group, the Write Tags button and the list of the mask's variables.

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TOrvlCheckRadioGroup;

class TFileNameToTagPanel : public QWidget {
  Q_OBJECT
public:
  explicit TFileNameToTagPanel(QWidget* Parent = nullptr);

  QComboBox* ComboBoxFileToTagFileNameMask;
  QLineEdit* EditFileToTagResultPreview;
  QCheckBox* CheckBoxReplaceUnderscores;
  TOrvlCheckRadioGroup* RadioGroupFileToTagCase;
  QPushButton* ButtonFileToTagMaskEditor;
  QPushButton* ButtonFileToTagPreview;
  QPushButton* ButtonFileToTagWriteTags;

  QAction* actMainFunctions_FileToTagPreview;
  QAction* actMainFunctions_FileToTagWrite;
};
