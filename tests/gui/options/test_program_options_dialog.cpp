// The options dialog as its user meets it: values changed by clicks and keys
// on the real controls, OK, and read back from either settings back end;
// Cancel leaves the store untouched; the proxy port and passwords are checked
// and no secret reaches a stored file in the clear.

#include "tests/common/installed_data.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "tests/core/online/online_test_util.h"

#include "core/filelist/columns.h"
#include "core/settings/main_options.h"
#include "core/settings/program_options.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/online/cddb_servers_dialog.h"
#include "gui/options/program_options_dialog.h"
#include "gui/filelist/file_list_columns_box.h"
#include "gui/filelist/file_list_view.h"
#include "gui/options/proxy_options_dialog.h"
#include "platform/file_manager_integration.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lytest;

namespace {

// Native keeps the settings in a QSettings file under the test folder; Ini is the portable store,
// using the ini file alone.
enum class TBackEnd { Native, Ini };

using lytest::TModalAnswerer;

template <typename T> T* Find(QWidget* Parent, const char* Name)
{
  // Searches all descendants by object name; a missing control is reported as a non-fatal failure
  // and null is returned.
  T* w = Parent->findChild<T*>(QString::fromLatin1(Name));
  EXPECT_NE(w, nullptr) << Name;
  return w;
}

// A check box takes clicks on its box and caption only, not on the rest of its width.
void Click(QAbstractButton* B)
{
  // Any other button is clicked at its centre.
  QPoint at = B->rect().center();
  if (auto* c = qobject_cast<QCheckBox*>(B)) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    opt.text = c->text();
    // The check box's click area as its style lays it out, built from its own caption.
    at = c->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, c).center();
  }
  QTest::mouseClick(B, Qt::LeftButton, {}, at);
}

void TypeInto(QWidget* Edit, const QString& Text)
{
  // Select all and Delete clear the old text first, so the new text replaces it instead of joining
  // it; this works for spin boxes as well as line edits.
  Edit->setFocus();
  QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Edit, Qt::Key_Delete);
  QTest::keyClicks(Edit, Text);
}

void ShowPage(TFormProgramOptions& D, const char* Name)
{
  QTabWidget* tabs = D.PageControlOptions;
  QWidget* page = Find<QWidget>(&D, Name);
  const int i = tabs->indexOf(page);
  ASSERT_GE(i, 0) << Name;
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
  ASSERT_EQ(tabs->currentIndex(), i);
  // Lets the page lay itself out before its controls are clicked.
  QCoreApplication::processEvents();
  ASSERT_GT(page->width(), 0);
  if (!page->findChildren<QAbstractButton*>().isEmpty()) {
    ASSERT_GT(page->findChildren<QAbstractButton*>().first()->width(), 0);
  }
}

// Toggles an advanced tree node by the keyboard, as the user would.
void ToggleNode(TFormProgramOptions& D, const char* Node)
{
  auto* tree = Find<QTreeWidget>(&D, "TreeAdvancedOptions");
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(Node)) {
      tree->setFocus();
      tree->setCurrentItem(*it);
      // The space bar toggles the current node.
      QTest::keyClick(tree, Qt::Key_Space);
      return;
    }
  ADD_FAILURE() << "no node " << Node;
}

// Every file below Dir holding Needle (as UTF-8 or UTF-16).
QStringList FilesHolding(const QString& Dir, const QString& Needle)
{
  // Looks through every file, hidden ones too, in all subfolders. The UTF-16 form is the QString's
  // raw code units in the host's byte order.
  QStringList hits;
  QDirIterator it(Dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QByteArray bytes = ReadFileBytes(f);
    if (bytes.contains(Needle.toUtf8()) ||
        bytes.contains(QByteArray(reinterpret_cast<const char*>(Needle.utf16()), Needle.size() * 2)))
      hits << f;
  }
  return hits;
}

