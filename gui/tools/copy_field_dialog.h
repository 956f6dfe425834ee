#pragma once
// The dialog that picks two tag fields, then copies the first into the second
// ("Copy Field Text") or swaps them ("Swap Tag Fields") in every selected file.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class TFormCopyFieldText : public QDialog {
  Q_OBJECT
public:
  // CopyFieldsFlag: true copies, false swaps. From and To: the remembered
  // choices; one the list does not hold selects the first item.
  TFormCopyFieldText(QWidget* Owner, bool CopyFieldsFlag, int From, int To);

  // Runs the loop for the two chosen fields (copy or swap).
  std::function<void(int From, int To)> CopyFieldInSelectedFiles;
  std::function<void(int From, int To)> SwapFieldInSelectedFiles;

  bool FCopyFieldsFlag;
  QComboBox* ComboBoxFrom;
  QComboBox* ComboBoxTo;
  QLabel* LabelFrom;
  QLabel* LabelTo;
  QLabel* LabelArrow;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  void ButtonOkClick();
};
