/*
 * Converts between lines of indented text and a forest of nodes that refer to each other by index,
 * and splits or joins the lines themselves. Reading keeps the path down to the latest node and
 * hangs each new line on it; writing walks the forest with a stack of its own. Indices stay valid
 * while the node vector grows, whereas references into it do not.
 */
#include "common/TreeText.h"

#include <utility>

// The parent must be -1 or the index of an existing node, so a parent always has a lower index
// than its children.
int TextTree::add(int parent, std::string text) {
  const int index = static_cast<int>(nodes.size());
  TreeTextNode node;
  node.text = std::move(text);
  node.parent = parent;
  node.level = parent < 0 ? 0 : nodes[static_cast<std::size_t>(parent)].level + 1;
  std::vector<int>& siblings = parent < 0 ? roots : nodes[static_cast<std::size_t>(parent)].children;
  // The link from the former last sibling is set before the push, while the reference to the
  // sibling list is still valid.
  if (!siblings.empty()) nodes[static_cast<std::size_t>(siblings.back())].next_sibling = index;
  nodes.push_back(std::move(node));
  // nodes may have moved: take the sibling list again.
  (parent < 0 ? roots : nodes[static_cast<std::size_t>(parent)].children).push_back(index);
  return index;
}

int tree_line_level(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == '\t' || line[i] == ' ')) ++i;
  return static_cast<int>(i);
}

TreeTextRead read_tree_text(const std::vector<std::string>& lines) {
  TreeTextRead result;
  TextTree& tree = result.tree;
  tree.nodes.reserve(lines.size());
  // chain[k]: the latest node at level k on the way down to the node of the line before.
  std::vector<int> chain;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    int level = tree_line_level(line);
    std::string text(line.substr(static_cast<std::size_t>(level)));
    // Every line read leaves an entry in chain, so it is empty for the first line only.
    if (chain.empty()) level = 0;  // the first line is a root, whatever its indentation
    const int previous = static_cast<int>(chain.size()) - 1;
    if (level > previous + 1) {
      result.stopped_at = static_cast<int>(i);
      break;
    }
    // Drops the entries at this level and deeper, leaving the parent last. With a chain of levels
    // 0, 1 and 2, a line at level 1 cuts it to the root, becomes the root's child and takes place
    // 1. The check above keeps this from ever lengthening the chain.
    chain.resize(static_cast<std::size_t>(level));
    const int parent = level == 0 ? -1 : chain.back();
    chain.push_back(tree.add(parent, std::move(text)));
  }
  return result;
}

std::vector<std::string> write_tree_text(const TextTree& tree) {
  std::vector<std::string> lines;
  lines.reserve(tree.nodes.size());
  // Pre-order without recursion: a tree read from a file may be as deep as it is long.
  struct Visit {
    int node;
    int depth;
  };
  std::vector<Visit> stack;
  // Pushed in reverse, so that the first root is popped first; the children below are pushed the
  // same way, which puts a node's whole subtree before its next sibling.
  for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    const TreeTextNode& node = tree.nodes[static_cast<std::size_t>(v.node)];
    lines.push_back(std::string(static_cast<std::size_t>(v.depth), '\t') + node.text);
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, v.depth + 1});
  }
  return lines;
}

std::vector<std::string> split_text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // CR LF counts as one line end, so "a\r\n\r\nb" gives "a", an empty line and "b".
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // A text that ends with a line end gets no extra empty line, so splitting the output of
  // join_lines_crlf gives back lines that hold no CR or LF.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string join_lines_crlf(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
