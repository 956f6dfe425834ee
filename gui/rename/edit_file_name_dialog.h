#pragma once
// "Edit file name": renames the focused row of the file list (a file or a
// folder) by hand, the extension shown apart; "Edit and Next" / "Edit and
// Prev" rename and go on to the neighbouring row.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFileListNode;
class TFormMain;

class TFormEditFileName : public QDialog {
  Q_OBJECT
public:
  TFormEditFileName(TFormMain* Main, QWidget* Parent);

  QLineEdit* EditCurrentName;
  QLabel* LabelExt1;
  QLineEdit* EditNewName;
  QLabel* LabelExt2;
  QPushButton* ButtonEditAndPrev;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
  QPushButton* ButtonEditAndNext;

  // Fills the dialog from the focused row.
  void FillFromFocusedRow();
  void EditNewNameChange();

private:
  bool RenameFocusedRow();
  void MoveOn(bool Next);
  TFormMain* FMain;
  TFileListNode* FNode = nullptr;
};
