/*
 * Works a dialog from another thread by posting mouse and key messages to its windows and reading
 * their state back with sent messages. An action finds its window, takes a point from the
 * rectangle helpers, posts the whole gesture and then calls settle(), so the next action or
 * read-back sees its effect. Input is posted because a sent message would skip the queue that the
 * dialog's loops read. The read-backs pass pointers to local buffers inside control messages, so
 * the windows must belong to this process.
 */
#include "host/ScreenPerson_win32.h"

#include <stdexcept>

#include "vcl/win32/GridMessages.h"

namespace {

// Each coordinate is cut to a signed 16-bit half, so points left of or above the window survive: x
// = -5 travels as 0xFFFB. A drag to another window can need such points.
LPARAM at(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

struct NameSearch {
  const std::string* name;
  HWND found;
};

// FALSE ends the enumeration, so the first window with the name wins; found stays null when none
// matches.
BOOL CALLBACK find_named(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<NameSearch*>(lparam);
  if (name_of(window) == *search->name) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The next node in pre-order.
HTREEITEM next_in_order(HWND tree, HTREEITEM item) {
  auto next = [tree](HTREEITEM from, WPARAM how) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
  };
  // Goes down to the first child if there is one, else climbs until an ancestor, or the node
  // itself, has a next sibling. After the last node the climb runs out of parents and the answer
  // is null.
  if (HTREEITEM child = next(item, TVGN_CHILD)) return child;
  for (HTREEITEM up = item; up; up = next(up, TVGN_PARENT)) {
    if (HTREEITEM sibling = next(up, TVGN_NEXT)) return sibling;
  }
  return nullptr;
}

HTREEITEM tree_root(HWND tree) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

// Counts the parents above the node, so a root is at level 0.
int tree_level(HWND tree, HTREEITEM item) {
  int level = 0;
  while ((item = reinterpret_cast<HTREEITEM>(
              SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item))))) {
    ++level;
  }
  return level;
}

}  // namespace

// ---- finding windows

HWND ScreenPerson::form(const std::string& caption) const {
  HWND found = nullptr;
  wait_until([&] {
    found = FindWindowA("ZkForm", caption.c_str());
    return found && IsWindowVisible(found);
  });
  // The result of the wait is not used; the window is tested again here, which also refuses one
  // that exists but is hidden.
  if (!found || !IsWindowVisible(found)) throw std::runtime_error("no dialog \"" + caption + "\" showed");
  settle();
  return found;
}

HWND ScreenPerson::find(HWND form, const std::string& name) {
  NameSearch search{&name, nullptr};
  EnumChildWindows(form, find_named, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ScreenPerson::control(HWND form, const std::string& name) {
  HWND window = find(form, name);
  if (!window) throw std::runtime_error("the dialog has no window " + name);
  return window;
}

// ---- the mouse

void ScreenPerson::click(HWND window, POINT p) const {
  // Press and release are both queued before the wait, because a control may enter a loop of its
  // own on the press and leave it only on the release.
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
  PostMessageA(window, WM_LBUTTONUP, 0, at(p));
  settle();
}

void ScreenPerson::click(HWND window) const {
  RECT r;
  GetClientRect(window, &r);
  click(window, middle(r));
}

void ScreenPerson::right_click(HWND window, POINT p) const {
  PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, at(p));
  PostMessageA(window, WM_RBUTTONUP, 0, at(p));
  settle();
}

void ScreenPerson::drag(HWND from, POINT start, HWND to, POINT end, const std::vector<POINT>& via) const {
  // One gesture, posted at once: the native controls watch the pointer in loops of their
  // own until it leaves the drag threshold.
  PostMessageA(from, WM_LBUTTONDOWN, MK_LBUTTON, at(start));
  // Two pixels beyond the system's drag distance on both axes: with a distance of 4, the first
  // move goes 6 right and 6 down.
  POINT p = {start.x + GetSystemMetrics(SM_CXDRAG) + 2, start.y + GetSystemMetrics(SM_CYDRAG) + 2};
  PostMessageA(from, WM_MOUSEMOVE, MK_LBUTTON, at(p));
  std::vector<POINT> points = via;
  points.push_back(end);
  for (POINT q : points) {
    // The source holds the mouse while it drags: its client points.
    ClientToScreen(to, &q);
    ScreenToClient(from, &q);
    // Keeps the last converted point, so the button is released at end, in the source's
    // coordinates.
    p = q;
    PostMessageA(from, WM_MOUSEMOVE, MK_LBUTTON, at(p));
  }
  PostMessageA(from, WM_LBUTTONUP, 0, at(p));
  settle();
}

// ---- the keyboard

HWND ScreenPerson::focus() const {
  // GetFocus would answer for the calling thread only, so the host's thread is asked by its id.
  // When the call fails, the zeroed record gives a null window.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(host_.thread(), &info);
  return info.hwndFocus;
}

void ScreenPerson::post_key(HWND target, UINT vk) const {
  // The loop that takes the key down makes its character, as from the keyboard.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
  // Bit 0 is a repeat count of 1 and the scan code sits from bit 16; the release also sets bits 30
  // and 31, for a key that was down and is going up. Enter, with scan code 0x1C, gives 0x001C0001
  // and then 0xC01C0001.
  PostMessageA(target, WM_KEYDOWN, vk, 1 | scan);
  PostMessageA(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u) | scan);
}

