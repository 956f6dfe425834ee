/*
 * Shows the program's message boxes with QMessageBox and maps between the program's button sets
 * and result numbers and Qt's standard buttons. OrvlMessageDlg takes a caption, icon and buttons
 * from MessageDlgLayout and shows them through ShowTaskDialog, owned by the window
 * GetDialogOwnerHandle picks; TaskDialogWithCheckBox builds its own box, with a check box and an
 * optional help link. Every box shows plain text in the main window's font, and every entry
 * returns without showing anything when there is no widget application. The help handler and
 * TaskDialogHelpContext are shared: a check-box message stores its context, and its link passes
 * that context to the installed handler.
 */
#include "gui/common/message_box.h"

#include "core/util/file_utils.h"
#include "core/util/main_helpers.h"
#include "gui/common/window_placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// Each check-box message writes this before it opens and its help link reads it, so it holds the
// context of the most recent check-box message.
int TaskDialogHelpContext = 0;

namespace {

// A function-local static exists on first use, whatever order the static objects are initialised
// in.
std::function<void(int)>& HelpHandler()
{
  static std::function<void(int)> handler;
  return handler;
}

// Boxes need a QApplication; with a plain QCoreApplication, or no application object, the entries
// show nothing.
bool HaveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString MainFormCaption()
{
  if (const QWidget* main = ApplicationMainForm())
    return main->windowTitle();
  return ProgramTitle();
}

// "A" and "B" give "A\n\nB"; an empty part also drops the blank line.
QString MessageText(const QString& MainInstruction, const QString& Content)
{
  if (MainInstruction.isEmpty())
    return Content;
  if (Content.isEmpty())
    return MainInstruction;
  return MainInstruction + QStringLiteral("\n\n") + Content;
}

QMessageBox::StandardButton PressedButton(const QMessageBox& Box)
{
  QAbstractButton* clicked = Box.clickedButton();
  // A box closed without a click gives NoButton, which TaskDialogResult turns into OK and
  // CheckBoxDialogResult into none.
  return clicked ? Box.standardButton(clicked) : QMessageBox::NoButton;
}

} // namespace

void SetTaskDialogHelpHandler(std::function<void(int)> Handler) { HelpHandler() = std::move(Handler); }

void ShowHelpTopic(int HelpContext)
{
  if (HelpHandler())
    HelpHandler()(HelpContext);
  else
    OrvlMessageDlg(QCoreApplication::translate("THelpCommands", "The help pages are not installed."), mtInformation,
                   mbOK);
}

// Each flag maps on its own, so an empty set, or one with only unmapped members, gives NoButton,
// which the callers replace with Ok.
QMessageBox::StandardButtons TaskDialogButtons(TMsgDlgButtons Buttons)
{
  QMessageBox::StandardButtons r;
  if (Buttons.testFlag(mbYes))
    r |= QMessageBox::Yes;
  if (Buttons.testFlag(mbNo))
    r |= QMessageBox::No;
  if (Buttons.testFlag(mbOK))
    r |= QMessageBox::Ok;
  if (Buttons.testFlag(mbCancel))
    r |= QMessageBox::Cancel;
  if (Buttons.testFlag(mbRetry))
    r |= QMessageBox::Retry;
  // Abort is shown as Close; both result functions turn Close back into mrAbort.
  if (Buttons.testFlag(mbAbort))
    r |= QMessageBox::Close;
  return r;
}

TMessageDlgLayout MessageDlgLayout(TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
  TMessageDlgLayout r;
  r.Buttons = TaskDialogButtons(Buttons);
  switch (DlgType) {
  case mtWarning:
    r.Caption = QCoreApplication::translate("MessageDialog", "Warning");
    r.Icon = QMessageBox::Warning;
    break;
  case mtError:
    r.Caption = QCoreApplication::translate("MessageDialog", "Error");
    r.Icon = QMessageBox::Critical;
    break;
  case mtInformation:
    r.Caption = QCoreApplication::translate("MessageDialog", "Information");
    r.Icon = QMessageBox::Information;
    break;
  case mtConfirmation:
    r.Caption = QCoreApplication::translate("MessageDialog", "Confirmation");
    r.Icon = QMessageBox::Question;
    break;
  case mtCustom:
  // Custom and unknown kinds take the main window's caption and no icon.
  default:
    r.Caption = MainFormCaption();
    r.Icon = QMessageBox::NoIcon;
    break;
  }
  return r;
}

int TaskDialogResult(QMessageBox::StandardButton Pressed)
{
  switch (Pressed) {
  case QMessageBox::Cancel:
    return mrCancel;
  case QMessageBox::Retry:
    return mrRetry;
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  case QMessageBox::Close:
    return mrAbort;
  // Unlike CheckBoxDialogResult, anything unlisted here, including no button, counts as OK.
  default:
    return mrOk;
  }
}

int CheckBoxDialogResult(QMessageBox::StandardButton Pressed)
{
  switch (Pressed) {
  case QMessageBox::Ok:
    return mrOk;
  case QMessageBox::Cancel:
    return mrCancel;
  case QMessageBox::Retry:
    return mrRetry;
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  case QMessageBox::Close:
    return mrAbort;
  default:
    return mrNone;
  }
}

QMessageBox::Icon CheckBoxDialogIcon(TMsgDlgButtons Buttons)
{
  return Buttons.testFlag(mbYes) ? QMessageBox::Question : QMessageBox::Information;
}

bool CheckBoxDialogHasHelpLink(TMsgDlgButtons Buttons, int HelpContext)
{
  return Buttons.testFlag(mbOK) && HelpContext > 0;
}

