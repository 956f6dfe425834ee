// Moving between folders: the new folder's name, the walk up from a vanished
// folder, the History and Favorites menus, the favourites editor, the folder
// navigator over a real file list (tree, address box and list in step), the
// View, Edit and filter commands, and the main window with all of them.

#include "tests/common/test_app.h"
#include "gui/main_window/main_window.h"
#include "gui/navigation/folder_navigator.h"
#include "core/settings/secret_store.h"
#include "gui/navigation/folder_menus.h"
#include "core/navigation/folder_rules.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/view_commands.h"
#include "core/settings/settings_store.h"
#include "tests/common/test_util.h"
#include "gui/widgets/address_bar.h"
#include "gui/widgets/folder_tree.h"
#include "gui/navigation/favorites_editor.h"
#include "tests/common/filelist_fixtures.h"
#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusTipEvent>
#include <QMouseEvent>
#include <QThread>
#include <QToolBar>
#include <QWheelEvent>

#include <memory>
#include <set>

using namespace lytest;

namespace {

// Hands back lytest::App(). XDG_CONFIG_HOME is set only on a call made before any application
// exists. Once some test has built the application, the variable is left as it was.
QApplication* NavigationApp()
{
  if (!QCoreApplication::instance()) {
    // The settings of the main-window tests go to a private folder; the
    // settings store keeps the first location it sees, so it is set once.
    static TTempDir config;
    // The folder is a function-local static, so it lives until the program ends and the path stays
    // valid for as long as the settings store may write there.
    qputenv("XDG_CONFIG_HOME", config.Path().toUtf8());
  }
  return lytest::App();
}

// Delivers a Return press and release through sendEvent. The widget needs no keyboard focus, and
// its handling is done when the call returns. The "\r" text goes along as a real key would carry
// it.
void PressEnter(QWidget* Target)
{
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(Target, &press);
  QApplication::sendEvent(Target, &release);
}

// First member of the window fixtures: the application exists before any widget.
struct TAppFirst {
  // Members are built in declaration order. Put first, this makes the application exist before a
  // fixture's QMainWindow member, and Qt refuses to construct a QWidget without one.
  TAppFirst() { NavigationApp(); }
};

// Separators become "---" so a whole menu, order and separators included, compares with one list.
// Texts keep their escaping, so a path's "&" reads "&&" here.
QStringList ActionTexts(const QMenu* Menu)
{
  QStringList texts;
  for (const QAction* a : Menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
  return texts;
}

} // namespace

// ---------------------------------------------------------------- pure rules

TEST(NewFolderName, SmallestFreeNumberFromTwo)
{
  // Each case creates the listed folders in a fresh folder and expects the name NewFolderName
  // picks. With "New Folder" and "New Folder (3)" present the answer is "(2)", the smallest free
  // number, not one past the highest.
  struct TCase {
    QStringList Present;
    QString Expected;
  };
  // The last two rows show two rules. The bare name is tried first even when numbered ones exist.
  // A folder differing only in case does not take the name.
  const TCase cases[] = {
      {{}, "New Folder"},
      {{"New Folder"}, "New Folder (2)"},
      {{"New Folder", "New Folder (2)"}, "New Folder (3)"},
      {{"New Folder", "New Folder (3)"}, "New Folder (2)"},
      {{"New Folder (2)"}, "New Folder"},
      {{"new folder"}, "New Folder"}, // names tell case apart here
  };
  // A new temporary folder per case, so folders of one case never block a name in the next.
  for (const TCase& c : cases) {
    TTempDir dir;
    for (const QString& name : c.Present)
      ASSERT_TRUE(QDir(dir.Path()).mkdir(name));
    // The joined names of the present folders go into the failure message, telling which case
    // failed.
    EXPECT_EQ(NewFolderName(dir.Path(), "New Folder"), c.Expected) << c.Present.join(", ").toStdString();
  }
}

TEST(NewFolderName, AFileOrDanglingLinkOfThatNameBlocksItToo)
{
  // A regular file takes the bare name.
  TTempDir dir;
  MakeFile(dir.File("New Folder"));
  // QFile::link makes a symbolic link to "gone", which is never created: the entry exists but its
  // target does not. It still counts as taken, so the answer skips to "(3)".
  ASSERT_TRUE(QFile::link(dir.File("gone"), dir.File("New Folder (2)")));
  EXPECT_EQ(NewFolderName(dir.Path(), "New Folder"), "New Folder (3)");
}

TEST(NearestExistingFolder, WalksUpToTheFirstFolderStillThere)
{
  TTempDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.File("a/b/c")));
  // While the start folder exists it is its own answer; the home given does not exist and is never
  // reached.
  EXPECT_EQ(NearestExistingFolder(dir.File("a/b/c"), "/nonexistent-home"), dir.File("a/b/c"));
  // Removing b removes c with it, so the walk from c passes both and stops at a.
  ASSERT_TRUE(QDir(dir.File("a/b")).removeRecursively());
  EXPECT_EQ(NearestExistingFolder(dir.File("a/b/c"), "/nonexistent-home"), dir.File("a"));
  // A trailing slash on the start gives the same answer.
  EXPECT_EQ(NearestExistingFolder(dir.File("a/b/c/"), "/nonexistent-home"), dir.File("a"));
}

TEST(NearestExistingFolder, StopsAtHomeOrTheRoot)
{
  const std::set<QString> none;
  // A predicate for which nothing exists, so the walk runs to its end and the stopping rule alone
  // decides the result.
  const auto exists = [&none](const QString& F) { return none.count(F) > 0; };
  // Nothing exists at all (a vanished medium): the walk ends, at home or at "/".
  EXPECT_EQ(NearestExistingFolder("/home/u/music/x", "/home/u", exists), "/home/u");
  // Starting at home itself answers home.
  EXPECT_EQ(NearestExistingFolder("/home/u", "/home/u", exists), "/home/u");
  // A path outside home walks all the way to the root.
  EXPECT_EQ(NearestExistingFolder("/media/u/stick/x", "/home/u", exists), "/");
  // "/home/user2" only shares a prefix with home, it does not lie inside it.
  EXPECT_EQ(NearestExistingFolder("/home/u2/x", "/home/u", exists), "/");
  // An empty or relative start cannot be walked and falls back to home.
  EXPECT_EQ(NearestExistingFolder("", "/home/u", exists), "/home/u");
  EXPECT_EQ(NearestExistingFolder("relative/x", "/home/u", exists), "/home/u");
  // Only /media/u exists here, so the walk from /media/u/stick/x stops after two steps up.
  const auto some = [](const QString& F) { return F == "/media/u"; };
  EXPECT_EQ(NearestExistingFolder("/media/u/stick/x", "/home/u", some), "/media/u");
}

