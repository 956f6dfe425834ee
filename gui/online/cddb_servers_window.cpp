/*
 * Another Load Freedb Servers List window. It takes the e-mail parts (trimmed once) and the proxy
 * as values at creation, so later edits in the options do not reach it. Get validates these,
 * builds the sites URL and starts a request thread wired straight to the status label, the
 * progress bar and ServersListLoaded. Ending the window, or destroying it, calls StopRequest,
 * which cuts those connections and terminates the thread. Errors go through Error, which ShowError
 * can redirect.
 */
#include "gui/online/cddb_servers_window.h"

#include "core/online/cddb_client.h"
#include "core/settings/program_options.h"
#include "gui/common/message_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormFreedbGetServers::TFormFreedbGetServers(QWidget* Owner, QComboBox* ServerBox, const QString& Email1,
                                             const QString& Email2, const TProxySettings& Proxy)
    : QDialog(Owner), FServerBox(ServerBox), FEmail1(Email1.trimmed()), FEmail2(Email2.trimmed()), FProxy(Proxy)
{
  setObjectName(QStringLiteral("FormFreedbGetServers"));
  setWindowTitle(tr("Load Freedb Servers List"));
  Button1 = new QPushButton(tr("&Get"), this);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  // Neither button becomes the dialog's default when it has focus, so Enter does not press it.
  Button1->setAutoDefault(false);
  ButtonCancel->setAutoDefault(false);
  ImageDone = new QLabel(this);
  ImageDone->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
  ImageDone->hide();
  StatusText = new QLabel(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ImageDone);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(ButtonCancel);
  auto* status = new QHBoxLayout;
  status->addWidget(StatusText, 1);
  status->addWidget(ProgressBar);
  auto* main = new QVBoxLayout(this);
  main->addLayout(buttons);
  main->addLayout(status);
  connect(Button1, &QPushButton::clicked, this, &TFormFreedbGetServers::Button1Click);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // finished is emitted however the dialog ends (accept, reject or closing the window), so each of
  // these drops a running request.
  connect(this, &QDialog::finished, this, &TFormFreedbGetServers::StopRequest);
}

// Also covers deletion without finished, such as the owner deleting the window.
TFormFreedbGetServers::~TFormFreedbGetServers() { StopRequest(); }

void TFormFreedbGetServers::Error(const QString& Text)
{
  if (ShowError)
    ShowError(Text);
  else
    OrvlMessageDlg(Text, mtError, mbOK);
}

void TFormFreedbGetServers::Button1Click()
{
  // Both parts were trimmed in the constructor, so blank parts count as missing here.
  if (FEmail1.isEmpty() || FEmail2.isEmpty()) {
    Error(tr("Please enter your e-mail address in \"Freedb options\"!"));
    return;
  }
  // A server box that is gone gives an empty name. An empty URL is reported as a missing server
  // rather than sent.
  const QString url = CddbSitesUrl(FServerBox ? FServerBox->currentText() : QString(), FEmail1, FEmail2);
  if (url.isEmpty()) {
    Error(tr("Please enter freedb server in \"Freedb options\"!"));
    return;
  }
  Button1->setEnabled(false);
  // The bar restarts at zero for each request and stays visible until the reply handler hides it.
  ProgressBar->setValue(0);
  ProgressBar->show();
  StatusText->setText(tr("Loading servers list..."));
  // The earlier thread is dropped before the new one is stored, so only one request is tracked.
  StopRequest();
  auto* t = new TorvHttpGetStringTread(url, FProxy, false);
  FHttpGetTread = t;
  // These signals go to the widgets directly, not to this window, so StopRequest must disconnect
  // those receivers too.
  connect(t, &TorvHttpGetStringTread::DownloadStatus, StatusText, &QLabel::setText);
  connect(t, &TorvHttpGetStringTread::DownloadProgress, ProgressBar, &QProgressBar::setValue);
  connect(t, &TorvHttpGetStringTread::Loaded, this, &TFormFreedbGetServers::ServersListLoaded);
  t->start();
}

void TFormFreedbGetServers::StopRequest()
{
  if (!FHttpGetTread)
    return;
  // All three receivers are disconnected before Terminate, so signals the dropped thread sends
  // later no longer reach the label, the bar or the reply handler.
  disconnect(FHttpGetTread, nullptr, this, nullptr);
  disconnect(FHttpGetTread, nullptr, StatusText, nullptr);
  disconnect(FHttpGetTread, nullptr, ProgressBar, nullptr);
  FHttpGetTread->Terminate();
  FHttpGetTread = nullptr;
}

void TFormFreedbGetServers::ServersListLoaded(const TMyStrClass& Reply)
{
  ProgressBar->hide();
  Button1->setEnabled(true);
  // The reply ends the request. Clearing the pointer makes RequestRunning false and leaves
  // StopRequest nothing to terminate.
  FHttpGetTread = nullptr;
  const QString text = DecodeCddbReply(Reply.Data, false, true);
  // An empty decoded reply ends without a message box, and the window stays open with Get enabled.
  if (text.isEmpty())
    return;
  const TCddbSitesResult r = ParseCddbSitesReply(text);
  if (r.Error) {
    Error(r.Message);
    return;
  }
  // Without a server box nothing is filled, and the done image and Close text are not shown.
  if (!FServerBox)
    return;
  // The typed server is saved because clear() and addItems change the edit text, and setEditText
  // restores it.
  const QString typed = FServerBox->currentText();
  FServerBox->clear();
  FServerBox->addItems(CddbServerItems(r.Hosts));
  FServerBox->setEditText(typed);
  ImageDone->show();
  ButtonCancel->setText(tr("&Close"));
}
