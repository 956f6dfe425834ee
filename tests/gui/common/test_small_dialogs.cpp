// The small forms: the message form with its check box, the paste-tag
// choice with its stored boxes, the About box, and the error box the program
// shows for the tag library's failures (OK and Retry, naming the programs
// that hold the file).

#include "tests/common/tag_panel_fixtures.h"

#include "core/batch/batch_runner.h"
#include "gui/common/tag_error_box.h"
#include "core/online/service_addresses.h"
#include "gui/common/about_dialog.h"
#include "gui/common/message_with_checkbox.h"
#include "gui/common/paste_tag_dialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Runs Act on the modal dialog of type T as soon as it shows.
template <typename T> class TWhenShown {
public:
  // Every 20 ms the timer checks the active modal widget and runs Act once, on the first one of
  // type T. Because the timer is a member, destroying the object stops the polling.
  explicit TWhenShown(std::function<void(T*)> Act)
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, Act] {
      // Only the active modal widget is looked at, so a dialog has to run modally for Act to see
      // it.
      if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
        // Stopping first keeps Act from running again while the same dialog is still modal.
        FTimer.stop();
        Seen = true;
        Act(w);
      }
    });
    FTimer.start();
  }
  // Tells a test that the dialog really showed, for calls whose return value does not prove it.
  bool Seen = false;

private:
  QTimer FTimer;
};

// The key press goes straight to the widget, and a dialog answers Escape by rejecting.
void PressEscape(QWidget* W)
{
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(W, &esc);
}

} // namespace

// The short message keeps the design height and the check box at y 56. With the option true the
// box starts unticked, and only Yes and No show. Help stays hidden with context 0, even though
// HelpContext reports the 5 passed after it.
TEST(MessageForm, ShortAndLongMessagesAndTheButtonsAsked)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TFormMessageWithCheckBox shortForm;
  shortForm.Prepare("Lyrano 3.9.14", "Short.", "Don't show this message again", true, mbYes | mbNo, 0, 5);
  EXPECT_EQ(shortForm.windowTitle(), "Lyrano 3.9.14");
  EXPECT_EQ(shortForm.height(), TFormMessageWithCheckBox::DesignHeight);
  EXPECT_EQ(shortForm.CheckBoxDontShowAgain->y(), 56);
  EXPECT_FALSE(shortForm.CheckBoxDontShowAgain->isChecked());
  EXPECT_FALSE(shortForm.ButtonYes->isHidden());
  EXPECT_FALSE(shortForm.ButtonNo->isHidden());
  EXPECT_TRUE(shortForm.ButtonOk->isHidden());
  EXPECT_TRUE(shortForm.ButtonCancel->isHidden());
  EXPECT_TRUE(shortForm.ButtonHelp->isHidden());
  EXPECT_EQ(shortForm.ButtonYes->y(), shortForm.ButtonHelp->y());
  EXPECT_EQ(shortForm.HelpContext(), 5); // the main window's help context stands in

  TFormMessageWithCheckBox longForm;
  // Twelve repeats make a message long enough for the label to grow to at least 33 pixels.
  const QString text = QString("A long message & more words. ").repeated(12);
  longForm.Prepare("c", text, "box", false, mbOK, 0);
  const int labelHeight = longForm.Label1->height();
  ASSERT_GE(labelHeight, 33);
  EXPECT_EQ(longForm.Label1->text(), text); // "&" is shown as it is
  // The check box sits 24 pixels below the label's top edge plus its height: a 50-pixel label puts
  // it at y 74.
  EXPECT_EQ(longForm.CheckBoxDontShowAgain->y(), labelHeight + 24);
  // QRect::bottom is the last row inside the rectangle, so adding 1 gives the row below it. The
  // buttons start 8 pixels under that row, and the form ends 8 pixels below the buttons.
  const int buttonsTop = longForm.CheckBoxDontShowAgain->geometry().bottom() + 1 + 8;
  EXPECT_EQ(longForm.ButtonOk->y(), buttonsTop);
  EXPECT_EQ(longForm.height(), buttonsTop + TFormMessageWithCheckBox::ButtonHeight + 8);
  EXPECT_TRUE(longForm.CheckBoxDontShowAgain->isChecked()); // option off: box ticked
  // OK alone without help: centred.
  EXPECT_EQ(longForm.ButtonOk->x(), (TFormMessageWithCheckBox::DesignWidth - TFormMessageWithCheckBox::ButtonWidth) / 2);
  EXPECT_TRUE(longForm.ButtonHelp->isHidden());

  TFormMessageWithCheckBox helpForm;
  // OK and Cancel with context 42 bring the Help button in, and OK moves to x 104.
  helpForm.Prepare("c", "m", "box", true, mbOK | mbCancel, 42);
  EXPECT_FALSE(helpForm.ButtonHelp->isHidden());
  EXPECT_EQ(helpForm.ButtonOk->x(), 104);
  EXPECT_EQ(helpForm.HelpContext(), 42);
}

