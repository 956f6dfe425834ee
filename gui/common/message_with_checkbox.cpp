/*
 * Shows a message with a "don't show again" box and returns the pressed button's result code,
 * through a task dialog or through a fixed-size form built here. The constructor puts the icon,
 * wrapped label, check box and five buttons at fixed coordinates; Prepare then sets the texts,
 * shows only the requested buttons, lengthens the form under a tall message and picks the help
 * context. Callers construct the form, call Prepare, call exec and only then read ShowOption, as
 * ShowMessageWithCheckBoxForm does. The check box holds the inverse of the caller's option, both
 * on the way in and on the way out.
 */
#include "gui/common/message_with_checkbox.h"

#include "core/util/file_utils.h"
#include "gui/common/window_placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

QPushButton* MakeButton(QWidget* Parent, const QString& Text, int Left, int Top, int Width, int Height)
{
  auto* b = new QPushButton(Text, Parent);
  b->setGeometry(Left, Top, Width, Height);
  // Not auto-default, so moving focus onto a button does not make it the Enter target; only the
  // setDefault calls choose that button.
  b->setAutoDefault(false);
  return b;
}

} // namespace

TFormMessageWithCheckBox::TFormMessageWithCheckBox(QWidget* Owner) : QDialog(Owner)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormMessageWithCheckBox"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(DesignWidth, DesignHeight);

  Image = new QLabel(this);
  Image->setGeometry(8, 8, 49, 49);
  Image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(59, 8, LabelWidth, 13);
  CheckBoxDontShowAgain = new QCheckBox(this);
  CheckBoxDontShowAgain->setObjectName(QStringLiteral("CheckBoxDontShowAgain"));
  CheckBoxDontShowAgain->setGeometry(24, 56, DesignWidth - 24, 17);
  CheckBoxDontShowAgain->setFocusPolicy(Qt::ClickFocus);

  const int row = 88;
  ButtonHelp = MakeButton(this, tr("&Help"), 208, row, ButtonWidth, ButtonHeight);
  // OK and Yes share one place, and Help, No and Cancel share another; Prepare hides each button
  // that Buttons leaves out.
  ButtonOk = MakeButton(this, tr("&OK"), 104, row, ButtonWidth, ButtonHeight);
  ButtonYes = MakeButton(this, tr("&Yes"), 104, row, ButtonWidth, ButtonHeight);
  ButtonNo = MakeButton(this, tr("&No"), 208, row, ButtonWidth, ButtonHeight);
  ButtonCancel = MakeButton(this, tr("&Cancel"), 208, row, ButtonWidth, ButtonHeight);
  ButtonOk->setDefault(true);
  connect(ButtonOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonYes, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(ButtonNo, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ButtonHelp, &QPushButton::clicked, this, &TFormMessageWithCheckBox::ButtonHelpClick);

  TakeMainWindowFont(this); // before the size is taken
  SetParentFontOnAllComponents(this);
  KeepCenteredFormOnDesktop(this);
}

