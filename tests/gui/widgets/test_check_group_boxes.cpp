// The frames with a check box in their caption.

#include "tests/common/test_app.h"
#include "gui/widgets/check_group_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using lytest::App;

TEST(CheckRadioGroup, TheBoxEnablesAndDisablesEveryButton)
{
  App();
  TOrvlCheckRadioGroup g("      Case:");
  g.SetItems({"lower", "UPPER", "Capitalize First Letter", "Capitalize first word"});
  g.SetItemIndex(2);
  ASSERT_EQ(g.ButtonCount(), 4);
  EXPECT_FALSE(g.Checked());
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(g.Button(i)->isEnabled());
  int clicks = 0, boxClicks = 0;
  QObject::connect(&g, &TOrvlCheckGroupBox::Click, [&] { ++clicks; });
  QObject::connect(&g, &TOrvlCheckGroupBox::CheckBoxClicked, [&] { ++boxClicks; });
  g.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(boxClicks, 1);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(g.Button(i)->isEnabled());
  g.SetChecked(true); // no change, no click
  EXPECT_EQ(boxClicks, 1);
  g.CheckBox()->click(); // the user's click
  EXPECT_EQ(boxClicks, 2);
  EXPECT_FALSE(g.Button(0)->isEnabled());
  // Without the box every button is enabled.
  g.SetShowCheckBox(false);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(g.Button(i)->isEnabled());
  EXPECT_FALSE(g.CheckBox()->isVisibleTo(&g));
  EXPECT_EQ(g.title(), "Case:");
  EXPECT_EQ(g.ItemIndex(), 2);
  // New items keep the index while it fits.
  g.SetItems({"a", "b", "c"});
  EXPECT_EQ(g.ItemIndex(), 2);
  g.SetItems({"a"});
  EXPECT_EQ(g.ItemIndex(), -1);
}

TEST(CheckGroupBox, TheBoxIsASwitchOnlyAndTheCaptionMakesRoomForIt)
{
  App();
  TOrvlCheckGroupBox g("   Cover art");
  auto* inside = new QLineEdit(&g);
  EXPECT_EQ(g.Caption(), "Cover art");
  EXPECT_TRUE(g.title().endsWith(" Cover art"));
  EXPECT_TRUE(g.title().startsWith(' '));
  const QString once = g.title();
  g.SetCaption("          Cover art"); // too many blanks: cut back to the room needed
  EXPECT_EQ(g.title(), once);
  g.SetChecked(true);
  g.SetChecked(false);
  EXPECT_TRUE(inside->isEnabled()); // the contents are the owner's business
  g.SetShowCheckBox(false);
  EXPECT_EQ(g.title(), "Cover art");
}

} // namespace