// Each test runs once with each store back end.
class ProgramOptionsDialog : public ::testing::TestWithParam<TBackEnd> {
protected:
  void SetUp() override
  {
    App();
    // Standard paths, the native settings path and XDG_DATA_HOME all point into the temporary
    // folder before the store opens, so nothing outside it is read or written.
    QStandardPaths::setTestModeEnabled(true);
    FNative = FDir.File("native");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FNative);
    qputenv("XDG_DATA_HOME", FDir.File("xdg").toUtf8());
    FIni = FDir.File("Lyrano.ini");
    FStore = Open();
  }
  // Only the environment variable is restored; the QSettings path stays on the temporary folder.
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
  // In the Ini case the store keeps to the ini file; otherwise it uses the native settings.
  std::unique_ptr<TOrvOtionsRW> Open()
  {
    auto s = std::make_unique<TOrvOtionsRW>();
    s->SetIniFileName(FIni);
    if (Portable())
      s->SetUseRegistry(false);
    return s;
  }
  bool Portable() const { return GetParam() == TBackEnd::Ini; }
  TMainFormSettingsEnv Env() const
  {
    TMainFormSettingsEnv e;
    e.Portable = Portable();
    e.ExeName = QStringLiteral("/opt/lyrano/lyrano");
    e.GenreNames = Id3v1GenreNames();
    // A fixed day, so loading the options does not depend on the clock.
    e.Today = QDate(2026, 6, 15);
    return e;
  }
  // Writes everything out and reads it back through a fresh store.
  TMainFormOptions StoredOptions()
  {
    // Closing and dropping the store writes everything out before the file is read back.
    FStore->Close();
    FStore.reset();
    if (!Portable()) {
      // A fresh location, so the next store reads the file and not a cache.
      const QString fresh = FDir.File(QStringLiteral("native%1").arg(++FGeneration));
      QDir().mkpath(fresh + "/Orvalin");
      QFile::copy(NativeFile(), fresh + "/Orvalin/Lyrano3.7.conf");
      FNativeFile = fresh + "/Orvalin/Lyrano3.7.conf";
      QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fresh);
    }
    FStore = Open();
    TMainFormOptions o;
    LoadMainFormOptions(*FStore, o, Env());
    return o;
  }
  QString NativeFile() const
  {
    // The first native file until StoredOptions has run, then its latest copy.
    return FNativeFile.isEmpty() ? FNative + "/Orvalin/Lyrano3.7.conf" : FNativeFile;
  }
  QString StoreFile() const { return Portable() ? FIni : NativeFile(); }

  TTempDir FDir;
  QString FNative;
  QString FIni;
  QString FNativeFile;
  int FGeneration = 0;
  std::unique_ptr<TOrvOtionsRW> FStore;
};

// Fills the proxy dialog when it appears.
bool AnswerProxyDialog(QWidget* W, const QString& User, const QString& Password, const QString& Confirm)
{
  // Any other window is left to other answerers.
  auto* d = qobject_cast<TFormProxyOptions*>(W);
  if (!d)
    return false;
  // The box is clicked only when it is not ticked, since a click on a ticked box would untick it.
  if (!d->CheckBoxAuthRequired->isChecked())
    Click(d->CheckBoxAuthRequired);
  TypeInto(d->EditUser, User);
  TypeInto(d->EditPassword, Password);
  TypeInto(d->EditPassword2, Confirm);
  Click(d->ButtonOk);
  return true;
}

