// The options dialog as its user meets it: values changed by clicks and keys
// on the real controls, OK, and read back from either settings back end;
// Cancel leaves the store untouched; the proxy port and passwords are checked
// and no secret reaches a stored file in the clear.

#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "core/settings/main_options.h"
#include "core/settings/program_options.h"
#include "core/settings/settings_store.h"
#include "gui/dialogs/options/program_options_dialog.h"
#include "gui/dialogs/options/proxy_options_dialog.h"
#include "platform/file_manager_integration.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QCheckBox>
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

// Every test of the ProgramOptionsDialog suite runs once per value (see the instantiation below):
// Native keeps the settings in the QSettings native store redirected into the temporary folder,
// Ini switches the store's registry-style back end off so everything goes to FIni.
enum class TBackEnd { Native, Ini };

// Answers the modal windows that appear while a test runs.
class TModalAnswerer {
public:
  // Polls every 20 ms for the active modal window and hands it to Answer, which returns true once
  // it has dealt with it. The timer only fires while an event loop runs, which a modal window's
  // own exec loop provides.
  explicit TModalAnswerer(std::function<bool(QWidget*)> Answer) : FAnswer(std::move(Answer))
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // FLast keeps a window that is still closing from being answered a second time on the next
      // tick.
      if (w && w != FLast && FAnswer(w)) {
        FLast = w;
        // FLast is cleared when that window is destroyed, so a later window can be answered even
        // if it reuses the same address. FTimer as context drops the connection if the answerer
        // goes first.
        QObject::connect(w, &QObject::destroyed, &FTimer, [this] { FLast = nullptr; });
        ++Answered;
      }
    });
    FTimer.start();
  }
  // Counts the windows that Answer handled. Tests compare it to show that a button really opened
  // its modal window.
  int Answered = 0;

private:
  std::function<bool(QWidget*)> FAnswer;
  QTimer FTimer;
  QWidget* FLast = nullptr;
};

// Searches all descendants by object name. When nothing matches, it records a non-fatal failure
// carrying the name and returns null.
template <typename T> T* Find(QWidget* Parent, const char* Name)
{
  T* w = Parent->findChild<T*>(QString::fromLatin1(Name));
  EXPECT_NE(w, nullptr) << Name;
  return w;
}

// A check box takes clicks on its box and caption only, not on the rest of its width.
void Click(QAbstractButton* B)
{
  // The click rect is asked of the style with the caption set in the option, since its width
  // depends on the text. Without this, a click at the middle of a wide check box would miss it.
  QPoint at = B->rect().center();
  if (auto* c = qobject_cast<QCheckBox*>(B)) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    opt.text = c->text();
    at = c->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, c).center();
  }
  QTest::mouseClick(B, Qt::LeftButton, {}, at);
}

void TypeInto(QWidget* Edit, const QString& Text)
{
  // Ctrl+A then Delete clears what the control held. Typing key by key then lets line edits and
  // spin boxes see the text as the user's input, so "128" replaces the spin box value rather than
  // being appended.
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
  // The tab is chosen by a mouse click on its rectangle, as a user would, not by setCurrentIndex.
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
  ASSERT_EQ(tabs->currentIndex(), i);
  // Lets the page lay itself out before its controls are clicked.
  QCoreApplication::processEvents();
  // A page counts as laid out once its first button has a non-zero width. The ASSERTs only leave
  // this helper, not the calling test.
  ASSERT_FALSE(page->findChildren<QAbstractButton*>().isEmpty());
  ASSERT_GT(page->findChildren<QAbstractButton*>().first()->width(), 0);
}

// Toggles an advanced tree node by the keyboard, as the user would.
void ToggleNode(TFormProgramOptions& D, const char* Node)
{
  // Nodes are matched by the key kept in column 0 under Qt::UserRole, not by caption. The iterator
  // visits nested items as well, and Space toggles the current item.
  auto* tree = Find<QTreeWidget>(&D, "TreeAdvancedOptions");
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String(Node)) {
      tree->setFocus();
      tree->setCurrentItem(*it);
      QTest::keyClick(tree, Qt::Key_Space);
      return;
    }
  // Reached only when no item in the tree carries that key.
  ADD_FAILURE() << "no node " << Node;
}

// Every file below Dir holding Needle (as UTF-8 or UTF-16).
QStringList FilesHolding(const QString& Dir, const QString& Needle)
{
  QStringList hits;
  // Hidden files are searched too, in every subfolder.
  QDirIterator it(Dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QByteArray bytes = ReadFileBytes(f);
    // The second test takes the QString's UTF-16 storage as raw bytes in host order, two per
    // character: "pw" gives four bytes.
    if (bytes.contains(Needle.toUtf8()) ||
        bytes.contains(QByteArray(reinterpret_cast<const char*>(Needle.utf16()), Needle.size() * 2)))
      hits << f;
  }
  return hits;
}