TEST(FolderPaths, ParentUpAndTypedAddresses)
{
  // The root has no parent and gives an empty string. A trailing slash is ignored: "/music/jazz/"
  // goes up to "/music".
  EXPECT_EQ(ParentFolder("/"), "");
  EXPECT_EQ(ParentFolder("/music"), "/");
  EXPECT_EQ(ParentFolder("/music/jazz/"), "/music");
  // Going up is off at the root and when no folder is given at all.
  EXPECT_FALSE(CanGoUpFrom("/"));
  EXPECT_FALSE(CanGoUpFrom(""));
  EXPECT_TRUE(CanGoUpFrom("/music"));

  // Arguments are the typed text, the current folder and home. Leading blanks go, "~" stands for
  // home, and a relative text is resolved against the current folder and cleaned: "jazz/../rock"
  // in /music gives /music/rock.
  EXPECT_EQ(ResolveTypedFolder("   /music/jazz", "/x", "/home/u"), "/music/jazz");
  EXPECT_EQ(ResolveTypedFolder("~", "/x", "/home/u"), "/home/u");
  EXPECT_EQ(ResolveTypedFolder("~/Music/", "/x", "/home/u"), "/home/u/Music");
  EXPECT_EQ(ResolveTypedFolder("jazz/../rock", "/music", "/home/u"), "/music/rock");
  // A relative text with no current folder, and a text of only blanks, both give an empty result.
  EXPECT_EQ(ResolveTypedFolder("jazz", "", "/home/u"), "");
  EXPECT_EQ(ResolveTypedFolder("   ", "/music", "/home/u"), "");
}

TEST(Favorites, AddAndRemoveCompareExactly)
{
  // Comparison is case-sensitive: "/music/jazz" is added beside "/music/Jazz". The exact duplicate
  // and the empty path are refused with false.
  QStringList f{"/music/Jazz"};
  EXPECT_FALSE(AddToFavorites(f, "/music/Jazz"));
  EXPECT_TRUE(AddToFavorites(f, "/music/jazz"));
  EXPECT_FALSE(AddToFavorites(f, ""));
  EXPECT_EQ(f, QStringList({"/music/Jazz", "/music/jazz"}));
  // Removing reports whether anything was removed, so the second attempt gives false.
  EXPECT_TRUE(RemoveFromFavorites(f, "/music/Jazz"));
  EXPECT_FALSE(RemoveFromFavorites(f, "/music/Jazz"));
  EXPECT_EQ(f, QStringList({"/music/jazz"}));
}

// ---------------------------------------------------------------- menus

TEST(FolderMenus, HistoryShowsAmpersandsLiterallyAndReportsTheIndex)
{
  // Menus need a widget application, which this makes first.
  NavigationApp();
  QMenu menu;
  int chosen = -1;
  // An empty history leaves the menu with no actions at all, not even a separator.
  FillHistoryMenu(&menu, {}, [&](int i) { chosen = i; });
  EXPECT_TRUE(menu.actions().isEmpty());

  // Paths with one, embedded and doubled ampersands; the menu must double each one so that none
  // becomes a mnemonic.
  const QStringList history{"/music/Simon & Garfunkel", "/music/R&B", "/music/&&"};
  FillHistoryMenu(&menu, history, [&](int i) { chosen = i; });
  ASSERT_EQ(menu.actions().size(), 3);
  for (int i = 0; i < 3; ++i) {
    const QAction* a = menu.actions()[i];
    // No accelerator, and the doubled "&" shows as one.
    EXPECT_TRUE(QKeySequence::mnemonic(a->text()).isEmpty()) << a->text().toStdString();
    // Undoing the doubling gives each path back exactly, in the history's order.
    EXPECT_EQ(QString(a->text()).replace("&&", "&"), history[i]);
  }
  // The callback receives the entry's index in the history list, here 1 for "/music/R&B".
  menu.actions()[1]->trigger();
  EXPECT_EQ(chosen, 1);
  // Filled again: old items go, the new ones report their own index.
  FillHistoryMenu(&menu, {"/a"}, [&](int i) { chosen = 100 + i; });
  // Refilling replaces the old items rather than adding to them, and the new callback is the one
  // called.
  ASSERT_EQ(menu.actions().size(), 1);
  menu.actions()[0]->trigger();
  EXPECT_EQ(chosen, 100);
}

TEST(FolderMenus, FavoritesEndWithAddOrRemoveAndEdit)
{
  NavigationApp();
  QMenu menu;
  QAction add("Add to Favorites"), remove("Remove from Favorites"), edit("Edit...");
  // With no favourites the menu holds only a separator and Add; Edit shows only once there is
  // something to edit.
  FillFavoritesMenu(&menu, {}, "/music", &add, &remove, &edit, {});
  EXPECT_EQ(ActionTexts(&menu), QStringList({"---", "Add to Favorites"}));

  // The current folder "/music" is a favourite, so Remove takes Add's place. The paths come first,
  // their ampersands doubled.
  FillFavoritesMenu(&menu, {"/a & b", "/music"}, "/music", &add, &remove, &edit, {});
  EXPECT_EQ(ActionTexts(&menu), QStringList({"/a && b", "/music", "---", "Remove from Favorites", "Edit..."}));

  // "/music" is no longer among the favourites, so Add comes back, and Edit stays because the list
  // is not empty.
  FillFavoritesMenu(&menu, {"/a & b"}, "/music", &add, &remove, &edit, {});
  EXPECT_EQ(ActionTexts(&menu), QStringList({"/a && b", "---", "Add to Favorites", "Edit..."}));
  // The window's own actions survive the menu's rebuilding.
  FillFavoritesMenu(&menu, {}, "/music", &add, &remove, &edit, {});
  // The three actions live on this test's stack; rebuilding the menu must leave them alive and
  // with their texts.
  EXPECT_EQ(add.text(), "Add to Favorites");
  EXPECT_EQ(remove.text(), "Remove from Favorites");
}

// ---------------------------------------------------------------- favourites editor

