#pragma once
// The program's own form of a message with a "Don't show this message again"
// box, used when the system's message box with a check box cannot be shown.
// Which buttons show, the texts, the icon and the final layout are set by
// Prepare before the form is shown modally; the result is the classic
// message-box number of the button pressed (OK 1, Cancel 2, Yes 6, No 7).

#include "gui/common/message_box.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormMessageWithCheckBox : public QDialog {
  Q_OBJECT
public:
  explicit TFormMessageWithCheckBox(QWidget* Owner = nullptr);

  // Fills the form. ShowOption is the caller's "show this message" option:
  // the box starts ticked exactly when it is false. MainHelpContext stands in
  // when HelpContext is 0.
  void Prepare(const QString& Caption, const QString& Message, const QString& CheckBoxCaption, bool ShowOption,
               TMsgDlgButtons Buttons, int HelpContext, int MainHelpContext = 0);
  // The caller's option after the form closed: the inverse of the box.
  bool ShowOption() const;
  int HelpContext() const { return FHelpContext; }

  QLabel* Image;
  QLabel* Label1;
  QCheckBox* CheckBoxDontShowAgain;
  QPushButton* ButtonHelp;
  QPushButton* ButtonOk;
  QPushButton* ButtonYes;
  QPushButton* ButtonNo;
  QPushButton* ButtonCancel;

  // Design sizes of the form and its parts.
  static constexpr int DesignWidth = 393;
  static constexpr int DesignHeight = 121;
  static constexpr int LabelWidth = 310;
  static constexpr int ButtonWidth = 97;
  static constexpr int ButtonHeight = 25;

public slots:
  void reject() override; // Esc and the close box answer Cancel
  void ButtonHelpClick();

private:
  int FHelpContext = 70;
};

// Shows a message with a check box and returns the button pressed (OK 1,
// Cancel 2, Yes 6, No 7). ShowOption is the caller's "show this message"
// option: the box starts ticked exactly when it is false, and on return the
// option is the inverse of the box. When no message can be shown the answer
// is Cancel and the option stays as it was. HelpContext 0 stands for
// MainHelpContext.
int ShowMessageWithCheckBox(bool& ShowOption, const QString& Caption, const QString& MessageText,
                            const QString& CheckBoxCaption, int HelpContext, TMsgDlgButtons Buttons,
                            int MainHelpContext = 0);
// The same through the program's own form (the fallback when the system's
// box is not there), owned by Owner.
int ShowMessageWithCheckBoxForm(QWidget* Owner, bool& ShowOption, const QString& Caption, const QString& MessageText,
                                const QString& CheckBoxCaption, int HelpContext, TMsgDlgButtons Buttons,
                                int MainHelpContext = 0);
