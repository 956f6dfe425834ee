// The main window's start decisions: the folder it opens first, the work mode
// a stored view mode stands for, and what keys do before the focused control
// sees them.

#include "tests/common/tag_panel_fixtures.h"

#include "core/navigation/start_folder.h"
#include "gui/main_window/main_key_filter.h"

#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

using namespace lytest;
using namespace lytest::tagpanel;

TEST(StartFolder, ChoiceFromArgumentsSettingsAndTheMusicFolder)
{
  TTempDir dir;
  const QString stored = dir.File("stored"), specific = dir.File("specific"), music = dir.File("Music"),
                argFolder = dir.File("arg folder"), argFile = dir.File("album/song.mp3"),
                missing = dir.File("nothing here");
  // These folders must exist on disk, because the choice for an argument depends on whether its
  // path is real; "nothing here" is never created so that it serves as the missing path.
  for (const QString& d : {stored, specific, music, argFolder})
    ASSERT_TRUE(QDir().mkpath(d));
  ASSERT_TRUE(QDir().mkpath(dir.File("album")));
  // The file needs content only so that it exists; its folder "album" is what the choice is
  // expected to open.
  WriteFileBytes(argFile, "x");

  const struct {
    const char* what;
    QString stored;
    bool useSpecific;
    QStringList args;
    QString expected;
    QString currentDir; // the current directory the choice sets, empty for none
  } cases[] = {
      {"stored folder", stored, false, {}, stored, {}},
      {"specific folder on", stored, true, {}, specific, {}},
      {"nothing stored: music folder", {}, false, {}, music, {}},
      {"folder argument", stored, true, {argFolder}, argFolder, argFolder},
      {"file argument opens its folder", stored, true, {argFile}, dir.File("album"), dir.File("album")},
      {"missing path: stored folder, specific suppressed", stored, true, {missing}, stored, {}},
      {"missing path, nothing stored: music folder", {}, true, {missing}, music, {}},
      {"two arguments change nothing, specific suppressed", stored, true, {argFolder, argFile}, stored, {}},
      {"empty argument", stored, true, {QString()}, stored, {}},
  };
  // Even the rows with a missing argument expect NotFoundFolder to stay empty.
  for (const auto& c : cases) {
    TStartFolderInput in;
    in.StoredFolder = c.stored;
    in.UseSpecificStartFolder = c.useSpecific;
    in.SpecificStartFolder = specific;
    in.Arguments = c.args;
    in.MusicFolder = music;
    QString setTo;
    // The callback stands in for changing the working directory and reports success, so a real
    // argument is accepted; setTo stays empty in every case where the choice never calls it.
    in.SetCurrentDirectory = [&](const QString& Folder) {
      setTo = Folder;
      return true;
    };
    const TStartFolderChoice choice = ChooseStartFolder(in);
    EXPECT_EQ(choice.Folder, c.expected) << c.what;
    EXPECT_EQ(setTo, c.currentDir) << c.what;
    EXPECT_TRUE(choice.NotFoundFolder.isEmpty()) << c.what;
  }

  // Specific folder switched on but empty: the stored one.
  TStartFolderInput empty;
  // Neither SpecificStartFolder nor MusicFolder is set here, so the empty specific path gives way
  // to the stored folder.
  empty.StoredFolder = stored;
  empty.UseSpecificStartFolder = true;
  EXPECT_EQ(ChooseStartFolder(empty).Folder, stored);

  // A folder that cannot become the current directory is ignored.
  TStartFolderInput refused;
  refused.StoredFolder = stored;
  refused.Arguments = {argFolder};
  // A callback that refuses every folder makes the argument unusable, and the stored folder is
  // chosen instead.
  refused.SetCurrentDirectory = [](const QString&) { return false; };
  EXPECT_EQ(ChooseStartFolder(refused).Folder, stored);
}

