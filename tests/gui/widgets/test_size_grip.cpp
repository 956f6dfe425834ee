// The size grip of the resizable dialogs: in the corner, dragged to resize
// the window, switched off and on, harmless once its window is gone, on the
// left in a right-to-left window; the genre editor shows one when opened by
// its command.

#include "tests/common/modal_answerer.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/editor/genres_editor.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tool_commands.h"
#include "gui/widgets/size_grip.h"

#include <QAction>
#include <QDialog>
#include <QSizeGrip>
#include <QTest>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

// Drags the grip of Window by (Dx, Dy) with the mouse.
void DragGrip(QWidget* Window, int Dx, int Dy)
{
  auto* grip = Window->findChild<QSizeGrip*>(QStringLiteral("SizeGrip"));
  ASSERT_NE(grip, nullptr);
  const QPoint from = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grip, from + QPoint(Dx, Dy));
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, from + QPoint(Dx, Dy));
  QApplication::processEvents();
}

} // namespace

TEST(SizeGrip, InTheCornerDraggedSwitchedAndOnTheLeftInRightToLeft)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  auto window = std::make_unique<QDialog>();
  window->resize(300, 200);
  auto* grip = new TSizeGripThemed(window.get());
  window->show();
  QApplication::processEvents();
  const QRect r = grip->SizeGripRect();
  EXPECT_GE(r.width(), 15);
  EXPECT_EQ(r.bottomRight(), window->rect().bottomRight());
  EXPECT_EQ(window->findChild<QSizeGrip*>()->geometry(), r);

  DragGrip(window.get(), 40, 30);
  EXPECT_EQ(window->size(), QSize(340, 230));
  EXPECT_EQ(grip->SizeGripRect().bottomRight(), window->rect().bottomRight());

  grip->SetEnabled(false);
  EXPECT_EQ(window->findChild<QSizeGrip*>(), nullptr);
  EXPECT_TRUE(grip->SizeGripRect().isEmpty());
  grip->SetEnabled(true);
  ASSERT_NE(window->findChild<QSizeGrip*>(), nullptr);

  window->setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  EXPECT_EQ(grip->SizeGripRect().bottomLeft(), window->rect().bottomLeft());

  // A grip whose window goes first stays harmless.
  TSizeGrip other(nullptr);
  auto target = std::make_unique<QWidget>();
  other.SetTargetControl(target.get());
  target.reset();
  EXPECT_EQ(other.TargetControl(), nullptr);
  other.SetEnabled(false);
  other.SetEnabled(true);
}

TEST(SizeGrip, TheGenreEditorOpenedByItsCommandHasOne)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({dir.Path()});
  ASSERT_TRUE(form);
  bool seen = false;
  TModalAnswerer answer([&](QWidget* W) {
    if (!qobject_cast<TFormGenresEditor*>(W))
      return false;
    seen = true;
    auto* grip = W->findChild<QSizeGrip*>(QStringLiteral("SizeGrip"));
    EXPECT_NE(grip, nullptr);
    if (grip) {
      EXPECT_EQ(grip->geometry().bottomRight(), W->rect().bottomRight());
      const QSize before = W->size();
      DragGrip(W, 25, 35);
      EXPECT_EQ(W->size(), before + QSize(25, 35));
    }
    static_cast<QDialog*>(W)->reject();
    return true;
  });
  form->findChild<QAction*>(QStringLiteral("actOptions_GenreListEditor"))->trigger();
  EXPECT_TRUE(seen);
  form.reset();
}
