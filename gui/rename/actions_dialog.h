#pragma once
// "Manage Actions": edits the list of rename actions in place. The list of
// names on the left; the chosen action's name, masks with their switches and
// replace-spaces choice on the right, stored into the action when another row
// is chosen or OK is pressed. Blank and duplicate names (compared without
// case) are refused.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TLYActionsList;

class TFormActions : public QDialog {
  Q_OBJECT
public:
  TFormActions(TLYActionsList& Actions, QWidget* Parent);

  QListWidget* ListActions;
  QPushButton* ButtonAddAction;
  QPushButton* ButtonRemoveAction;
  QGroupBox* GroupProperties;
  QLineEdit* EditActionName;
  QCheckBox* CheckBoxFileNameMask;
  QComboBox* ComboBoxFileNameMask;
  QCheckBox* CheckBoxFolderNameMask;
  QComboBox* ComboBoxFolderNameMask;
  QCheckBox* CheckBoxUnderscores;
  QPushButton* ButtonFileMaskEditor;
  QPushButton* ButtonFolderMaskEditor;
  QPushButton* ButtonOk;
  // The two mask editors, as the owner of the dialog runs them.
  std::function<void()> FileMaskEditor;
  std::function<void()> FolderMaskEditor;

  int CurrentActionIndex() const { return FCurentActionIndex; }

  // The saved masks offered in the two mask boxes; the masks shown stay
  // those of the current action.
  void SetMaskLists(const QStringList& FileMasks, const QStringList& FolderMasks);
  void act_AddActionExecute();
  void act_RemoveActionExecute();
  void ButtonOkClick();

private:
  void UpdateActionsCount();
  void SelectActionNode(int Index);
  bool ChangeCurrentAction(int NewIndex);
  void ShowActionProperties(int Index);
  void UpdateMaskBoxes();
  void RefuseName(const QString& Message);

  TLYActionsList& FActions;
  int FCurentActionIndex = -1;
  bool FDeletingFlag = false;
  bool FCanCloseFlag = false;
};
