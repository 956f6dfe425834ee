/*
 * Builds the About box in code: fixed-position labels on a background taken from the desktop's
 * text-field colours, a title band, two buttons and a hidden credits panel. The constructor
 * creates each widget at its usual place and sets the texts that need no fitting. Each show then
 * runs FormShow, which sets the remaining texts and fonts and styles as links the labels whose
 * hint holds an address. It next runs FitContents, which moves the rows, buttons and panel so the
 * grown texts fit, and the box is centred again. A link label keeps its address in its tool tip,
 * which LinkTarget reads and one shared event filter opens on a click.
 */
#include "gui/common/about_dialog.h"
#include "core/util/program_version.h"

#include "core/online/service_addresses.h"
#include "core/util/file_utils.h"
#include "gui/common/widget_helpers.h"
#include "gui/common/window_placement.h"
#include "gui/app/language.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// A translation names its translator by translating these two texts.
const char* const NameSource = QT_TRANSLATE_NOOP("TFormAbout", "Enter Your Name Here!");
const char* const MailSource = QT_TRANSLATE_NOOP("TFormAbout", "Enter Your E-MAIL here");

// Creates a label at a fixed spot, sized to its text; an empty Text gives a label that FormShow
// fills and sizes later.
QLabel* MakeLabel(QWidget* Parent, const QString& Text, int Left, int Top)
{
  auto* l = new QLabel(Text, Parent);
  l->move(Left, Top);
  // Plain text, so a translation or address holding "<" or "&" is shown as written and not parsed
  // as markup.
  l->setTextFormat(Qt::PlainText);
  l->adjustSize();
  return l;
}

// Resizes after the style change so the label's box matches the text as it is now drawn.
void MakeLink(QLabel* Label)
{
  StyleAsLink(Label);
  Label->adjustSize();
}

// Opens a link label's target on a click: only mail and web addresses.
class TLinkClick : public QObject {
public:
  using QObject::QObject;
  // Acts on release and double click, not on press; the event is consumed whether or not the
  // address opens, so a label with no permitted scheme simply ignores clicks.
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::MouseButtonDblClick) {
      // The cast relies on the filter being installed only on QLabels, as the constructor does.
      const QUrl url(TFormAbout::LinkTarget(static_cast<QLabel*>(Watched)));
      // An empty tool tip gives an empty scheme, so nothing opens.
      if (url.scheme() == u"mailto" || url.scheme() == u"https" || url.scheme() == u"http")
        QDesktopServices::openUrl(url);
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }
};

} // namespace

// The version macro joins the literal at compile time as adjacent string literals.
QString ProgramNameAndVersion() { return QStringLiteral("Lyrano " LYRANO_VERSION); }

// The build's own addresses, as the Help menu takes them; none, none shown.
QString TFormAbout::WebPage() { return IsWebAddress(ProductPageUrl()) ? ProductPageUrl() : QString(); }
QString TFormAbout::ContactMail() { return ContactMailAddress(); }
QString TFormAbout::CompanyName() { return QStringLiteral("Orvalin"); }

// translate returns the source text when no translation exists, so a result equal to the source,
// or an empty one, means the translation named nobody and the maker is credited. For example, an
// untranslated name gives CompanyName(), while a translated mail "x@y" gives MailTo "mailto:x@y".
TTranslatorCredit TranslatorCredit(const QString& TranslatedName, const QString& TranslatedMail)
{
  TTranslatorCredit c;
  c.Name = TranslatedName != QLatin1StringView(NameSource) && !TranslatedName.isEmpty() ? TranslatedName
                                                                                      : TFormAbout::CompanyName();
  const QString mail = TranslatedMail != QLatin1StringView(MailSource) && !TranslatedMail.isEmpty()
                           ? TranslatedMail
                           : TFormAbout::ContactMail();
  // With no address at all, MailTo stays empty, which FormShow reads as no link and the click
  // filter ignores.
  c.MailTo = mail.isEmpty() ? QString() : QStringLiteral("mailto:") + mail;
  return c;
}

// The tool tip doubles as the link target, so setting a label's tool tip is what makes it
// clickable and shown as a link.
QString TFormAbout::LinkTarget(const QLabel* Label) { return Label->toolTip(); }

