// The message dialog: which buttons, captions and icons a message shows and
// what a pressed button answers, then real boxes pressed by a timer.

#include "tests/common/test_app.h"
#include "core/util/file_utils.h"
#include "gui/common/window_placement.h"
#include "gui/common/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <functional>

namespace {

using lytest::App;

// TaskDialogButtons turns a button set into the buttons the box really shows. Abort shows as Close
// and Ignore is dropped. All, NoToAll, YesToAll, Help and Close show nothing, and neither does an
// empty set.
TEST(MessageDialog, ButtonSetsMapToTheShownButtons)
{
  using SB = QMessageBox;
  // Each case pairs a button set as the caller gives it with the standard buttons expected on the
  // box.
  const struct {
    TMsgDlgButtons set;
    QMessageBox::StandardButtons shown;
  } cases[] = {
      {mbOK, SB::Ok},
      {mbYes | mbNo, SB::Yes | SB::No},
      {mbOK | mbCancel, SB::Ok | SB::Cancel},
      {mbYes | mbNo | mbCancel, SB::Yes | SB::No | SB::Cancel},
      {mbRetry | mbCancel, SB::Retry | SB::Cancel},
      {mbAbort | mbRetry | mbIgnore, SB::Close | SB::Retry},  // Abort shows as Close, Ignore not at all
      {mbAll | mbNoToAll | mbYesToAll | mbHelp | mbClose, SB::NoButton},
      {{}, SB::NoButton},
  };
  // The set is streamed as an int so that a failing case can be told apart from the others.
  for (const auto& c : cases)
    EXPECT_EQ(TaskDialogButtons(c.set), c.shown) << int(c.set);
}

// The two result maps agree on every button that has a result, and Close answers mrAbort in both.
// They differ on buttons without one: TaskDialogResult falls back to mrOk for NoButton, Ignore and
// Help, while CheckBoxDialogResult gives mrNone.
TEST(MessageDialog, PressedButtonsMapToResults)
{
  using SB = QMessageBox;
  const struct {
    QMessageBox::StandardButton pressed;
    int message;   // OrvlMessageDlg
    int checkBox;  // TaskDialogWithCheckBox
  } cases[] = {
      {SB::Ok, mrOk, mrOk},          {SB::Cancel, mrCancel, mrCancel}, {SB::Retry, mrRetry, mrRetry},
      {SB::Yes, mrYes, mrYes},       {SB::No, mrNo, mrNo},             {SB::Close, mrAbort, mrAbort},
      {SB::NoButton, mrOk, mrNone},  {SB::Ignore, mrOk, mrNone},       {SB::Help, mrOk, mrNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskDialogResult(c.pressed), c.message) << int(c.pressed);
    EXPECT_EQ(CheckBoxDialogResult(c.pressed), c.checkBox) << int(c.pressed);
  }
  // Pins the numeric values of two results, so renumbering the result constants fails here.
  EXPECT_EQ(mrOk, 1);
  EXPECT_EQ(mrNo, 7);
}

// Each standard kind gets an English caption and a matching icon, and the Yes/No buttons pass
// through unchanged.
TEST(MessageDialog, KindsGiveCaptionAndIcon)
{
  const struct {
    TMsgDlgType kind;
    const char* caption;
    QMessageBox::Icon icon;
  } cases[] = {
      {mtWarning, "Warning", QMessageBox::Warning},
      {mtError, "Error", QMessageBox::Critical},
      {mtInformation, "Information", QMessageBox::Information},
      {mtConfirmation, "Confirmation", QMessageBox::Question},
  };
  for (const auto& c : cases) {
    const TMessageDlgLayout l = MessageDlgLayout(c.kind, mbYes | mbNo);
    EXPECT_EQ(l.Caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(l.Icon, c.icon);
    EXPECT_EQ(l.Buttons, QMessageBox::Yes | QMessageBox::No);
  }
  // mtCustom takes its caption from the main form's title, so an application and a main form must
  // exist for that call. The form is unset at once so the other cases and tests see none.
  App();
  QWidget main;
  main.setWindowTitle("Lyrano 3.9.14");
  SetApplicationMainForm(&main);
  const TMessageDlgLayout custom = MessageDlgLayout(mtCustom, mbOK);
  SetApplicationMainForm(nullptr);
  EXPECT_EQ(custom.Caption, "Lyrano 3.9.14");
  EXPECT_EQ(custom.Icon, QMessageBox::NoIcon);

  // The check-box dialog asks with a question icon when it offers Yes/No and informs otherwise.
  // Its help link appears only with OK and a non-zero help context: 12 with OK shows it, while 0,
  // or Yes/No with 12, does not.
  EXPECT_EQ(CheckBoxDialogIcon(mbYes | mbNo), QMessageBox::Question);
  EXPECT_EQ(CheckBoxDialogIcon(mbOK), QMessageBox::Information);
  EXPECT_TRUE(CheckBoxDialogHasHelpLink(mbOK, 12));
  EXPECT_FALSE(CheckBoxDialogHasHelpLink(mbOK, 0));
  EXPECT_FALSE(CheckBoxDialogHasHelpLink(mbYes | mbNo, 12));
}

// Runs Action on the first message box that shows, from the event loop of
// its exec(). A box that never shows ends the wait instead of hanging.
void WhenMessageBoxShows(std::function<void(QMessageBox*)> Action)
{
  // The timer lives on the heap and goes through deleteLater from its own slot, because deleting
  // it directly inside its timeout would destroy the sender while it is still emitting.
  auto* timer = new QTimer;
  // The lambda is copied into the connection and cannot change a captured int, so the count of
  // tries lives in a shared int.
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, Action] {
    // The search runs over every top-level widget rather than only the modal one, and it acts on
    // the first visible QMessageBox.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        // Stopping before Action runs means the action fires only once, even though the box stays
        // up until the click is handled.
        timer->stop();
        timer->deleteLater();
        Action(box);
        return;
      }
    // At 10 ms per tick, 500 tries give up after roughly five seconds and record a failure.
    if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no message box showed";
    }
  });
  // The timer starts before the dialog call and only fires once that call's exec() runs its event
  // loop.
  timer->start(10);
}