TEST(FavoritesEditor, MovesDeletesAndLeavesTheCallersListAlone)
{
  NavigationApp();
  // Favorites() reads back the editor's list after each click; the list widget's current row
  // decides which item a button acts on.
  TFormFavoritesEditor f({"/a", "/b", "/c"});
  QListWidget* list = f.ListBoxFavorites;
  // Nothing selected: the buttons do nothing.
  list->clearSelection();
  f.ButtonUp->click();
  f.ButtonDown->click();
  f.ButtonDelete->click();
  EXPECT_EQ(f.Favorites(), QStringList({"/a", "/b", "/c"}));

  // With row 0 current, Up does nothing and Down swaps "/a" with "/b".
  list->setCurrentRow(0);
  f.ButtonUp->click(); // first item: nothing
  EXPECT_EQ(f.Favorites(), QStringList({"/a", "/b", "/c"}));
  f.ButtonDown->click();
  EXPECT_EQ(f.Favorites(), QStringList({"/b", "/a", "/c"}));
  // The current row follows the moved item, so repeated Down clicks keep moving the same path
  // until it is last.
  EXPECT_EQ(list->currentRow(), 1); // the moved item stays selected
  f.ButtonDown->click();
  f.ButtonDown->click(); // last item: nothing
  EXPECT_EQ(f.Favorites(), QStringList({"/b", "/c", "/a"}));
  EXPECT_EQ(list->currentRow(), 2);

  // Deleting selects the item before, or the first when the first went.
  f.ButtonDelete->click();
  // "/a" was at row 2; deleting it selects the row before, "/c".
  EXPECT_EQ(f.Favorites(), QStringList({"/b", "/c"}));
  EXPECT_EQ(list->selectedItems().value(0)->text(), "/c");
  // Deleting row 0 ("/b") selects the new first row, which is "/c" again.
  list->setCurrentRow(0);
  f.ButtonDelete->click();
  EXPECT_EQ(list->selectedItems().value(0)->text(), "/c");
  f.ButtonDelete->click();
  // Deleting the only item left leaves the list empty and nothing selected.
  EXPECT_TRUE(f.Favorites().isEmpty());
  EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST(FavoritesEditor, OkAndCancel)
{
  NavigationApp();
  QStringList favorites{"/a", "/b"};
  {
    // A deletion followed by Cancel gives a rejected result.
    TFormFavoritesEditor f(favorites);
    f.ListBoxFavorites->setCurrentRow(0);
    f.ButtonDelete->click();
    f.ButtonCancel->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  {
    // A second editor starts from the same two paths; row 1 moved up and OK accepted give "/b"
    // first.
    TFormFavoritesEditor f(favorites);
    f.ListBoxFavorites->setCurrentRow(1);
    f.ButtonUp->click();
    f.ButtonOk->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Favorites(), QStringList({"/b", "/a"}));
  }
}

// ---------------------------------------------------------------- navigator

namespace {

// A window with a file list over fake tags and the navigator around it.
struct TNavFixture {
  // Declared before Window, so the application exists first. Dir, also declared before Window, is
  // removed only after the window has gone.
  TAppFirst AppFirst;
  TTempDir Dir;
  QMainWindow Window;
  QDockWidget* Dock;
  TMusicFilesList* List;
  // The navigator is given pointers to these lists and edits them in place, so tests read and
  // change them directly.
  QStringList History, Favorites;
  std::unique_ptr<TFolderNavigator> Nav;
  QStringList Errors;
  // Counts FolderLoaded signals, telling a real reload from a call that changed nothing.
  int Loads = 0;

  // The list reports through its host. A folder it loads goes into History, and a request to show
  // a folder in the tree goes back to the navigator.
  struct THost : TFileListHost {
    // Set in the fixture's constructor to the fixture owning this host.
    TNavFixture* F;
    void AddFolderToHistory(const QString& Folder) override { UpdateFolderHistory(F->History, Folder); }
    // Nav is created after the host is set, but nothing is loaded before that, so the pointer is
    // there by the time the list calls here.
    void FolderTreeBrowseTo(const QString& Folder) override { F->Nav->FolderTreeBrowseTo(Folder); }
  } Host;

  TNavFixture()
  {
    NavigationApp();
    Dock = new QDockWidget("Folders", &Window);
    Window.addDockWidget(Qt::LeftDockWidgetArea, Dock);
    List = new TMusicFilesList(&Window);
    Window.setCentralWidget(List);
    // FakeReadTag reads the "Artist=" line written into each file below, so the files need no real
    // audio. The two hooks are cleared so a load calls neither.
    List->Model()->ReadTag = FakeReadTag;
    List->Model()->ProcessEvents = nullptr;
    List->Model()->ProgressFactory = nullptr;
    List->SetWorkMode(pwmALL);
    Host.F = this;
    List->SetHost(&Host);
    QObject::connect(List->Model(), &TMusicFilesModel::FolderLoaded, [this] { ++Loads; });
    Nav = std::make_unique<TFolderNavigator>(&Window, Dock, List, &History, &Favorites);
    // Made with the window as parent; detaching it leaves the unique_ptr its only owner, whatever
    // order the window and navigator are destroyed in.
    Nav->setParent(nullptr);
    // Errors are collected instead of shown, so tests can count and read them.
    Nav->ShowError = [this](const QString& M) { Errors << M; };
    // Home is the fixture's folder, where the walk up from a vanished folder ends.
    Nav->Home = Dir.Path();
    // "x & y" checks that an ampersand survives paths and menus; each file holds one tag line for
    // FakeReadTag.
    for (const char* f : {"a/1.mp3", "a/b/2.mp3", "a/b/c/3.mp3", "x & y/4.mp3"})
      MakeFile(Dir.File(f), "Artist=A\n");
  }
  // Members go in reverse order, so Host is destroyed before Window and its child List. The list
  // is detached from the host first so it keeps no pointer to it.
  ~TNavFixture() { List->SetHost(nullptr); }
  // Absolute path of an entry under the fixture's folder.
  QString P(const char* Rel) const { return Dir.File(Rel); }
};

} // namespace

TEST(FolderNavigator, EveryWayOfChoosingLoadsOnceAndKeepsAllInStep)
{
  TNavFixture f;
  // One load sets the list, the tree's selection and the address box alike. It counts one
  // FolderLoaded and puts the folder at the head of History.
  f.Nav->LoadFolder(f.P("a"));
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a"));
  EXPECT_EQ(f.Nav->ExplorerTree->SelectedPath(), f.P("a"));
  EXPECT_EQ(f.Nav->ExplorerComboBox->Path(), f.P("a"));
  EXPECT_EQ(f.Loads, 1);
  EXPECT_EQ(f.History.value(0), f.P("a"));

  // The same folder again loads nothing.
  f.Nav->LoadFolder(f.P("a/"));
  // The trailing slash is ignored when comparing with the listed folder.
  EXPECT_EQ(f.Loads, 1);

  // The tree's own report (the user picked a node) loads once; the tree's
  // following the list reports nothing back.
  emit f.Nav->ExplorerTree->FolderSelected(f.P("a/b"));
  // Events are processed before the checks, in case the tree's report is acted on later.
  QApplication::processEvents();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/b"));
  EXPECT_EQ(f.Nav->ExplorerTree->SelectedPath(), f.P("a/b"));
  EXPECT_EQ(f.Loads, 2);

  // Up.
  f.Nav->UpdateActions();
  // The enabled state is set by the update pass, so it is run before checking and triggering Up.
  EXPECT_TRUE(f.Nav->actFolder_Up->isEnabled());
  f.Nav->actFolder_Up->trigger();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a"));
  EXPECT_EQ(f.Nav->ExplorerComboBox->Path(), f.P("a"));
  EXPECT_EQ(f.Loads, 3);

  // The address box: leading blanks dropped; an unknown folder is reported
  // and changes nothing.
  f.Nav->AddressEntered("   " + f.P("a/b/c"));
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/b/c"));
  EXPECT_EQ(f.Nav->ExplorerTree->SelectedPath(), f.P("a/b/c"));
  // The unknown folder costs exactly one error, whose text starts with the quoted path, and no
  // load. Loads stays at 4 from the three before and the a/b/c entry.
  f.Nav->AddressEntered("  " + f.P("nothing"));
  ASSERT_EQ(f.Errors.size(), 1);
  EXPECT_TRUE(f.Errors[0].startsWith("\"" + f.P("nothing") + "\" can not be found")) << f.Errors[0].toStdString();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/b/c"));
  // After the failed entry the box shows the listed folder again, not the typed text.
  EXPECT_EQ(f.Nav->ExplorerComboBox->currentText(), f.P("a/b/c"));
  EXPECT_EQ(f.Loads, 4);

  // Open.
  f.Nav->BrowseForFolder = [&](const QString& Start) {
    EXPECT_EQ(Start, f.P("a/b/c"));
    return f.P("x & y");
  };
  // BrowseForFolder replaces the folder dialog: it receives the listed folder as its start and its
  // answer is loaded. An empty answer, as after Cancel, changes nothing.
  f.Nav->actFolder_Open->trigger();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("x & y"));
  f.Nav->BrowseForFolder = [](const QString&) { return QString(); }; // cancelled
  f.Nav->actFolder_Open->trigger();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("x & y"));
}

