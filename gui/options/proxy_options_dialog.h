#pragma once
// The proxy's user name and password. Both password fields hide what is typed
// and must hold the same text before OK closes the dialog.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormProxyOptions : public QDialog {
  Q_OBJECT
public:
  TFormProxyOptions(bool AuthReq, const QString& User, const QString& Password, QWidget* Parent = nullptr);
  bool AuthReq() const;
  QString User() const;
  QString Password() const;

  QCheckBox* CheckBoxAuthRequired;
  QLineEdit* EditUser;
  QLineEdit* EditPassword;
  QLineEdit* EditPassword2;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

private:
  void ButtonOkClick();
  void CheckBoxAuthRequiredClick();
  QLabel* FLabels[3];
};