TFormAbout::TFormAbout(QWidget* Owner, const QString& AboutActionCaption)
    : QDialog(Owner), FAboutActionCaption(AboutActionCaption)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormAbout"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The size at the usual font; FitContents only ever grows it from here.
  setFixedSize(442, 395);
  // White on a light desktop, dark on a dark one: the box takes the colours
  // of the desktop's text fields, with text that reads on them.
  setAutoFillBackground(true);
  QPalette pal = palette();
  const QColor background = pal.color(QPalette::Active, QPalette::Base);
  // Window takes Base in all three colour groups, so the box keeps the text-field look while
  // active, inactive or disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setColor(group, QPalette::Window, pal.color(group, QPalette::Base));
  // Disabled window text is left as the palette gave it, so disabled text still looks disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive})
    pal.setColor(group, QPalette::WindowText, pal.color(group, QPalette::Text));
  MakeTextReadableOn(pal, background);
  setPalette(pal);

  // Image holds no picture: it is a title band that draws the product name in bold at twice the
  // default point size.
  Image = new QLabel(this);
  Image->setGeometry(0, 0, 442, 89);
  Image->setAlignment(Qt::AlignCenter);
  QFont big = Image->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  Image->setFont(big);
  Image->setText(QStringLiteral("Lyrano"));

  // These Top values must match the rows table in FitContents, which takes them as the usual
  // positions.
  LabelTR = MakeLabel(this, QString(), 56, 112);
  LabelVersion = MakeLabel(this, tr("Version") + QStringLiteral(" " LYRANO_VERSION), 56, 128);
  LabelCopyright = MakeLabel(this, QString(), 56, 144);
  LabelLanguage = MakeLabel(this, tr("Language: %1").arg(LanguageNameInItself(CurrentLanguageNumber())), 56, 192);
  LabelTranslatedBy = MakeLabel(this, tr("Translator:"), 56, 208);
  // The translator's name shares its heading's line, 8 pixels to the right of it; right() + 1 is
  // the first pixel past the heading.
  LabelTranslatedMail = MakeLabel(this, QString(), LabelTranslatedBy->geometry().right() + 1 + 8, 208);
  LabelDownload = MakeLabel(this, tr("Download the latest version at:"), 56, 240);
  // The web address is both the visible text and the tool tip that LinkTarget reads.
  LabelUrl = MakeLabel(this, WebPage(), 56, 256);
  LabelUrl->setToolTip(WebPage());
  LabelContact = MakeLabel(this, tr("Contact e-mail:"), 56, 272);
  LabelContactMail = MakeLabel(this, QString(), 56, 288);
  LabelContactMail->setToolTip(QStringLiteral("mailto:") + ContactMail());
  // A build without them shows neither line.
  for (QLabel* l : {LabelDownload, LabelUrl})
    l->setVisible(!WebPage().isEmpty());
  for (QLabel* l : {LabelContact, LabelContactMail})
    l->setVisible(!ContactMail().isEmpty());
  LabelWarning = MakeLabel(this, QString(), 54, 320);

  // Translating the sources at run time lets TranslatorCredit compare each result with the same
  // source to tell whether a translation supplied it.
  const TTranslatorCredit credit = TranslatorCredit(QCoreApplication::translate("TFormAbout", NameSource),
                                                    QCoreApplication::translate("TFormAbout", MailSource));
  LabelTranslatedMail->setText(credit.Name);
  LabelTranslatedMail->setToolTip(credit.MailTo);

  // One filter, owned by the dialog, serves all three link labels.
  auto* clicks = new TLinkClick(this);
  for (QLabel* l : {LabelUrl, LabelContactMail, LabelTranslatedMail})
    l->installEventFilter(clicks);

  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setGeometry(320, 112, 113, 25);
  // The Acknowledgments button is not auto-default, so Enter always means OK.
  ButtonOk->setDefault(true);
  ButtonAcknowlegements = new QPushButton(tr("&Acknowledgments"), this);
  ButtonAcknowlegements->setGeometry(320, 144, 113, 25);
  ButtonAcknowlegements->setAutoDefault(false);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonAcknowlegements, &QPushButton::clicked, this, &TFormAbout::ButtonAcknowlegementsClick);

  // The panel covers the left-hand rows and shares the box's palette, so once shown it hides them
  // completely; it starts hidden.
  Panel = new QWidget(this);
  Panel->setGeometry(8, 95, 305, 297);
  Panel->setAutoFillBackground(true);
  Panel->setPalette(pal);
  LabelAcknowlegements = new QLabel(Panel);
  MemoAcknowlegements = new QPlainTextEdit(Panel);
  // A placeholder size; FitContents sets the real one from the panel's final size.
  MemoAcknowlegements->setGeometry(16, 40, 289, 249);
  MemoAcknowlegements->setReadOnly(true);
  MemoAcknowlegements->setFrameShape(QFrame::NoFrame);
  MemoAcknowlegements->setFocusPolicy(Qt::NoFocus);
  Panel->hide();

  KeepCenteredFormOnDesktop(this);
}