TEST_P(ProgramOptionsDialog, ChangesMadeOnThePagesAreStoredOnOk)
{
  TMainFormOptions o;
  const QString password = QStringLiteral("Pr0xy-Passw0rd#");
  const QString awsSecret = QStringLiteral("AwsSecretValue9");
  // Answers the proxy dialog that ButtonProxyUserPassword opens, with matching passwords.
  TModalAnswerer answer([&](QWidget* W) { return AnswerProxyDialog(W, "bob", password, password); });
  TFormProgramOptions d(o, *FStore, Env());
  d.show();

  ShowPage(d, "TabSheetGeneral");
  Click(Find<QCheckBox>(&d, "CheckBoxDontChangeTimestamp"));
  TypeInto(Find<QLineEdit>(&d, "EditCapitalizeOptions"), " -(");
  ShowPage(d, "TabSheetFileList");
  Click(Find<QCheckBox>(&d, "CheckBoxHideFilesExtension"));
  Click(Find<QCheckBox>(&d, "CheckBoxColorLowBitrate"));
  TypeInto(Find<QSpinBox>(&d, "SpinEditLowBitrate"), "128");
  ShowPage(d, "TabSheetPlayers");
  // The spaces around the path are trimmed when stored.
  TypeInto(Find<QLineEdit>(&d, "ButtonedEditMusicPlayer"), "  /usr/bin/mpv  ");
  ShowPage(d, "TabSheetWebImport");
  TypeInto(Find<QLineEdit>(&d, "EditAmazonCoverArtFileName"), "cover");
  Click(Find<QCheckBox>(&d, "CheckBoxUseProxy"));
  TypeInto(Find<QLineEdit>(&d, "EditProxyAddress"), "proxy.example");
  TypeInto(Find<QLineEdit>(&d, "EditProxyPort"), "3128");
  Click(Find<QPushButton>(&d, "ButtonProxyUserPassword"));
  // The proxy dialog opened exactly once.
  EXPECT_EQ(answer.Answered, 1);
  ShowPage(d, "TabSheetPlaylists");
  TypeInto(Find<QLineEdit>(&d, "EditDefaultPlaylistName"), "mine");
  ShowPage(d, "TabSheetTags");
  // The click unticks a box that starts ticked, so the stored value is false.
  Click(Find<QCheckBox>(&d, "CheckBoxAlwaysSaveID3v2TagsInUnicode"));
  ShowPage(d, "TabSheetAdvanced");
  ToggleNode(d, "FReadTIT1thenGRP1Node");
  ToggleNode(d, "FDeleteV1TagNode");
  ToggleNode(d, "FShowTreeLinesNode");
  Click(Find<QCheckBox>(&d, "CheckBoxUseMyAmazonAwsKey"));
  auto* secretEdit = Find<QLineEdit>(&d, "EditAwsSecretKey");
  // The secret key field hides what is typed.
  EXPECT_EQ(secretEdit->echoMode(), QLineEdit::Password);
  TypeInto(secretEdit, awsSecret);

  Click(d.ButtonOk);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // The window's own fields took the changes.
  EXPECT_TRUE(o.WriteOptions.DontChangeFileTime);

  // Read back through a fresh store, so the values come from the written file.
  const TMainFormOptions s = StoredOptions();
  EXPECT_TRUE(s.WriteOptions.DontChangeFileTime);
  EXPECT_EQ(s.WriteOptions.CapitalizeConfiguration, " -(");
  EXPECT_TRUE(s.HideFilesExtension);
  EXPECT_TRUE(s.ColorLowBitrate);
  EXPECT_EQ(s.LowBitrate, 128);
  EXPECT_EQ(s.Mp3Player, "/usr/bin/mpv");
  EXPECT_TRUE(s.ProxySettings.UseProxy);
  EXPECT_EQ(s.ProxySettings.ProxyServer, "proxy.example");
  EXPECT_EQ(s.ProxySettings.ProxyPort, 3128);
  EXPECT_TRUE(s.ProxySettings.AuthenticationRequired);
  EXPECT_EQ(s.ProxySettings.ProxyUser, "bob");
  EXPECT_EQ(s.ProxySettings.ProxyPassword, password);
  EXPECT_EQ(s.PlayListFName, "mine");
  EXPECT_FALSE(s.WriteOptions.AlwaysSaveUnicodeToID3);
  // Toggling the node is stored as the value 3.
  EXPECT_EQ(s.WriteOptions.ReadId3GroupingFromGRP1, 3);
  EXPECT_FALSE(s.WriteOptions.DeleteID3v1WhenDeletingID3v2);
  EXPECT_TRUE(s.ShowTreeLines);
  EXPECT_TRUE(s.AmazonUseOwnKeys);
  EXPECT_EQ(s.AmazonAWSSecretAccessKey, awsSecret);
  // The cover file name is read straight from the store under its own key.
  EXPECT_EQ(FStore->ReadString("Config", "CoverArtMask", QString()), "cover");
  // Untouched values keep their defaults.
  EXPECT_EQ(s.WriteOptions.AfterSavingID3v2, 1);
  EXPECT_EQ(s.PlayListFName.size(), 4);

  // No secret in the clear in any file the program wrote.
  EXPECT_EQ(FilesHolding(FDir.Path(), password), QStringList());
  EXPECT_EQ(FilesHolding(FDir.Path(), awsSecret), QStringList());
}