// Escape answers mrCancel and leaves the option as it was. Ticking the box and pressing Yes
// answers mrYes and turns the option off.
TEST(MessageForm, EscapeAnswersCancelAndTheBoxComesBackInverted)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  bool option = true;
  TWhenShown<TFormMessageWithCheckBox> esc([](TFormMessageWithCheckBox* f) { PressEscape(f); });
  EXPECT_EQ(ShowMessageWithCheckBoxForm(nullptr, option, "c", "m", "box", 0, mbOK), mrCancel);
  EXPECT_TRUE(esc.Seen);
  EXPECT_TRUE(option);

  TWhenShown<TFormMessageWithCheckBox> yes([](TFormMessageWithCheckBox* f) {
    f->CheckBoxDontShowAgain->setChecked(true);
    f->ButtonYes->click();
  });
  EXPECT_EQ(ShowMessageWithCheckBoxForm(nullptr, option, "c", "m", "box", 0, mbYes | mbNo), mrYes);
  EXPECT_FALSE(option);
}

// With an application running, the question uses a QMessageBox with a check box. Option false
// starts the box ticked, and unticking it before OK gives the option back as true.
TEST(MessageWithCheckBox, TheSystemBoxStartsFromTheOptionAndGivesItBack)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  bool option = false; // silenced: the box starts ticked
  bool startedTicked = false;
  TWhenShown<QMessageBox> untick([&](QMessageBox* b) {
    startedTicked = b->checkBox()->isChecked();
    b->checkBox()->setChecked(false);
    b->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(ShowMessageWithCheckBox(option, "Lyrano 3.9.14", "Done.", "Don't show this message again", 0, mbOK),
            mrOk);
  EXPECT_TRUE(startedTicked);
  EXPECT_TRUE(option);
}

// A new form's KeepFields equals a default-built TPasteKeepFields. Select All and Select None set
// all five boxes. Closing with Escape still stores the boxes, and the next form starts from them.
TEST(PasteTagForm, DefaultsSelectButtonsAndEveryCloseStoresTheBoxes)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  {
    TFormPasteTag form;
    EXPECT_EQ(form.KeepFields(), TPasteKeepFields{});
    EXPECT_TRUE(form.CheckBoxTitle->isChecked());
    EXPECT_FALSE(form.CheckBoxArtist->isChecked());
    form.ButtonSelectAllClick();
    EXPECT_EQ(form.KeepFields(), (TPasteKeepFields{true, true, true, true, true}));
    form.ButtonSelectNoneClick();
    EXPECT_EQ(form.KeepFields(), (TPasteKeepFields{false, false, false, false, false}));
    form.CheckBoxBpm->setChecked(true);
    form.setWindowTitle(PasteTagCaption(3));
    EXPECT_EQ(form.windowTitle(), "Paste Tag to 3 File(s)");
    TWhenShown<TFormPasteTag> esc([](TFormPasteTag* f) { PressEscape(f); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
  }
  EXPECT_FALSE(ProgramSettings.ReadBool("Config", "PasteTagTitle", true));
  EXPECT_TRUE(ProgramSettings.ReadBool("Config", "PasteTagBPM", false));
  // A new form reads back the stored boxes: only BPM, the third field, is set.
  TFormPasteTag again;
  EXPECT_EQ(again.KeepFields(), (TPasteKeepFields{false, false, true, false, false}));
  TWhenShown<TFormPasteTag> paste([](TFormPasteTag* f) {
    f->CheckBoxArtist->setChecked(true);
    f->ButtonPaste->click();
  });
  // Pasting accepts the dialog and also stores the newly ticked Artist box.
  EXPECT_EQ(again.exec(), QDialog::Accepted);
  EXPECT_TRUE(ProgramSettings.ReadBool("Config", "PasteTagArtist", false));
}

// The untranslated placeholder name and mail are replaced by the company name and the build's
// contact address, or no address when the build has none. A real translator's name and address are
// used as given, with mailto: added.
TEST(AboutBox, TranslatorCreditAndTheAcknowledgmentsPanel)
{
  const TTranslatorCredit english = TranslatorCredit("Enter Your Name Here!", "Enter Your E-MAIL here");
  EXPECT_EQ(english.Name, TFormAbout::CompanyName());
  // The maker's address is the build's; a build without one mails nobody.
  EXPECT_EQ(english.MailTo, ContactMailAddress().isEmpty() ? QString() : "mailto:" + ContactMailAddress());
  const TTranslatorCredit translated = TranslatorCredit("Jan Novák", "jan@example.org");
  EXPECT_EQ(translated.Name, "Jan Novák");
  EXPECT_EQ(translated.MailTo, "mailto:jan@example.org");

  // The credit checks need no widgets, so only the part after this point skips when there is no
  // widget application.
  if (!App())
    GTEST_SKIP() << "no widget application";
  // The second argument is the caption the acknowledgements button shows while the panel is open.
  TFormAbout about(nullptr, "&About...");
  about.show();
  EXPECT_EQ(about.windowTitle(), "Lyrano 3.9.14");
  EXPECT_EQ(about.LabelVersion->text(), "Version 3.9.14");
  EXPECT_EQ(about.LabelTranslatedMail->text(), TFormAbout::CompanyName());
  EXPECT_TRUE(about.LabelLanguage->text().startsWith("Language: ")) << about.LabelLanguage->text().toStdString();
  // The web and mail lines are the build's addresses, as the Help menu's;
  // this build names none, so neither line shows, and no made-up address
  // stands in.
  EXPECT_EQ(about.LabelUrl->isVisible(), IsWebAddress(ProductPageUrl()));
  EXPECT_EQ(about.LabelDownload->isVisible(), IsWebAddress(ProductPageUrl()));
  EXPECT_EQ(about.LabelContactMail->isVisible(), !ContactMailAddress().isEmpty());
  EXPECT_EQ(about.LabelContact->isVisible(), !ContactMailAddress().isEmpty());
  if (about.LabelUrl->isVisible()) {
    EXPECT_EQ(TFormAbout::LinkTarget(about.LabelUrl), ProductPageUrl());
    EXPECT_TRUE(about.LabelUrl->font().underline());
  }
  if (about.LabelContactMail->isVisible()) {
    EXPECT_EQ(TFormAbout::LinkTarget(about.LabelContactMail), "mailto:" + ContactMailAddress());
  }
  // No visible label shows ".example" in its text or tooltip.
  for (const QLabel* l : about.findChildren<QLabel*>())
    EXPECT_FALSE(l->isVisible() && (l->text() + l->toolTip()).contains(".example")) << l->text().toStdString();
  EXPECT_TRUE(about.MemoAcknowlegements->toPlainText().startsWith(
      "Many thanks for the authors of the freeware components and code used in this program:"));
  // The panel starts hidden. The button toggles it and swaps its own caption to the one passed in,
  // then back again.
  EXPECT_TRUE(about.Panel->isHidden());
  const QString caption = about.ButtonAcknowlegements->text();
  about.ButtonAcknowlegements->click();
  EXPECT_FALSE(about.Panel->isHidden());
  EXPECT_EQ(about.ButtonAcknowlegements->text(), "&About...");
  about.ButtonAcknowlegements->click();
  EXPECT_TRUE(about.Panel->isHidden());
  EXPECT_EQ(about.ButtonAcknowlegements->text(), caption);
}

// A write error shows its message with OK and Retry and answers with whichever was pressed. A read
// error offers OK only, and Seen proves its box came up.
TEST(TagErrorBox, ShowsTheMessageAndAnswersRetryOrOk)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TMessageBoxTagErrorReporter reporter;
  QString shown;
  TWhenShown<QMessageBox> retry([&](QMessageBox* b) {
    shown = b->text();
    EXPECT_TRUE(b->button(QMessageBox::Ok));
    b->button(QMessageBox::Retry)->click();
  });
  EXPECT_EQ(reporter.ShowWriteError("Cannot write"), TTagErrorAnswer::Retry);
  EXPECT_EQ(shown, "Cannot write");
  TWhenShown<QMessageBox> ok([](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(reporter.ShowWriteError("Cannot write"), TTagErrorAnswer::Ok);
  TWhenShown<QMessageBox> read([&](QMessageBox* b) {
    EXPECT_FALSE(b->button(QMessageBox::Retry));
    b->button(QMessageBox::Ok)->click();
  });
  reporter.ShowReadError("Cannot read");
  EXPECT_TRUE(read.Seen);
}

// The refused write reports the programs holding the file, and here that includes sleep. Retry
// tries the write again, which fails again and shows a second box. The file is left byte for byte
// as it was.
TEST(TagErrorBox, AFailedWriteNamesTheProgramHoldingTheFileAndRetryTriesAgain)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TTempDir dir;
  TOptionsGuard options;
  // An ID3v2 header that claims more bytes than the file holds: the write is refused.
  QByteArray bad("ID3\x03\x00\x00\x00\x00\x7f\x7f", 10);
  bad += QByteArray(64, 'x');
  const QString path = dir.File("bad.mp3");
  WriteFileBytes(path, bad);

  QProcess holder;
  // With sleep's standard input redirected from the file, the file stays open in another process
  // for up to 30 seconds while the write runs.
  holder.setStandardInputFile(path);
  holder.start("sleep", {"30"});
  ASSERT_TRUE(holder.waitForStarted());

  TMessageBoxTagErrorReporter reporter;
  const TTagging tagging({}, &reporter);
  QStringList texts;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts << b->text();
      // The first box is answered Retry and any later one OK, so exactly two boxes show that Retry
      // tried once more and OK ended it.
      b->button(texts.size() == 1 ? QMessageBox::Retry : QMessageBox::Ok)->click();
    }
  });
  timer.start();
  TFileTagData d;
  d.Artist = QStringLiteral("x");
  const bool written = bool(tagging.Write(d, path));
  // Polling stops and the holder is killed before the assertions, so a failed ASSERT cannot leave
  // sleep running.
  timer.stop();
  holder.kill();
  holder.waitForFinished();

  EXPECT_FALSE(written);
  ASSERT_EQ(texts.size(), 2); // Retry showed the box again
  EXPECT_TRUE(texts[0].contains("File is locked by application(s): ")) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains("sleep")) << texts[0].toStdString();
  EXPECT_EQ(ReadFileBytes(path), bad);
}
