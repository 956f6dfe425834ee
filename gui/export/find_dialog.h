#pragma once
// The "Find" window: finds file rows of the list whose ticked tag fields hold
// a text, as a substring or a whole word, with or without regard to case:
// the next one up or down from the focused row, all of them (selected), or
// their count. The field choice and the More Options state live in section
// "FormFind"; the search history passes from one window to the next.

#include "core/filelist/find_rules.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TMusicFilesList;

class TFormFind : public QDialog {
  Q_OBJECT
public:
  TFormFind(QWidget* Owner, TMusicFilesList* List);

  QLabel* LabelFind;
  QComboBox* ComboBoxFindWhat;
  QGroupBox* RadioGroupDirection;
  QRadioButton* RadioUp;
  QRadioButton* RadioDown;
  QCheckBox* CheckBoxWholeWords;
  QCheckBox* CheckBoxCase;
  QPushButton* ButtonFindNext;
  QPushButton* ButtonFindAll;
  QPushButton* ButtonCount;
  QPushButton* ButtonClose;
  QPushButton* ButtonMoreOptions;
  QLabel* LabelTagFields;
  QListWidget* CheckListBoxTagsFields;
  bool FMoreOptions = false;

  QStringList History() const;
  void SetHistory(const QStringList& Items);

  void ButtonFindNextClick();
  void ButtonFindAllClick();
  void ButtonCountClick();
  void ButtonMoreOptionsClick();

public slots:
  // Every way of closing stores the field choice.
  void done(int Result) override;

private:
  void ApplyMoreOptions();
  void UpdateFindHistory();
  TFindOptions Options() const;
  // False (after saying so) when there is nothing to search for.
  bool HaveSearchText();

  TMusicFilesList* FList;
};