TEST(FolderNavigator, TreeReportsTheUsersClickButNotTheProgramsMoves)
{
  TNavFixture f;
  // Shown and sized so the tree has a laid-out viewport and visualRect gives a real place to
  // click.
  f.Window.resize(800, 600);
  f.Window.show();
  f.Nav->LoadFolder(f.P("a"));
  TFolderTree* tree = f.Nav->ExplorerTree;
  // The model's index() takes a path. The parent is expanded and the row scrolled into view before
  // its rectangle is read.
  const QModelIndex target = tree->FolderModel()->index(f.P("a/b"));
  ASSERT_TRUE(target.isValid());
  tree->expand(target.parent());
  tree->scrollTo(target);
  QApplication::processEvents();
  const QPoint at = tree->visualRect(target).center();
  // An empty rectangle would mean the row is not laid out and the click would land elsewhere.
  ASSERT_FALSE(tree->visualRect(target).isEmpty());
  // Press and release go to the viewport, as a real click arrives, so the tree treats it as the
  // user's choice.
  QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &press);
  QApplication::sendEvent(tree->viewport(), &release);
  QApplication::processEvents();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/b"));
  EXPECT_EQ(f.Nav->ExplorerComboBox->Path(), f.P("a/b"));
  // The click loads a/b once: two loads in all, counting the first.
  EXPECT_EQ(f.Loads, 2);

  // The program moving the focus (browse, a folder that vanished) loads nothing.
  int reports = 0;
  // Counts FolderSelected from here on; program moves must add none.
  QObject::connect(tree, &TFolderTree::FolderSelected, [&] { ++reports; });
  tree->BrowseTo(f.P("a/b/c"));
  ASSERT_TRUE(QDir(f.P("a/b/c")).removeRecursively());
  // Polls up to 50 times 20 ms, about one second, for the tree's model to drop the deleted node.
  // The test goes on either way and checks only that no report came.
  for (int i = 0; i < 50 && tree->FolderModel()->index(f.P("a/b/c")).isValid(); ++i) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
  QApplication::processEvents();
  EXPECT_EQ(reports, 0);
  // The list stays on a/b, which the tree's moves never reported.
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/b"));
}

TEST(FolderNavigator, AddressTypedIntoTheBoxAndEnter)
{
  TNavFixture f;
  f.Nav->LoadFolder(f.P("a"));
  f.Window.show();
  // The combo box's line edit takes the typed text, and Enter is sent straight to it; leading
  // blanks are dropped as with AddressEntered.
  QLineEdit* edit = f.Nav->ExplorerComboBox->lineEdit();
  edit->setText("  " + f.P("a/b"));
  PressEnter(edit);
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/b"));
  EXPECT_EQ(f.Loads, 2);
  // A folder of the drop-down, typed exactly, still loads only once.
  edit->setText(f.P("a"));
  PressEnter(edit);
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a"));
  EXPECT_EQ(f.Loads, 3);
  // Neither entry raised an error.
  EXPECT_TRUE(f.Errors.isEmpty());
}

TEST(FolderNavigator, RefreshAfterTheListedFolderWasDeletedLoadsTheNearestParent)
{
  TNavFixture f;
  f.Nav->LoadFolder(f.P("a/b/c"));
  // Removing a/b takes the listed a/b/c with it. Refresh then walks up to a and brings the tree
  // and the box along.
  ASSERT_TRUE(QDir(f.P("a/b")).removeRecursively());
  f.Nav->actView_RefreshFolders->trigger();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a"));
  EXPECT_EQ(f.Nav->ExplorerTree->SelectedPath(), f.P("a"));
  EXPECT_EQ(f.Nav->ExplorerComboBox->Path(), f.P("a"));

  // Everything up to the home folder gone: the walk ends there.
  f.Nav->Home = f.P("a");
  // With Home at a and a itself removed, the walk ends at Home although it is gone too. The list
  // keeps naming a, and no error is shown.
  ASSERT_TRUE(QDir(f.P("a")).removeRecursively());
  f.Nav->RefreshFoldersExecute();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a"));
  EXPECT_TRUE(f.Errors.isEmpty());
}

TEST(FolderNavigator, HistoryAndFavoritesMenusReopenEntries)
{
  TNavFixture f;
  // With nothing loaded the history menu is empty, and the update pass disables its entry in the
  // menu.
  f.Nav->FillHistoryMenu();
  EXPECT_TRUE(f.Nav->HistoryMenu->actions().isEmpty());
  f.Nav->UpdateActions();
  EXPECT_FALSE(f.Nav->HistoryMenu->menuAction()->isEnabled());

  // History is newest first: a, then x & y, whose ampersand is doubled in the menu.
  f.Nav->LoadFolder(f.P("x & y"));
  f.Nav->LoadFolder(f.P("a"));
  f.Nav->FillHistoryMenu();
  ASSERT_EQ(ActionTexts(f.Nav->HistoryMenu), QStringList({f.P("a"), f.P("x && y")}));
  // Index 1 is x & y; choosing it loads it and the tree follows.
  f.Nav->HistoryMenu->actions()[1]->trigger();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("x & y"));
  EXPECT_EQ(f.Nav->ExplorerTree->SelectedPath(), f.P("x & y"));

  // A history folder that is gone is reported and stays in the list.
  f.History.append(f.P("gone"));
  // A path that never existed, appended last and chosen by its index. It gives one error naming
  // it, stays in History and leaves the list where it was.
  f.Nav->HistoryItemClick(int(f.History.size()) - 1);
  EXPECT_EQ(f.Errors, QStringList({"Folder \"" + f.P("gone") + "\" not found"}));
  EXPECT_TRUE(f.History.contains(f.P("gone")));
  EXPECT_EQ(f.List->CurrentFolder(), f.P("x & y"));

  // Favourites: empty, add the listed folder, reopen it, remove it.
  f.Nav->FillFavoritesMenu();
  EXPECT_EQ(ActionTexts(f.Nav->FavoritesMenu), QStringList({"---", "Add to Favorites"}));
  // The last action is Add, which adds the listed folder, x & y.
  f.Nav->FavoritesMenu->actions().last()->trigger();
  EXPECT_EQ(f.Favorites, QStringList({f.P("x & y")}));
  f.Nav->LoadFolder(f.P("a"));
  f.Nav->FillFavoritesMenu();
  // With a listed, which is not a favourite, Add shows, and Edit too since the list is not empty.
  // Entry 0 reopens x & y.
  EXPECT_EQ(ActionTexts(f.Nav->FavoritesMenu), QStringList({f.P("x && y"), "---", "Add to Favorites", "Edit..."}));
  f.Nav->FavoritesMenu->actions()[0]->trigger();
  EXPECT_EQ(f.List->CurrentFolder(), f.P("x & y"));
  f.Nav->FillFavoritesMenu();
  // With x & y listed, the third action, after the entry and the separator, is Remove.
  EXPECT_EQ(f.Nav->FavoritesMenu->actions()[2]->text(), "Remove from Favorites");
  f.Nav->FavoritesMenu->actions()[2]->trigger();
  EXPECT_TRUE(f.Favorites.isEmpty());

  // Edit: only OK changes the list.
  f.Favorites = {"/1", "/2"};
  // EditFavorites replaces the editor dialog: it edits the list it is given and returns whether
  // the user pressed OK.
  f.Nav->EditFavorites = [](QStringList& L) {
    L = {"/2"};
    return false;
  };
  f.Nav->actEditFavorites->trigger();
  // Favorites is unchanged although the callback changed its argument, so the callback works on a
  // copy that is kept only on true.
  EXPECT_EQ(f.Favorites, QStringList({"/1", "/2"}));
  f.Nav->EditFavorites = [](QStringList& L) {
    L = {"/2", "/1"};
    return true;
  };
  f.Nav->actEditFavorites->trigger();
  EXPECT_EQ(f.Favorites, QStringList({"/2", "/1"}));
}