int ShowTaskDialog(QWidget* Owner, const QString& Caption, const QString& MainInstruction,
                   QMessageBox::StandardButtons Buttons, QMessageBox::Icon Icon, const QString& Content)
{
  if (!HaveWidgetApplication())
    return mrNone;
  QMessageBox box(Owner);
  TakeMainWindowFont(&box);
  box.setWindowTitle(Caption);
  box.setIcon(Icon);
  // File names and tag texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(MessageText(MainInstruction, Content));
  // A box needs at least one button, so an empty set shows OK.
  box.setStandardButtons(Buttons == QMessageBox::NoButton ? QMessageBox::Ok : Buttons);
  box.exec();
  return TaskDialogResult(PressedButton(box));
}

QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Title,
                                           const QString& Text, QMessageBox::StandardButtons Buttons,
                                           QMessageBox::StandardButton DefaultButton)
{
  QMessageBox box(Icon, Title, QString(), Buttons, Parent);
  TakeMainWindowFont(&box);
  // The tag error box and the options' boxes show file names, paths and the
  // system's reasons: as they are, never read as markup, line breaks kept.
  box.setTextFormat(Qt::PlainText);
  box.setText(Text);
  if (DefaultButton != QMessageBox::NoButton)
    box.setDefaultButton(DefaultButton);
  // A result of -1 from exec is reported as Cancel; otherwise the clicked button is returned.
  if (box.exec() == -1)
    return QMessageBox::Cancel;
  return PressedButton(box);
}

int OrvlMessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx)
{
  Q_UNUSED(HelpCtx);
  if (!HaveWidgetApplication())
    return mrNone;
  const TMessageDlgLayout layout = MessageDlgLayout(DlgType, Buttons);
  // With no main instruction, the message is the box's whole text.
  return ShowTaskDialog(GetDialogOwnerHandle(), layout.Caption, QString(), layout.Buttons, layout.Icon, Msg);
}

int TaskDialogWithCheckBox(QWidget* Owner, bool& Checked, const QString& Caption, TMsgDlgButtons Buttons,
                           int HelpContext, const QString& HelpLinkText, const QString& CheckBoxText,
                           const QString& Msg)
{
  if (!HaveWidgetApplication())
    return mrNone;
  // Stored before the box opens, because the help link's callback reads it while the box is up.
  TaskDialogHelpContext = HelpContext;

  QMessageBox box(Owner);
  TakeMainWindowFont(&box);
  box.setWindowTitle(Caption);
  box.setIcon(CheckBoxDialogIcon(Buttons));
  box.setTextFormat(Qt::PlainText);
  box.setText(Msg);
  const QMessageBox::StandardButtons buttons = TaskDialogButtons(Buttons);
  box.setStandardButtons(buttons == QMessageBox::NoButton ? QMessageBox::Ok : buttons);
  // The message may always be cancelled (Escape, the close button of the
  // title bar), which answers Cancel; without a Cancel button of its own an
  // invisible one takes these.
  QAbstractButton* cancel = box.button(QMessageBox::Cancel);
  if (!cancel) {
    cancel = box.addButton(QMessageBox::Cancel);
    cancel->hide();
  }
  box.setEscapeButton(cancel);

  auto* check = new QCheckBox(CheckBoxText);
  // The check box shows the inverse of Checked on entry; after the box closes, Checked takes its
  // plain state.
  check->setChecked(!Checked);
  box.setCheckBox(check);  // the box owns it

  if (CheckBoxDialogHasHelpLink(Buttons, HelpContext)) {
    box.setInformativeText(QStringLiteral("<a href=\"help\">%1</a>").arg(HelpLinkText.toHtmlEscaped()));
    // The informative label is found by QMessageBox's internal object name. Its link is handled
    // here, not opened as an address, and calls the help callback with the stored context.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
      label->setTextFormat(Qt::RichText);
      label->setOpenExternalLinks(false);
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      QObject::connect(label, &QLabel::linkActivated, label, [] { TaskDialogHelpCallback(); });
    }
  }

  box.exec();
  // Read only after exec, once the user has finished with the check box.
  Checked = check->isChecked();
  return CheckBoxDialogResult(PressedButton(box));
}

void TaskDialogHelpCallback()
{
  if (HelpHandler())
    HelpHandler()(TaskDialogHelpContext);
}

namespace {

// Only top-level windows of the normal or dialog type count, so popups, tool windows and embedded
// widgets are skipped.
bool IsForm(const QWidget* W)
{
  if (!W->isWindow())
    return false;
  const Qt::WindowType type = W->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

QWidget* FindActiveChildFormHandle(QWidget* Form)
{
  if (!Form)
    return nullptr;
  QWidget* result = nullptr;
  for (QObject* child : Form->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || !IsForm(w))
      continue;
    if (w->isActiveWindow())
      return w;
    // Each later window overwrites the result, so only an active one stops the walk early.
    result = w->isVisible() ? FindActiveChildFormHandle(w) : ApplicationMainForm();
  }
  return result;
}

QWidget* GetDialogOwnerHandle()
{
  if (!HaveWidgetApplication())
    return nullptr;
  QWidget* main = ApplicationMainForm();
  if (!main)
    return QApplication::activeWindow();
  // While the application is in the background, the main window owns the box, whichever window was
  // last active.
  if (main->isActiveWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive)
    return main;
  if (QWidget* child = FindActiveChildFormHandle(main))
    return child;
  // No owned window is active (a window of its own is): a box without an
  // owner could open behind it.
  if (QWidget* active = QApplication::activeWindow())
    return active;
  return main;
}
