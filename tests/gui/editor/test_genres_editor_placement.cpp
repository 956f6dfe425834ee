// The genre list editor opened from the Tools menu of the started main window:
// a place stored for a monitor that is gone comes back on the screen, the
// window can be resized by its grip, and its last place is stored.

#include "tests/common/main_window_fixtures.h"

#include "gui/editor/genres_editor.h"

#include <QScreen>
#include <QSizeGrip>

using namespace lytest;
using namespace lytest::tagpanel;
using namespace lytest::mainwindow;

TEST(GenresEditorWindow, AStoredPlaceOffTheScreenIsFittedIntoTheWorkArea)
{
  App();
  TPrivateSettings settings;
  TTempDir empty;
  const QString section = QStringLiteral("FormGenresEditor");
  // Stored on a second monitor far to the right, larger than any screen here.
  ProgramSettings.WriteInteger(section, QStringLiteral("Left"), 40000);
  ProgramSettings.WriteInteger(section, QStringLiteral("Top"), 30000);
  ProgramSettings.WriteInteger(section, QStringLiteral("Width"), 600);
  ProgramSettings.WriteInteger(section, QStringLiteral("Heigth"), 700);
  std::unique_ptr<TFormMain> form = StartMainWindow(empty.Path());
  const QRect area = form->screen()->availableGeometry();

  QRect shown;
  bool grip = false;
  TWindowWatcher watcher;
  watcher.Inspect = [&](QWidget* W) {
    if (auto* editor = qobject_cast<TFormGenresEditor*>(W)) {
      shown = editor->geometry();
      grip = editor->findChild<QSizeGrip*>() != nullptr;
    }
  };
  ASSERT_TRUE(ClickMenuItem(*form, QStringLiteral("Tools"), ActionNamed(*form, QStringLiteral("actOptions_GenreListEditor"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.Seen.empty(); }));
  QTest::qWait(50);
  ASSERT_EQ(watcher.Classes(), QStringList{QStringLiteral("TFormGenresEditor")});
  EXPECT_EQ(watcher.Seen[0].Modality, Qt::ApplicationModal);
  EXPECT_TRUE(grip);
  EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
  EXPECT_GE(shown.width(), 489);
  EXPECT_GE(shown.height(), 592);
  // What is stored next is where it was.
  const int left = ProgramSettings.ReadInteger(section, QStringLiteral("Left"), -1);
  const int top = ProgramSettings.ReadInteger(section, QStringLiteral("Top"), -1);
  EXPECT_TRUE(area.contains(QPoint(left, top))) << left << "," << top;
}

TEST(GenresEditorWindow, AnEditorMadeOnlyForTheInputBoxKeepsTheStoredPlace)
{
  App();
  TPrivateSettings settings;
  const QString section = QStringLiteral("FormGenresEditor");
  ProgramSettings.WriteInteger(section, QStringLiteral("Left"), 20);
  ProgramSettings.WriteInteger(section, QStringLiteral("Top"), 30);
  ProgramSettings.WriteInteger(section, QStringLiteral("Width"), 500);
  ProgramSettings.WriteInteger(section, QStringLiteral("Heigth"), 600);
  QStringList std, additional;
  {
    TFormGenresEditor editor(nullptr, &std, &additional);
    editor.move(0, 0); // never shown: not a place the user chose
  }
  EXPECT_EQ(ProgramSettings.ReadInteger(section, QStringLiteral("Left"), -1), 20);
  EXPECT_EQ(ProgramSettings.ReadInteger(section, QStringLiteral("Top"), -1), 30);

  // Without a stored place, a helper that was never shown stores nothing.
  ProgramSettings.DeleteKey(section);
  {
    TFormGenresEditor editor(nullptr, &std, &additional);
  }
  EXPECT_FALSE(ProgramSettings.ValueExists(section, QStringLiteral("Left")));
}
