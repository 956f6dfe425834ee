/*
 * Builds the Load Freedb Servers List window and runs its one request. Get checks the e-mail
 * parts, builds the sites URL from the server box and the options dialog's e-mail edits, and
 * starts a request thread whose Loaded signal reaches ServersListLoaded. The thread is held in a
 * guarded pointer, and StopRequest drops a running one before each new request and when the window
 * is destroyed. A parsed reply replaces the server box's list but keeps the server typed in it; a
 * failed one is shown in a message box and leaves the box as it was.
 */
#include "gui/online/cddb_servers_dialog.h"
#include "gui/common/window_placement.h"
#include "gui/common/request_view.h"

#include "core/online/cddb_client.h"
#include "core/settings/program_options.h"
#include "gui/common/message_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Translated in the program options window's context, not this class's, so the text is looked up
// under that window's translations.
QString FreedbEmailMissingText()
{
  return QCoreApplication::translate("TFormProgramOptions", "Please enter your e-mail address in \"Freedb options\"!");
}

TFormFreedbGetServers::TFormFreedbGetServers(QWidget* Owner, QComboBox* ServerBox, QLineEdit* Email1,
                                             QLineEdit* Email2, const TMainFormOptions& Options)
    : QDialog(Owner), FServerBox(ServerBox), FEmail1(Email1), FEmail2(Email2), FOptions(Options)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormFreedbGetServers"));
  setWindowTitle(tr("Load Freedb Servers List"));
  // Every other window waits while it is open; it frees itself when closed.
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_DeleteOnClose);

  ImageDone = new QLabel(this);
  ImageDone->setObjectName(QStringLiteral("ImageDone"));
  ImageDone->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32));
  ImageDone->hide();
  ButtonGet = new QPushButton(tr("&Get"), this);
  ButtonGet->setObjectName(QStringLiteral("ButtonGet"));
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  StatusText = new QLabel(this);
  StatusText->setTextFormat(Qt::PlainText); // its texts as written, never read as markup
  StatusText->setObjectName(QStringLiteral("StatusText"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();
  connect(ButtonGet, &QPushButton::clicked, this, &TFormFreedbGetServers::Button1Click);
  // Cancel closes the window, and WA_DeleteOnClose then deletes it, so the destructor's
  // StopRequest drops a request still running.
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ImageDone);
  buttons->addStretch();
  buttons->addWidget(ButtonGet);
  buttons->addWidget(ButtonCancel);
  auto* status = new QHBoxLayout;
  status->addWidget(StatusText, 1);
  status->addWidget(ProgressBar);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(buttons);
  lay->addLayout(status);
  // With a fixed size constraint the window resizes to its contents, for example when the progress
  // bar or the done image is shown or hidden.
  lay->setSizeConstraint(QLayout::SetFixedSize);
}

TFormFreedbGetServers::~TFormFreedbGetServers() { StopRequest(); }

void TFormFreedbGetServers::Button1Click()
{
  // The check reads the main window's option fields, while the URL below prefers the options
  // dialog's edits. An address typed only in the edits therefore still fails here, and empty or
  // all-blank parts stop before any request.
  if (FOptions.Email1.trimmed().isEmpty() || FOptions.Email2.trimmed().isEmpty()) {
    OrvlMessageDlg(FreedbEmailMissingText(), mtError, mbOK);
    return;
  }
  // A server box that no longer exists gives an empty name. An empty URL from CddbSitesUrl is
  // reported as an invalid server name.
  const QString server = FServerBox ? FServerBox->currentText().trimmed() : QString();
  const QString url = CddbSitesUrl(server, FEmail1 ? FEmail1->text().trimmed() : FOptions.Email1.trimmed(),
                                   FEmail2 ? FEmail2->text().trimmed() : FOptions.Email2.trimmed());
  if (url.isEmpty()) {
    OrvlMessageDlg(tr("The Freedb server name is not valid: %1").arg(server), mtError, mbOK);
    return;
  }
  ButtonGet->setEnabled(false);
  StatusText->setText(tr("Loading servers list..."));
  // The earlier thread is dropped before the new one is stored, so FHttpGetTread names at most one
  // request.
  StopRequest();
  auto* t = new TorvHttpGetStringTread(url, FOptions.ProxySettings, false);
  FHttpGetTread = t;
  ShowRequestProgress(t, StatusText, ProgressBar);
  connect(t, &TorvHttpGetStringTread::Loaded, this, &TFormFreedbGetServers::ServersListLoaded);
  t->start();
}

void TFormFreedbGetServers::StopRequest()
{
  DropHttpRequest(FHttpGetTread, this, StatusText, ProgressBar);
}

void TFormFreedbGetServers::ServersListLoaded(const TMyStrClass& Reply)
{
  ProgressBar->hide();
  ButtonGet->setEnabled(true);
  // The thread has delivered its reply. Clearing the pointer makes RequestRunning false and keeps
  // a later StopRequest from touching this thread.
  FHttpGetTread = nullptr;
  const QString text = DecodeCddbReply(Reply.Data, false, false);
  if (TrimLow(text).isEmpty()) // nothing arrived: the status line says why
    return;
  const TCddbSitesResult r = ParseCddbSitesReply(text);
  // An error reply from the server is shown and leaves the server box untouched.
  if (r.Error) {
    OrvlMessageDlg(r.Message, mtError, mbOK);
    return;
  }
  if (FServerBox) {
    // The box keeps the server typed in it; only its list is replaced.
    const QString server = FServerBox->currentText();
    FServerBox->clear();
    FServerBox->addItems(CddbServerItems(r.Hosts));
    // clear() and addItems change the edit text, so the typed server is put back afterwards.
    FServerBox->setEditText(server);
  }
  // On success the check image appears and Cancel becomes Close. Get is already enabled again, so
  // the list can be loaded once more.
  ImageDone->show();
  ButtonCancel->setText(tr("&Close"));
}