TEST(FolderNavigator, NewFolderAndNewSubfolder)
{
  TNavFixture f;
  f.Nav->LoadFolder(f.P("a/b"));
  // A "New Folder" already stands beside b. The new sibling therefore goes into a, not into b, and
  // is numbered "(2)".
  ASSERT_TRUE(QDir().mkdir(f.P("a/New Folder")));
  f.Nav->UpdateActions();
  EXPECT_TRUE(f.Nav->actNewFolder_MakeNewFolder->isEnabled());
  f.Nav->actNewFolder_MakeNewFolder->trigger();
  // A sibling of the focused folder, listed at once.
  EXPECT_TRUE(QFileInfo(f.P("a/New Folder (2)")).isDir());
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/New Folder (2)"));
  EXPECT_EQ(f.Nav->ExplorerTree->SelectedPath(), f.P("a/New Folder (2)"));

  // The subfolder goes inside the listed folder and takes the plain name, since none exists there
  // yet; the list stays where it is.
  f.Nav->actNewFolder_MakeNewSubFolder->trigger();
  EXPECT_TRUE(QFileInfo(f.P("a/New Folder (2)/New Folder")).isDir());
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/New Folder (2)"));
}

TEST(FolderNavigator, UpAndNewFolderAreOffAtTheRoot)
{
  TNavFixture f;
  // The tree moves to / without loading anything. New Folder makes a sibling of the focused
  // folder, and the root has none, so it is off.
  f.Nav->ExplorerTree->BrowseTo("/");
  f.Nav->UpdateActions();
  EXPECT_FALSE(f.Nav->actNewFolder_MakeNewFolder->isEnabled());
  EXPECT_FALSE(f.Nav->actFolder_Up->isEnabled()); // nothing listed yet
}

TEST(FolderNavigator, RenamingTheListedFolderInTheTree)
{
  TNavFixture f;
  f.Nav->LoadFolder(f.P("a/b"));
  f.Favorites = {f.P("a/b")};
  // Renaming goes through the tree model's setData, as an edit in the tree would.
  TFolderTreeModel* m = f.Nav->ExplorerTree->FolderModel();
  const QModelIndex node = m->index(f.P("a/b"));
  ASSERT_TRUE(node.isValid());
  // A name taken by another entry is refused; nothing moves.
  MakeFile(f.P("a/taken"));
  // A name already taken and a name with a path in it are both refused. Each refusal adds one
  // error, two in all, and nothing on disk moves.
  EXPECT_FALSE(m->setData(node, "taken"));
  EXPECT_FALSE(m->setData(node, "../escape"));
  EXPECT_TRUE(QFileInfo(f.P("a/b/2.mp3")).isFile());
  EXPECT_TRUE(QFileInfo(f.P("a/taken")).isFile());
  EXPECT_EQ(f.Errors.size(), 2);

  // A valid rename moves the files, lists the new path, and puts the new path in place of the old
  // one in History and Favorites.
  ASSERT_TRUE(m->setData(node, "bee"));
  EXPECT_TRUE(QFileInfo(f.P("a/bee/2.mp3")).isFile());
  EXPECT_EQ(f.List->CurrentFolder(), f.P("a/bee"));
  EXPECT_EQ(f.History.value(0), f.P("a/bee"));
  EXPECT_FALSE(f.History.contains(f.P("a/b")));
  EXPECT_EQ(f.Favorites, QStringList({f.P("a/bee")}));
}

// ---------------------------------------------------------------- view commands

namespace {

// A window with a tools dock, a file list and the view commands built on them, listing five files
// of three kinds with different artists.
struct TViewFixture {
  TAppFirst AppFirst;
  TTempDir Dir;
  QMainWindow Window;
  QDockWidget* Tools;
  TMusicFilesList* List;
  std::unique_ptr<TViewCommands> Cmd;

