// The options dialog's rules without a window: proxy port and passwords, the
// edited lists and colours, the CDDB server items, and the advanced tree's
// nodes, each tied to the one stored setting it edits.

#include "tests/common/test_util.h"

#include "core/settings/main_options.h"
#include "core/settings/program_options.h"
#include "core/settings/settings_store.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace lytest;

// Spaces around the digits are accepted; 0, values out of range, signs, hex, decimals, trailing
// letters and overflowing digits all give no port.
TEST(ProxyOptions, PortAcceptsOnlyWholeNumbersFrom1To65535)
{
  const struct {
    const char* Text;
    std::optional<int> Port;
  } cases[] = {{"80", 80},         {"1", 1},          {"65535", 65535},   {" 3128 ", 3128},  {"0", std::nullopt},
               {"65536", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
               {"80a", std::nullopt}, {"0x50", std::nullopt}, {"99999999999", std::nullopt}, {"8.0", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseProxyPort(QString::fromLatin1(c.Text)), c.Port);
  }
  // Only checks that the error text exists, not its wording.
  EXPECT_FALSE(ProxyPortErrorText().isEmpty());
}

// The comparison is exact, so case and trailing spaces count, and two empty passwords match.
TEST(ProxyOptions, PasswordsMustMatchExactly)
{
  EXPECT_TRUE(ProxyPasswordsMatch(QString(), QString()));
  EXPECT_TRUE(ProxyPasswordsMatch("Secret1", "Secret1"));
  EXPECT_FALSE(ProxyPasswordsMatch("Secret1", "secret1"));
  EXPECT_FALSE(ProxyPasswordsMatch("Secret1", "Secret1 "));
  EXPECT_TRUE(ProxyPasswordMismatchText().startsWith("Password is incorrect!"));
}

TEST(ProgramOptionsRules, ReplacePairsKeepCaseAndColours)
{
  // A pair with an empty "before" entry is removed together with its "after", while an empty
  // "after" is kept: ("", "B") goes, but ("c", "") stays.
  QStringList before{"a", "", "c", "d"};
  QStringList after{"A", "B", "", "D"};
  CleanReplacePairs(before, after);
  EXPECT_EQ(before, QStringList({"a", "c", "d"}));
  EXPECT_EQ(after, QStringList({"A", "", "D"}));
  // A single empty pair leaves both lists empty.
  QStringList none{""}, noneAfter{""};
  CleanReplacePairs(none, noneAfter);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(noneAfter.isEmpty());

  // Blank and whitespace-only keep-case entries are dropped, and the others keep their order.
  EXPECT_EQ(CleanKeepCaseList({"DJ", "  ", "", "MC"}), QStringList({"DJ", "MC"}));

  // Colours set to 0 are replaced by fixed values, while the non-zero FolderColor is kept.
  TMainFormOptions o;
  o.FileColor = 0;
  o.FolderColor = 0x123456;
  o.ErrorColor = 0;
  o.LowBitrateColor = 0;
  ReplaceBlackListColors(o);
  EXPECT_EQ(o.FileColor, 0xD7FFC4);
  EXPECT_EQ(o.FolderColor, 0x123456);
  EXPECT_EQ(o.ErrorColor, 0xE7CCFF);
  EXPECT_EQ(o.LowBitrateColor, 0xFC947A);
  // The same count the main options tests expect from DefaultCapitalizeConfiguration.
  EXPECT_EQ(CapitalizeRestoreDefaultsText().size(), 25);
}

// User servers are lower-cased and put first, and a built-in given in another case is not added
// twice, so 2 user items plus 4 built-ins give 5.
TEST(ProgramOptionsRules, CddbServersAreLowerCasedAndBuiltInsAddedOnce)
{
  const QStringList builtIn = BuiltInCddbServers();
  ASSERT_EQ(builtIn.size(), 4);
  const QStringList items = CddbServerItems({"My.Server.ORG", builtIn.at(1).toUpper()});
  EXPECT_EQ(items.at(0), "my.server.org");
  EXPECT_EQ(items.at(1), builtIn.at(1));
  EXPECT_EQ(items.size(), 5);
  // Blank user entries are dropped, leaving only the built-ins.
  EXPECT_EQ(CddbServerItems({"  ", ""}), builtIn);
}

// ---- the advanced tree ----

namespace {

// Each check node and radio group with the stored setting it edits.
const std::map<std::string, std::string>& NodeSettings()
{
  // Maps a node name to the descriptor Name it must resolve to; the function-local static is built
  // on the first call.
  static const std::map<std::string, std::string> m = {
      {"FSaveTagCommentNode", "SaveTagComment"},
      {"FSaveFocusedFieldNode", "SaveFocusedFieldForSaveNext"},
      {"FDjStyleTagEdNode", "DJTagEditor"},
      {"FSwitchAArtistAndCopyrightInTagEditorNode", "SwitchAArtistAndCopyrightInTagEditor"},
      {"FShowTreeLinesNode", "ShowFileListTreeLines"},
      {"FFilesListFullRowSelectNode", "FilesListFullRowSelect"},
      {"FResetAllChecksInWebImportNode", "ResetAllChecksInWebImport"},
      {"FUncheckAllChecksInMTagEditorNode", "UncheckAllChecksInMTagEditor"},
      {"FShowAnyImageIfNoFolderJpgNode", "ShowAnyImageIfNoFolderJpg"},
      {"FShowIconsInsteadOfTextInCommentColumnNode", "ShowIconsInsteadOfTextInCommentColumn"},
      {"FShowIconsInsteadOfTextInLyricsColumnNode", "ShowIconsInsteadOfTextInLyricsColumn"},
      {"FLongFilesNamesMessageNode", "LongFilesNamesMessage"},
      {"FMarcCoverArtNode", "MarkCoverArtAsFront"},
      {"FAutoTrimYearFrameNode", "AutoTrimYearFrame"},
      {"FAddID3v2ToMpgNode", "AddID3v2ToMpg"},
      {"FMapLabelFrameToLABELNode", "MapLabelFrameToLABEL"},
      {"FMapAlbumArtistFrameToNode", "MapAlbumArtistFrameTo1"},
      {"FSaveVorbisTrackDiscTotalsToItOwnFramesNode", "SaveVorbisTrackDiscTotalsToItOwnFrames"},
      {"FUseNewCoverForOggNode", "UseNewStandardOggCoverArt"},
      {"FSaveWavListInfoChunkBeforeId3ChunkNode", "SaveWavListInfoChunkBeforeId3Chunk"},
      {"FDeleteV1TagNode", "DeleteID3v1WhenDeletingID3v2"},
      {"FOnSavingV2TagNode", "AfterSavingID3v2"},
      {"FOnSavingAPETagNode", "AfterSavingAPE"},
      {"FOnSavingWavTagNode", "AfterSavingWav"},
      {"FOnSavingMp4TagNode", "AfterSavingMp4"},
      {"FDontUpdateCommentWithID3v1Node", "AutoUpdateID3v1TagButNotComment"},
      {"FReadId3GroupingNode", "ReadId3GroupingFromGRP1"},
      {"FWriteId3GroupingNode", "SaveId3GroupingToGRP1"},
      {"FSaveM3u8Node", "SaveUTF8Playlists"},
      {"FCaseNode", "QSavePlaylistsUseCase"},
      {"FReplaceSpacesNode", "qSelectedSp"},
      {"FSavePathWhenAddingCoverArtNode", "SavePathWhenAddingCoverArt"},
      {"FDontAddZeroToDiscNrNode", "AlwaysRemoveLeadingZeroFromDiscValue"},
      {"FDontAddLeadingZeroToTrackNrNode", "DontAddLeadingZeroToTrackNr"},
  };
  return m;
}

// The settings table's descriptor whose field is at Address.
const TSettingDescriptor* DescriptorOf(TMainFormOptions& O, const void* Address)
{
  for (const TSettingDescriptor& d : MainFormSettingsTable()) {
    const TSettingRef r = d.Field(O);
    // std::visit turns whichever pointer the variant holds into a plain address.
    const void* p = std::visit([](auto* x) -> const void* { return x; }, r);
    if (p == Address)
      return &d;
  }
  // Returns nullptr when no table field has that address.
  return nullptr;
}

} // namespace

// For each node, checks that its name is unique, that its Flag or Choice points at the table field
// the map expects, that radios sit under a choice node, and that parents come before their
// children.
TEST(AdvancedOptionsTree, EveryNodeEditsItsOneSetting)
{
  const std::vector<TAdvancedNode> nodes = AdvancedOptionsNodes();
  TMainFormOptions o;
  std::set<std::string> seen;
  for (const TAdvancedNode& n : nodes) {
    SCOPED_TRACE(n.Name);
    // AdvancedNodeIndex finds a node by name, and this node's own position must come back, which
    // holds only when no other node shares the name.
    EXPECT_EQ(AdvancedNodeIndex(nodes, n.Name), &n - nodes.data()) << "names are unique";
    if (n.Flag) {
      const TSettingDescriptor* d = DescriptorOf(o, n.Flag(o));
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(NodeSettings().at(n.Name), d->Name);
      seen.insert(n.Name);
    } else if (n.Choice) {
      const TSettingDescriptor* d = DescriptorOf(o, n.Choice(o));
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(NodeSettings().at(n.Name), d->Name);
      seen.insert(n.Name);
    }
    if (n.Kind == TAdvNodeKind::Radio) {
      ASSERT_GE(n.Parent, 0);
      EXPECT_NE(nodes[size_t(n.Parent)].Choice, nullptr);
    }
    if (n.Parent >= 0) {
      EXPECT_LT(n.Parent, &n - nodes.data()) << "parents come first";
    }
  }
  // Every mapped node must be met, so a node missing from the tree fails here.
  EXPECT_EQ(seen.size(), NodeSettings().size());
  EXPECT_EQ(nodes.back().Kind, TAdvNodeKind::Plain);
  // The last node must be a plain one whose parent is FMiscNode.
  EXPECT_EQ(nodes[size_t(nodes.back().Parent)].Name, std::string("FMiscNode"));
  // The case index is the case node's own choice.
  EXPECT_EQ(DescriptorOf(o, nodes[size_t(AdvancedNodeIndex(nodes, "FCaseNode"))].Choice(o))->Name,
            std::string("QSavePlaylistsCaseIndex"));
}

// For each check node on its own: flip its tick, write into a copy, confirm the flag flipped, put
// it back, then compare every flag and choice with the original.
TEST(AdvancedOptionsTree, TickingACheckNodeChangesOnlyItsValue)
{
  const std::vector<TAdvancedNode> nodes = AdvancedOptionsNodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].Kind != TAdvNodeKind::Check)
      continue;
    SCOPED_TRACE(nodes[i].Name);
    TMainFormOptions o;
    std::vector<bool> ticks = AdvancedTicksFromOptions(nodes, o);
    const bool before = *nodes[i].Flag(o);
    EXPECT_EQ(ticks[i], before);
    ticks[i] = !ticks[i];
    TMainFormOptions changed = o;
    AdvancedTicksToOptions(nodes, ticks, changed);
    EXPECT_EQ(*nodes[i].Flag(changed), !before);
    *nodes[i].Flag(changed) = before;
    // Everything else read back as it was.
    TMainFormOptions& oo = o;
    for (const TAdvancedNode& n : nodes) {
      if (n.Flag) {
        EXPECT_EQ(*n.Flag(changed), *n.Flag(oo)) << n.Name;
      }
      if (n.Choice) {
        EXPECT_EQ(*n.Choice(changed), *n.Choice(oo)) << n.Name;
      }
    }
  }
}

