// The messages of the string grid's window class (ZkStringGrid), for programs outside the
// layer that read a grid back as they read a list view with LVM_GETITEMRECT and
// LVM_GETITEMTEXT. Send them to the grid's window; col and row count from 0, the fixed
// cells included. Only plain types here, so a program needs no more than user32 besides.
#pragma once
#include <cstdint>

namespace vcl::win32 {

inline constexpr unsigned zk_grid_first = 0x0400 + 0x700;  // WM_USER + 0x700
// WPARAM 0, LPARAM 0: the number of columns in the low word of the result, of rows in the
// high word.
inline constexpr unsigned zk_grid_get_size = zk_grid_first;
// WPARAM MAKEWPARAM(col, row), LPARAM a RECT*: the cell's rectangle in the grid's client
// coordinates (without the grid lines); the result is 1, or 0 when there is no such cell.
inline constexpr unsigned zk_grid_get_cell_rect = zk_grid_first + 1;
// WPARAM MAKEWPARAM(col, row), LPARAM a ZkGridCellText*: the cell's text, cut to fit the
// buffer and always ended by a zero byte; the result is the text's whole length, or -1
// when there is no such cell.
inline constexpr unsigned zk_grid_get_cell_text = zk_grid_first + 2;

struct ZkGridCellText {
  char* text;
  int size;  // of the buffer at text, the zero byte included
};

}  // namespace vcl::win32