// The help link is looked up as the box's informative label, found by Qt's internal object name.
// The result is null when the box has no such child.
QLabel* HelpLink(QMessageBox* Box) { return Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")); }

TEST(MessageDialog, CheckBoxMessageEntersInvertedAndAnswersOk)
{
  App();
  int helpShown = 0;
  // The handler records the context it was given. It captures a local by reference, so it is
  // cleared right after the call.
  SetTaskDialogHelpHandler([&](int context) { helpShown = context; });
  bool boxWasChecked = false;
  bool linkShown = false;
  QString title;
  WhenMessageBoxShows([&](QMessageBox* box) {
    boxWasChecked = box->checkBox() && box->checkBox()->isChecked();
    title = box->windowTitle();
    if (QLabel* link = HelpLink(box); link && link->isVisible()) {
      linkShown = link->text().contains("More about this");
      // Emitting linkActivated stands in for a mouse click on the link and should reach the help
      // handler with context 42.
      emit link->linkActivated(QStringLiteral("help"));
    }
    box->button(QMessageBox::Ok)->click();
  });
  bool checked = false;  // false: the box starts checked
  const int result = TaskDialogWithCheckBox(nullptr, checked, "Lyrano 3.9.14", mbOK, 42, "More about this",
                                            "Don't show this message again", "Folder pictures added.");
  SetTaskDialogHelpHandler({});
  EXPECT_TRUE(boxWasChecked);
  EXPECT_EQ(title, "Lyrano 3.9.14");
  EXPECT_TRUE(linkShown);
  EXPECT_EQ(helpShown, 42);
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(checked);  // left checked, so it comes back true
}

// With Yes/No there is no Cancel button, yet Escape still answers mrCancel. The tick set before
// Escape is not written back, so checked keeps its incoming true.
TEST(MessageDialog, CheckBoxMessageEscapeAnswersCancelWithoutCancelButton)
{
  App();
  bool boxWasChecked = true;
  bool hasLink = true;
  bool cancelShown = true;
  WhenMessageBoxShows([&](QMessageBox* box) {
    boxWasChecked = box->checkBox()->isChecked();
    hasLink = HelpLink(box) && HelpLink(box)->isVisible();
    cancelShown = box->button(QMessageBox::Cancel) && box->button(QMessageBox::Cancel)->isVisible();
    box->checkBox()->setChecked(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
  });
  bool checked = true;  // true: the box starts unchecked
  const int result = TaskDialogWithCheckBox(nullptr, checked, "Lyrano 3.9.14", mbYes | mbNo, 42, "Help",
                                            "Don't show this message again", "Format the track numbers?");
  EXPECT_FALSE(boxWasChecked);
  EXPECT_FALSE(hasLink);  // no link without OK
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(checked);
}

// The message text goes onto the box as plain text, so the markup and the ampersand appear
// literally. The answer is the result of the button that was pressed.
TEST(MessageDialog, MessageShowsPlainTextAndAnswersTheButton)
{
  App();
  QString title, text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::StandardButtons buttons;
  WhenMessageBoxShows([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    format = box->textFormat();
    buttons = box->standardButtons();
    box->button(QMessageBox::No)->click();
  });
  const QString msg = QStringLiteral("Delete <b>a&b.mp3</b>?");
  EXPECT_EQ(OrvlMessageDlg(msg, mtConfirmation, mbYes | mbNo, 0), mrNo);
  EXPECT_EQ(title, "Confirmation");
  EXPECT_EQ(text, msg);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);

  WhenMessageBoxShows([&](QMessageBox* box) {
    buttons = box->standardButtons();
    box->button(QMessageBox::Close)->click();
  });
  // Abort, Retry and Ignore show as Retry and Close, and pressing Close answers mrAbort.
  EXPECT_EQ(OrvlMessageDlg("Failed.", mtError, mbAbort | mbRetry | mbIgnore), mrAbort);
  EXPECT_EQ(buttons, QMessageBox::Retry | QMessageBox::Close);
}

// The owner lookup gives null without a main form and null when the main form owns no windows. If
// its owned windows are all hidden it gives the main form. Otherwise it gives the active window,
// reached through a visible owned dialog even when nested one level deeper.
TEST(MessageDialog, OwnerIsTheActiveWindowTheMainWindowOwns)
{
  App();
  EXPECT_EQ(FindActiveChildFormHandle(nullptr), nullptr);
  QWidget main;
  SetApplicationMainForm(&main);
  EXPECT_EQ(FindActiveChildFormHandle(&main), nullptr);  // it owns no windows
  QWidget hidden(&main, Qt::Dialog);
  EXPECT_EQ(FindActiveChildFormHandle(&main), &main);  // a hidden one gives the main window
  QWidget visible(&main, Qt::Dialog);
  visible.show();
  QWidget inner(&visible, Qt::Dialog);
  inner.show();
  inner.activateWindow();
  // The active window is also set through QApplication, so the expectation does not rest on
  // activateWindow alone taking effect.
  QApplication::setActiveWindow(&inner);
  EXPECT_EQ(FindActiveChildFormHandle(&main), &inner);  // found through the visible one
  SetApplicationMainForm(nullptr);
}

} // namespace
