#pragma once
// "Customize Toolbars and Shortcuts": which buttons each toolbar of the main
// window shows and in what order, and the key of any command. The choices are
// kept in the settings (section "ToolBars\<toolbar>", value "Items"; section
// "Shortcuts", one value per command) and applied again at every start.

#include <QDialog>

class QComboBox;
class QKeySequenceEdit;
class QListWidget;
class QMainWindow;
class QPushButton;
class QToolBar;
class QTreeWidget;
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
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  // Stores and applies what the dialog shows (the OK button).
  void ButtonOkClick();

private:
  void ShowToolbar(int Index);
  void KeepToolbarList();
  void MoveButton(int By);
  QMainWindow* FWindow;
  TOrvOtionsRW& FStore;
  QList<QToolBar*> FToolbars;
  QList<QStringList> FItems; // per toolbar: its item keys in order, hidden ones with a leading '-'
  int FShown = -1;
};
