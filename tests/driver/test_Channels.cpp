/*
 * Checks how TLstChannels makes channels from TAB-indented tree text, finds them by path and
 * carries their state into a newly loaded list, and how a single TChannel keeps its option bytes
 * and identity. The table tests flatten a loaded list into strings and compare it as a whole. The
 * ChannelList tests start from one shared example tree and address its channels by index.
 * CollectLeafPaths is also tested directly on a TextTree. No card or connection is needed, since
 * the lists get a null owner.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/HW_Channels.h"

namespace {

// A channel as "Name|Area|Kind|DBNumber|Address|IsInput|type|IsFree", so that a whole list
// compares as one.
std::vector<std::string> summary(const TLstChannels& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) {
    const TChannel& c = *list.GetChannel(i);
    // An Area of zero is printed as the digit 0, as a NUL character inside the string would be
    // hard to see in a failure message.
    out.push_back(c.Name + "|" + std::string(1, c.Area ? c.Area : '0') + "|" + std::to_string(c.Kind) + "|" +
                  std::to_string(c.DBNumber) + "|" + std::to_string(c.Address) + "|" + std::to_string(c.IsInput) + "|" +
                  std::to_string(c.GetOption(1)) + "|" + std::to_string(c.IsFree));
  }
  return out;
}

struct TreeCase {
  const char* name;
  TStringList tree;
  std::vector<std::string> channels;
  // What LoadFromTree returns: the zero-based index of the line it stopped at, or -1 when it read
  // the whole text.
  int stopped_at = -1;
};

class LoadFromTreeTable : public testing::TestWithParam<TreeCase> {};

TEST_P(LoadFromTreeTable, MakesAChannelForEveryChannelNode) {
  const TreeCase& c = GetParam();
  TLstChannels list(nullptr);
  EXPECT_EQ(list.LoadFromTree(c.tree), c.stopped_at);
  EXPECT_EQ(summary(list), c.channels);
}

// Gives five channels, and the ChannelList tests rely on their indexes: 0 is E 0, 1 is E 1, 2 is T
// 3, 3 and 4 are DB 10 with addresses 0 and 4. A, M, Z and DB 11 have nothing below them and give
// none.
const TStringList example = {"SPS",   "\tE", "\t\t0", "\t\t1",  "\tA",     "\tM",     "\tT",
                             "\t\t3", "\tZ", "\tDB",  "\t\t10", "\t\t\t0", "\t\t\t4", "\t\t11"};

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFromTreeTable,
    testing::Values(TreeCase{"Example",
                             example,
                             {"SPS; E; 0|E|3|1|0|0|1|1", "SPS; E; 1|E|3|1|1|0|1|1", "SPS; T; 3|T|1|1|3|1|9|1",
                              "SPS; DB; 10; 0|D|3|10|0|0|1|1", "SPS; DB; 10; 4|D|3|10|4|0|1|1"}},
                    TreeCase{"ExampleAsReadBackFromTheFile",
                             [] {
                               auto t = example;
                               // A saved configuration has an empty line before its tree end,
                               // which comes back as the last tree line and must not add a
                               // channel.
                               t.push_back("");
                               return t;
                             }(),
                             {"SPS; E; 0|E|3|1|0|0|1|1", "SPS; E; 1|E|3|1|1|0|1|1", "SPS; T; 3|T|1|1|3|1|9|1",
                              "SPS; DB; 10; 0|D|3|10|0|0|1|1", "SPS; DB; 10; 4|D|3|10|4|0|1|1"}},
                    TreeCase{"CounterAndFlags",
                             {"SPS", "\tZ", "\t\t7", "\tM", "\t\t$10"},
                             {"SPS; Z; 7|Z|1|1|7|1|5|1", "SPS; M; $10|M|3|1|16|0|1|1"}},
                    TreeCase{"EditorWarningsGiveNoChannel",
                             {"SPS", "\tE", "\t\t300<-- ungültig; nur innerhalb [0..255]", "\t\t2", "\tDB",
                              "\t\t300<-- ungültig; nur innerhalb [1..255]", "\t\t\t0", "\t\t\t1"},
                             {"SPS; E; 2|E|3|1|2|0|1|1"}},
                    TreeCase{"AddressWithChildrenIsNoChannelButItsChildIs",
                             {"SPS", "\tE", "\t\t0", "\t\t\t5"},
                             {"SPS; E; 0; 5|E|3|1|0|0|1|1"}},
                    TreeCase{"OtherRootAndSeveralRoots",
                             {"PLC1", "\tA", "\t\t4", "PLC2", "\tA", "\t\t5"},
                             {"PLC1; A; 4|A|3|1|4|0|1|1", "PLC2; A; 5|A|3|1|5|0|1|1"}},
                    TreeCase{"UnknownAreaLetterGivesKindZero", {"SPS", "\te", "\t\t1"}, {"SPS; e; 1|e|0|1|1|0|0|1"}},
                    TreeCase{"DataAreaOtherThanDBIsNoDataBlockForm",
                             {"SPS", "\tDX", "\t\t1", "\t\t\t2"},
                             {"SPS; DX; 1; 2|D|3|1|1|0|1|1"}},
                    TreeCase{"DataBlockNumberKeepsItsLowEightBits",
                             {"SPS", "\tDB", "\t\t300", "\t\t\t-2"},
                             {"SPS; DB; 300; -2|D|3|44|-2|0|1|1"}},
                    TreeCase{"LevelFourLeafUnderAParentWithoutD",
                             {"SPS", "\tE", "\t\t1", "\t\t\t2", "\t\t\t\t3"},
                             {"SPS; E; 1; 2; 3|E|3|1|1|0|1|1"}},
                    TreeCase{
                        "BlanksAroundPartsAreTrimmed", {"SPS ", "\tE\t", "\t\t7 ; 8"}, {"SPS; E; 7; 8|E|3|1|7|0|1|1"}},
                    TreeCase{"EmptyNodeTextsGiveTooFewParts", {"", "\tE", "\t\t1", "SPS", "\t", "\t\t2"}, {}},
                    TreeCase{"EmptyTree", {}, {}},
                    TreeCase{"RootAndAreasOnly", {"SPS", "\tE", "\tA", "\tM", "\tT", "\tZ", "\tDB", "\t\t11"}, {}},
                    TreeCase{"TooDeepLineKeepsTheChannelsBefore",
                             {"SPS", "\tE", "\t\t0", "\t\t\t\t9", "\t\t1"},
                             {"SPS; E; 0|E|3|1|0|0|1|1"},
                             3}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(Channels, CollectLeafPathsWalksAnyDepthWithoutRecursion) {
  TextTree tree;
  int node = tree.add(tree.add(-1, "SPS"), "E");
  // A recursive walk would need a stack frame per level, which 300000 levels would be likely to
  // exhaust.
  for (int level = 2; level < 300000; ++level) node = tree.add(node, "1");
  TStringList paths;
  CollectLeafPaths(tree, tree.first_root(), "", paths);
  ASSERT_EQ(paths.size(), 1u);
  // SPS has 3 characters and the other 299999 nodes have one each, joined by 299999 semicolons:
  // 300002 + 299999 = 600001.
  EXPECT_EQ(paths[0].size(), 2 * 300000u + 1);
}

TEST(Channels, CollectLeafPathsJoinsTheRawTexts) {
  TextTree tree = read_tree_text({"SPS", "\tE ", "\t\t0 ", "\tDB", "\t\t10", "\t\t\t4", "X", "\tA", "\t\t1"}).tree;
  TStringList paths;
  CollectLeafPaths(tree, tree.first_root(), "", paths);
  // Blanks stay as they are here ("E ", "0 ") and the separator is a bare semicolon, unlike the ";
  // " in channel names.
  EXPECT_EQ(paths, (TStringList{"SPS;E ;0 ", "SPS;DB;10;4", "X;A;1"}));
  paths.clear();
  // Node 1 is "E " because nodes are numbered in the order of the lines. The prefix stands in for
  // the parent's path, and X is a sibling of SPS, so its leaf is not reached.
  CollectLeafPaths(tree, 1, "P", paths);  // from "E": E's subtree and its following siblings
  EXPECT_EQ(paths, (TStringList{"P;E ;0 ", "P;DB;10;4"}));
}

class ChannelList : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(list.LoadFromTree(example), -1); }
  TLstChannels list{nullptr};
};

TEST_F(ChannelList, FindByNameNormalisesThePath) {
  const TChannel* e0 = list.GetChannel(0);
  EXPECT_EQ(list.FindByName("SPS;E;0"), e0);
  EXPECT_EQ(list.FindByName("SPS ; E ; 0"), e0);
  EXPECT_EQ(list.FindByName("SPS; E; 0"), e0);
  // Empty parts are dropped before the comparison, so stray semicolons do no harm.
  EXPECT_EQ(list.FindByName(";SPS;;E;0;"), e0);
  EXPECT_EQ(list.FindByName("SPS;DB;10;4"), list.GetChannel(4));
  // Only the full path of a channel matches, not an inner node, and letter case counts.
  EXPECT_EQ(list.FindByName("SPS"), nullptr);
  EXPECT_EQ(list.FindByName("SPS; e; 0"), nullptr);
  EXPECT_EQ(list.FindByName(";;"), nullptr);
  EXPECT_EQ(list.FindByName(""), nullptr);
}

TEST_F(ChannelList, CopyStatesFromCarriesStateByName) {
  TChannel& assigned = *list.GetChannel(1);  // SPS; E; 1
  assigned.Block = 5;
  assigned.Position = 2;
  assigned.IsFree = 0;
  assigned.SetOption(1, 3);
  assigned.FixedValue = 1.5L;
  list.GetChannel(0)->Block = 7;  // SPS; E; 0, renamed below
  list.GetChannel(0)->IsFree = 0;

  TLstChannels fresh(nullptr);
  // E 5 now stands at index 0, where E 0 with Block 7 was. Copying by index would hand it that
  // state, while copying by name drops it.
  fresh.LoadFromTree({"SPS", "\tE", "\t\t5", "\t\t1", "\t\t2"});
  fresh.CopyStatesFrom(list);
  const TChannel& kept = *fresh.FindByName("SPS;E;1");
  EXPECT_EQ(kept.Block, 5);
  EXPECT_EQ(kept.Position, 2);
  EXPECT_EQ(kept.IsFree, 0);
  EXPECT_EQ(kept.GetOption(1), 3);
  EXPECT_EQ(kept.FixedValue, 1.5L);
  EXPECT_EQ(kept.Address, 1);
  for (const char* path : {"SPS;E;5", "SPS;E;2"}) {
    EXPECT_EQ(fresh.FindByName(path)->IsFree, 1) << path;
    EXPECT_EQ(fresh.FindByName(path)->Block, 0) << path;
  }
}

TEST_F(ChannelList, CopyStatesFromGivesTheLaterOfTwoNamesakes) {
  TLstChannels old(nullptr);
  old.LoadFromTree({"SPS", "\tE", "\t\t1", "\t\t1"});
  old.GetChannel(0)->Block = 1;
  old.GetChannel(1)->Block = 2;
  TLstChannels fresh(nullptr);
  fresh.LoadFromTree({"SPS", "\tE", "\t\t1", "\t\t1"});
  fresh.CopyStatesFrom(old);
  // Both old namesakes find the first new one: it gets Block 1, then 2. The second new one is
  // never matched and keeps 0.
  EXPECT_EQ(fresh.GetChannel(0)->Block, 2);
  EXPECT_EQ(fresh.GetChannel(1)->Block, 0);
}

TEST_F(ChannelList, GetChannelOutsideTheListRaises) {
  // The example has five channels, so 5 is the first index past the end.
  EXPECT_THROW(list.GetChannel(5), EListError);
  EXPECT_THROW(list.GetChannel(-1), EListError);
}

TEST_F(ChannelList, FreeingTheListWithGroupsStillBuiltFreesEachChannelOnce) {
  // A group borrows the main list's channels; sanitizer builds catch a double free here.
  auto* group = new TLstChannels(nullptr);
  for (int i = 0; i < list.Count(); ++i) group->Add(list.GetChannel(i));
  // The list owns the group from here on; nothing in the test deletes it. The freeing happens when
  // the fixture is destroyed, after the test body, which is why there is no check here.
  list.ReadGroups[0] = group;
  list.WriteGroups[3] = new TLstChannels(nullptr);
}

TEST(Channel, OptionBytes) {
  TChannel c;
  c.Options = 0x0001FF01;  // bytes 1, 255, 1, 0
  // Byte 0 is the lowest, so option 1 is the FF, and its neighbours must stay unchanged.
  c.SetOption(1, 7);
  EXPECT_EQ(c.Options, 0x00010701u);
  EXPECT_EQ(c.GetOption(0), 1);
  EXPECT_EQ(c.GetOption(2), 1);
  c.SetOption(3, 0xAB);
  EXPECT_EQ(c.Options, 0xAB010701u);
  // Options has four bytes, numbered 0 to 3. Setting index 4 is ignored and reading it gives 0.
  c.SetOption(4, 9);
  EXPECT_EQ(c.Options, 0xAB010701u);
  EXPECT_EQ(c.GetOption(4), 0);
}

TEST(Channel, NewChannelIsZeroAndCopyStateKeepsTheIdentity) {
  TChannel fresh;
  EXPECT_EQ(fresh.Kind, 0);
  // A bare channel has IsFree 0, whereas channels loaded from a tree start with 1.
  EXPECT_EQ(fresh.IsFree, 0);
  EXPECT_EQ(fresh.Options, 0u);
  EXPECT_TRUE(fresh.Name.empty());

  TChannel source;
  ASSERT_TRUE(source.Parse({"SPS", "T", "3"}));
  source.Value = 2.0L;
  source.RawValue = 2000;
  source.Block = 4;
  source.Position = 1;
  source.IsFree = 0;
  source.Options = 0x0901;
  TChannel target;
  ASSERT_TRUE(target.Parse({"SPS", "E", "8"}));
  target.CopyState(source);
  EXPECT_EQ(target.Name, "SPS; E; 8");
  EXPECT_EQ(target.Area, 'E');
  EXPECT_EQ(target.Kind, 3);
  EXPECT_EQ(target.Address, 8);
  // IsInput belongs to the copied state: the 1 comes from the timer, while Name, Area, Kind and
  // Address remain those of E 8.
  EXPECT_EQ(target.IsInput, 1);
  EXPECT_EQ(target.Value, 2.0L);
  EXPECT_EQ(target.RawValue, 2000u);
  EXPECT_EQ(target.Block, 4);
  EXPECT_EQ(target.Position, 1);
  EXPECT_EQ(target.IsFree, 0);
  EXPECT_EQ(target.Options, 0x0901u);
}

}  // namespace
