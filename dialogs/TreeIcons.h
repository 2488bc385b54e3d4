// The three state icons of the channel tree, drawn here: 16 x 16 pixels, 0xAARRGGBB with
// straight alpha, rows from the top, transparent around the picture.
#pragma once
#include <cstdint>
#include <vector>

class TImageList;

// In the order of their indices in the tree's image list.
enum TreeIcon : int {
  tiInvalid = 0,  // red prohibition sign: an invalid number
  tiUsed = 1,     // yellow exclamation mark: an address used by a block
  tiFree = 2,     // green check mark: a free address, or an area without entries
};

inline constexpr int tree_icon_size = 16;

std::vector<std::uint32_t> tree_icon_pixels(TreeIcon icon);
// Appends the three icons in index order.
void add_tree_icons(TImageList& images);