  TViewFixture()
  {
    NavigationApp();
    Tools = new QDockWidget("Tools", &Window);
    Window.addDockWidget(Qt::TopDockWidgetArea, Tools);
    List = new TMusicFilesList(&Window);
    Window.setCentralWidget(List);
    List->Model()->ReadTag = FakeReadTag;
    List->Model()->ProcessEvents = nullptr;
    List->Model()->ProgressFactory = nullptr;
    List->SetWorkMode(pwmALL);
    // The filter column box lists every column caption in column order, so an index picks the
    // column of that number, such as flcArtist.
    auto* filterBy = new QComboBox(&Window);
    for (int c = 0; c < FileListColumnCount; ++c)
      filterBy->addItem(FileListColumnCaption(c));
    Cmd = std::make_unique<TViewCommands>(&Window, List, Tools, filterBy);
    // Detached from the window as with the navigator, so Cmd is its only owner.
    Cmd->setParent(nullptr);
    // "Abba" and "Abba Gold" tell an exact filter from a wildcard one; the .ogg and .flac files
    // tell the work modes apart.
    MakeFile(Dir.File("1.mp3"), "Artist=Abba\n");
    MakeFile(Dir.File("2.mp3"), "Artist=Abba Gold\n");
    MakeFile(Dir.File("3.mp3"), "Artist=Beatles\n");
    MakeFile(Dir.File("4.ogg"), "Artist=Cream\n");
    MakeFile(Dir.File("5.flac"), "Artist=Doors\n");
    List->SetCurrentFolder(Dir.Path());
  }
  // File names of the root's shown rows, sorted so the result does not depend on the list's sort
  // order.
  QStringList Shown() const
  {
    QStringList names;
    for (const TFileListNode* c : List->Model()->Root()->Shown)
      names << c->Data.FileName;
    names.sort();
    return names;
  }
  // Walks the model's nodes by file name and returns null when none matches. It also finds rows
  // hidden by a filter, as the hide test relies on.
  TFileListNode* Find(const QString& Name) const
  {
    TMusicFilesModel* m = List->Model();
    for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
};

} // namespace

TEST(ViewCommands, WorkModesTickExclusively)
{
  TViewFixture f;
  // Each mode's action paired with the mode it sets.
  const std::pair<QAction*, TPrevWorkMode> modes[] = {
      {f.Cmd->actView_Mode_Ogg, pwmOGG},   {f.Cmd->actView_Mode_ID3v2, pwmMp3V2}, {f.Cmd->actView_Mode_Wma, pwmWMA},
      {f.Cmd->actView_Mode_M4a, pwmM4A},   {f.Cmd->actView_Mode_APE, pwmAPE},     {f.Cmd->actView_Mode_All, pwmALL},
  };
  // Triggering one action sets the list's mode; after the update pass, exactly that action is
  // ticked and the other five are not.
  for (const auto& [action, mode] : modes) {
    action->trigger();
    f.Cmd->UpdateActions();
    EXPECT_EQ(f.List->WorkMode(), mode);
    for (const auto& [other, otherMode] : modes)
      EXPECT_EQ(other->isChecked(), other == action) << other->text().toStdString();
  }
  // The list was reloaded with that mode's files.
  f.Cmd->actView_Mode_Ogg->trigger();
  // In Ogg mode the list holds the .ogg and the .flac file, two of the five.
  EXPECT_EQ(f.Shown(), QStringList({"4.ogg", "5.flac"}));
  // The mode changed elsewhere (the start-up): the ticks follow at the next pass.
  f.List->SetWorkMode(pwmMp3V2);
  f.Cmd->UpdateActions();
  EXPECT_TRUE(f.Cmd->actView_Mode_ID3v2->isChecked());
  EXPECT_FALSE(f.Cmd->actView_Mode_Ogg->isChecked());
}

TEST(ViewCommands, TogglesFollowTheList)
{
  TViewFixture f;
  TMusicFilesModel* m = f.List->Model();
  struct TToggle {
    QAction* Action;
    std::function<bool()> State;
  };
  // Each toggle with a reader of the setting it flips. Triggered twice, setting and tick go one
  // way and back.
  const TToggle toggles[] = {
      {f.Cmd->actView_ModeSwitch, [m] { return m->FlatFilesList(); }},
      {f.Cmd->actView_SearchSubfolders, [m] { return m->SearchSubfolders(); }},
      {f.Cmd->actView_RandomSortOrder, [m] { return m->RandomSortOrder(); }},
      {f.Cmd->actView_AutoFitFileListColumnsAfterChangingFolder,
       [&f] { return f.List->AutoFitColumnsAfterChangeFolder(); }},
  };
  for (const TToggle& t : toggles) {
    const bool before = t.State();
    t.Action->trigger();
    f.Cmd->UpdateActions();
    EXPECT_EQ(t.State(), !before) << t.Action->objectName().toStdString();
    EXPECT_EQ(t.Action->isChecked(), !before);
    t.Action->trigger();
    f.Cmd->UpdateActions();
    EXPECT_EQ(t.State(), before);
    EXPECT_EQ(t.Action->isChecked(), before);
  }
  // No folder rows: expand and collapse are off.
  EXPECT_FALSE(f.Cmd->actView_ExpandAllFolders->isEnabled());
  // All five files sit in one folder, while Select All stays on.
  EXPECT_TRUE(f.Cmd->actEdit_SelectAll->isEnabled());

  // The tools bar toggle reads what it will do.
  f.Window.show();
  f.Cmd->UpdateActions();
  EXPECT_EQ(f.Cmd->actView_ShowHideMainBar->text(), "Hide Tools Bar (F8)");
  f.Cmd->actView_ShowHideMainBar->trigger();
  f.Cmd->UpdateActions();
  EXPECT_TRUE(f.Tools->isHidden());
  EXPECT_EQ(f.Cmd->actView_ShowHideMainBar->text(), "Show Tools Bar (F8)");
  f.Cmd->actView_ShowHideMainBar->trigger();
  EXPECT_FALSE(f.Tools->isHidden());
}

TEST(ViewCommands, FilterTrimsTrailingBlanksAndNeedsAColumn)
{
  TViewFixture f;
  // With no column chosen the filter does nothing, even with text in the box, and all five files
  // stay.
  f.Cmd->ComboBoxFilterBy->setCurrentIndex(-1);
  f.Cmd->EditFilter->setText("Abba");
  f.Cmd->FilterClick();
  EXPECT_FALSE(f.List->Model()->ListIsFiltered());
  EXPECT_EQ(f.Shown().size(), 5);

  f.Cmd->ComboBoxFilterBy->setCurrentIndex(flcArtist);
  // Trailing blanks and the tab are trimmed, so "Abba" matches only that exact artist, not "Abba
  // Gold".
  f.Cmd->EditFilter->setText("Abba  \t ");
  f.Cmd->FilterClick();
  EXPECT_EQ(f.Shown(), QStringList({"1.mp3"}));

  // Enter in the filter box does the same.
  f.Window.show();
  // A trailing "*" matches both Abba artists; the trailing blank is trimmed as before.
  f.Cmd->EditFilter->setText("Abba* ");
  PressEnter(f.Cmd->EditFilter);
  EXPECT_EQ(f.Shown(), QStringList({"1.mp3", "2.mp3"}));

  // Show All clears the filter and brings back all five files.
  f.Cmd->actFilter_ShowAll->trigger();
  EXPECT_EQ(f.Shown().size(), 5);
  EXPECT_FALSE(f.List->Model()->ListIsFiltered());
}

TEST(ViewCommands, HideSelectedFilesHidesTheHighlightedRows)
{
  // Run once with plain selection and once with check boxes, each on a fresh fixture.
  for (const bool checkBoxes : {false, true}) {
    TViewFixture f;
    TMusicFilesModel* m = f.List->Model();
    f.List->SetUseCheckBoxes(checkBoxes);
    // In check-box mode 3.mp3 and 4.ogg are ticked, while 1.mp3 and 4.ogg are highlighted below.
    if (checkBoxes) {
      m->SetCheckState(f.Find("3.mp3"), Qt::Checked);
      m->SetCheckState(f.Find("4.ogg"), Qt::Checked);
    }
    f.List->selectionModel()->clearSelection();
    for (const char* name : {"1.mp3", "4.ogg"})
      f.List->selectionModel()->select(m->IndexOf(f.Find(name)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.Cmd->UpdateActions();
    // Ticking the highlighted rows is offered only in check-box mode.
    EXPECT_EQ(f.Cmd->actEdit_SelectHighlightedFiles->isEnabled(), checkBoxes);

    // In both modes the highlighted rows go, not the ticked ones: 1.mp3 and 4.ogg vanish, leaving
    // three.
    f.Cmd->actFilter_HideSelected->trigger();
    EXPECT_EQ(f.Shown(), QStringList({"2.mp3", "3.mp3", "5.flac"})) << "check boxes " << checkBoxes;
    if (checkBoxes) {
      // The ticks of the rows that stay are kept; a hidden row loses its tick.
      EXPECT_EQ(f.Find("3.mp3")->Check, Qt::Checked);
      EXPECT_EQ(f.Find("2.mp3")->Check, Qt::Unchecked);
      EXPECT_EQ(f.Find("4.ogg")->Check, Qt::Unchecked);
      // The model's count then gives the one tick left, on 3.mp3.
      EXPECT_EQ(m->SelectedFilesCount(), 1);
    }
  }
}

TEST(ViewCommands, SelectionCommands)
{
  TViewFixture f;
  f.Cmd->UpdateActions(); // the window's update pass after the load
  f.Cmd->actEdit_SelectAll->trigger();
  EXPECT_EQ(f.List->SelectedFilesCount(), 5);
  f.Cmd->actEdit_SelectNone->trigger();
  EXPECT_EQ(f.List->SelectedFilesCount(), 0);
  f.List->selectionModel()->select(f.List->Model()->IndexOf(f.Find("1.mp3")),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // One of five highlighted, inverted, gives four.
  f.Cmd->actEdit_InvertSelection->trigger();
  EXPECT_EQ(f.List->SelectedFilesCount(), 4);

  // Check-box mode: highlighted rows get ticked or unticked.
  f.List->SetUseCheckBoxes(true);
  TMusicFilesModel* m = f.List->Model();
  f.List->selectionModel()->clearSelection();
  f.List->selectionModel()->select(m->IndexOf(f.Find("2.mp3")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  f.Cmd->UpdateActions();
  // The update pass before it enables the tick commands for the highlighted 2.mp3.
  f.Cmd->actEdit_SelectHighlightedFiles->trigger();
  EXPECT_EQ(f.Find("2.mp3")->Check, Qt::Checked);
  f.Cmd->actEdit_UnselectHighlightedFiles->trigger();
  EXPECT_EQ(f.Find("2.mp3")->Check, Qt::Unchecked);
}

// ---------------------------------------------------------------- main window

namespace {

// Detaches the keyring, closes the settings store and deletes the program's settings file, so a
// main window built here starts with nothing stored. The store is closed again when the sandbox
// goes.
struct TSettingsSandbox {
  TSettingsSandbox()
  {
    NavigationApp();
    SetProgramKeyring(nullptr);
    ProgramSettings.Close();
    // GenericConfigLocation follows XDG_CONFIG_HOME, so this is the private folder when
    // NavigationApp set that variable.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  "/Orvalin/Lyrano3.7.conf");
  }
  ~TSettingsSandbox() { ProgramSettings.Close(); }
};

// Finds a top-level menu by its text as written, "&" included; null when there is none.
QMenu* MenuTitled(QMainWindow& W, const QString& Title)
{
  for (QAction* a : W.menuBar()->actions())
    if (a->menu() && a->text() == Title)
      return a->menu();
  return nullptr;
}

} // namespace

TEST(MainWindowNavigation, CommandsInTheMenusAndToolbarLayoutKept)
{
  TSettingsSandbox sandbox;
  TTempDir music;
  MakeFile(music.File("Jazz/1.mp3"));
  {
    // This first window changes two toolbars before it is destroyed; the second window, built
    // after, shows whether the layout was stored.
    TFormMain w;
    auto* tree = w.findChild<TFolderTree*>("ExplorerTree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(w.ExplorerTree, tree);
    QMenu* edit = MenuTitled(w, "&Edit");
    QMenu* view = MenuTitled(w, "&View");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ActionTexts(edit).contains("Select All"));
    const QStringList viewItems = ActionTexts(view);
    for (const char* item : {"Mode", "Flat File List", "Refresh File List", "Toolbars", "History", "Favorites"})
      EXPECT_TRUE(viewItems.contains(item)) << item;

    w.show();
    // Hints of commands show in the fifth status-bar panel.
    QStatusTipEvent tip(w.findChild<QAction*>("actView_RefreshFileList")->statusTip());
    // A status tip event sent to the window carries the action's hint, which lands in the fifth
    // panel, index 4.
    QApplication::sendEvent(&w, &tip);
    EXPECT_EQ(w.StatusPanels[4]->text(), "Refresh File List");
    // Tags come from FakeReadTag; setting the list's folder directly still moves the tree and the
    // address box.
    w.MusicFilesList->Model()->ReadTag = FakeReadTag;
    w.MusicFilesList->Model()->ProgressFactory = nullptr;
    w.MusicFilesList->SetCurrentFolder(music.File("Jazz"));
    EXPECT_EQ(tree->SelectedPath(), music.File("Jazz"));
    EXPECT_EQ(w.findChild<TAddressComboBox*>("ExplorerComboBox")->Path(), music.File("Jazz"));

    auto* filters = w.findChild<QToolBar*>("ToolbarFilters");
    ASSERT_NE(filters, nullptr);
    // Filters hidden and Mode shown; destroying the window must store this layout, which the next
    // window reads back.
    filters->hide();
    w.findChild<QToolBar*>("ToolbarMode")->show();
  }
  {
    TFormMain w;
    w.show();
    EXPECT_TRUE(w.findChild<QToolBar*>("ToolbarFilters")->isHidden());
    EXPECT_FALSE(w.findChild<QToolBar*>("ToolbarMode")->isHidden());
  }
}


// A folder that was listed before (so the address box's drop-down holds it)
// and has gone since: typed into the address box with Enter, or picked from
// the drop-down, it is reported once, and the list stays where it was. In
// English and in German.
TEST(MainWindowNavigation, AVanishedFolderOfTheAddressBoxIsReportedOnce)
{
  using namespace lytest::mainwindow;
  using lytest::tagpanel::SilentMp3;
  using lytest::tagpanel::TPrivateSettings;
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TInstalledData data;
  if (!data.Ok)
    FAIL() << "the build did not make the German translation";
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir music;
  // Two subfolders and one file at the top, each a silent MP3, so the list has real files to read.
  for (const char* f : {"Jazz/1.mp3", "Rock/2.mp3", "3.mp3"}) {
    QDir().mkpath(QFileInfo(music.File(f)).path());
    WriteFileBytes(music.File(f), SilentMp3());
  }
  std::unique_ptr<TFormMain> form = StartMainWindow(music.Path());
  ASSERT_TRUE(form);
  auto* box = form->findChild<TAddressComboBox*>(QStringLiteral("ExplorerComboBox"));
  ASSERT_TRUE(box);
  QLineEdit* edit = box->lineEdit();
  // Clicked into, its text replaced by the typed one, Enter.
  const auto type = [&](const QString& Text) {
    // The window is made active so the click gives the line edit focus, which is checked before
    // typing.
    QApplication::setActiveWindow(form.get());
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    // Selecting all makes the typed text replace the old address.
    edit->selectAll();
    QTest::keyClicks(edit, Text);
    QTest::keyClick(edit, Qt::Key_Return);
    // Waits until no modal window is left, so a message box from this entry has gone before the
    // next step.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
  };
  const QString jazz = music.File("Jazz");
  // Listing Jazz and then the top folder leaves Jazz in the drop-down, as the assertion after
  // checks.
  type(jazz);
  ASSERT_EQ(form->MusicFilesList->CurrentFolder(), jazz);
  type(music.Path());
  ASSERT_EQ(form->MusicFilesList->CurrentFolder(), music.Path());
  ASSERT_NE(box->findText(jazz), -1) << "the drop-down holds the folder listed before";
  // Jazz goes away while the top folder stays listed.
  ASSERT_TRUE(QDir(jazz).removeRecursively());

  // Runs a step under a window watcher and returns each window seen as "class:text" on its own
  // line. Exactly one box is then a one-line string.
  const auto boxesFor = [&](const std::function<void()>& Step) {
    TWindowWatcher watcher;
    Step();
    QTest::qWait(200); // time for a second box to come up
    QStringList texts;
    for (const TSeenWindow& s : watcher.Seen)
      texts << s.Class + u':' + s.Text;
    return texts.join(u'\n').toStdString();
  };
  // The English message, wanted once; a second box would add a second line and fail the
  // comparison.
  const std::string english =
      ("QMessageBox:\"" + jazz + "\" can not be found. Please check the spelling and try again.").toStdString();
  EXPECT_EQ(boxesFor([&] { type(jazz); }), english);
  EXPECT_EQ(form->MusicFilesList->CurrentFolder(), music.Path());
  // The box shows the listed folder again rather than the vanished one.
  EXPECT_EQ(box->currentText(), music.Path());

  const std::string picked = boxesFor([&] {
    QApplication::setActiveWindow(form.get());
    // The drop-down is opened and Jazz's row clicked, as a user picks it.
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    const QModelIndex item = view->model()->index(box->findText(jazz), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
  });
  // Picking gives the same single message as typing, and the list does not move.
  EXPECT_EQ(picked, english);
  EXPECT_EQ(form->MusicFilesList->CurrentFolder(), music.Path());

  // After switching to German the same entry gives the translated message, still once.
  ChooseLanguage(*form, QStringLiteral("Deutsch"));
  EXPECT_EQ(boxesFor([&] { type(jazz); }),
            ("QMessageBox:\"" + jazz +
             "\" wurde nicht gefunden. Bitte prüfen Sie die Schreibweise und versuchen Sie es erneut.")
                .toStdString());
  EXPECT_EQ(form->MusicFilesList->CurrentFolder(), music.Path());
  // The window goes before the language is set back to the native one, so later tests start in it.
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}

// The folder tree of the started main window shows the listed folder's node,
// which lies far below the tree's top among many sibling folders: at start-up
// and after Refresh (Ctrl+Alt+R), once the tree has read the folders; not
// any more once the user has scrolled the tree.
TEST(MainWindowNavigation, TheTreeShowsTheListedFolderAtStartAndAfterRefresh)
{
  using namespace lytest::mainwindow;
  using lytest::tagpanel::SilentMp3;
  using lytest::tagpanel::TPrivateSettings;
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TPrivateSettings settings;
  TOptionsGuard options;
  // Away from the temporary folder, whose other entries come and go all the
  // time: each change there has the tree read it again and scroll.
  QTemporaryDir dir(QStringLiteral(LYRANO_BINARY_DIR "/folder-tree-XXXXXX"));
  ASSERT_TRUE(dir.isValid());
  // Eighty siblings, "folder 00" to "folder 79", padded to two digits so they sort by number. The
  // listed folder lies inside the last one, 79 rows down.
  for (int i = 0; i < 80; ++i)
    QDir().mkpath(dir.filePath(QStringLiteral("folder %1").arg(i, 2, 10, QLatin1Char('0'))));
  const QString listed = dir.filePath("folder 79/music");
  QDir().mkpath(listed);
  WriteFileBytes(listed + QStringLiteral("/1.mp3"), SilentMp3());
  std::unique_ptr<TFormMain> form = StartMainWindow(listed);
  ASSERT_TRUE(form);
  auto* tree = qobject_cast<TFolderTree*>(form->ExplorerTree);
  ASSERT_TRUE(tree);
  ASSERT_TRUE(tree->isVisible());
  // The selected node is the listed folder and its row lies in the tree's view.
  const auto shown = [&] {
    const QModelIndex current = tree->currentIndex();
    return tree->SelectedPath() == listed &&
           tree->viewport()->rect().contains(tree->visualRect(current).center());
  };
  // Tells where the selection and its row were when a check fails.
  const auto where = [&] {
    return QStringLiteral("selected %1, row at %2 of a view %3 high")
        .arg(tree->SelectedPath())
        .arg(tree->visualRect(tree->currentIndex()).y())
        .arg(tree->viewport()->height())
        .toStdString();
  };
  // The tree reads folders in the background: the listed folder's siblings
  // come in after it and push it down.
  const auto read = [&] {
    const QModelIndex siblings = tree->FolderModel()->index(dir.path());
    // Done when the parent has all 80 rows and folder 79 sits at row 79, that is, the rows are in
    // and sorted.
    return tree->FolderModel()->rowCount(siblings) == 80 &&
           tree->FolderModel()->index(dir.filePath("folder 79")).row() == 79;
  };
  // Up to ten seconds for the background read, then up to five for the tree to bring the node into
  // view.
  ASSERT_TRUE(QTest::qWaitFor(read, 10000));
  QTest::qWait(300); // the tree sorts what came in a moment later
  EXPECT_TRUE(QTest::qWaitFor(shown, 5000)) << "at start: " << where();
  // The tree scrolled away by the user, then refreshed.
  tree->scrollToTop();
  // Scrolled to the top, row 79 is out of the view, so Refresh has to bring it back.
  ASSERT_FALSE(shown()) << where();
  // Ctrl+Alt+R is Refresh; the tree reads the folders again and must show the node once they are
  // in.
  PressKey(*form, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor(read, 10000));
  QTest::qWait(300);
  EXPECT_TRUE(QTest::qWaitFor(shown, 5000)) << "after Refresh: " << where();

  // The user scrolls up with the wheel: a folder that comes in afterwards
  // does not bring the node back.
  const QPoint middle = tree->viewport()->rect().center();
  // A wheel turn of 120 units times 200, far more than it takes to reach the top of 80 rows, sent
  // to the viewport as the user's scroll.
  QWheelEvent wheel(middle, tree->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120 * 200), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(tree->viewport(), &wheel);
  ASSERT_FALSE(shown()) << where();
  // A new folder makes the tree read again. It must not scroll back, since the user moved the
  // view.
  QDir().mkpath(dir.filePath("folder 80"));
  // 81 rows once folder 80 has come in.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree->FolderModel()->rowCount(tree->FolderModel()->index(dir.path())) == 81; },
                              10000));
  QTest::qWait(300);
  EXPECT_FALSE(shown()) << "after a new folder: " << where();
  form.reset();
}