// The order matters: FormShow sets the final texts and fonts, FitContents measures them, and only
// then is the box centred at its final size.
void TFormAbout::showEvent(QShowEvent* Event)
{
  FormShow();
  FitContents();
  KeepCenteredFormOnDesktop(this);
  QDialog::showEvent(Event);
}

void TFormAbout::FitContents()
{
  // The places are those of the box at its usual font; a larger font or a
  // longer translation pushes the lines down, the buttons right and the box
  // wider and taller, so that nothing is cut off or covered.
  const struct {
    QLabel* Label;
    int Top;
  } rows[] = {{LabelTR, 112},       {LabelVersion, 128}, {LabelCopyright, 144}, {LabelLanguage, 192},
              {LabelTranslatedBy, 208}, {LabelDownload, 240}, {LabelUrl, 256},   {LabelContact, 272},
              {LabelContactMail, 288},  {LabelWarning, 320}};
  // push is how far the remaining rows sit from their usual Top; it carries both the growth from
  // rows above and the upward shift left by hidden rows.
  int push = 0;
  // Starts at the title band's bottom (88), so the first row cannot overlap it.
  int previousBottom = Image->geometry().bottom();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    if (row.Label->isHidden()) {
      // The lines below move up into its place.
      if (i + 1 < std::size(rows))
        push -= rows[i + 1].Top - row.Top;
      continue;
    }
    row.Label->adjustSize();
    // Each row goes to its usual place plus push, but never higher than one pixel below the row
    // before it. If LabelVersion ends at 140, LabelCopyright stays at 144; if it ends at 150,
    // LabelCopyright moves to 151 and push becomes 7, so every later row moves down 7 as well.
    const int top = std::max(row.Top + push, previousBottom + 1);
    push = top - row.Top;
    row.Label->move(row.Label->x(), top);
    previousBottom = row.Label->geometry().bottom();
  }
  // The translator's name is not in the table: it follows its heading's new line and new right
  // edge.
  LabelTranslatedMail->adjustSize();
  LabelTranslatedMail->move(LabelTranslatedBy->geometry().right() + 1 + 8, LabelTranslatedBy->y());

  // The buttons stand right of the lines beside them.
  int besideButtons = 0;
  for (QLabel* l : {LabelTR, LabelVersion, LabelCopyright})
    besideButtons = std::max(besideButtons, l->geometry().right() + 1);
  const int buttonsLeft = std::max(320, besideButtons + 8);
  int buttonWidth = 113;
  for (QPushButton* b : {ButtonOk, ButtonAcknowlegements})
    buttonWidth = std::max(buttonWidth, b->sizeHint().width());
  const int okHeight = std::max(25, ButtonOk->sizeHint().height());
  const int ackHeight = std::max(25, ButtonAcknowlegements->sizeHint().height());
  ButtonOk->setGeometry(buttonsLeft, 112, buttonWidth, okHeight);
  // Acknowledgments stays at its usual 144, or moves to 7 pixels below a taller OK button.
  ButtonAcknowlegements->setGeometry(buttonsLeft, std::max(144, 112 + okHeight + 7), buttonWidth, ackHeight);

  int width = std::max(442, buttonsLeft + buttonWidth + 9);
  int height = 395;
  // Every visible direct-child label except the title band widens or lengthens the box to leave an
  // 8-pixel margin. The panel's own children are not direct children, so they are not counted.
  for (QWidget* w : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (w == Image || w->isHidden())
      continue;
    width = std::max(width, w->geometry().right() + 1 + 8);
    height = std::max(height, w->geometry().bottom() + 1 + 8);
  }
  height = std::max(height, ButtonAcknowlegements->geometry().bottom() + 1 + 8);
  setFixedSize(width, height);
  Image->setGeometry(0, 0, width, 89);
  // The panel runs from x 8 to 7 pixels short of the buttons and down to 3 pixels short of the
  // bottom, so the credits never cover the buttons.
  Panel->setGeometry(8, 95, buttonsLeft - 8 - 7, height - 95 - 3);
  LabelAcknowlegements->adjustSize();
  MemoAcknowlegements->setGeometry(16, 40, Panel->width() - 16, Panel->height() - 48);
  // Centres the heading over the memo: a memo at x 16 that is 289 wide, under a heading 101 wide,
  // puts the heading at 16 + 94 = 110.
  LabelAcknowlegements->move(
      MemoAcknowlegements->x() + (MemoAcknowlegements->width() - LabelAcknowlegements->width()) / 2, 16);
}

