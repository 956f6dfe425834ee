// The Web Import page: the CDDB server and e-mail, the cover and review file
// names, the user's Discogs registration, the proxy server, and import details.

#include "gui/common/message_box.h"
#include "gui/online/cddb_servers_dialog.h"
#include "gui/options/options_page.h"
#include "gui/options/proxy_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits fields of S.O and S.Extra. LoadPage keeps a pointer to S in FState for the server-list
// button, and the proxy user, password and flag live in members between LoadPage and SavePage
// because they are edited in the separate TFormProxyOptions dialog.
class TWebImportPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TWebImportPage)

public:
  explicit TWebImportPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    // Makes a named line edit without placing it; each caller adds it to its own layout.
    const auto edit = [](QWidget* P, const char* Name) {
      auto* e = new QLineEdit(P);
      e->setObjectName(QString::fromLatin1(Name));
      return e;
    };
    auto* freedb = new QGroupBox(tr("Freedb connection settings"), this);
    auto* ff = new QFormLayout(freedb);
    ComboBoxFreedbServer = new QComboBox(freedb);
    ComboBoxFreedbServer->setObjectName(QStringLiteral("ComboBoxFreedbServer"));
    // Editable so a server missing from the list can be typed; SavePage stores currentText, which
    // is the typed text.
    ComboBoxFreedbServer->setEditable(true);
    ButtonFreedbLoadServersList = new QPushButton(tr("Load Servers List"), freedb);
    ButtonFreedbLoadServersList->setObjectName(QStringLiteral("ButtonFreedbLoadServersList"));
    connect(ButtonFreedbLoadServersList, &QPushButton::clicked, this,
            &TWebImportPage::ButtonFreedbLoadServersListClick);
    auto* server = new QHBoxLayout;
    server->addWidget(ComboBoxFreedbServer, 1);
    server->addWidget(ButtonFreedbLoadServersList);
    ff->addRow(tr("Freedb server:"), server);
    auto* mail = new QHBoxLayout;
    // The address is split at the "@" label into a user part and a host part, stored as Email1 and
    // Email2.
    EditFreedbEmail1 = edit(freedb, "EditFreedbEmail1");
    EditFreedbEmail2 = edit(freedb, "EditFreedbEmail2");
    mail->addWidget(EditFreedbEmail1);
    mail->addWidget(new QLabel(QStringLiteral("@"), freedb));
    mail->addWidget(EditFreedbEmail2);
    ff->addRow(tr("Your e-mail:"), mail);
    lay->addWidget(freedb);

    auto* web = new QGroupBox(tr("Web import"), this);
    auto* wf = new QFormLayout(web);
    EditAmazonCoverArtFileName = edit(web, "EditAmazonCoverArtFileName");
    EditAmazonReviewFileName = edit(web, "EditAmazonReviewFileName");
    wf->addRow(tr("Cover art file name:"), EditAmazonCoverArtFileName);
    wf->addRow(tr("Review file name:"), EditAmazonReviewFileName);
    wf->addRow(new QLabel(tr("Variables: %1 - artist, %2 - album, %3 - year, %f - album folder name."), web));
    // Discogs answers only applications registered with it; the program
    // has no registration of its own.
    EditDiscogsConsumerKey = edit(web, "EditDiscogsConsumerKey");
    EditDiscogsConsumerSecret = edit(web, "EditDiscogsConsumerSecret");
    // The secret is masked on screen; SavePage trims both key and secret.
    EditDiscogsConsumerSecret->setEchoMode(QLineEdit::Password);
    wf->addRow(tr("Discogs consumer key:"), EditDiscogsConsumerKey);
    wf->addRow(tr("Discogs consumer secret:"), EditDiscogsConsumerSecret);
    lay->addWidget(web);

    auto* proxy = new QGroupBox(tr("Proxy server"), this);
    auto* pl = new QFormLayout(proxy);
    CheckBoxUseProxy = new QCheckBox(tr("Use a proxy server"), proxy);
    CheckBoxUseProxy->setObjectName(QStringLiteral("CheckBoxUseProxy"));
    EditProxyAddress = edit(proxy, "EditProxyAddress");
    EditProxyPort = edit(proxy, "EditProxyPort");
    ButtonProxyUserPassword = new QPushButton(tr("User/Password"), proxy);
    ButtonProxyUserPassword->setObjectName(QStringLiteral("ButtonProxyUserPassword"));
    pl->addRow(CheckBoxUseProxy);
    pl->addRow(tr("Address:"), EditProxyAddress);
    pl->addRow(tr("Port:"), EditProxyPort);
    pl->addRow(ButtonProxyUserPassword);
    connect(CheckBoxUseProxy, &QCheckBox::toggled, this, &TWebImportPage::CheckBoxUseProxyClick);
    connect(ButtonProxyUserPassword, &QPushButton::clicked, this, &TWebImportPage::ButtonProxyUserPasswordClick);
    lay->addWidget(proxy);

    auto* misc = new QGroupBox(tr("Miscellaneous"), this);
    auto* ml = new QFormLayout(misc);
    CheckBoxSaveTrackInXxXx = new QCheckBox(tr("Save track information from Web sources in xx/xx format"), misc);
    CheckBoxSaveTrackInXxXx->setObjectName(QStringLiteral("CheckBoxSaveTrackInXxXxWebImport"));
    CheckBoxCopyArtist =
        new QCheckBox(tr("Copy \"Artist\" data into \"Album Artist\" tag field while importing"), misc);
    CheckBoxCopyArtist->setObjectName(QStringLiteral("CheckBoxCopyArtistToAlbumArtisWebImport"));
    EditCoverSearchURL = edit(misc, "EditCoverSearchURL");
    ml->addRow(CheckBoxSaveTrackInXxXx);
    ml->addRow(CheckBoxCopyArtist);
    ml->addRow(tr("Cover art search URL:"), EditCoverSearchURL);
    ml->addRow(new QLabel(tr("Variables: %1 - artist, %2 - album, %3 - year, %4 - title."), misc));
    lay->addWidget(misc);
    lay->addStretch();
  }

  // Runs on each toggle and once at the end of LoadPage; the check box itself always stays
  // enabled.
  void CheckBoxUseProxyClick()
  {
    const bool on = CheckBoxUseProxy->isChecked();
    EditProxyAddress->setEnabled(on);
    EditProxyPort->setEnabled(on);
    ButtonProxyUserPassword->setEnabled(on);
  }

  // Uses a modal dialog on the stack; the members change only when it is accepted, so Cancel keeps
  // the earlier values, and they reach S.O only when SavePage runs.
  void ButtonProxyUserPasswordClick()
  {
    TFormProxyOptions d(AuthReq, FProxyUser, FProxyPassword, this);
    if (d.exec() != QDialog::Accepted)
      return;
    FProxyUser = d.User();
    FProxyPassword = d.Password();
    AuthReq = d.AuthReq();
  }

  void ButtonFreedbLoadServersListClick()
  {
    const QString user = EditFreedbEmail1->text().trimmed();
    const QString host = EditFreedbEmail2->text().trimmed();
    // Both parts must be non-empty after trimming; " user@ " leaves the host empty and shows the
    // error without opening the server window.
    if (user.isEmpty() || host.isEmpty()) {
      OrvlMessageDlg(FreedbEmailMissingText(), mtError, mbOK);
      return;
    }
    // The window's own fields take the address at once: it stays even when
    // the options are cancelled later.
    TMainFormOptions& live = FState->Live ? *FState->Live : FState->O;
    live.Email1 = user;
    live.Email2 = host;
    // The window gets this page's combo box and e-mail boxes and the top-level window as parent;
    // Button1Click is called right after show, without the user pressing a button there.
    auto* w = new TFormFreedbGetServers(window(), ComboBoxFreedbServer, EditFreedbEmail1, EditFreedbEmail2, live);
    w->show();
    w->Button1Click();
  }

  void LoadPage(TOptionsEditState& S) override
  {
    FState = &S;
    const TMainFormOptions& o = S.O;
    // addItems appends to whatever the box already holds; setEditText then shows the active server
    // whether or not it is among the items.
    ComboBoxFreedbServer->addItems(CddbServerItems(S.Extra.AllCDDBServers));
    ComboBoxFreedbServer->setEditText(o.ActivFreedbServer);
    EditFreedbEmail1->setText(o.Email1);
    EditFreedbEmail2->setText(o.Email2);
    EditAmazonCoverArtFileName->setText(S.Extra.CoverArtMask);
    EditAmazonReviewFileName->setText(S.Extra.TextFileMask);
    CheckBoxUseProxy->setChecked(o.ProxySettings.UseProxy);
    EditProxyAddress->setText(o.ProxySettings.ProxyServer);
    // The port is shown as text here and parsed back by ParseProxyPort in SavePage.
    EditProxyPort->setText(QString::number(o.ProxySettings.ProxyPort));
    FProxyUser = o.ProxySettings.ProxyUser;
    FProxyPassword = o.ProxySettings.ProxyPassword;
    AuthReq = o.ProxySettings.AuthenticationRequired;
    CheckBoxSaveTrackInXxXx->setChecked(o.SaveTrackInXxXxWebImport);
    CheckBoxCopyArtist->setChecked(o.CopyArtistToAlbumArtistOnImport);
    EditCoverSearchURL->setText(o.CoverSearchUrl);
    EditDiscogsConsumerKey->setText(o.DiscogsConsumerKey);
    EditDiscogsConsumerSecret->setText(o.DiscogsConsumerSecret);
    // Run explicitly because setChecked emits toggled only on a change; a proxy loaded as off
    // would otherwise leave the address, port and button enabled.
    CheckBoxUseProxyClick();
  }

  bool SavePage(TOptionsEditState& S) override
  {
    TMainFormOptions& o = S.O;
    const std::optional<int> port = ParseProxyPort(EditProxyPort->text());
    // A port ParseProxyPort rejects blocks saving only while the proxy is in use; focus and
    // selection go to the port box so it can be retyped at once, and false returns before any
    // field of S is written, so nothing from this page is half-saved.
    if (!port && CheckBoxUseProxy->isChecked()) {
      ShowMessageBox(this, QMessageBox::Warning, tr("Proxy server"), ProxyPortErrorText());
      EditProxyPort->setFocus();
      EditProxyPort->selectAll();
      return false;
    }
    o.ActivFreedbServer = ComboBoxFreedbServer->currentText();
    o.Email1 = EditFreedbEmail1->text();
    o.Email2 = EditFreedbEmail2->text();
    // The stored server list is rebuilt from the combo box items; a typed server that is not an
    // item is kept only as ActivFreedbServer.
    S.Extra.AllCDDBServers.clear();
    for (int i = 0; i < ComboBoxFreedbServer->count(); ++i)
      S.Extra.AllCDDBServers << ComboBoxFreedbServer->itemText(i);
    S.Extra.CoverArtMask = EditAmazonCoverArtFileName->text();
    S.Extra.TextFileMask = EditAmazonReviewFileName->text();
    o.ProxySettings.UseProxy = CheckBoxUseProxy->isChecked();
    o.ProxySettings.ProxyServer = EditProxyAddress->text();
    if (port) // an unused proxy's unusable port keeps the last good one
      o.ProxySettings.ProxyPort = *port;
    o.ProxySettings.ProxyUser = FProxyUser;
    o.ProxySettings.ProxyPassword = FProxyPassword;
    o.ProxySettings.AuthenticationRequired = AuthReq;
    o.SaveTrackInXxXxWebImport = CheckBoxSaveTrackInXxXx->isChecked();
    o.CopyArtistToAlbumArtistOnImport = CheckBoxCopyArtist->isChecked();
    o.CoverSearchUrl = EditCoverSearchURL->text();
    // Key and secret lose surrounding whitespace; the other text fields are stored as typed.
    o.DiscogsConsumerKey = EditDiscogsConsumerKey->text().trimmed();
    o.DiscogsConsumerSecret = EditDiscogsConsumerSecret->text().trimmed();
    return true;
  }

private:
  QComboBox* ComboBoxFreedbServer;
  QPushButton* ButtonFreedbLoadServersList;
  TOptionsEditState* FState = nullptr;
  QLineEdit* EditFreedbEmail1;
  QLineEdit* EditFreedbEmail2;
  QLineEdit* EditAmazonCoverArtFileName;
  QLineEdit* EditAmazonReviewFileName;
  QLineEdit* EditDiscogsConsumerKey;
  QLineEdit* EditDiscogsConsumerSecret;
  QCheckBox* CheckBoxUseProxy;
  QLineEdit* EditProxyAddress;
  QLineEdit* EditProxyPort;
  QPushButton* ButtonProxyUserPassword;
  QCheckBox* CheckBoxSaveTrackInXxXx;
  QCheckBox* CheckBoxCopyArtist;
  QLineEdit* EditCoverSearchURL;
  // Proxy credentials held between LoadPage and SavePage; ButtonProxyUserPasswordClick is the only
  // place that changes them in between.
  QString FProxyUser;
  QString FProxyPassword;
  bool AuthReq = false;
};

} // namespace

TOptionsPage* MakeWebImportPage(QWidget* Parent) { return new TWebImportPage(Parent); }