void TFormMessageWithCheckBox::Prepare(const QString& Caption, const QString& Message,
                                       const QString& CheckBoxCaption, bool ShowOption, TMsgDlgButtons Buttons,
                                       int HelpContext, int MainHelpContext)
{
  setWindowTitle(Caption);
  // Plain text shows "&" as it is; the form's own design doubled it only
  // because its label took "&" for a mnemonic.
  Label1->setText(Message);
  Label1->setFixedWidth(LabelWidth);
  // A word-wrapped label reports the height it needs at the fixed width; the size hint is used
  // instead where heightForWidth gives no positive value.
  const int labelHeight = Label1->heightForWidth(LabelWidth) > 0 ? Label1->heightForWidth(LabelWidth)
                                                                  : Label1->sizeHint().height();
  Label1->setFixedHeight(labelHeight);

  int buttonsTop = ButtonHelp->y();
  int formHeight = DesignHeight;
  // Below 33 pixels the design layout stays: buttons at 88 and the form 121 high. Otherwise
  // everything moves down. For example, a 45-pixel label puts the check box at 69 and, with a
  // 17-pixel box, the buttons at 94 and the form height at 94 + 25 + 8 = 127.
  if (labelHeight >= 33) {
    CheckBoxDontShowAgain->move(CheckBoxDontShowAgain->x(), labelHeight + 24);
    buttonsTop = CheckBoxDontShowAgain->y() + CheckBoxDontShowAgain->height() + 8;
    formHeight = buttonsTop + ButtonHeight + 8;
  }
  for (QPushButton* b : {ButtonHelp, ButtonOk, ButtonYes, ButtonNo, ButtonCancel})
    b->move(b->x(), buttonsTop);

  CheckBoxDontShowAgain->setText(CheckBoxCaption);
  CheckBoxDontShowAgain->setFixedWidth(DesignWidth - CheckBoxDontShowAgain->x());
  CheckBoxDontShowAgain->setChecked(!ShowOption);

  ButtonHelp->setVisible((Buttons & mbOK) && HelpContext != 0);
  // A lone OK, with no Help and no Cancel beside it, is centred at (393 - 97) / 2 = 148.
  if (HelpContext == 0 && (Buttons & mbOK) && !(Buttons & mbCancel))
    ButtonOk->move((DesignWidth - ButtonWidth) / 2, ButtonOk->y());
  ButtonOk->setVisible(Buttons & mbOK);
  ButtonYes->setVisible(Buttons & mbYes);
  ButtonNo->setVisible(Buttons & mbNo);
  ButtonCancel->setVisible(Buttons & mbCancel);
  if (Buttons & mbYes)
    ButtonYes->setDefault(true);

  // A question icon when Yes is offered, otherwise an information icon, drawn at 32 x 32.
  const QStyle::StandardPixmap icon =
      (Buttons & mbYes) ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
  Image->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(32, 32));

  // A HelpContext of 0 falls back to MainHelpContext; FHelpContext keeps its initial value only
  // until Prepare runs.
  FHelpContext = HelpContext != 0 ? HelpContext : MainHelpContext;
  setFixedSize(DesignWidth, formHeight);
}

bool TFormMessageWithCheckBox::ShowOption() const { return !CheckBoxDontShowAgain->isChecked(); }

// Esc and the close box therefore give mrCancel rather than QDialog's 0, the same code the Cancel
// button gives.
void TFormMessageWithCheckBox::reject() { done(mrCancel); }

void TFormMessageWithCheckBox::ButtonHelpClick()
{
  // Copies this form's context into the shared TaskDialogHelpContext, the value HelpContextOf also
  // returns for message boxes, before the help callback runs.
  TaskDialogHelpContext = FHelpContext;
  TaskDialogHelpCallback();
}

namespace {

// True only when the application object is a QApplication, the one kind that can create widgets.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

int ShowMessageWithCheckBoxForm(QWidget* Owner, bool& ShowOption, const QString& Caption, const QString& MessageText,
                                const QString& CheckBoxCaption, int HelpContext, TMsgDlgButtons Buttons,
                                int MainHelpContext)
{
  // Without widgets the form cannot be built, so an error is shown instead, the answer is Cancel
  // and ShowOption is left unchanged.
  if (!HaveWidgets()) {
    OrvlMessageDlg(QCoreApplication::translate("TFormMain", "Initialization error"), mtError, mbOK);
    return mrCancel;
  }
  TFormMessageWithCheckBox form(Owner);
  form.Prepare(Caption, MessageText, CheckBoxCaption, ShowOption, Buttons, HelpContext, MainHelpContext);
  const int result = form.exec();
  // Read after exec returns, while the form still lives on the stack.
  ShowOption = form.ShowOption();
  return result;
}

int ShowMessageWithCheckBox(bool& ShowOption, const QString& Caption, const QString& MessageText,
                            const QString& CheckBoxCaption, int HelpContext, TMsgDlgButtons Buttons,
                            int MainHelpContext)
{
  // The owner comes from GetDialogOwnerHandle, with the main form as the second choice; both are
  // skipped when there are no widgets.
  QWidget* owner = HaveWidgets() ? GetDialogOwnerHandle() : nullptr;
  if (!owner && HaveWidgets())
    owner = ApplicationMainForm();
  if (UseTaskDialogs) {
    bool checked = ShowOption; // enters inverted: false shows the box ticked
    const int result =
        TaskDialogWithCheckBox(owner, checked, Caption, Buttons, HelpContext != 0 ? HelpContext : MainHelpContext,
                               QCoreApplication::translate("TFormMain", "Click here for more information."),
                               CheckBoxCaption, MessageText);
    if (result == mrNone)
      return mrCancel; // nothing shown: nothing answered, the option stays
    ShowOption = !checked;
    return result;
  }
  return ShowMessageWithCheckBoxForm(owner, ShowOption, Caption, MessageText, CheckBoxCaption, HelpContext, Buttons,
                                     MainHelpContext);
}
