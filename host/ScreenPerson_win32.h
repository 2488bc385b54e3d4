// A person at the screen of a host whose thread runs the driver's dialogs: acting from a
// thread of their own, they find the dialogs' windows (a form by its class and caption, a
// control by the component name its "ZkName" window property holds) and use them with mouse
// and key messages at points taken from the windows' own rectangles (tabs, nodes, items,
// cells); after each action they wait until the host's thread has handled it. Knows nothing
// of the widget layer: user32 and comctl32 only, and the messages of the grid's window class.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostWindow_win32.h"

class ScreenPerson {
 public:
  explicit ScreenPerson(const HostWindow& host) : host_(host) {}

  // The shown form of the driver with this caption, waited for; throws when none shows.
  HWND form(const std::string& caption) const;
  // The window of the named component in the form (at any depth), or nullptr.
  static HWND find(HWND form, const std::string& name);
  // As find; throws when there is none.
  static HWND control(HWND form, const std::string& name);

  // ---- the mouse, at client points of a window
  void click(HWND window, POINT at) const;
  // In the middle of the window.
  void click(HWND window) const;
  void right_click(HWND window, POINT at) const;
  // The left button goes down at start in from, the pointer moves past the drag threshold,
  // over the points of via and to end (client points of to), and the button goes up there.
  void drag(HWND from, POINT start, HWND to, POINT end, const std::vector<POINT>& via = {}) const;

  // ---- the keyboard, in the window that has the input focus
  void press(UINT vk) const;
  // Characters that their keys make without Shift; throws for others.
  void type(std::string_view text) const;
  // The host thread's window with the input focus.
  HWND focus() const;

  // ---- controls as a person uses them
  // Drops a drop-down list down and clicks its item.
  void choose(HWND combo, int index) const;
  // Clicks the tab of a page.
  void choose_page(HWND tabs, int index) const;
  // Chooses the item at position in the popup menu that opens (arrow keys, then Enter).
  void choose_menu_item(int position) const;
  // Selects a tree's node with a click on its text.
  void select(HWND tree, HTREEITEM item) const;

  // Waits until the host's thread has handled everything done so far; throws when it has
  // not within ten seconds.
  void settle() const;
  // Waits for a condition that comes with time (a timer of the dialog's); false when it has
  // not come within timeout_ms.
  bool wait_until(const std::function<bool()>& condition, DWORD timeout_ms = 5000) const;

 private:
  void post_key(HWND target, UINT vk) const;
  const HostWindow& host_;
};

// ---- what the windows show, read back with user32 and comctl32 (from any thread)

std::string text_of(HWND window);
std::string name_of(HWND window);
std::string class_of(HWND window);
// The window's rectangle in its parent's client coordinates (the screen's for a top-level
// window).
RECT bounds_in_parent(HWND window);
POINT middle(const RECT& r);

// The first node in pre-order with the text, or nullptr.
HTREEITEM tree_item(HWND tree, const std::string& text);
// The node at the path of texts from a root down, or nullptr.
HTREEITEM tree_item(HWND tree, const std::vector<std::string>& path);
// Every node in pre-order.
std::vector<HTREEITEM> tree_items(HWND tree);
// Every node in pre-order, a TAB per level before its text.
std::vector<std::string> tree_texts(HWND tree);
bool tree_item_expanded(HWND tree, HTREEITEM item);
bool tree_item_has_children(HWND tree, HTREEITEM item);
std::string tree_item_text(HWND tree, HTREEITEM item);
HTREEITEM tree_selection(HWND tree);
RECT tree_item_rect(HWND tree, HTREEITEM item, bool text_only);
// A list view's item captions, in order.
std::vector<std::string> list_texts(HWND list);
RECT list_item_rect(HWND list, int index);
// The selected items' indexes.
std::vector<int> list_selection(HWND list);
RECT tab_rect(HWND tabs, int index);
// A string grid's size, cells and their texts (the grid's own messages).
SIZE grid_size(HWND grid);
RECT grid_cell_rect(HWND grid, int col, int row);
std::string grid_cell_text(HWND grid, int col, int row);
// The popup menu window that is open, or nullptr.
HWND open_menu();