TEST_P(ProgramOptionsDialog, CancelLeavesTheStoreAndTheOptionsUnchanged)
{
  TMainFormOptions o;
  // Defaults are saved first, so there is a store file to compare byte by byte.
  SaveMainFormOptions(*FStore, o, Env());
  FStore->Close();
  const QByteArray before = ReadFileBytes(StoreFile());
  ASSERT_FALSE(before.isEmpty());

  // The proxy dialog is filled and accepted, to prove Cancel undoes even what it took.
  TModalAnswerer answer([](QWidget* W) { return AnswerProxyDialog(W, "eve", "pw", "pw"); });
  {
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    Click(Find<QCheckBox>(&d, "CheckBoxDontChangeTimestamp"));
    ShowPage(d, "TabSheetWebImport");
    Click(Find<QCheckBox>(&d, "CheckBoxUseProxy"));
    Click(Find<QPushButton>(&d, "ButtonProxyUserPassword"));
    ShowPage(d, "TabSheetAdvanced");
    // Restoring the advanced defaults is undone by Cancel as well.
    Click(Find<QPushButton>(&d, "ButtonAdvancedRestoreDefaults"));
    Click(d.ButtonCancel);
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(answer.Answered, 1);
  // Closing the store again writes out anything still pending before the bytes are compared.
  FStore->Close();
  EXPECT_EQ(ReadFileBytes(StoreFile()), before);
  const TMainFormOptions def;
  EXPECT_EQ(o.WriteOptions.DontChangeFileTime, def.WriteOptions.DontChangeFileTime);
  EXPECT_EQ(o.ProxySettings.UseProxy, def.ProxySettings.UseProxy);
  // The user typed into the proxy dialog did not reach the options.
  EXPECT_TRUE(o.ProxySettings.ProxyUser.isEmpty());
  EXPECT_EQ(o.WriteOptions.DeleteID3v1WhenDeletingID3v2, def.WriteOptions.DeleteID3v1WhenDeletingID3v2);
}

TEST_P(ProgramOptionsDialog, AnUnusableProxyPortIsRefusedWithAMessage)
{
  TMainFormOptions o;
  QStringList messages;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    messages << box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  TFormProgramOptions d(o, *FStore, Env());
  d.show();
  ShowPage(d, "TabSheetWebImport");
  Click(Find<QCheckBox>(&d, "CheckBoxUseProxy"));
  auto* port = Find<QLineEdit>(&d, "EditProxyPort");
  // Not a number, zero, one above 65535, and empty: each is refused with a message, and the dialog
  // stays open.
  for (const char* bad : {"abc", "0", "65536", ""}) {
    SCOPED_TRACE(bad);
    TypeInto(port, QString::fromLatin1(bad));
    Click(d.ButtonOk);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
  }
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages.at(0), ProxyPortErrorText());
  // Nothing was stored and the window's options were not touched.
  EXPECT_FALSE(FStore->ValueExists("Config", "ProxySettings_ProxyPort"));
  EXPECT_FALSE(o.ProxySettings.UseProxy);

  // 65535, the highest port, is taken.
  TypeInto(port, "65535");
  Click(d.ButtonOk);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(StoredOptions().ProxySettings.ProxyPort, 65535);
}

TEST_P(ProgramOptionsDialog, TheShellBoxWritesAndRemovesTheIntegrationFiles)
{
  if (Portable()) {
    // The portable edition offers no integration and never stores the switch.
    TMainFormOptions o;
    TFormProgramOptions d(o, *FStore, Env());
    auto* box = Find<QCheckBox>(&d, "CheckBoxIntegrateIntoShell");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->text().endsWith(" /Don't work in portable version!"));
    d.show();
    Click(d.ButtonOk);
    EXPECT_FALSE(FStore->ValueExists("Config", "ShowShellExt"));
    // The portable edition does not even create the data folder.
    EXPECT_FALSE(QDir(FDir.File("xdg")).exists());
    return;
  }
  // The files the integration writes for this program below the test's data folder.
  const auto files = FileManagerIntegrationFiles(FDir.File("xdg"), Env().ExeName);
  ASSERT_FALSE(files.isEmpty());
  TMainFormOptions o;
  o.ShowShellExt = false;
  // The first pass ticks the box from off to on and writes the files; the second unticks it and
  // removes them. Each dialog starts from o, which the last OK changed.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    Click(Find<QCheckBox>(&d, "CheckBoxIntegrateIntoShell"));
    Click(d.ButtonOk);
    EXPECT_EQ(o.ShowShellExt, on);
    // The default is the opposite of the expected value, so a missing key fails.
    EXPECT_EQ(FStore->ReadBool("Config", "ShowShellExt", !on), on);
    for (const TIntegrationFile& f : files)
      EXPECT_EQ(QFile::exists(f.Path), on) << f.Path.toStdString();
  }
}

// Ticks a tick-list entry as the user does: the entry current, the space bar.
void ToggleEntry(QListWidget* List, const QString& Name)
{
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->text() == Name) {
      List->setFocus();
      List->setCurrentRow(i);
      QTest::keyClick(List, Qt::Key_Space);
      return;
    }
  ADD_FAILURE() << "no entry " << Name.toStdString();
}

