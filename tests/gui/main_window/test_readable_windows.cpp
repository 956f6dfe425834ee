// The main window and the About box on a user's desktop: a dark palette
// (row colours keep readable text, the folder rows' on a light one too, the
// About box takes the desktop's colours), a large font (nothing in the About
// box is cut off or covered), the window's first size (the address and
// filter boxes are usable), and the case switches reached by Tab.

#include "tests/common/screen_colours.h"
#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/common/about_dialog.h"
#include "gui/common/widget_helpers.h"
#include "gui/filelist/file_list_view.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "gui/widgets/check_group_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <optional>

using namespace lytest;
using namespace lytest::tagpanel;

namespace {

std::unique_ptr<TFormMain> StartOn(const QString& Folder)
{
  SetProgramKeyring(nullptr);
  std::unique_ptr<TFormMain> form = RunStartupSequence({Folder});
  if (form)
    QApplication::setActiveWindow(form.get());
  return form;
}

void AddMp3(const TTempDir& Dir, const QString& Name)
{
  const QString path = Dir.File(Name);
  WriteFileBytes(path, SilentMp3());
  TFileTagData d;
  d.Title = QStringLiteral("Title of ") + Name;
  ASSERT_TRUE(WriteFileTagData(d, path, nullptr));
}

// Runs Act on the About box once it shows, then closes it.
void WithAboutBox(TFormMain* Form, const std::function<void(TFormAbout*)>& Act)
{
  bool seen = false;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget())) {
      timer.stop();
      seen = true;
      Act(about);
      about->ButtonOk->click();
    }
  });
  timer.start();
  QAction* command = nullptr;
  for (QAction* menu : Form->menuBar()->actions())
    if (menu->menu())
      for (QAction* a : menu->menu()->actions())
        if (a->objectName() == QStringLiteral("actHelp_About"))
          command = a;
  ASSERT_NE(command, nullptr);
  command->trigger();
  EXPECT_TRUE(seen);
}

} // namespace

TEST(Readability, ContrastOfColours)
{
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(ContrastRatio(QColor(120, 120, 120), QColor(120, 120, 120)), 1.0, 0.001);
  // Light text on the pale row colours is swapped for dark; good pairs stay.
  EXPECT_EQ(ReadableTextColor(QColor(196, 255, 215), QColor(240, 240, 240)), QColor(Qt::black));
  EXPECT_EQ(ReadableTextColor(QColor(30, 30, 30), QColor(240, 240, 240)), QColor(240, 240, 240));
  EXPECT_EQ(ReadableTextColor(QColor(20, 20, 90), QColor(0, 0, 0)), QColor(Qt::white));
}

TEST(Readability, RowColoursKeepTheirTextReadableOnADarkDesktop)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  TOptionsGuard options;
  TRecordingReporter reporter;
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  AddMp3(dir, QStringLiteral("1.mp3"));
  AddMp3(dir, QStringLiteral("2.mp3"));
  WriteFileBytes(dir.File("3.mp3"), SilentMp3()); // no tag: the error colour
  TDarkPalette dark;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  TMusicFilesList* list = form->MusicFilesList;
  ASSERT_EQ(list->Model()->TotalFilesCount(), 3);
  list->clearSelection();
  list->setCurrentIndex(QModelIndex());
  LeaveHover(list->viewport());
  const QImage shot = list->viewport()->grab().toImage();
  const QColor fileColor = list->Colors().FileColor;
  const QColor errorColor = list->Colors().ErrorColor;
  QStringList seen;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QModelIndex name = list->model()->index(row, flcFileName);
    const QRect cell = list->visualRect(name);
    ASSERT_FALSE(cell.isEmpty());
    // The right part of the name cell: text only, no icon.
    const QRect text(cell.left() + 24, cell.top() + 1, cell.width() - 26, cell.height() - 2);
    const TInk ink = InkIn(shot, text);
    const QString fileName = name.data().toString();
    if (ink.Background == fileColor)
      seen << QStringLiteral("file colour");
    if (ink.Background == errorColor)
      seen << QStringLiteral("error colour");
    EXPECT_GE(ink.Contrast, 4.5) << fileName.toStdString() << " on " << ink.Background.name().toStdString();
  }
  seen.removeDuplicates();
  seen.sort();
  EXPECT_EQ(seen, QStringList({"error colour", "file colour"}));
  form.reset();
}