// No SetCurrentDirectory callback is given, so the process's real working directory changes; it is
// restored at the end so that later tests start where they expect.
TEST(StartFolder, ARealArgumentBecomesTheCurrentDirectory)
{
  TTempDir dir;
  const QString before = QDir::currentPath();
  TStartFolderInput in;
  in.Arguments = {dir.Path()};
  const TStartFolderChoice choice = ChooseStartFolder(in);
  // Canonical paths are compared because the temporary path may reach the same folder through a
  // link, while the chosen Folder below is only the cleaned form of the argument.
  EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(dir.Path()).canonicalFilePath());
  EXPECT_EQ(choice.Folder, QDir::cleanPath(dir.Path()));
  QDir::setCurrent(before);
}

TEST(StartFolder, StoredViewModes)
{
  const struct {
    int stored;
    TPrevWorkMode mode;
  } cases[] = {{1, pwmMp3V2}, {2, pwmWMA}, {3, pwmALL}, {4, pwmOGG}, {5, pwmM4A},
               {6, pwmAPE},   {0, pwmALL},  {9, pwmALL}, {-1, pwmALL}};
  // Stored numbers 1 to 6 each map to a mode, with 3 giving pwmALL; 0, 9 and -1, which lie outside
  // that range, also give pwmALL.
  for (const auto& c : cases)
    EXPECT_EQ(ViewModeToWorkMode(c.stored), c.mode) << c.stored;
}

TEST(MainFormKeys, KeypadSelectionToolsPagesAndAlt)
{
  using A = TWindowKeyAction;
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    A action;
    bool consumed;
  } cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier, A::SelectAll, true},
      {Qt::Key_Minus, Qt::KeypadModifier, A::SelectNone, true},
      {Qt::Key_Asterisk, Qt::KeypadModifier, A::InvertSelection, true},
      {Qt::Key_Plus, Qt::NoModifier, A::None, false}, // the main keyboard's "+" types
      {Qt::Key_F4, Qt::NoModifier, A::ShowRenamePage, false},
      {Qt::Key_F4, Qt::ControlModifier, A::ShowTagPanelPage, false},
      {Qt::Key_F4, Qt::ShiftModifier, A::ShowFileNameToTagPage, false},
      {Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier, A::None, false},
      {Qt::Key_F4, Qt::AltModifier, A::Terminate, true},
      {Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier, A::None, false},
      {Qt::Key_A, Qt::NoModifier, A::None, false},
  };
  // Only the keypad selection keys and Alt+F4 are consumed; the F4 page keys report an action but
  // let the key go on, and Ctrl+Shift+F4 or Alt with a keypad key gives nothing.
  for (const auto& c : cases) {
    const TMainKeyResult r = MainFormKeyAction(c.key, c.mods);
    // The key and modifiers are printed in hex so that a failing row can be told apart.
    EXPECT_EQ(r.Action, c.action) << std::hex << c.key << " " << c.mods.toInt();
    EXPECT_EQ(r.Consumed, c.consumed) << std::hex << c.key << " " << c.mods.toInt();
  }
}

// Keypad plus must be caught by the application-wide filter before the edit types it, plain "a" is
// typed, and Ctrl+F4 only reports its page, so the edit ends holding "a" and the callback sees
// SelectAll then ShowTagPanelPage.
TEST(MainFormKeys, KeypadPlusInAnEditSelectsAllInsteadOfTyping)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  layout->addWidget(edit);
  QList<TWindowKeyAction> actions;
  auto* filter = new TMainFormKeyFilter(&window, [&](TWindowKeyAction A) { actions << A; });
  qApp->installEventFilter(filter);
  window.show();
  edit->setFocus();
  QApplication::setActiveWindow(&window);

  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
  QApplication::sendEvent(edit, &plus);
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(edit, &a);
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
  QApplication::sendEvent(edit, &f4);
  // The filter is removed before the checks so that it does not act on events of later tests.
  qApp->removeEventFilter(filter);

  EXPECT_EQ(edit->text(), "a");
  EXPECT_EQ(actions, QList<TWindowKeyAction>({TWindowKeyAction::SelectAll, TWindowKeyAction::ShowTagPanelPage}));
}