void ScreenPerson::press(UINT vk) const {
  HWND target = focus();
  if (!target) throw std::runtime_error("no window has the input focus");
  post_key(target, vk);
  settle();
}

void ScreenPerson::type(std::string_view text) const {
  for (char ch : text) {
    const SHORT scan = VkKeyScanA(ch);
    // The high byte holds the shift state and -1 means no key. On a US layout "a" gives 0x0041 and
    // passes, while "A" gives 0x0141 and throws. Characters before the refused one have been typed
    // by then.
    if (scan == -1 || (scan & 0xFF00)) throw std::invalid_argument(std::string("no plain key makes ") + ch);
    // Asked again for each character, since the one before may have moved the focus.
    HWND target = focus();
    if (!target) throw std::runtime_error("no window has the input focus");
    post_key(target, static_cast<UINT>(scan & 0xFF));
    settle();
  }
}

// ---- controls

void ScreenPerson::choose(HWND combo, int index) const {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(combo, &info)) throw std::runtime_error("no drop-down list");
  click(combo, middle(info.rcButton));
  // Checked after the click has been handled, so that no item is clicked in a closed list.
  if (!info.hwndList || !IsWindowVisible(info.hwndList)) throw std::runtime_error("the list did not drop down");
  // An item below the shown ones is scrolled to first, as the wheel does.
  const int top = static_cast<int>(SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0));
  RECT client, item{};
  GetClientRect(info.hwndList, &client);
  SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  if (index < top || item.bottom > client.bottom) {
    SendMessageA(info.hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    // Scrolling moved the item, so its old rectangle no longer holds.
    SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  const POINT p = middle(item);
  PostMessageA(info.hwndList, WM_MOUSEMOVE, 0, at(p));
  PostMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
  PostMessageA(info.hwndList, WM_LBUTTONUP, 0, at(p));
  settle();
}

void ScreenPerson::choose_page(HWND tabs, int index) const { click(tabs, middle(tab_rect(tabs, index))); }

void ScreenPerson::choose_menu_item(int position) const {
  HWND menu = nullptr;
  if (!wait_until([&] { return (menu = open_menu()) != nullptr; })) throw std::runtime_error("no menu opened");
  // The first arrow key highlights the first item, so position 2 takes three presses. The keys go
  // to the menu's window itself, because an open menu does not take the input focus.
  for (int i = 0; i <= position; ++i) post_key(menu, VK_DOWN);
  post_key(menu, VK_RETURN);
  settle();
}

void ScreenPerson::select(HWND tree, HTREEITEM item) const {
  // tree_item answers null for a missing node, so its result can be passed here directly.
  if (!item) throw std::runtime_error("no such node");
  click(tree, middle(tree_item_rect(tree, item, true)));
}

// ---- waiting

void ScreenPerson::settle() const {
  if (!host_.settle()) throw std::runtime_error("the host's thread does not answer");
}

// The condition is tested before any waiting, so one that already holds returns at once. A settle
// that fails here is not an error; the next test and the time limit decide.
bool ScreenPerson::wait_until(const std::function<bool()>& condition, DWORD timeout_ms) const {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= timeout_ms) return false;
    host_.settle(timeout_ms);
    Sleep(10);
  }
  return true;
}

// ---- read-backs

std::string text_of(HWND window) {
  const int n = GetWindowTextLengthA(window);
  // One extra byte takes the terminator that GetWindowTextA writes; the resize below drops it
  // again.
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
  GetWindowTextA(window, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

std::string name_of(HWND window) {
  // The property holds a global atom rather than a pointer, so the name is looked up in the atom
  // table. A window without the property gets an empty name.
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(window, "ZkName")));
  char name[256] = {};
  if (atom) GlobalGetAtomNameA(atom, name, sizeof name);
  return name;
}