// Runs on every show, so these texts follow the current language each time. The warning's and the
// heading's own fonts are set after SetParentFontOnAllComponents.
void TFormAbout::FormShow()
{
  SetParentFontOnAllComponents(this);
  LabelTR->setText(QStringLiteral("Lyrano"));
  LabelContactMail->setText(ContactMail());
  // The name is a %1 argument, so a translation can place it anywhere in the sentence.
  LabelCopyright->setText(tr("Copyright \u00A9 2004-2026 %1. All rights reserved.").arg(CompanyName()));
  QFont small = LabelWarning->font();
  // A fixed 7-point size, whatever the main window's font.
  small.setPointSize(7);
  LabelWarning->setFont(small);
  LabelWarning->setText(tr("Warning: this computer program is protected by copyright law\n"
                           "and international treaties. Unauthorized reproduction or\n"
                           "distribution of this program, or any portion of it, may result\n"
                           "in severe civil and criminal penalties, and will be prosecuted\n"
                           "to the maximum extent possible under the law."));
  // A name without an address to mail is plain text.
  for (QLabel* l : {LabelUrl, LabelContactMail, LabelTranslatedMail})
    if (!LinkTarget(l).isEmpty())
      MakeLink(l);
  for (QLabel* l : {LabelTR, LabelCopyright, LabelWarning})
    l->adjustSize();
  setWindowTitle(ProgramNameAndVersion());
  // Each show starts on the main view, with the credits hidden.
  Panel->hide();

  QFont bold = LabelAcknowlegements->font();
  bold.setBold(true);
  LabelAcknowlegements->setFont(bold);
  LabelAcknowlegements->setText(tr("Acknowledgments"));
  LabelAcknowlegements->adjustSize();
  LabelAcknowlegements->move(MemoAcknowlegements->x() + (MemoAcknowlegements->width() - LabelAcknowlegements->width()) / 2,
                             16);
  QString credits;
  for (const QString& credit : {tr("Qt by The Qt Company and the Qt Project."), tr("GoogleTest by Google."),
                                tr("zlib by Jean-loup Gailly and Mark Adler."), tr("libcurl by Daniel Stenberg.")})
    credits += QStringLiteral("   ") + credit + u'\n';
  MemoAcknowlegements->setPlainText(
      tr("Many thanks for the authors of the freeware components and code used in this program:") +
      QStringLiteral("\n\n") + credits + u'\n' +
      tr("Album data: CDDB (gnudb.org), Amazon (www.amazon.com), Discogs (www.discogs.com), "
         "tracktype (tracktype.org)."));
}

// Each click swaps the panel's state. The caption shown before the switch is saved, so switching
// back restores it in whatever language it was in.
void TFormAbout::ButtonAcknowlegementsClick()
{
  Panel->setVisible(Panel->isHidden());
  if (!Panel->isHidden()) {
    FAcknowlegementsCaption = ButtonAcknowlegements->text();
    // An empty caption from the owner falls back to a translated "&About...".
    ButtonAcknowlegements->setText(FAboutActionCaption.isEmpty() ? tr("&About...") : FAboutActionCaption);
  } else {
    ButtonAcknowlegements->setText(FAcknowlegementsCaption);
  }
}
