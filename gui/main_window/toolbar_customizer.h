#pragma once
// "Customize Toolbars and Shortcuts": which buttons each toolbar of the main
// window shows and in what order, and the key of any command. The choices are
// kept in the settings (section "ToolBars\<toolbar>", value "Items"; section
// "Shortcuts", one value per command) and applied again at every start. A key
// belongs to one command only: given to a second one, it is taken from the
// first after asking, or refused.

#include <QDialog>

class QComboBox;
class QKeySequenceEdit;
class QListWidget;
class QMainWindow;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TOrvOtionsRW;

// The stored buttons and keys, applied to the window's toolbars and commands.
void ApplyToolbarCustomization(QMainWindow* Window, TOrvOtionsRW& Store);

class TFormCustomizeToolbars : public QDialog {
  Q_OBJECT
public:
  TFormCustomizeToolbars(QMainWindow* Window, TOrvOtionsRW& Store);

  QComboBox* ComboBoxToolbars;
  QListWidget* ListBoxButtons; // ticked: shown
  QPushButton* ButtonUp;
  QPushButton* ButtonDown;
  QTreeWidget* TreeShortcuts; // command, key
  QKeySequenceEdit* EditShortcut;
  QPushButton* ButtonClear;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  // Stores and applies what the dialog shows (the OK button).
  void ButtonOkClick();

private:
  void ShowToolbar(int Index);
  void KeepToolbarList();
  void MoveButton(int By);
  void SetRowKeys(QTreeWidgetItem* Item, const QString& Portable);
  void ShowKeysOf(QTreeWidgetItem* Item);
  // The caption of the command that holds a key besides Except (its row in
  // Row, nullptr for a command the list does not offer); empty: none.
  QString HolderOf(const QString& Portable, const QTreeWidgetItem* Except, QTreeWidgetItem** Row) const;
  // Ends the edit of Item's key, the one the key box shows: a key another
  // command holds is taken from it after asking, or refused (the row gets
  // its old key back; false).
  bool CommitShortcut(QTreeWidgetItem* Item);
  QMainWindow* FWindow;
  TOrvOtionsRW& FStore;
  QList<QToolBar*> FToolbars;
  QList<QStringList> FItems; // per toolbar: its item keys in order, hidden ones with a leading '-'
  int FShown = -1;
  QTreeWidgetItem* FEditedItem = nullptr; // the row whose key is being edited
  QString FEditedKeys;                   // its key before the edit
  bool FCommitting = false;
};
