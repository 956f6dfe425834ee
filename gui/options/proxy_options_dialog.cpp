/*
 * Builds a dialog that edits the proxy's authentication flag, user name and password; the caller
 * reads AuthReq, User and Password after exec returns Accepted. The constructor fills the boxes
 * from its arguments and then runs CheckBoxAuthRequiredClick once, so the enabled state matches
 * the flag before any toggle. OK accepts only when ProxyPasswordsMatch passes for both password
 * boxes; otherwise a critical message box appears and the dialog stays open.
 */
#include "gui/options/proxy_options_dialog.h"

#include "gui/common/window_placement.h"
#include "core/settings/program_options.h"
#include "gui/common/message_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormProxyOptions::TFormProxyOptions(bool AuthReq, const QString& User, const QString& Password, QWidget* Parent)
    : QDialog(Parent)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormProxyOptions"));
  setWindowTitle(tr("Proxy Server Options"));
  CheckBoxAuthRequired = new QCheckBox(tr("Authentication required"), this);
  CheckBoxAuthRequired->setObjectName(QStringLiteral("CheckBoxAuthRequired"));
  EditUser = new QLineEdit(this);
  EditUser->setObjectName(QStringLiteral("EditUser"));
  EditPassword = new QLineEdit(this);
  EditPassword->setObjectName(QStringLiteral("EditPassword"));
  EditPassword2 = new QLineEdit(this);
  EditPassword2->setObjectName(QStringLiteral("EditPassword2"));
  for (QLineEdit* e : {EditPassword, EditPassword2})
    e->setEchoMode(QLineEdit::Password);
  FLabels[0] = new QLabel(tr("User name:"), this);
  FLabels[1] = new QLabel(tr("Password:"), this);
  FLabels[2] = new QLabel(tr("Confirm password:"), this);
  auto* form = new QFormLayout;
  form->addRow(FLabels[0], EditUser);
  form->addRow(FLabels[1], EditPassword);
  form->addRow(FLabels[2], EditPassword2);
  auto* buttons = new QDialogButtonBox(this);
  // The OK click is routed only to ButtonOkClick, so the dialog can be accepted only through its
  // password check.
  ButtonOk = buttons->addButton(tr("&OK"), QDialogButtonBox::ActionRole);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOk, &QPushButton::clicked, this, &TFormProxyOptions::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBoxAuthRequired, &QCheckBox::toggled, this, &TFormProxyOptions::CheckBoxAuthRequiredClick);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(CheckBoxAuthRequired);
  lay->addLayout(form);
  lay->addWidget(buttons);

  CheckBoxAuthRequired->setChecked(AuthReq);
  EditUser->setText(User);
  EditPassword->setText(Password);
  // The confirmation box starts with the same stored password, so an untouched password passes the
  // check on OK.
  EditPassword2->setText(Password);
  // Called directly because setChecked emits toggled only when the state changes; for AuthReq
  // false the box is already unchecked, the slot would never run, and the user and password boxes
  // would stay enabled.
  CheckBoxAuthRequiredClick();
}

void TFormProxyOptions::CheckBoxAuthRequiredClick()
{
  const bool on = CheckBoxAuthRequired->isChecked();
  for (QLineEdit* e : {EditUser, EditPassword, EditPassword2})
    e->setEnabled(on);
  // FLabels holds the three row labels, so each caption greys out together with its box.
  for (QLabel* l : FLabels)
    l->setEnabled(on);
}

void TFormProxyOptions::ButtonOkClick()
{
  if (!ProxyPasswordsMatch(EditPassword->text(), EditPassword2->text())) {
    ShowMessageBox(this, QMessageBox::Critical, windowTitle(), ProxyPasswordMismatchText());
    return;
  }
  accept();
}

bool TFormProxyOptions::AuthReq() const { return CheckBoxAuthRequired->isChecked(); }
QString TFormProxyOptions::User() const { return EditUser->text(); }
// Only the first password box is returned; the confirmation box is used just for the check in
// ButtonOkClick.
QString TFormProxyOptions::Password() const { return EditPassword->text(); }
