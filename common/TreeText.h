// Tree text: a tree as text lines, one node per line in pre-order, the depth given by the
// number of leading characters that are TAB or blank (one level each), the node's text the
// rest of the line, unchanged. Writers put one TAB per level; files end lines with CR LF.
//
// Reading, line by line, compared with the node of the line before: the first line is a
// root whatever its indentation; the same level makes a sibling, one level deeper a child,
// a shallower level the next sibling of that node's ancestor at that level. A line more
// than one level deeper is invalid: reading stops there and keeps the nodes of the lines
// before. An empty line is a root with empty text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One line of a tree text, as read: its text, its level and its place among the others. (The
// widget layer's tree view has nodes of its own, TTreeNode; this is the plain text form.)
struct TreeTextNode {
  std::string text;
  int level = 0;              // 0 for a root
  int parent = -1;            // index of the parent node; -1 for a root
  int next_sibling = -1;      // index of the next node with the same parent (or next root)
  std::vector<int> children;  // indices, in order
};

// A forest of nodes addressed by index. A tree that was read holds its nodes in line order.
struct TextTree {
  std::vector<TreeTextNode> nodes;
  std::vector<int> roots;  // indices, in order

  bool empty() const { return nodes.empty(); }
  int first_root() const { return roots.empty() ? -1 : roots.front(); }
  // Appends a node as the last child of parent (-1: as the last root); its index.
  int add(int parent, std::string text);
};

struct TreeTextRead {
  TextTree tree;
  // Index of the line at which reading stopped (more than one level deeper than the line
  // before); -1 when every line was read.
  int stopped_at = -1;
};

// The number of leading TAB or blank characters of a line.
int tree_line_level(std::string_view line);

TreeTextRead read_tree_text(const std::vector<std::string>& lines);

// One line per node in pre-order, one TAB per depth level before its text. The depth is
// the node's place in the tree, not its stored level.
std::vector<std::string> write_tree_text(const TextTree& tree);

// Splits a text into lines: a line ends at CR LF, at a lone CR or at a lone LF; the line
// ends are not part of the lines, and a last line without an end is a line as well.
std::vector<std::string> split_text_lines(std::string_view text);

// Every line followed by CR LF.
std::string join_lines_crlf(const std::vector<std::string>& lines);