TEST_P(ProgramOptionsDialog, TheColumnsPageShowsTickedColumnsOnOkAndCancelKeepsThem)
{
  TMainFormOptions o;
  TMusicFilesList list;
  // The list's header tells which columns show and how wide.
  QHeaderView* header = list.header();
  const QString tagVersion = FileListColumnCaption(flcTagVersion);
  const QString bitrate = FileListColumnCaption(flcBitrate);
  // Starting state: the tag version column hidden, the bitrate column shown.
  list.SetColumnVisible(flcTagVersion, false);
  list.SetColumnVisible(flcBitrate, true);
  {
    // Given the list, the columns page shows its columns and changes them on OK.
    TFormProgramOptions d(o, *FStore, Env(), nullptr, &list);
    d.show();
    ShowPage(d, "TabSheetFileListColumns");
    auto* box = Find<TFileListColumnsBox>(&d, "ListFileListColumns");
    // Every column but the file name, in column order, ticked while it shows.
    ASSERT_EQ(box->count(), FileListColumnCount - 1);
    EXPECT_EQ(box->Name(0), FileListColumnCaption(1));
    EXPECT_FALSE(box->Checked(flcTagVersion - 1));
    EXPECT_TRUE(box->Checked(flcBitrate - 1));
    ToggleEntry(box, tagVersion);
    ToggleEntry(box, bitrate);
    // Nothing changes before OK.
    EXPECT_TRUE(header->isSectionHidden(flcTagVersion));
    EXPECT_FALSE(header->isSectionHidden(flcBitrate));
    Click(d.ButtonOk);
    ASSERT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_FALSE(header->isSectionHidden(flcTagVersion));
  // A column shown on OK gets a width above zero.
  EXPECT_GT(header->sectionSize(flcTagVersion), 0);
  EXPECT_TRUE(header->isSectionHidden(flcBitrate));
  // The file name column stays shown.
  EXPECT_FALSE(header->isSectionHidden(0));
  {
    TFormProgramOptions d(o, *FStore, Env(), nullptr, &list);
    // The page is chosen before the dialog shows.
    d.SetActivePage(TFormProgramOptions::FileListColumns);
    d.show();
    auto* box = Find<TFileListColumnsBox>(&d, "ListFileListColumns");
    EXPECT_TRUE(box->Checked(flcTagVersion - 1));
    ToggleEntry(box, tagVersion);
    ToggleEntry(box, bitrate);
    Click(d.ButtonCancel);
  }
  // After Cancel the columns stay as the first OK left them.
  EXPECT_FALSE(header->isSectionHidden(flcTagVersion));
  EXPECT_TRUE(header->isSectionHidden(flcBitrate));
}

TEST_P(ProgramOptionsDialog, HelpOpensThePageOfTheShownTabOrSaysItIsMissing)
{
  TMainFormOptions o;
  TFormProgramOptions d(o, *FStore, Env());
  d.show();
  QList<int> asked;
  SetTaskDialogHelpHandler([&](int Context) { asked << Context; });
  // Each page with the help context its Help button is expected to pass.
  const struct {
    const char* Page;
    int Context;
  } table[] = {{"TabSheetGeneral", 1130},   {"TabSheetFileListColumns", 1150}, {"TabSheetPlayers", 1160},
               {"TabSheetWebImport", 1170}, {"TabSheetAdvanced", 1205}};
  for (const auto& t : table) {
    SCOPED_TRACE(t.Page);
    ShowPage(d, t.Page);
    Click(d.ButtonHelp);
    ASSERT_FALSE(asked.isEmpty());
    // takeLast empties the list again, so each page's check sees only its own request.
    EXPECT_EQ(asked.takeLast(), t.Context);
  }
  // Without the program's help command the user hears that the pages are missing.
  SetTaskDialogHelpHandler({});
  QStringList messages;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    messages << box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  Click(d.ButtonHelp);
  EXPECT_EQ(messages, QStringList{"The help pages are not installed."});
  // The message leaves the dialog open.
  EXPECT_TRUE(d.isVisible());
}

// A fake player: the root MPRIS interface with its name.
class TFakeMprisRoot : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(QString Identity READ Identity)
public:
  // The adaptor is parented to the object that gets registered at the MPRIS path, which exposes
  // its Identity property on the bus.
  explicit TFakeMprisRoot(QObject* Parent) : QDBusAbstractAdaptor(Parent) {}
  QString Identity() const { return QStringLiteral("Fake Player"); }
};

