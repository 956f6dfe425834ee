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
#include <QFontDatabase>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// The colour picker's palette, opened by a click on the picker.
TLyranoColorPickerForm* OpenPalette(TLyranoColorPicker& P)
{
  QTest::mouseClick(&P, Qt::LeftButton);
  QApplication::processEvents();
  return P.PickerForm();
}

} // namespace

TEST(ColorPicker, PaletteSquaresTheSystemDialogAndCustomColoursKept)
{
  App();
  TTempDir dir;
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.File("native"));
  TOrvOtionsRW store; // the native settings

  TLyranoColorPicker p;
  p.SetStore(&store);
  p.show();
  p.SetColorValue(0xD7FFC4); // $00BBGGRR
  EXPECT_EQ(p.Color(), QColor(196, 255, 215));
  EXPECT_EQ(p.ColorValue(), 0xD7FFC4);
  QList<QColor> changes;
  QObject::connect(&p, &TLyranoColorPicker::ColorChanged, [&](const QColor& C) { changes << C; });

  // A square of the palette: red is the second of the first row.
  TLyranoColorPickerForm* form = OpenPalette(p);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->size(), QSize(209, 177));
  EXPECT_EQ(TLyranoColorPickerForm::PaletteValues().size(), 70u);
  QTest::mouseClick(form->ColBtns[1], Qt::LeftButton);
  EXPECT_EQ(p.Color(), QColor(255, 0, 0));
  EXPECT_EQ(p.ColorValue(), 0x0000FF);
  EXPECT_EQ(changes, QList<QColor>{QColor(255, 0, 0)});
  QApplication::processEvents();
  EXPECT_EQ(p.PickerForm(), nullptr); // closed and gone

  // "More colors...": the user adds a custom colour and picks it.
  form = OpenPalette(p);
  ASSERT_NE(form, nullptr);
  QTimer::singleShot(50, [] {
    auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QColorDialog::setCustomColor(3, QColor(0x12, 0x34, 0x56));
    d->setCurrentColor(QColor(0x12, 0x34, 0x56));
    d->accept();
  });
  QTest::mouseClick(form->OtherBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(p.Color(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(p.PickerForm(), nullptr);
  // Kept under "Colors\CustomColors", blue first as the settings keep colours.
  EXPECT_EQ(store.ReadString("Colors\\CustomColors", "ColorD", QString()), "563412");
  EXPECT_TRUE(store.ValueExists("Colors\\CustomColors", "ColorA"));
  EXPECT_TRUE(store.ValueExists("Colors\\CustomColors", "ColorP"));

  // The next run reads them back when the palette opens.
  QColorDialog::setCustomColor(3, Qt::white);
  form = OpenPalette(p);
  EXPECT_EQ(QColorDialog::customColor(3), QColor(0x12, 0x34, 0x56));
  form->close();
}

TEST(ColorPicker, TheCurrentColourIsMarkedEscapeAndTheSameColourChangeNothing)
{
  App();
  TLyranoColorPicker p;
  p.show();
  p.SetColorValue(0xFF0000); // the fifth square of the first row
  QList<QColor> changes;
  QObject::connect(&p, &TLyranoColorPicker::ColorChanged, [&](const QColor& C) { changes << C; });

  TLyranoColorPickerForm* form = OpenPalette(p);
  ASSERT_NE(form, nullptr);
  QStringList pressed;
  for (TColBtn* b : form->ColBtns)
    if (b->isChecked())
      pressed << b->objectName();
  EXPECT_EQ(pressed, QStringList{"ColBtn5"});
  EXPECT_FALSE(form->OtherColBtn->isChecked());
  // Seen: the marked square is framed in the selection colour, the others not.
  const QImage shot = form->grab().toImage();
  const QColor highlight = form->palette().color(QPalette::Highlight);
  const auto frame = [&](TColBtn* B) { return shot.pixelColor(B->geometry().topLeft() + QPoint(1, 1)); };
  EXPECT_EQ(frame(form->ColBtns[4]), highlight);
  EXPECT_NE(frame(form->ColBtns[3]), highlight);
  EXPECT_EQ(shot.pixelColor(form->ColBtns[4]->geometry().center()), QColor(0, 0, 255));

  // Escape: closed, nothing changed.
  QTest::keyClick(form, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(p.PickerForm(), nullptr);
  EXPECT_TRUE(changes.isEmpty());

  // The colour already chosen: closed, nothing raised.
  form = OpenPalette(p);
  ASSERT_NE(form, nullptr);
  QTest::mouseClick(form->ColBtns[4], Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(p.PickerForm(), nullptr);
  EXPECT_TRUE(changes.isEmpty());

  // A colour outside the table: the current-colour square shows it pressed.
  p.SetColor(QColor(1, 2, 3));
  form = OpenPalette(p);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->OtherColBtn->isChecked());
  EXPECT_EQ(form->OtherColBtn->SqareColor(), QColor(1, 2, 3));
  for (TColBtn* b : form->ColBtns)
    EXPECT_FALSE(b->isChecked());
  form->close();
}

TEST(ColorPicker, ThePortableEditionKeepsNoCustomColours)
{
  App();
  TTempDir dir;
  TOrvOtionsRW store;
  store.SetIniFileName(dir.File("Lyrano.ini"));
  store.SetUseRegistry(false);
  TLyranoColorPicker p;
  p.SetStore(&store);
  p.show();
  TLyranoColorPickerForm* form = OpenPalette(p);
  ASSERT_NE(form, nullptr);
  QColorDialog::setCustomColor(5, QColor(9, 9, 9));
  form->close();
  QApplication::processEvents();
  EXPECT_FALSE(store.ValueExists("Colors\\CustomColors", "ColorF"));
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
  // A family not installed here chooses nothing (no substitute either).
  c.SetSelectedFontName("No Such Family 123");
  EXPECT_EQ(c.currentIndex(), -1);
  EXPECT_EQ(c.SelectedFontName(), "");
}

TEST(FontCombo, OneEntryPerFamilyDrawnInItsFaceAndChosenWithoutRegardToCase)
{
  App();
  EXPECT_EQ(TOrvlFontCombo::FamilyWithoutFoundry("C059 [urw]"), "C059");
  EXPECT_EQ(TOrvlFontCombo::FamilyWithoutFoundry("Noto Sans"), "Noto Sans");
  TOrvlFontCombo c;
  if (c.count() == 0) {
    LYTEST_MISSING("no scalable fonts installed");
  }
  EXPECT_EQ(c.currentIndex(), -1);
  QStringList folded;
  for (int i = 0; i < c.count(); ++i) {
    const QString name = c.itemText(i);
    EXPECT_FALSE(name.endsWith(u']')) << name.toStdString();
    folded << name.toCaseFolded();
    // Drawn in its own face.
    EXPECT_EQ(c.itemData(i, Qt::FontRole).value<QFont>().families().value(0), name);
  }
  QStringList unique = folded;
  unique.removeDuplicates();
  EXPECT_EQ(unique.size(), folded.size());
  // Every family Qt lists under foundries appears once, without them.
  for (const QString& family : QFontDatabase::families())
    if (family.endsWith(u']') && !QFontDatabase::isPrivateFamily(family) && QFontDatabase::isScalable(family) &&
        QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) {
      EXPECT_EQ(folded.count(TOrvlFontCombo::FamilyWithoutFoundry(family).toCaseFolded()), 1) << family.toStdString();
    }

  const QString name = c.itemText(c.count() / 2);
  c.SetSelectedFontName(name.toLower());
  EXPECT_EQ(c.SelectedFontName(), name);
  c.SetShowPreview(false);
  EXPECT_FALSE(c.itemData(0, Qt::FontRole).isValid());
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
