// The rename actions as the user meets them: the toolbar lists them, one
// click renames the chosen files and their folders; the actions dialog adds,
// renames, refuses blank and duplicate names and removes; the Rename Folder
// dialog renames the focused file's folder.

#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/rename/rename_actions.h"
#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/rename/actions_dialog.h"
#include "gui/rename/rename_folder_dialog.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/rename_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Answers every message box that shows with OK and keeps its text.
class TMessageCatcher {
public:
  // Polls every 20 ms and accepts any message box it finds, keeping its text. Unlike TWhenShown it
  // never stops, so it catches every box that appears while it exists.
  TMessageCatcher()
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        box->accept();
      }
    });
    FTimer.start();
  }
  QStringList Texts;

private:
  QTimer FTimer;
};

QStringList Tree(const QString& Root)
{
  QStringList r;
  // Lists files and folders, hidden ones too, at every depth. Paths are relative to Root and
  // sorted, e.g. "ACDC - Live" then "ACDC - Live/01 Song.mp3".
  QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    r << QDir(Root).relativeFilePath(it.next());
  r.sort();
  return r;
}

void WriteMp3(const QString& Path, const char* Artist, const char* Album, const char* Track, const char* Title)
{
  // Creates the parent folder first, because paths such as "CD1/a.mp3" name a sub-folder that may
  // not exist yet.
  QDir().mkpath(Path.left(Path.lastIndexOf(u'/')));
  WriteFileBytes(Path, SilentMp3());
  TFileTagData d;
  d.Artist = QString::fromUtf8(Artist);
  d.Album = QString::fromUtf8(Album);
  // The track stays a string, so values such as "2/9" can be written.
  d.TrackNr = QString::fromUtf8(Track);
  d.Title = QString::fromUtf8(Title);
  ASSERT_TRUE(WriteFileTagData(d, Path));
}

// Sends each character as a key press and release with only text set, so the widget handles it as
// typing and its handlers for user edits run. setText would not emit textEdited.
void TypeText(QWidget* Widget, const QString& Text)
{
  Widget->setFocus();
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Widget, &release);
  }
}

} // namespace

TEST(RenameActions, ManageActionsOkStoresExactlyWhatWasEdited)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings; // default settings: the example action only
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  WriteMp3(dir.File("CD1/a.mp3"), "Band", "Live", "1", "Song");
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  QApplication::setActiveWindow(form.get());
  TMainRenameCommands* commands = form->RenameCommands();
  ASSERT_TRUE(commands);
  ASSERT_EQ(commands->LYActionsList.List.size(), 1);
  // A copy of the only action, kept to compare with what the dialog stores.
  const TLYAction example = commands->LYActionsList.List[0];
  ASSERT_EQ(example.FFolderNameMask, "%1 - %3");
  ASSERT_EQ(example.FFileNameMask, "%6 %2");

  // Rename Folder opened and cancelled stores its (empty) list of masks.
  TMusicFilesList* list = form->MusicFilesList;
  list->setFocus();
  list->selectAll();
  int folderDialogs = 0;
  {
    TModalAnswerer answer([&](QWidget* W) {
      auto* d = qobject_cast<TFormRenameFolder*>(W);
      if (!d)
        return false;
      ++folderDialogs;
      // Cancel renames nothing; the command must still return through ClickCommand.
      d->ButtonCancel->click();
      return true;
    });
    ASSERT_TRUE(lytest::mainwindow::ClickCommand(*form, commands->actFile_RenameFolder));
  }
  ASSERT_EQ(folderDialogs, 1);

  // Manage Actions, OK without an edit: the action is as it was.
  const auto manage = [&](const std::function<void(TFormActions*)>& Edit) {
    int shown = 0;
    TModalAnswerer answer([&](QWidget* W) {
      auto* d = qobject_cast<TFormActions*>(W);
      if (!d)
        return false;
      ++shown;
      Edit(d);
      d->ButtonOk->click();
      return true;
    });
    ASSERT_TRUE(lytest::mainwindow::ClickCommand(*form, commands->actActions_ManageActions));
    EXPECT_EQ(shown, 1);
  };
  manage([](TFormActions* D) {
    EXPECT_EQ(D->ComboBoxFolderNameMask->currentText(), "%1 - %3");
    EXPECT_EQ(D->ComboBoxFileNameMask->currentText(), "%6 %2");
  });
  ASSERT_EQ(commands->LYActionsList.List.size(), 1);
  // OK with no edit must leave every field equal to the copy.
  EXPECT_TRUE(commands->LYActionsList.List[0] == example);

  // An edit of the folder mask is what is stored, and nothing else changes.
  manage([](TFormActions* D) {
    // Selecting all first makes the typed mask replace the old one.
    D->ComboBoxFolderNameMask->lineEdit()->selectAll();
    TypeText(D->ComboBoxFolderNameMask->lineEdit(), "%3 (%4)");
  });
  TLYAction edited = example;
  edited.FFolderNameMask = "%3 (%4)";
  EXPECT_TRUE(commands->LYActionsList.List[0] == edited);
  // The list is written to the settings when the window is destroyed, so it is read back only
  // after the reset.
  form.reset();
  TLYActionsList stored;
  stored.LoadActions(ProgramSettings);
  ASSERT_EQ(stored.List.size(), 1);
  EXPECT_TRUE(stored.List[0] == edited);
}

