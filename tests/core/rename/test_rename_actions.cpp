// Rename actions through both settings back ends: the example action, the
// list ending at the first gap, a round trip, names compared without case.

#include "core/rename/rename_actions.h"
#include "core/settings/settings_store.h"
#include "tests/common/test_util.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using namespace lytest;

namespace {

// The parameter picks the back end: true turns the registry off so the ini file is used, and false
// keeps the native store.
class RenameActions : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override
  {
    QStandardPaths::setTestModeEnabled(true);
    // Pointing native user settings into the temp folder keeps both back ends off the real user
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.File("native"));
    FStore = Open();
  }
  std::unique_ptr<TOrvOtionsRW> Open()
  {
    auto s = std::make_unique<TOrvOtionsRW>();
    s->SetIniFileName(FDir.File("Lyrano.ini"));
    if (GetParam())
      s->SetUseRegistry(false);
    return s;
  }
  // Closing before opening anew makes loads read what the back end stored, not what the old object
  // held.
  void Reopen()
  {
    FStore->Close();
    FStore = Open();
  }
  TTempDir FDir;
  // Declared after FDir, so the store is destroyed before its folder.
  std::unique_ptr<TOrvOtionsRW> FStore;
};

TEST_P(RenameActions, ExampleRoundTripGapAndNames)
{
  TLYActionsList list;
  list.LoadActions(*FStore);
  // A store with no actions loads the single example action.
  ASSERT_EQ(list.List.size(), 1);
  EXPECT_EQ(list.List[0], (TLYAction{"Example Action", true, "%6 %2", true, "%1 - %3", false}));

  list.List.clear();
  // Eleven actions make index 10 appear, so its section name needs the hex digit "A"; the en dash
  // and "Ä" test the non-ASCII round trip.
  for (int i = 0; i < 11; ++i)
    list.AddAction(QStringLiteral("Action %1").arg(i), "%2", QString::fromUtf8("%1 – Älbum"), i % 2, true, i == 3);
  list.SaveActions(*FStore);
  Reopen();
  TLYActionsList back;
  back.LoadActions(*FStore);
  EXPECT_EQ(back.List, list.List);
  EXPECT_EQ(RenameActionSection(10), "RenameActions\\000A");
  EXPECT_TRUE(FStore->ValueExists("RenameActions\\000A", "ActionName"));

  // Fewer actions leave no stale sections behind.
  back.List.resize(2);
  back.SaveActions(*FStore);
  Reopen();
  EXPECT_FALSE(FStore->ValueExists("RenameActions\\0002", "ActionName"));
  TLYActionsList two;
  two.LoadActions(*FStore);
  EXPECT_EQ(two.List.size(), 2);

  // A gap ends the list.
  FStore->WriteString("RenameActions\\0003", "ActionName", "after the gap");
  Reopen();
  two.LoadActions(*FStore);
  EXPECT_EQ(two.List.size(), 2);

  EXPECT_TRUE(two.ActionNameExists("action 1"));
  // The second argument excludes index 1, the row holding "Action 1", so the name no longer counts
  // as taken.
  EXPECT_FALSE(two.ActionNameExists("action 1", 1));
  EXPECT_EQ(two.NewActionName(), "New Action");
  two.AddAction("new action", "", "", false, false, false);
  // "new action" takes "New Action" when compared without case, so the next name gets " (1)".
  EXPECT_EQ(two.NewActionName(), "New Action (1)");
  // Spaces at the ends are trimmed and "\", "/" and ":" are removed.
  EXPECT_EQ(ActionMask(" %1\\%2/x:y "), "%1%2xy");
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, RenameActions, ::testing::Values(false, true),
                         [](const auto& Info) { return Info.param ? "Ini" : "Native"; });

} // namespace