// A stored value ticks its radio and reads back unchanged; an unknown value ticks the group's
// fallback radio and reads back as that radio's value, so ReadId3GroupingFromGRP1 7 ticks
// FReadTIT1Node and reads back 1.
TEST(AdvancedOptionsTree, RadioGroupsMapValuesAndFallBackForUnknownOnes)
{
  const std::vector<TAdvancedNode> nodes = AdvancedOptionsNodes();
  const auto ticked = [&](TMainFormOptions& O, const char* Name) -> bool {
    return AdvancedTicksFromOptions(nodes, O)[size_t(AdvancedNodeIndex(nodes, Name))];
  };
  const struct {
    // A pointer to an int member of TWriteTagsOptions, so one table covers several radio groups.
    int TWriteTagsOptions::*Field;
    int Stored;
    const char* Shown;
    int ReadBack;
  } cases[] = {
      {&TWriteTagsOptions::ReadId3GroupingFromGRP1, 3, "FReadTIT1thenGRP1Node", 3},
      {&TWriteTagsOptions::ReadId3GroupingFromGRP1, 0, "FReadGRP1thenTIT1Node", 0},
      {&TWriteTagsOptions::ReadId3GroupingFromGRP1, 7, "FReadTIT1Node", 1},
      {&TWriteTagsOptions::SaveId3GroupingToGRP1, 5, "FWriteGRP1thenTIT1Node", 0},
      {&TWriteTagsOptions::SaveId3GroupingToGRP1, 2, "FWriteGRP1Node", 2},
      {&TWriteTagsOptions::AfterSavingID3v2, 9, "FV2UpdateNode", 1},
      {&TWriteTagsOptions::AfterSavingWav, 2, "FWavDeleteNode", 2},
      {&TWriteTagsOptions::AfterSavingMp4, -1, "FMp4UpdateNode", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    TMainFormOptions o;
    o.WriteOptions.*c.Field = c.Stored;
    EXPECT_TRUE(ticked(o, c.Shown));
    TMainFormOptions back;
    AdvancedTicksToOptions(nodes, AdvancedTicksFromOptions(nodes, o), back);
    EXPECT_EQ(back.WriteOptions.*c.Field, c.ReadBack);
  }
  // Exactly one radio of every group is ticked.
  TMainFormOptions o;
  // 12 is not a known case index, yet the group must still have one tick, and FCapFirstLetterNode
  // takes it.
  o.QSavePlaylistsCaseIndex = 12;
  const std::vector<bool> ticks = AdvancedTicksFromOptions(nodes, o);
  std::map<int, int> perGroup;
  // Counts the ticked radios under each parent; every choice node must then have exactly one.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].Kind == TAdvNodeKind::Radio && ticks[i])
      ++perGroup[nodes[i].Parent];
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].Choice) {
      EXPECT_EQ(perGroup[int(i)], 1) << nodes[i].Name;
    }
  EXPECT_TRUE(ticks[size_t(AdvancedNodeIndex(nodes, "FCapFirstLetterNode"))]);
  // A case radio ticked while "Case:" is off still stores its index.
  std::vector<bool> t2 = ticks;
  t2[size_t(AdvancedNodeIndex(nodes, "FCapFirstLetterNode"))] = false;
  t2[size_t(AdvancedNodeIndex(nodes, "FUppNode"))] = true;
  TMainFormOptions back;
  AdvancedTicksToOptions(nodes, t2, back);
  // Only the radio ticks were changed, so the case flag stays off, yet FUppNode's index 1 is
  // stored.
  EXPECT_FALSE(back.QSavePlaylistsUseCase);
  EXPECT_EQ(back.QSavePlaylistsCaseIndex, 1);
}

