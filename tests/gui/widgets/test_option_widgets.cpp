// The small controls of the options pages: the colour picker (grid, system
// dialog, custom colours kept in the settings), the font combo and the
// check-box list.

#include "tests/common/test_app.h"
#include "tests/common/test_util.h"

#include "core/settings/settings_store.h"
#include "gui/widgets/check_box_list.h"
#include "gui/widgets/color_picker.h"
#include "gui/widgets/font_combo.h"

#include <QColorDialog>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace lytest;

TEST(ColorPicker, GridAndSystemDialogSetTheColourAndCustomColoursAreKept)
{
  App();
  TTempDir dir;
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.File("native"));
  TOrvOtionsRW store;
  store.SetIniFileName(dir.File("Lyrano.ini"));
  store.SetUseRegistry(false);

  TLyranoColorPicker p;
  p.SetStore(&store);
  p.SetColorValue(0xD7FFC4); // $00BBGGRR
  EXPECT_EQ(p.Color(), QColor(196, 255, 215));
  EXPECT_EQ(p.ColorValue(), 0xD7FFC4);

  // A cell of the drop-down grid.
  auto* cell = p.findChild<QToolButton*>("ColorCell_ff0000");
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(cell, Qt::LeftButton);
  EXPECT_EQ(p.Color(), QColor(255, 0, 0));
  EXPECT_EQ(p.ColorValue(), 0x0000FF);

  // "More colors...": the user adds a custom colour and picks it.
  QTimer::singleShot(50, [] {
    auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QColorDialog::setCustomColor(3, QColor(0x12, 0x34, 0x56));
    d->setCurrentColor(QColor(0x12, 0x34, 0x56));
    d->accept();
  });
  p.MoreColors();
  EXPECT_EQ(p.Color(), QColor(0x12, 0x34, 0x56));
  const QStringList words = store.ReadString("Colors", "CustomColors", QString()).split(',');
  ASSERT_EQ(words.size(), QColorDialog::customCount());
  EXPECT_EQ(words.at(3), "123456");

  // The next run reads them back.
  QColorDialog::setCustomColor(3, Qt::white);
  TLyranoColorPicker::LoadCustomColors(store);
  EXPECT_EQ(QColorDialog::customColor(3), QColor(0x12, 0x34, 0x56));
}

TEST(FontCombo, SelectedNameRoundTrips)
{
  App();
  TOrvlFontCombo c;
  if (c.count() > 0) {
    const QString family = c.itemText(c.count() - 1);
    c.SetSelectedFontName(family);
    EXPECT_EQ(c.SelectedFontName(), family);
  }
  // A family not installed here is kept, not replaced by a substitute.
  c.SetSelectedFontName("No Such Family 123");
  EXPECT_EQ(c.SelectedFontName(), "No Such Family 123");
}

TEST(CheckBoxList, EntriesAreTickedByTheKeyboard)
{
  App();
  TOrvlCsvExportCheckBoxes l;
  l.AddEntry("Artist", true);
  l.AddEntry("Album", false);
  l.show();
  EXPECT_TRUE(l.Checked(0));
  EXPECT_FALSE(l.Checked(1));
  l.setFocus();
  l.setCurrentRow(1);
  QTest::keyClick(&l, Qt::Key_Space);
  EXPECT_TRUE(l.Checked(1));
  EXPECT_EQ(l.Name(1), "Album");
  EXPECT_FALSE(l.Checked(5));
}