// A private session bus with a fake player on it, served from a thread of
// its own (the page asks the player while the test's thread waits).
class TPrivateBusWithPlayer {
public:
  TPrivateBusWithPlayer()
  {
    // The daemon prints its address on its first line of output; the constructor waits up to 5 s
    // for it.
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!FDaemon.waitForStarted(5000))
      return;
    QElapsedTimer t;
    t.start();
    while (!FDaemon.canReadLine() && t.elapsed() < 5000)
      FDaemon.waitForReadyRead(100);
    FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    // Without an address, the constructor returns with Registered false and Client not connected.
    if (FAddress.isEmpty())
      return;
    FThread.start();
    FObject = new QObject;
    FObject->moveToThread(&FThread);
    // The adaptor is made and the player registered on the player's own thread; the blocking call
    // keeps the constructor waiting until Registered is set.
    QMetaObject::invokeMethod(
        FObject,
        [this] {
          new TFakeMprisRoot(FObject);
          QDBusConnection c = QDBusConnection::connectToBus(FAddress, QStringLiteral("options-fake-player"));
          c.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), FObject);
          Registered = c.registerService(QStringLiteral("org.mpris.MediaPlayer2.fakeplayer"));
        },
        Qt::BlockingQueuedConnection);
    // The connection the page is handed, owned by the test's thread.
    Client = QDBusConnection::connectToBus(FAddress, QStringLiteral("options-client"));
  }
  ~TPrivateBusWithPlayer()
  {
    // The client goes first; the player's connection and object are then removed on their own
    // thread before that thread stops, and the daemon is killed last.
    QDBusConnection::disconnectFromBus(QStringLiteral("options-client"));
    // The thread was started only when an address was read, and FObject is set only then.
    if (FObject) {
      QMetaObject::invokeMethod(
          FObject,
          [this] {
            QDBusConnection::disconnectFromBus(QStringLiteral("options-fake-player"));
            delete FObject;
          },
          Qt::BlockingQueuedConnection);
      FThread.quit();
      FThread.wait();
    }
    FDaemon.kill();
    FDaemon.waitForFinished(5000);
  }
  bool Registered = false;
  // A connection object with no bus behind it until the constructor connects it.
  QDBusConnection Client{QString()};

private:
  QProcess FDaemon;
  QString FAddress;
  QThread FThread;
  QObject* FObject = nullptr;
};

TEST_P(ProgramOptionsDialog, ThePlayersPageOffersTheRunningPlayers)
{
  if (!HaveProgram(QStringLiteral("dbus-daemon"))) {
    LYTEST_MISSING("dbus-daemon");
  }
  TPrivateBusWithPlayer bus;
  ASSERT_TRUE(bus.Registered);
  ASSERT_TRUE(bus.Client.isConnected());
  // Restores the session bus when the test ends, also when an ASSERT returns early.
  struct TBusGuard {
    ~TBusGuard() { SetOptionsPlayerBus(QDBusConnection::sessionBus()); }
  } guard;
  SetOptionsPlayerBus(bus.Client);
  // The fake player lives in this process: its program is the test's own.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();

  TMainFormOptions o;
  {
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    ShowPage(d, "TabSheetPlayers");
    auto* players = Find<QComboBox>(&d, "ComboBoxRunningPlayers");
    ASSERT_EQ(players->count(), 1);
    // An entry shows the player's identity with its program in brackets.
    EXPECT_EQ(players->itemText(0), QStringLiteral("Fake Player (%1)").arg(program));
    Click(Find<QPushButton>(&d, "ButtonUseAsMusicPlayer"));
    // Taking the player copies its program into the music player field.
    EXPECT_EQ(Find<QLineEdit>(&d, "ButtonedEditMusicPlayer")->text(), program);
    // Any program file is still taken as typed.
    TypeInto(Find<QLineEdit>(&d, "ButtonedEditWinamp"), "/usr/bin/env");
    Click(d.ButtonOk);
    ASSERT_EQ(d.result(), QDialog::Accepted);
  }
  // Clears the bus before reading back and for the last part of the test.
  SetOptionsPlayerBus(QDBusConnection(QString()));
  const TMainFormOptions s = StoredOptions();
  EXPECT_EQ(s.Mp3Player, program);
  EXPECT_EQ(s.WinAmpFile, "/usr/bin/env");

  // No bus: nothing is offered and nothing can be taken.
  TFormProgramOptions d(o, *FStore, Env());
  d.show();
  ShowPage(d, "TabSheetPlayers");
  EXPECT_EQ(Find<QComboBox>(&d, "ComboBoxRunningPlayers")->count(), 0);
  EXPECT_FALSE(Find<QPushButton>(&d, "ButtonUseAsMusicPlayer")->isEnabled());
}