TEST(AdvancedOptionsTree, RestoreDefaultsTicksExactlyTheListedNodes)
{
  const std::vector<TAdvancedNode> nodes = AdvancedOptionsNodes();
  // The default ticks must be exactly this set, and writing them back gives the values checked
  // below.
  const std::vector<bool> ticks = AdvancedDefaultTicks(nodes);
  const std::set<std::string> expected = {
      "FSaveFocusedFieldNode", "FShowIconsInsteadOfTextInLyricsColumnNode", "FLongFilesNamesMessageNode",
      "FMarcCoverArtNode",     "FAutoTrimYearFrameNode",                     "FV2UpdateNode",
      "FAPEUpdateNode",        "FWavAlwaysCreateNode",                       "FMp4UpdateNode",
      "FCapFirstLetterNode",   "FReadTIT1Node",                              "FWriteTIT1Node"};
  std::set<std::string> got;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (ticks[i])
      got.insert(nodes[i].Name);
  EXPECT_EQ(got, expected);
  // Unlike the library's own default, deleting ID3v1 along with ID3v2 ends up off.
  TMainFormOptions o;
  AdvancedTicksToOptions(nodes, ticks, o);
  EXPECT_FALSE(o.WriteOptions.DeleteID3v1WhenDeletingID3v2);
  EXPECT_FALSE(o.QSavePlaylistsUseCase);
  // The write-grouping default, FWriteTIT1Node, stores 1.
  EXPECT_EQ(o.WriteOptions.SaveId3GroupingToGRP1, 1);
}

// Uses the ini back end in a temporary directory: an empty store loads "folder" and "Review", and
// saved values come back unchanged from the same store without a reopen.
TEST(ProgramOptionsExtra, MasksAndServersRoundTripWithDefaults)
{
  TTempDir dir;
  // As in the main options fixture, test mode and setPath keep native settings inside the
  // temporary directory.
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.File("native"));
  TOrvOtionsRW store;
  store.SetIniFileName(dir.File("Lyrano.ini"));
  store.SetUseRegistry(false);
  TProgramOptionsExtra e = LoadProgramOptionsExtra(store);
  EXPECT_EQ(e.CoverArtMask, "folder");
  EXPECT_EQ(e.TextFileMask, "Review");
  e.CoverArtMask = "%1 - %2";
  e.TextFileMask = "notes";
  e.AllCDDBServers = {"a.example", "b.example"};
  SaveProgramOptionsExtra(store, e);
  const TProgramOptionsExtra back = LoadProgramOptionsExtra(store);
  EXPECT_EQ(back.CoverArtMask, e.CoverArtMask);
  EXPECT_EQ(back.TextFileMask, e.TextFileMask);
  EXPECT_EQ(back.AllCDDBServers, e.AllCDDBServers);
}