std::string class_of(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

RECT bounds_in_parent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  if (HWND parent = GetAncestor(window, GA_PARENT); parent && parent != GetDesktopWindow()) {
    // The rectangle is converted as two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

POINT middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

HTREEITEM tree_item(HWND tree, const std::string& text) {
  for (HTREEITEM item = tree_root(tree); item; item = next_in_order(tree, item)) {
    if (tree_item_text(tree, item) == text) return item;
  }
  return nullptr;
}

// Each text is looked for among the children of the node matched before it, the first among the
// roots. Of siblings with the same text only the first is followed, with no way back if the rest
// of the path fails below it. An empty path gives null.
HTREEITEM tree_item(HWND tree, const std::vector<std::string>& path) {
  HTREEITEM item = nullptr;
  WPARAM how = TVGN_ROOT;
  for (const std::string& text : path) {
    item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    while (item && tree_item_text(tree, item) != text) {
      item =
          reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
    if (!item) return nullptr;
    how = TVGN_CHILD;
  }
  return item;
}

std::vector<HTREEITEM> tree_items(HWND tree) {
  std::vector<HTREEITEM> items;
  for (HTREEITEM item = tree_root(tree); item; item = next_in_order(tree, item)) items.push_back(item);
  return items;
}

std::vector<std::string> tree_texts(HWND tree) {
  std::vector<std::string> texts;
  for (HTREEITEM item : tree_items(tree)) {
    // A node "DB1" two levels below a root reads as two TABs and then "DB1".
    texts.push_back(std::string(static_cast<std::size_t>(tree_level(tree, item)), '\t') + tree_item_text(tree, item));
  }
  return texts;
}

bool tree_item_expanded(HWND tree, HTREEITEM item) {
  // Masked again, because the answer may carry state bits other than the one asked for.
  return (SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool tree_item_has_children(HWND tree, HTREEITEM item) {
  return SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)) != 0;
}

std::string tree_item_text(HWND tree, HTREEITEM item) {
  char text[512] = {};
  TVITEMA query{};
  query.mask = TVIF_HANDLE | TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  // The size includes the terminator, so at most 511 characters of a label are read.
  query.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

HTREEITEM tree_selection(HWND tree) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

RECT tree_item_rect(HWND tree, HTREEITEM item, bool text_only) {
  // The message takes the item in the rectangle's place.
  union {
    RECT rect;
    HTREEITEM item;
  } query{};
  query.item = item;
  // A node inside a collapsed parent has no rectangle; the message then answers 0 and the result
  // is all zeros.
  if (!SendMessageA(tree, TVM_GETITEMRECT, text_only, reinterpret_cast<LPARAM>(&query.rect))) return {};
  return query.rect;
}

std::vector<std::string> list_texts(HWND list) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(text);
  }
  return texts;
}

RECT list_item_rect(HWND list, int index) {
  RECT r{};
  // The message reads left as the part wanted, here the caption, before it overwrites the
  // rectangle.
  r.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

std::vector<int> list_selection(HWND list) {
  std::vector<int> selected;
  // Starting from -1 lets item 0 be found; each index found is where the next search starts, and
  // -1 ends the loop.
  for (int i = -1;
       (i = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;) {
    selected.push_back(i);
  }
  return selected;
}

RECT tab_rect(HWND tabs, int index) {
  RECT r{};
  SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

SIZE grid_size(HWND grid) {
  const auto size = static_cast<DWORD>(SendMessageA(grid, vcl::win32::zk_grid_get_size, 0, 0));
  // Both sizes come packed in one 32-bit answer, the low word for cx and the high word for cy.
  return {LOWORD(size), HIWORD(size)};
}

RECT grid_cell_rect(HWND grid, int col, int row) {
  RECT r{};
  // The column travels in the low word and the row in the high word, so neither may exceed 65535.
  SendMessageA(grid, vcl::win32::zk_grid_get_cell_rect, MAKEWPARAM(col, row), reinterpret_cast<LPARAM>(&r));
  return r;
}

std::string grid_cell_text(HWND grid, int col, int row) {
  char text[512] = {};
  vcl::win32::ZkGridCellText query{text, sizeof text};
  SendMessageA(grid, vcl::win32::zk_grid_get_cell_text, MAKEWPARAM(col, row), reinterpret_cast<LPARAM>(&query));
  return text;
}

HWND open_menu() {
  // "#32768" is the system's window class for popup menus.
  HWND menu = FindWindowA("#32768", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}