TEST_P(ProgramOptionsDialog, LoadServersListFillsTheServerBoxAndKeepsTheAddress)
{
  if (!HavePythonModule(QStringLiteral("http.server"))) {
    LYTEST_MISSING("python3");
  }
  // Of the three sites, the two served over http are offered, named in lower case; the cddbp site
  // is left out.
  TFakeServer server({Route(QStringLiteral("cmd=sites"), 200,
                            QStringLiteral("210 OK, site information follows (until terminating `.')\r\n"
                                           "Mirror.Example http 80 /~cddb/cddb.cgi N000.00 W000.00 Somewhere\r\n"
                                           "other.example cddbp 8880 - N000.00 W000.00 Somewhere\r\n"
                                           "freedb.dbpoweramp.com http 80 /~cddb/cddb.cgi N000.00 W000.00 X\r\n"
                                           ".\r\n"))});
  ASSERT_TRUE(server.Ok());
  QStringList messages;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    messages << box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  TMainFormOptions o;
  // The first address part before any change, to show a refused load keeps it.
  const QString email1 = o.Email1;
  {
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    ShowPage(d, "TabSheetWebImport");
    auto* load = Find<QPushButton>(&d, "ButtonFreedbLoadServersList");
    auto* serverBox = Find<QComboBox>(&d, "ComboBoxFreedbServer");
    TypeInto(Find<QLineEdit>(&d, "EditFreedbEmail1"), "me");
    // An address part of spaces counts as missing: a message, no server window, and the window's
    // options untouched.
    TypeInto(Find<QLineEdit>(&d, "EditFreedbEmail2"), "   ");
    Click(load);
    EXPECT_TRUE(WaitUntil([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages, QStringList{FreedbEmailMissingText()});
    EXPECT_EQ(d.findChild<TFormFreedbGetServers*>(), nullptr);
    EXPECT_EQ(o.Email1, email1);

    // The spaces around both parts are trimmed, and the parts reach the window's options as soon
    // as the load starts.
    TypeInto(Find<QLineEdit>(&d, "EditFreedbEmail1"), " me ");
    TypeInto(Find<QLineEdit>(&d, "EditFreedbEmail2"), " lyrano.example ");
    // The server typed into the box stays its current text after the list has been loaded.
    TypeInto(serverBox->lineEdit(), server.HostPort());
    Click(load);
    // The address is the window's at once.
    EXPECT_EQ(o.Email1, "me");
    EXPECT_EQ(o.Email2, "lyrano.example");
    auto* window = d.findChild<TFormFreedbGetServers*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] { return !window->RequestRunning(); }));
    QStringList items;
    for (int i = 0; i < serverBox->count(); ++i)
      items << serverBox->itemText(i);
    QStringList expected{"mirror.example", "freedb.dbpoweramp.com"};
    // The loaded sites come first, followed by each built-in server not already among them,
    // compared case-insensitively.
    for (const QString& s : BuiltInCddbServers())
      if (!expected.contains(s, Qt::CaseInsensitive))
        expected << s;
    EXPECT_EQ(items, expected);
    EXPECT_EQ(serverBox->currentText(), server.HostPort());
    // Once the list has loaded, the cancel button reads Close.
    EXPECT_EQ(window->ButtonCancel->text(), "&Close");
    ASSERT_EQ(server.Targets().size(), 1);
    // The address parts go out in hello, joined by '+'.
    EXPECT_TRUE(server.Targets().at(0).contains("cmd=sites&hello=me+lyrano.example+")) << server.Targets().at(0).toStdString();
    // Only the first refused load showed a message.
    EXPECT_EQ(messages.size(), 1);
    Click(window->ButtonCancel);
    Click(d.ButtonCancel);
  }
  // Cancelled options keep the address the list was loaded with.
  EXPECT_EQ(o.Email1, "me");
  EXPECT_EQ(o.Email2, "lyrano.example");
}

// In German the server window, its list loaded, closes by its name
// ("Schließen"; "Beenden" would read as ending the program).
TEST_P(ProgramOptionsDialog, InGermanTheLoadedServersListClosesByItsName)
{
  if (!HavePythonModule(QStringLiteral("http.server"))) {
    LYTEST_MISSING("python3");
  }
  TDesktopLanguage german(true);
  // The test stops here if the German translation was not built.
  ASSERT_TRUE(german.Ok) << "the build did not make the German translation";
  TFakeServer server({Route(QStringLiteral("cmd=sites"), 200,
                            QStringLiteral("210 OK, site information follows (until terminating `.')\r\n"
                                           "mirror.example http 80 /~cddb/cddb.cgi N000.00 W000.00 Somewhere\r\n"
                                           ".\r\n"))});
  ASSERT_TRUE(server.Ok());
  TMainFormOptions o;
  TFormProgramOptions d(o, *FStore, Env());
  d.show();
  ShowPage(d, "TabSheetWebImport");
  TypeInto(Find<QLineEdit>(&d, "EditFreedbEmail1"), "me");
  TypeInto(Find<QLineEdit>(&d, "EditFreedbEmail2"), "lyrano.example");
  TypeInto(Find<QComboBox>(&d, "ComboBoxFreedbServer")->lineEdit(), server.HostPort());
  Click(Find<QPushButton>(&d, "ButtonFreedbLoadServersList"));
  auto* window = d.findChild<TFormFreedbGetServers*>();
  ASSERT_TRUE(window);
  // While the request runs, the button still reads as cancelling.
  EXPECT_EQ(window->ButtonCancel->text(), "&Abbrechen");
  ASSERT_TRUE(WaitUntil([&] { return !window->RequestRunning(); }));
  // The done image shows only when the load succeeded; the status text is printed to explain a
  // failure.
  EXPECT_TRUE(window->ImageDone->isVisibleTo(window)) << window->StatusText->text().toStdString();
  EXPECT_EQ(window->ButtonCancel->text(), "&Schließen");
  Click(window->ButtonCancel);
  Click(d.ButtonCancel);
}

