#pragma once
// "Rename Folder": renames the folder of the focused (or first selected) file,
// or every highlighted folder row, after the tags of a file in it, by a
// folder-name mask. Its choices live in the settings section
// "FormRenameFolder". Rename actions use it unseen, through RenameFolders.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFileListNode;
class TFormMain;
class TOrvlCheckRadioGroup;

class TFormRenameFolder : public QDialog {
  Q_OBJECT
public:
  TFormRenameFolder(TFormMain* Main, QWidget* Parent);
  ~TFormRenameFolder() override; // writes the settings

  QComboBox* ComboBoxFileNameMask;
  QCheckBox* CheckBoxReplaceSpaces;
  TOrvlCheckRadioGroup* RadioGroupRenameCase;
  QLineEdit* EditResultPreview;
  QLineEdit* EditRenamedFolder; // the folder the preview's name is for
  QCheckBox* CheckBoxApplyToAllFolders;
  QPushButton* ButtonMaskEditor;
  QPushButton* ButtonRename;
  QPushButton* ButtonCancel;

  // Renames by ARenameMask; false when there was nothing to do (a message
  // has been shown and the dialog stays open).
  bool RenameFolders(const QString& ARenameMask, bool ApplyToAll);
  void ComboBoxFileNameMaskChange();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ButtonRenameClick();
  // The focused file row, else the first selected one (nullptr: none).
  TFileListNode* RowToRename() const;
  TFileListNode* PreviewRow() const;
  TFormMain* FMain;
};