class ProgramOptionsDialog : public ::testing::TestWithParam<TBackEnd> {
protected:
  void SetUp() override
  {
    App();
    // Makes QStandardPaths answer with test locations, away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    FNative = FDir.File("native");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FNative);
    // File manager integration files are written under XDG_DATA_HOME, so pointing it into the
    // temporary folder keeps them there. TearDown removes it again.
    qputenv("XDG_DATA_HOME", FDir.File("xdg").toUtf8());
    FIni = FDir.File("Lyrano.ini");
    FStore = Open();
  }
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
  std::unique_ptr<TOrvOtionsRW> Open()
  {
    // The ini name is set in both modes. Only the Ini mode turns the registry-style store off.
    auto s = std::make_unique<TOrvOtionsRW>();
    s->SetIniFileName(FIni);
    if (Portable())
      s->SetUseRegistry(false);
    return s;
  }
  bool Portable() const { return GetParam() == TBackEnd::Ini; }
  // A fixed program path, the ID3v1 genre names and a fixed date keep the loaded and saved values
  // the same from run to run.
  TMainFormSettingsEnv Env() const
  {
    TMainFormSettingsEnv e;
    e.Portable = Portable();
    e.ExeName = QStringLiteral("/opt/lyrano/lyrano");
    e.GenreNames = Id3v1GenreNames();
    e.Today = QDate(2026, 6, 15);
    return e;
  }
  // Writes everything out and reads it back through a fresh store.
  TMainFormOptions StoredOptions()
  {
    // Close writes everything out. The store is then destroyed before a new one is opened on the
    // same data.
    FStore->Close();
    FStore.reset();
    // In Native mode the written file is copied to native<N>/Orvalin and QSettings is pointed
    // there. The first call uses native1, the second native2, and NativeFile follows the latest
    // copy.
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
    // Before any StoredOptions call this is the file under FNative. After one, it is the latest
    // copy.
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
  // Returns false for any other window, so the answerer keeps waiting for the proxy dialog.
  auto* d = qobject_cast<TFormProxyOptions*>(W);
  if (!d)
    return false;
  // Authentication is ticked only when it is off, because the user and password fields are meant
  // to be filled with it on.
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
  TypeInto(Find<QLineEdit>(&d, "ButtonedEditMusicPlayer"), "  /usr/bin/mpv  ");
  ShowPage(d, "TabSheetWebImport");
  TypeInto(Find<QLineEdit>(&d, "EditAmazonCoverArtFileName"), "cover");
  Click(Find<QCheckBox>(&d, "CheckBoxUseProxy"));
  TypeInto(Find<QLineEdit>(&d, "EditProxyAddress"), "proxy.example");
  TypeInto(Find<QLineEdit>(&d, "EditProxyPort"), "3128");
  Click(Find<QPushButton>(&d, "ButtonProxyUserPassword"));
  // Shows that the button opened the proxy dialog as a modal window and that it was filled once.
  EXPECT_EQ(answer.Answered, 1);
  ShowPage(d, "TabSheetPlaylists");
  TypeInto(Find<QLineEdit>(&d, "EditDefaultPlaylistName"), "mine");
  ShowPage(d, "TabSheetTags");
  Click(Find<QCheckBox>(&d, "CheckBoxAlwaysSaveID3v2TagsInUnicode"));
  ShowPage(d, "TabSheetAdvanced");
  ToggleNode(d, "FReadTIT1thenGRP1Node");
  ToggleNode(d, "FDeleteV1TagNode");
  ToggleNode(d, "FShowTreeLinesNode");
  Click(Find<QCheckBox>(&d, "CheckBoxUseMyAmazonAwsKey"));
  auto* secretEdit = Find<QLineEdit>(&d, "EditAwsSecretKey");
  EXPECT_EQ(secretEdit->echoMode(), QLineEdit::Password);
  TypeInto(secretEdit, awsSecret);

  Click(d.ButtonOk);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  // The window's own fields took the changes.
  EXPECT_TRUE(o.WriteOptions.DontChangeFileTime);

  // Every value below comes through a freshly opened store, not from the dialog's memory.
  const TMainFormOptions s = StoredOptions();
  EXPECT_TRUE(s.WriteOptions.DontChangeFileTime);
  EXPECT_EQ(s.WriteOptions.CapitalizeConfiguration, " -(");
  EXPECT_TRUE(s.HideFilesExtension);
  EXPECT_TRUE(s.ColorLowBitrate);
  EXPECT_EQ(s.LowBitrate, 128);
  // The player path was typed with spaces around it and comes back without them.
  EXPECT_EQ(s.Mp3Player, "/usr/bin/mpv");
  EXPECT_TRUE(s.ProxySettings.UseProxy);
  EXPECT_EQ(s.ProxySettings.ProxyServer, "proxy.example");
  EXPECT_EQ(s.ProxySettings.ProxyPort, 3128);
  EXPECT_TRUE(s.ProxySettings.AuthenticationRequired);
  EXPECT_EQ(s.ProxySettings.ProxyUser, "bob");
  EXPECT_EQ(s.ProxySettings.ProxyPassword, password);
  EXPECT_EQ(s.PlayListFName, "mine");
  EXPECT_FALSE(s.WriteOptions.AlwaysSaveUnicodeToID3);
  EXPECT_EQ(s.WriteOptions.ReadId3GroupingFromGRP1, 3);
  EXPECT_FALSE(s.WriteOptions.DeleteID3v1WhenDeletingID3v2);
  EXPECT_TRUE(s.ShowTreeLines);
  EXPECT_TRUE(s.AmazonUseOwnKeys);
  EXPECT_EQ(s.AmazonAWSSecretAccessKey, awsSecret);
  // The cover art name is read straight from the reopened store by its key.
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
  // A baseline is saved and closed first, so there is a file whose bytes can be compared after
  // Cancel.
  SaveMainFormOptions(*FStore, o, Env());
  FStore->Close();
  const QByteArray before = ReadFileBytes(StoreFile());
  ASSERT_FALSE(before.isEmpty());

  // The proxy dialog is filled with "eve", which Cancel must then discard.
  TModalAnswerer answer([](QWidget* W) { return AnswerProxyDialog(W, "eve", "pw", "pw"); });
  {
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    Click(Find<QCheckBox>(&d, "CheckBoxDontChangeTimestamp"));
    ShowPage(d, "TabSheetWebImport");
    Click(Find<QCheckBox>(&d, "CheckBoxUseProxy"));
    Click(Find<QPushButton>(&d, "ButtonProxyUserPassword"));
    ShowPage(d, "TabSheetAdvanced");
    // Restoring the advanced defaults must not reach the store either once Cancel is pressed.
    Click(Find<QPushButton>(&d, "ButtonAdvancedRestoreDefaults"));
    Click(d.ButtonCancel);
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(answer.Answered, 1);
  FStore->Close();
  // Compared byte for byte with the file as it was before the dialog opened.
  EXPECT_EQ(ReadFileBytes(StoreFile()), before);
  const TMainFormOptions def;
  EXPECT_EQ(o.WriteOptions.DontChangeFileTime, def.WriteOptions.DontChangeFileTime);
  EXPECT_EQ(o.ProxySettings.UseProxy, def.ProxySettings.UseProxy);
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
  // A word, 0 and 65536 (just outside 1..65535), and an empty field. Each is typed over the one
  // before.
  for (const char* bad : {"abc", "0", "65536", ""}) {
    SCOPED_TRACE(bad);
    TypeInto(port, QString::fromLatin1(bad));
    Click(d.ButtonOk);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
  }
  // One message box per press of OK, all four refused.
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages.at(0), ProxyPortErrorText());
  // No refused OK wrote the port or changed the caller's options.
  EXPECT_FALSE(FStore->ValueExists("Config", "ProxySettings_ProxyPort"));
  EXPECT_FALSE(o.ProxySettings.UseProxy);

  // 65535, the top of the range, is accepted and stored.
  TypeInto(port, "65535");
  Click(d.ButtonOk);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(StoredOptions().ProxySettings.ProxyPort, 65535);
}

TEST_P(ProgramOptionsDialog, TheShellBoxWritesAndRemovesTheIntegrationFiles)
{
  // In the portable edition the box is disabled, its caption says so, and OK stores no
  // ShowShellExt and creates no xdg folder.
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
    EXPECT_FALSE(QDir(FDir.File("xdg")).exists());
    return;
  }
  // The files expected under the test's xdg folder for the fixed program path.
  const auto files = FileManagerIntegrationFiles(FDir.File("xdg"), Env().ExeName);
  ASSERT_FALSE(files.isEmpty());
  TMainFormOptions o;
  o.ShowShellExt = false;
  // The first pass starts from false, so the click turns integration on. The second builds the
  // dialog from o, now true, and turns it off. ReadBool defaults to !on so a missing key fails.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    TFormProgramOptions d(o, *FStore, Env());
    d.show();
    Click(Find<QCheckBox>(&d, "CheckBoxIntegrateIntoShell"));
    Click(d.ButtonOk);
    EXPECT_EQ(o.ShowShellExt, on);
    EXPECT_EQ(FStore->ReadBool("Config", "ShowShellExt", !on), on);
    for (const TIntegrationFile& f : files)
      EXPECT_EQ(QFile::exists(f.Path), on) << f.Path.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(BothStores, ProgramOptionsDialog, ::testing::Values(TBackEnd::Native, TBackEnd::Ini));

TEST(ProxyOptionsDialog, BothPasswordFieldsMustMatchAndHideWhatIsTyped)
{
  App();
  // Built with authentication off, so the user field starts disabled.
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
  TypeInto(d.EditPassword2, "Old");
  d.EditPassword2->setEnabled(false);
  Click(d.ButtonOk);
  EXPECT_NE(d.result(), QDialog::Accepted);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.at(0), ProxyPasswordMismatchText());

  // Turning authentication on enables the user field. Matching new passwords are accepted, and the
  // user given at construction is kept.
  Click(d.CheckBoxAuthRequired);
  EXPECT_TRUE(d.EditUser->isEnabled());
  TypeInto(d.EditPassword, "n3w");
  TypeInto(d.EditPassword2, "n3w");
  Click(d.ButtonOk);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.AuthReq());
  EXPECT_EQ(d.Password(), "n3w");
  EXPECT_EQ(d.User(), "user");
}

} // namespace
