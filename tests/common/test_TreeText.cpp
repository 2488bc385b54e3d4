/*
 * Checks the conversion between indented text lines and a TextTree, in both directions, and the
 * splitting and joining of the lines themselves. Nodes lie in one vector and refer to each other
 * by index, with -1 for none, so the expected values are indices in the order the nodes were
 * added. The reading and splitting tests are driven by tables, the writer also gets a tree built
 * by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TreeText.h"

namespace {

using Lines = std::vector<std::string>;

// A node as "level:parent:text", so that a whole tree compares as one list.
std::vector<std::string> shape(const TextTree& tree) {
  std::vector<std::string> out;
  for (const TreeTextNode& n : tree.nodes)
    out.push_back(std::to_string(n.level) + ":" + std::to_string(n.parent) + ":" + n.text);
  return out;
}

struct ReadCase {
  const char* name;
  Lines lines;
  std::vector<std::string> nodes;
  // Node indices: in ClimbsSeveralLevelsAtOnce the second root S is node 5.
  std::vector<int> roots;
  // Index of the line that lies more than one level below the line before it, where reading ends;
  // -1 when all lines were read.
  int stopped_at;
};

class TreeTextReadTable : public testing::TestWithParam<ReadCase> {};

TEST_P(TreeTextReadTable, GivesNodesByLevel) {
  const ReadCase& c = GetParam();
  TreeTextRead read = read_tree_text(c.lines);
  EXPECT_EQ(shape(read.tree), c.nodes);
  EXPECT_EQ(read.tree.roots, c.roots);
  EXPECT_EQ(read.stopped_at, c.stopped_at);
}

// A node's parent is the latest node one level up: the 10 under DB expects parent 4, DB's own
// index, and not E's index 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeTextReadTable,
    testing::Values(
        ReadCase{"Empty", {}, {}, {}, -1},
        ReadCase{"SiblingsChildrenAndClimbs",
                 {"SPS", "\tE", "\t\t0", "\t\t1", "\tDB", "\t\t10", "\t\t\t4", "\tZ"},
                 {"0:-1:SPS", "1:0:E", "2:1:0", "2:1:1", "1:0:DB", "2:4:10", "3:5:4", "1:0:Z"},
                 {0},
                 -1},
        ReadCase{"ClimbsSeveralLevelsAtOnce",
                 {"R", "\tA", "\t\tB", "\t\t\tC", "\tD", "S"},
                 {"0:-1:R", "1:0:A", "2:1:B", "3:2:C", "1:0:D", "0:-1:S"},
                 {0, 5},
                 -1},
        ReadCase{"FirstLineIsRootWhateverItsIndentation",
                 {"\t\tSPS", "\tE", "\t\t0"},
                 {"0:-1:SPS", "1:0:E", "2:1:0"},
                 {0},
                 -1},
        ReadCase{"BlanksCountAsLevelsAndTrailingBlanksStay",
                 {"SPS", " E ", " \t0"},
                 {"0:-1:SPS", "1:0:E ", "2:1:0"},
                 {0},
                 -1},
        ReadCase{"EmptyLineIsAnEmptyRoot", {"SPS", "\tE", ""}, {"0:-1:SPS", "1:0:E", "0:-1:"}, {0, 2}, -1},
        ReadCase{"LineOfTabsIsAnEmptyNodeAtItsLevel", {"SPS", "\tE", "\t\t"}, {"0:-1:SPS", "1:0:E", "2:1:"}, {0}, -1},
        ReadCase{"TooDeepLineStopsAndKeepsTheLinesBefore",
                 {"SPS", "\tE", "\t\t0", "\t\t\t\tX", "\t\t1"},
                 {"0:-1:SPS", "1:0:E", "2:1:0"},
                 {0},
                 3},
        ReadCase{"TooDeepSecondLine", {"SPS", "\t\tE"}, {"0:-1:SPS"}, {0}, 1}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(TreeText, SiblingLinksFollowTheLines) {
  TextTree tree = read_tree_text({"A", "\tB", "\t\tC", "\tD", "E"}).tree;
  // A sibling link jumps over all descendants: from A (0) past B, C and D to E (4), from B (1)
  // past C to D (3).
  EXPECT_EQ(tree.nodes[0].next_sibling, 4);
  EXPECT_EQ(tree.nodes[1].next_sibling, 3);
  EXPECT_EQ(tree.nodes[2].next_sibling, -1);
  EXPECT_EQ(tree.nodes[3].next_sibling, -1);
  EXPECT_EQ(tree.nodes[1].children, std::vector<int>{2});
}

TEST(TreeText, WriterPutsOneTabPerDepth) {
  // Blanks and the first line's indentation are read as levels, written back as TABs.
  TextTree tree = read_tree_text({"\tSPS", " E", "  0", "\tDB", "\t\t10", "\t\t\t4", ""}).tree;
  // The empty last line was read as an empty root, so it has to come back as an empty line.
  EXPECT_EQ(write_tree_text(tree), (Lines{"SPS", "\tE", "\t\t0", "\tDB", "\t\t10", "\t\t\t4", ""}));
}

TEST(TreeText, WriterFollowsTheStructureOfABuiltTree) {
  TextTree tree;
  // Parent -1 makes a root; add returns the new node's index, which serves as the parent of later
  // calls.
  int root = tree.add(-1, "SPS");
  int e = tree.add(root, "E");
  int db = tree.add(root, "DB");
  tree.add(e, "0");  // added after DB, written under E
  // The inner call runs first and its index becomes the parent of "4".
  tree.add(tree.add(db, "10"), "4");
  EXPECT_EQ(write_tree_text(tree), (Lines{"SPS", "\tE", "\t\t0", "\tDB", "\t\t10", "\t\t\t4"}));
  // Node 3 is the "0" added after DB. Its level comes from its parent: SPS 0, E 1, so 2.
  EXPECT_EQ(tree.nodes[3].level, 2);
}

struct SplitCase {
  const char* text;
  Lines lines;
};

class SplitLinesTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTable, EndsLinesAtCrLfCrOrLf) { EXPECT_EQ(split_text_lines(GetParam().text), GetParam().lines); }

// CR LF is one line end but LF CR is two, hence the empty line in the middle of "a\n\rb". A line
// end at the very end of the text starts no further line.
INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTable,
                         testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb\r\n", {"a", "b"}},
                                         SplitCase{"a\rb\nc", {"a", "b", "c"}}, SplitCase{"a\n\rb", {"a", "", "b"}},
                                         SplitCase{"\r\n\r\n", {"", ""}},
                                         SplitCase{"x\r\n\r\n>EOT<\r\n", {"x", "", ">EOT<"}}));

TEST(TreeText, JoinEndsEveryLineWithCrLf) {
  // No lines give no text at all, which keeps an empty list apart from one empty line.
  EXPECT_EQ(join_lines_crlf({}), "");
  EXPECT_EQ(join_lines_crlf({"a", "", "\tb"}), "a\r\n\r\n\tb\r\n");
}

}  // namespace