TEST(RenameActions, TheToolbarRunsTheExampleActionOnFilesAndFolders)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  // A "/" in the artist makes no folder of its own.
  WriteMp3(dir.File("CD1/a.mp3"), "AC/DC", "Live", "1", "Song");
  // The track "2/9" is expected to become "02" in the file name.
  WriteMp3(dir.File("CD10/b.mp3"), "Other", "Studio", "2/9", "Tune");

  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  TMainRenameCommands* commands = form->RenameCommands();
  ASSERT_TRUE(commands);
  QAction* example = form->findChild<QAction*>("RenameToolbarAction0");
  ASSERT_TRUE(example);
  EXPECT_EQ(example->text(), "Example Action");
  ASSERT_TRUE(form->findChild<QAction*>("RenameSubmenuAction0"));

  // Highlight every row (the folder rows too) and click the action's button.
  TMusicFilesList* list = form->MusicFilesList;
  list->setFocus();
  list->selectAll();
  // Select-all highlights the folder rows too, but only the two files are counted.
  ASSERT_EQ(list->SelectedFilesCount(), 2);
  // The toolbar must be shown before widgetForAction returns its button.
  commands->ToolbarActions->show();
  QToolButton* button = qobject_cast<QToolButton*>(commands->ToolbarActions->widgetForAction(example));
  ASSERT_TRUE(button);
  // Picture and name side by side, on the toolbar and in the submenu.
  EXPECT_FALSE(example->icon().isNull());
  EXPECT_FALSE(form->findChild<QAction*>("RenameSubmenuAction0")->icon().isNull());
  EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_FALSE(button->icon().isNull());
  TMessageCatcher messages;
  button->click();
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('\n').toStdString();
  // The example masks rename both folders and files. "%1 - %3" gives "ACDC - Live", with the
  // artist's "/" dropped, and "Other - Studio". "%6 %2" gives "01 Song.mp3" and "02 Tune.mp3". CD1
  // and CD10 are gone.
  EXPECT_EQ(Tree(dir.Path()), QStringList({"ACDC - Live", "ACDC - Live/01 Song.mp3", "Other - Studio",
                                           "Other - Studio/02 Tune.mp3"}));
  // The list still holds both files after their folders moved.
  EXPECT_EQ(list->Model()->TotalFilesCount(), 2);
  form.reset();

  // The list of actions is stored when the window goes.
  TLYActionsList stored;
  stored.LoadActions(ProgramSettings);
  EXPECT_EQ(stored.List.size(), 1);
}

