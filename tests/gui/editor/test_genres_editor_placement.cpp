// The genre list editor opened from the Tools menu of the started main window:
// a place stored for a monitor that is gone comes back on the screen, the
// window can be resized by its grip, and its last place is stored. The input
// box of its Add and Edit and the auto-fill questions of the number tools
// stand centred on the screen, wherever the main window stands.

#include "tests/common/installed_data.h"
#include "tests/common/main_window_fixtures.h"
#include "tests/common/modal_answerer.h"

#include "gui/app/language.h"
#include "gui/editor/genres_editor.h"

#include <QLineEdit>
#include <QListWidget>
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

TEST(GenresEditorWindow, TheInputBoxAndTheAutoFillQuestionsStandCentredOnTheScreen)
{
  App();
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  TInstalledData data;
  ASSERT_TRUE(data.Ok) << "the build did not make the German translation";
  TPrivateSettings settings;
  TOptionsGuard options;
  TTempDir music;
  WriteFileBytes(music.File("a.mp3"), SilentMp3());
  std::unique_ptr<TFormMain> form = StartMainWindow(music.Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return RowNamed(form->MusicFilesList, "a.mp3").isValid(); }));
  ClickRow(form->MusicFilesList, QStringLiteral("a.mp3"));
  // The main window moved down and right of the middle, where a window
  // centred on it would stand off the screen's middle.
  const QRect area = form->screen()->availableGeometry();
  form->move(area.left() + area.width() / 4, area.top() + area.height() / 5);
  QTest::qWait(50);
  const QPoint onMain = form->frameGeometry().center();
  ASSERT_GT(std::abs(onMain.x() - area.center().x()), 50);
  ASSERT_GT(std::abs(onMain.y() - area.center().y()), 50);

  // A command by its menu item, once the window's update pass has made it usable.
  const auto command = [&](const char* Name) {
    QAction* a = ActionNamed(*form, QString::fromLatin1(Name));
    ASSERT_TRUE(a);
    ASSERT_TRUE(QTest::qWaitFor([a] { return a->isEnabled(); }));
    ClickCommand(*form, a);
  };
  // Each opening and the captions of the questions it asks, in English and
  // in German.
  const struct {
    const char* What;
    std::function<void()> Open;
    QStringList English, German;
  } openings[] = {
      {"Ctrl+T", [&] { PressKey(*form, Qt::Key_T, Qt::ControlModifier); }, {"Auto Fill Track #"},
       {"Titel-Nr. automatisch füllen"}},
      {"Auto Fill Episode #", [&] { command("actTools_AutoFillEpisode"); },
       {"Auto Fill Episode #"}, {"Folgen-Nr. automatisch füllen"}},
      // In the genre editor: Add, a genre typed, and a double click on it to edit it.
      {"Genre List Editor", [&] { command("actOptions_GenreListEditor"); },
       {"Add Genre", "Edit Genre"}, {"Genre hinzufügen", "Genre bearbeiten"}},
  };
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    if (german)
      ChooseLanguage(*form, QStringLiteral("Deutsch"));
    for (const auto& o : openings) {
      SCOPED_TRACE(o.What);
      QStringList captions;
      bool editorSeen = false;
      TModalAnswerer answer([&](QWidget* W) {
        if (auto* editor = qobject_cast<TFormGenresEditor*>(W)) {
          // It is the top window again after each input box.
          if (std::exchange(editorSeen, true))
            return true;
          QPointer<TFormGenresEditor> e(editor);
          QTimer::singleShot(0, editor, [e] {
            QTest::mouseClick(e->ButtonAdd, Qt::LeftButton);
            if (!e)
              return;
            QListWidget* list = e->ListBoxAdditionalGenres;
            if (QListWidgetItem* item = list->item(0)) {
              const QPoint at = list->visualItemRect(item).center();
              QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
              QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
              QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
            if (e)
              e->ButtonCancel->click();
          });
          return true;
        }
        auto* box = qobject_cast<TGenreEnterForm*>(W);
        if (!box) {
          ADD_FAILURE() << "asked in " << W->metaObject()->className();
          W->close();
          return true;
        }
        captions << box->windowTitle();
        ExpectCentredIn(box, area);
        EXPECT_TRUE(area.contains(box->frameGeometry()));
        auto* edit = box->findChild<QLineEdit*>(QStringLiteral("EditInput"));
        if (edit && edit->text().isEmpty()) {
          QTest::keyClicks(edit, QStringLiteral("Polka Fusion"));
          QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
        } else {
          box->reject();
        }
        return true;
      });
      o.Open();
      ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Answered > 0 && !QApplication::activeModalWidget(); }));
      EXPECT_EQ(captions, german ? o.German : o.English);
    }
  }
  form.reset();
  SwitchLanguage(NativeLanguageNumber());
}
