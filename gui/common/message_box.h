#pragma once
// The program's own message boxes: OrvlMessageDlg (a text, a kind, a set of
// buttons; returns the button pressed as the classic message-box result
// number) and the message with a check box such as "Don't show this message
// again" (TaskDialogWithCheckBox). Which buttons a set shows, the caption and
// icon of a kind and the number a pressed button answers are plain functions,
// so they can be checked without a window.

#include "core/util/message_kinds.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The newer dialog form (with its check box and help link) is always there.
inline constexpr bool UseTaskDialogs = true;

// The help context of the last check-box message, for its help link.
extern int TaskDialogHelpContext;
// Shows the help topic of a help context; the application installs it (the
// help link of a check-box message does nothing until then).
void SetTaskDialogHelpHandler(std::function<void(int HelpContext)> Handler);
// Shows the help topic of a help context through the installed handler (the
// main window's help command); without one, says that the help is missing.
void ShowHelpTopic(int HelpContext);

// What a message of a kind with a set of buttons looks like.
struct TMessageDlgLayout {
  QString Caption;  // "Warning", "Error", "Information", "Confirmation", or the main window's caption
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
};
// Yes, No, OK, Cancel and Retry show as themselves, Abort as Close; Ignore and
// the other members show nothing.
QMessageBox::StandardButtons TaskDialogButtons(TMsgDlgButtons Buttons);
TMessageDlgLayout MessageDlgLayout(TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// The answer of OrvlMessageDlg: Cancel 2, Retry 4, Yes 6, No 7, Close 3 (it
// stands for Abort); OK and anything else 1.
int TaskDialogResult(QMessageBox::StandardButton Pressed);
// The answer of the check-box message: OK 1, Cancel 2, Close 3, Retry 4,
// Yes 6, No 7, anything else 0.
int CheckBoxDialogResult(QMessageBox::StandardButton Pressed);
// The check-box message asks with the question icon when Yes is offered.
QMessageBox::Icon CheckBoxDialogIcon(TMsgDlgButtons Buttons);
// The help link is offered only with OK and a positive help context.
bool CheckBoxDialogHasHelpLink(TMsgDlgButtons Buttons, int HelpContext);

// Shows Msg and returns the answer; 0 when no message can be shown (no
// application object). HelpCtx is accepted and not used.
int OrvlMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);

// QMessageBox::critical, warning and information as the program shows them:
// in the main window's font, as its own message boxes are. Returns the button
// pressed (Cancel when the box was closed without one).
QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                           const QString& Text,
                                           QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton);

// Shows a message box owned by Owner: Caption as title, MainInstruction (may
// be empty) above Content, the buttons and the icon; returns TaskDialogResult.
int ShowTaskDialog(QWidget* Owner, const QString& Caption, const QString& MainInstruction,
                   QMessageBox::StandardButtons Buttons, QMessageBox::Icon Icon, const QString& Content);

// A message with a check box. Checked enters inverted (false shows the box
// checked) and leaves plain (true: the box was checked when the message
// closed). Escape and the title bar's close button answer Cancel even without
// a Cancel button. With OK and a positive HelpContext a link HelpLinkText
// opens that help topic. Returns CheckBoxDialogResult, or 0 (Checked
// unchanged) when no message can be shown.
int TaskDialogWithCheckBox(QWidget* Owner, bool& Checked, const QString& Caption, TMsgDlgButtons Buttons,
                           int HelpContext, const QString& HelpLinkText, const QString& CheckBoxText,
                           const QString& Msg);

// The help link's handler: shows TaskDialogHelpContext.
void TaskDialogHelpCallback();

// The window a message box belongs to: the main window when it is active or
// the application is not; otherwise the active window among the windows the
// main window owns (at any depth); the active window when there is no main
// window.
QWidget* GetDialogOwnerHandle();
// Walks the windows Form owns, in order: an active one ends the walk; a
// visible one gives the result of the same walk over its own windows; a
// hidden one gives the main window. The result is that of the last window
// walked, or nullptr when Form owns none.
QWidget* FindActiveChildFormHandle(QWidget* Form);