// A folder row's texts (bold and dimmed, on the folder rows' colour) read as
// well as the other row texts, on a light and on a dark desktop.
TEST(Readability, FolderRowTextsReadOnLightAndDarkDesktops)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  if (SilentMp3().isEmpty()) {
    LYTEST_MISSING("sox and lame are needed");
  }
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
    std::optional<TDarkPalette> palette;
    if (dark)
      palette.emplace();
    TPrivateSettings settings;
    TTempDir dir;
    TOptionsGuard options;
    TRecordingReporter reporter;
    QDir().mkpath(dir.File("Disc"));
    for (const char* name : {"Disc/1.mp3", "Disc/2.mp3"}) {
      const QString path = dir.File(QString::fromLatin1(name));
      WriteFileBytes(path, SilentMp3());
      TFileTagData d;
      d.Artist = QStringLiteral("Band Name"); // the same in both: the folder row shows it
      ASSERT_TRUE(WriteFileTagData(d, path, nullptr));
    }
    std::unique_ptr<TFormMain> form = StartOn(dir.Path());
    ASSERT_TRUE(form);
    TMusicFilesList* list = form->MusicFilesList;
    TMusicFilesModel* m = list->Model();
    TFileListNode* folder = m->FirstNode();
    ASSERT_TRUE(folder && !folder->IsFile());
    const QModelIndex artist = m->IndexOf(folder, flcArtist);
    ASSERT_EQ(artist.data().toString(), QStringLiteral("Band Name"));
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    LeaveHover(list->viewport());
    const QImage shot = list->viewport()->grab().toImage();
    const TInk ink = InkIn(shot, list->visualRect(artist).adjusted(2, 1, -2, -1));
    EXPECT_EQ(ink.Background, list->Colors().FolderColor) << ink.Background.name().toStdString();
    EXPECT_GE(ink.Contrast, 4.5) << "on " << ink.Background.name().toStdString();
    form.reset();
  }
}

TEST(Readability, TheAboutBoxTakesTheDesktopColoursAndShowsAllItsText)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  TDarkPalette dark;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  const auto check = [](TFormAbout* About, const char* Case) {
    SCOPED_TRACE(Case);
    const QImage shot = About->grab().toImage();
    // A blank spot left of the lines: the dark field colour, not white.
    const QColor blank = shot.pixelColor(20, About->LabelVersion->geometry().center().y());
    EXPECT_EQ(blank, QApplication::palette().color(QPalette::Base));
    for (QLabel* l : {About->LabelTR, About->LabelVersion, About->LabelCopyright, About->LabelLanguage,
                      About->LabelDownload, About->LabelUrl, About->LabelContactMail, About->LabelWarning}) {
      if (l->isHidden()) // a line this build has no address for
        continue;
      SCOPED_TRACE(l->text().toStdString());
      EXPECT_GE(InkIn(shot, l->geometry()).Contrast, 4.5);
      // Whole inside the box, over no button and no other line.
      EXPECT_TRUE(About->rect().contains(l->geometry()));
      EXPECT_GE(l->width(), l->sizeHint().width());
      for (QPushButton* b : {About->ButtonOk, About->ButtonAcknowlegements})
        EXPECT_FALSE(l->geometry().intersects(b->geometry()));
      for (QLabel* other : About->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (other != l && other != About->Image && !other->isHidden() && !other->text().isEmpty()) {
          EXPECT_FALSE(l->geometry().intersects(other->geometry())) << other->text().toStdString();
        }
    }
    for (QPushButton* b : {About->ButtonOk, About->ButtonAcknowlegements})
      EXPECT_TRUE(About->rect().contains(b->geometry()));
  };
  WithAboutBox(form.get(), [&](TFormAbout* About) { check(About, "usual font"); });
  QFont big = form->font();
  big.setPointSize(20);
  form->setFont(big);
  WithAboutBox(form.get(), [&](TFormAbout* About) {
    check(About, "large font");
    EXPECT_GT(About->width(), 442);
  });
  form.reset();
}

TEST(Readability, AddressAndFilterBoxesAreUsableAtTheFirstWindowSize)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  form->show();
  QApplication::processEvents();
  auto* address = form->findChild<QWidget*>(QStringLiteral("ExplorerComboBox"));
  auto* filter = form->findChild<QLineEdit*>(QStringLiteral("EditFilter"));
  auto* filterBy = form->findChild<QComboBox*>(QStringLiteral("ComboBoxFilterBy"));
  ASSERT_TRUE(address && filter && filterBy);
  for (QWidget* w : {address, static_cast<QWidget*>(filter), static_cast<QWidget*>(filterBy)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(w->isVisible());
    // Within its toolbar, not moved into the overflow pop-up.
    auto* bar = qobject_cast<QToolBar*>(w->parentWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->rect().contains(w->geometry()));
    EXPECT_EQ(w->window(), form.get());
  }
  EXPECT_GE(address->width(), 200);
  EXPECT_GE(filter->width(), 100);
  // The filter box takes a click.
  QTest::mouseClick(filter, Qt::LeftButton);
  EXPECT_TRUE(filter->hasFocus());
  form.reset();
}

TEST(Readability, TheCaseSwitchIsReachedByTab)
{
  if (!App())
    GTEST_SKIP() << "no widget application";
  TPrivateSettings settings;
  TTempDir dir;
  std::unique_ptr<TFormMain> form = StartOn(dir.Path());
  ASSERT_TRUE(form);
  form->show();
  TMultiFileTagPanel* panel = form->TagCommands()->Panel();
  form->PageControl->setCurrentWidget(panel);
  QApplication::processEvents();
  QCheckBox* caseBox = panel->RadioGroupTagEditorCase->CheckBox();
  const bool before = caseBox->isChecked();
  form->MusicFilesList->setFocus();
  bool reached = false;
  for (int i = 0; i < 60 && !reached; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached = caseBox->hasFocus();
  }
  ASSERT_TRUE(reached);
  QTest::keyClick(caseBox, Qt::Key_Space);
  EXPECT_NE(caseBox->isChecked(), before);
  form.reset();
}