TEST(RenameActions, TheDialogAddsRenamesRefusesAndRemoves)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TLYActionsList actions;
  // The dialog opens on this action, and its folder-mask combo starts disabled.
  actions.AddAction("First", "%2", "%1", true, false, false);
  TFormActions dialog(actions, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.EditActionName->text(), "First");
  EXPECT_FALSE(dialog.ComboBoxFolderNameMask->isEnabled());

  dialog.ButtonAddAction->click();
  dialog.ButtonAddAction->click();
  ASSERT_EQ(dialog.ListActions->count(), 3);
  EXPECT_EQ(dialog.ListActions->item(1)->text(), "New Action");
  // A second new action gets " (1)" added, so names stay distinct.
  EXPECT_EQ(dialog.ListActions->item(2)->text(), "New Action (1)");

  // Another action's name in another case is refused; the row stays.
  {
    TMessageCatcher messages;
    dialog.EditActionName->selectAll();
    TypeText(dialog.EditActionName, "new ACTION");
    // Choosing another row checks the edited name first. "new ACTION" matches "New Action"
    // ignoring case, so the switch is refused and row 0 stays current.
    dialog.ListActions->setCurrentRow(1);
    EXPECT_EQ(messages.Texts, QStringList({"Action with this name already exists, please change action name "
                                           "before saving it"}));
    EXPECT_EQ(dialog.ListActions->currentRow(), 0);
    EXPECT_EQ(dialog.CurrentActionIndex(), 0);
  }
  // A blank name too.
  {
    TMessageCatcher messages;
    // A name of spaces only counts as blank and is also refused.
    dialog.EditActionName->setText("   ");
    dialog.ListActions->setCurrentRow(2);
    EXPECT_EQ(messages.Texts, QStringList({"Action can't be with blank name!"}));
    EXPECT_EQ(dialog.CurrentActionIndex(), 0);
  }
  // A good name is stored when another row is chosen.
  dialog.EditActionName->setText(" Renamed");
  dialog.CheckBoxFolderNameMask->click();
  dialog.ComboBoxFolderNameMask->setEditText("%1 - %3");
  // Switching rows stores the shown action's name, check box and folder mask.
  dialog.ListActions->setCurrentRow(1);
  EXPECT_EQ(actions.List[0].FActionName, " Renamed");
  EXPECT_TRUE(actions.List[0].FFolderNameMaskBool);
  EXPECT_EQ(actions.List[0].FFolderNameMask, "%1 - %3");
  EXPECT_EQ(dialog.ListActions->item(0)->text(), " Renamed");

  // Remove the shown action: the next one is shown and nothing is stored over it.
  dialog.ButtonRemoveAction->click();
  ASSERT_EQ(actions.List.size(), 2);
  EXPECT_EQ(actions.List[1].FActionName, "New Action (1)");
  EXPECT_EQ(dialog.EditActionName->text(), "New Action (1)");
  dialog.ButtonRemoveAction->click();
  dialog.ButtonRemoveAction->click();
  EXPECT_TRUE(actions.List.isEmpty());
  // With no actions left, the property fields are disabled.
  EXPECT_FALSE(dialog.GroupProperties->isEnabled());
  dialog.ButtonOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(RenameFolderDialog, RenamesTheFocusedFilesFolderAndKeepsItsChoices)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  SetProgramKeyring(nullptr);
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  WriteMp3(dir.File("music/CD1/a.mp3"), "AC/DC", "Back in Black", "1", "Song");
  WriteMp3(dir.File("music/CD10/b.mp3"), "Other", "Studio", "2", "Tune");
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.File("music")});
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  TMusicFilesModel* m = list->Model();
  TFileListNode* a = nullptr;
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->Data.FileName == "a.mp3")
      a = n;
  ASSERT_TRUE(a);
  // The dialog works on the focused file's folder, so a.mp3 is made current.
  list->selectionModel()->setCurrentIndex(m->IndexOf(a), QItemSelectionModel::ClearAndSelect);
  {
    TFormRenameFolder dialog(form.get(), form.get());
    dialog.show();
    EXPECT_EQ(dialog.ComboBoxFileNameMask->currentText(), "%1 - %3");
    // A tag's "/" is dropped like the other characters a name cannot hold.
    EXPECT_EQ(dialog.EditResultPreview->text(), "ACDC - Back in Black");
    dialog.ComboBoxFileNameMask->lineEdit()->selectAll();
    // A backslash in the mask makes a folder level; the preview shows it as "/".
    TypeText(dialog.ComboBoxFileNameMask->lineEdit(), "%1\\%3");
    EXPECT_EQ(dialog.EditResultPreview->text(), "ACDC/Back in Black");
    dialog.ButtonRename->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // CD1 becomes the nested "ACDC/Back in Black"; CD10 is untouched.
  EXPECT_EQ(Tree(dir.File("music")),
            QStringList({"ACDC", "ACDC/Back in Black", "ACDC/Back in Black/a.mp3", "CD10", "CD10/b.mp3"}));
  // The typed mask is remembered for the next time the dialog opens.
  EXPECT_EQ(ProgramSettings.ReadString("FormRenameFolder", "ComboBoxFileNameMask", QString()), "%1\\%3");
  form.reset();
}
