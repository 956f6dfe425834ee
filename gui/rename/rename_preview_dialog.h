#pragma once
// "Rename Files Preview": every chosen file with its present and its new
// name, new names that occur more than once marked; the mask can be changed
// here (by hand or in the mask editor) and the list follows; Rename hands the
// mask back to the rename tab and runs the rename.

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TOrvlRenameTestTree;
class TFormMain;

class TFormRenameTest : public QDialog {
  Q_OBJECT
public:
  TFormRenameTest(TFormMain* Main, QWidget* Parent);
  ~TFormRenameTest() override; // stores placement and column widths

  TOrvlRenameTestTree* RenameTestTree;
  QComboBox* EditFileNameMask;
  QLineEdit* EditMaskResultPreview;
  QPushButton* ButtonMaskEditor;
  QPushButton* ButtonRename;
  QPushButton* ButtonCancel;
  QPushButton* ButtonHelp;

  void EditFileNameMaskChange();

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void FillRenamePreview();
  void CopyBack(bool WithText);
  TFormMain* FMain;
  QRect FFormRect;
};