// Every control a page shows at the size it asks for, inside the dialog.
void ExpectPageFits(TFormProgramOptions& D, QWidget* Page)
{
  for (QWidget* w : Page->findChildren<QWidget*>()) {
    // Controls hidden in the dialog are skipped.
    if (!w->isVisibleTo(&D))
      continue;
    // Only labels, buttons, line edits, combo boxes and spin boxes are measured.
    if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) &&
        !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
      continue;
    bool inner = false; // parts of other controls (a combo's edit, a view's cells)
    for (QWidget* p = w->parentWidget(); p && p != Page; p = p->parentWidget())
      if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractScrollArea*>(p) ||
          qobject_cast<QLineEdit*>(p))
        inner = true;
    if (inner)
      continue;
    // Names the control's class, object name and caption for the failure message.
    const QString what = w->metaObject()->className() + QStringLiteral(" ") + w->objectName() + QStringLiteral(" ") +
                         (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString()) +
                         (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString());
    const QSize need = w->minimumSizeHint();
    EXPECT_GE(w->width(), need.width()) << what.toStdString();
    EXPECT_GE(w->height(), need.height()) << what.toStdString();
    const QRect at(w->mapTo(&D, QPoint(0, 0)), w->size());
    // The control, in dialog coordinates, must lie wholly inside the dialog.
    EXPECT_TRUE(D.rect().contains(at)) << what.toStdString();
  }
}

TEST_P(ProgramOptionsDialog, EveryPageFitsWithALargeFont)
{
  const QFont before = QApplication::font();
  QFont big = before;
  // A 22 point font for the whole application; the old font is set back after the dialog has been
  // destroyed.
  big.setPointSize(22);
  QApplication::setFont(big);
  {
    TMainFormOptions o;
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    for (int i = 0; i < d.PageControlOptions->count(); ++i) {
      SCOPED_TRACE(d.PageControlOptions->widget(i)->objectName().toStdString());
      // Each page is made current and laid out before it is measured.
      d.PageControlOptions->setCurrentIndex(i);
      QCoreApplication::processEvents();
      ExpectPageFits(d, d.PageControlOptions->widget(i));
    }
  }
  QApplication::setFont(before);
}

INSTANTIATE_TEST_SUITE_P(BothStores, ProgramOptionsDialog, ::testing::Values(TBackEnd::Native, TBackEnd::Ini));

TEST(ProxyOptionsDialog, BothPasswordFieldsMustMatchAndHideWhatIsTyped)
{
  App();
  // Built with authentication off, user "user" and password "old", so the user field starts
  // disabled.
  TFormProxyOptions d(false, "user", "old", nullptr);
  EXPECT_EQ(d.EditPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.EditPassword2->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(d.EditUser->isEnabled());
  QStringList messages;
  TModalAnswerer answer([&](QWidget* W) {
    auto* box = qobject_cast<QMessageBox*>(W);
    if (!box)
      return false;
    messages << box->text();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  d.show();
  // They must match even while authentication is off.
  d.EditPassword2->setEnabled(true);
  // "Old" differs from "old" only in case, and the fields still count as different.
  TypeInto(d.EditPassword2, "Old");
  d.EditPassword2->setEnabled(false);
  Click(d.ButtonOk);
  EXPECT_NE(d.result(), QDialog::Accepted);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.at(0), ProxyPasswordMismatchText());

  // Ticking authentication enables the user field.
  Click(d.CheckBoxAuthRequired);
  EXPECT_TRUE(d.EditUser->isEnabled());
  TypeInto(d.EditPassword, "n3w");
  TypeInto(d.EditPassword2, "n3w");
  Click(d.ButtonOk);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.AuthReq());
  EXPECT_EQ(d.Password(), "n3w");
  // The user given at construction is kept.
  EXPECT_EQ(d.User(), "user");
}

} // namespace

#include "test_program_options_dialog.moc"
