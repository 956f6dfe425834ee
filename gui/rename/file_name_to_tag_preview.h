#pragma once
// "File Name to Tag Preview": every chosen file with the tag values the mask
// would cut from its name, a column for each field of the mask; the mask can
// be changed here and the values follow; Write Tags hands the mask back to the
// tab and writes through the tab's command.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class TFormMain;

class TFormFileNameToTagTest : public QDialog {
  Q_OBJECT
public:
  TFormFileNameToTagTest(TFormMain* Main, QWidget* Parent);
  ~TFormFileNameToTagTest() override; // stores the placement

  QTreeWidget* TreePreview;
  QComboBox* ComboBoxNameMask;
  QLineEdit* EditResultPreview;
  QPushButton* ButtonMaskEditor;
  QPushButton* ButtonWriteTags;
  QPushButton* ButtonCancel;
  QPushButton* ButtonHelp;
  QStatusBar* StatusBar;

  void ComboBoxNameMaskChange();
  // The tree column that shows a field code's value, or -1: the tree's
  // columns are those of the file list.
  int ColumnOfCode(const QString& Code) const;

protected:
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  TFormMain* FMain;
  QStringList FFullFileNames;
  QRect FFormRect;
};
