// A person's input for the Win32 backend: mouse and keyboard messages posted to the
// windows with real coordinates (taken from the windows' own rectangles: tabs, nodes,
// items, cells), focus changes made as the system makes them, and the message loop run
// until the input has been handled. Nothing here calls the controls' notify_ entry points:
// what the layer hears comes from the windows. Message boxes and the file dialog are the
// real ones, answered through a hook; modal scripts run from inside the form's own loop.
#include <deque>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"
#include "vcl/WidgetLayer.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// Holds the modifier keys down (in the thread's keyboard state) while input is handled.
class Modifiers {
 public:
  explicit Modifiers(TShiftState shift) {
    GetKeyboardState(saved_);
    BYTE state[256];
    std::copy(std::begin(saved_), std::end(saved_), std::begin(state));
    auto set = [&](int vk, bool down) { state[vk] = down ? 0x80 : 0; };
    set(VK_SHIFT, shift & ssShift);
    set(VK_LSHIFT, shift & ssShift);
    set(VK_CONTROL, shift & ssCtrl);
    set(VK_LCONTROL, shift & ssCtrl);
    set(VK_MENU, shift & ssAlt);
    set(VK_LMENU, shift & ssAlt);
    SetKeyboardState(state);
  }
  ~Modifiers() { SetKeyboardState(saved_); }
  Modifiers(const Modifiers&) = delete;
  Modifiers& operator=(const Modifiers&) = delete;

 private:
  BYTE saved_[256];
};

WPARAM mouse_keys(TShiftState shift) {
  return ((shift & ssShift) ? MK_SHIFT : 0) | ((shift & ssCtrl) ? MK_CONTROL : 0);
}

LPARAM at(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

LPARAM key_data(WPARAM vk, bool up) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(vk), 0)) << 16;
  return 1 | scan | posted_key_mark | (up ? static_cast<LPARAM>(0xC0000000u) : 0);
}

// The character a key makes when it is pressed.
char key_char(Word key) {
  switch (key) {
    case vkReturn:
      return 13;
    case vkEscape:
      return 27;
    case vkBack:
      return 8;
    case vkTab:
      return 9;
    default:
      return 0;
  }
}

class Win32Input : public UserInput, public Person {
 public:
  explicit Win32Input(Win32Backend& backend) : b_(backend) {
    b_.set_person(this);
    b_.use_virtual_clock();
    // A tree view opens its node editor one double-click time after the second click: a
    // short one lets that timer of the native control come soon. It is the desktop's
    // setting, given back at the end.
    SetDoubleClickTime(100);
  }
  ~Win32Input() override {
    b_.set_person(nullptr);
    SetDoubleClickTime(double_click_time_);
  }

  // ---- Person
  bool run_modal_script(TCustomForm& form) override {
    if (scripts_.empty()) return false;
    std::function<void(TCustomForm&)> script = std::move(scripts_.front());
    scripts_.pop_front();
    script(form);
    return true;
  }
  int answer_box(const platform::MessageBoxRequest& shown) override {
    return responder_ ? responder_(shown) : platform::id_ok;
  }
  UINT choose_in_menu(TPopupMenu&, HMENU) override { return 0; }
  std::optional<std::string> choose_file(TOpenDialog& dialog) override {
    return open_responder_ ? open_responder_(dialog) : std::nullopt;
  }

  // ---- UserInput
  bool focus(TWinControl& control) override {
    if (!accepts(control) || !control.CanFocus()) return false;
    SetFocus(window_of(control));
    b_.pump();
    return component_alive(&control) && control.Focused();
  }

  bool click(TControl& control) override { return click_at(control, control.ClientRect().Center(), 0); }

  bool click_at(TControl& control, TPoint point, TShiftState shift) override {
    if (!accepts(control)) return false;
    HWND window = window_of(control);
    const POINT p = in_window(control, point);
    auto* w = dynamic_cast<TWinControl*>(&control);
    {
      Modifiers keys(shift);
      PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | mouse_keys(shift), at(p));
      PostMessageA(window, WM_LBUTTONUP, mouse_keys(shift), at(p));
      b_.pump();
    }
    if (w && component_alive(w) && w->TakesFocusOnClick() && !b_.closing(GetParentForm(w))) return w->Focused();
    return true;
  }

  bool right_click(TControl& control, TPoint point) override {
    if (!accepts(control)) return false;
    HWND window = window_of(control);
    const POINT p = in_window(control, point);
    PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, at(p));
    PostMessageA(window, WM_RBUTTONUP, 0, at(p));
    b_.pump();
    return true;
  }

  bool type(TWinControl& control, std::string_view chars) override {
    if (!accepts(control)) return false;
    HWND target = key_target(control);
    if (!target) return false;
    auto* tree = dynamic_cast<TTreeView*>(&control);
    for (char ch : chars) {
      if (!accepts(control)) break;
      const SHORT scan = VkKeyScanA(ch);
      const WPARAM vk = scan == -1 ? 0 : static_cast<WPARAM>(scan & 0xFF);
      TShiftState shift = 0;
      if (scan != -1) {
        if (scan & 0x100) shift |= ssShift;
        if (scan & 0x200) shift |= ssCtrl;
      }
      Modifiers keys(shift);
      if (vk) PostMessageA(target, WM_KEYDOWN, vk, key_data(vk, false));
      PostMessageA(target, WM_CHAR, static_cast<unsigned char>(ch), key_data(vk, false));
      if (vk) PostMessageA(target, WM_KEYUP, vk, key_data(vk, true));
      b_.pump();
      // The control may have gone, the node editor closed, or the focus moved on.
      if (!component_alive(&control)) break;
      if (tree && !tree->IsEditing() && target != window_of(*tree)) break;
    }
    return true;
  }

  bool press_key(TWinControl& control, Word key, TShiftState shift) override {
    if (!accepts(control)) return false;
    HWND target = key_target(control);
    if (!target) return false;
    Modifiers keys(shift);
    const bool alt = (shift & ssAlt) != 0;
    PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, key_data(key, false) | (alt ? 1 << 29 : 0));
    char ch = key_char(key);
    if (alt && ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) ch = static_cast<char>(key | 0x20);
    if (ch) PostMessageA(target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch), key_data(key, false));
    PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, key_data(key, true));
    b_.pump();
    return true;
  }

  bool drag(TControl& source, TPoint from, TControl& target, TPoint to, const std::vector<TPoint>& via) override {
    if (!accepts(source)) return false;
    HWND window = window_of(source);
    const POINT start = in_window(source, from);
    b_.forget_last_drag();
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(start));
    // Past the drag threshold, inside the source, then over the points of the target.
    POINT moved = {start.x + GetSystemMetrics(SM_CXDRAG) + 2, start.y + GetSystemMetrics(SM_CYDRAG) + 2};
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, at(moved));
    POINT last = moved;
    HWND target_window = accepts(target) ? window_of(target) : nullptr;
    auto over = [&](TPoint p) {
      POINT q = in_window(target, p);
      if (target_window) {
        ClientToScreen(target_window, &q);
      } else {
        // Over no control that takes input: far outside every window of the layer.
        q = {-1000, -1000};
      }
      ScreenToClient(window, &q);
      PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, at(q));
      last = q;
    };
    for (TPoint p : via) over(p);
    over(to);
    PostMessageA(window, WM_LBUTTONUP, 0, at(last));
    b_.pump();
    if (b_.dragging()) b_.drag_ended(true);  // a drag that never heard its button go up
    return b_.last_drag_dropped();
  }

  bool choose_item(TComboBox& box, int index) override {
    if (!accepts(box) || index < 0 || index >= box.Items.Count()) return false;
    if (!box.Focused() && !focus(box)) return false;
    HWND window = window_of(box);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(window, &info);
    // A click on the box drops its list down; a click on the item chooses it.
    const POINT button = {(info.rcButton.left + info.rcButton.right) / 2,
                          (info.rcButton.top + info.rcButton.bottom) / 2};
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(button));
    PostMessageA(window, WM_LBUTTONUP, 0, at(button));
    b_.pump();
    if (!info.hwndList || !IsWindowVisible(info.hwndList)) return false;
    const int top = static_cast<int>(SendMessageA(info.hwndList, LB_GETTOPINDEX, 0, 0));
    if (index < top) SendMessageA(info.hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT r{};
    SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    PostMessageA(info.hwndList, WM_MOUSEMOVE, 0, at(p));
    PostMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
    PostMessageA(info.hwndList, WM_LBUTTONUP, 0, at(p));
    b_.pump();
    return component_alive(&box) && box.ItemIndex() == index;
  }

  bool choose_page(TPageControl& pages, int index) override {
    if (!accepts(pages) || index < 0 || index >= pages.PageCount()) return false;
    int tab = -1;
    for (int i = 0; i <= index; ++i) {
      if (pages.Pages(i)->TabVisible) ++tab;
    }
    HWND window = window_of(pages);
    RECT r{};
    if (!pages.Pages(index)->TabVisible ||
        !SendMessageA(window, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r))) {
      return false;
    }
    TTabSheet* before = pages.ActivePage();
    const POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
    PostMessageA(window, WM_LBUTTONUP, 0, at(p));
    b_.pump();
    return component_alive(&pages) && pages.ActivePage() != before && pages.ActivePageIndex() == index;
  }

  bool choose_menu_item(TMenuItem& item) override {
    const bool chosen = b_.choose_open_menu_item(item);
    b_.pump();
    return chosen;
  }

  bool step_up_down(TUpDown& up_down, TUDBtnType button) override {
    if (!accepts(up_down)) return false;
    HWND window = window_of(up_down);
    RECT r;
    GetClientRect(window, &r);
    POINT p;
    if (up_down.Orientation == udHorizontal) {
      p = {button == btNext ? r.right * 3 / 4 : r.right / 4, r.bottom / 2};
    } else {
      p = {r.right / 2, button == btNext ? r.bottom / 4 : r.bottom * 3 / 4};
    }
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
    PostMessageA(window, WM_LBUTTONUP, 0, at(p));
    b_.pump();
    return true;
  }

  bool edit_cell(TStringGrid& grid, int col, int row, const std::string& text) override {
    if (!accepts(grid) || col < 0 || row < 0 || col >= grid.ColCount() || row >= grid.RowCount()) return false;
    if (!click_at(grid, grid.CellRect(col, row).Center(), 0)) return false;
    if (grid.Col() != col || grid.Row() != row) return false;
    HWND editor = GetFocus();
    if (!editor || GetParent(editor) != window_of(grid)) return false;
    SendMessageA(editor, EM_SETSEL, 0, -1);
    if (text.empty()) {
      PostMessageA(editor, WM_KEYDOWN, VK_DELETE, key_data(VK_DELETE, false));
      PostMessageA(editor, WM_KEYUP, VK_DELETE, key_data(VK_DELETE, true));
      b_.pump();
    } else {
      type(grid, text);
    }
    return component_alive(&grid) && grid.Cells(col, row) == text;
  }

  bool edit_node(TTreeView& tree, TTreeNode& node) override {
    if (!accepts(tree) || !tree.Items.Contains(&node)) return false;
    if (!tree.Focused() && !focus(tree)) return false;
    const TRect text = node.DisplayRect(true);
    if (text.Empty()) return false;
    if (!node.Selected() && (!click_at(tree, text.Center(), 0) || !tree.Items.Contains(&node) || !node.Selected())) {
      return false;
    }
    // The second click on the selected node's text: the native control asks to edit it
    // when the double-click time has passed without another click.
    Peer& peer = b_.ensure_peer(tree);
    const int asked = peer.edit_requests();
    click_at(tree, text.Center(), 0);
    const DWORD deadline = GetTickCount() + GetDoubleClickTime() + 2000;
    while (component_alive(&tree) && peer.edit_requests() == asked && GetTickCount() < deadline) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      b_.pump();
    }
    return component_alive(&tree) && tree.IsEditing() && tree.EditingNode() == &node;
  }

  bool close(TCustomForm& form) override {
    if (!component_alive(&form) || !form.Visible()) return false;
    Peer* peer = b_.peer_of(&form);
    if (!peer || !peer->hwnd()) return false;
    if (!(GetWindowLongPtrA(peer->hwnd(), GWL_STYLE) & WS_SYSMENU)) return false;  // no close box
    TCustomForm* top = b_.modal_form();
    if (top && top != &form) return false;
    PostMessageA(peer->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    b_.pump();
    return true;
  }

  void process_messages() override { b_.pump(); }
  void wait_ms(unsigned ms) override { b_.advance_ms(ms); }

  void set_message_box_responder(std::function<int(const platform::MessageBoxRequest&)> responder) override {
    responder_ = std::move(responder);
  }
  std::vector<platform::MessageBoxRequest> message_boxes() const override { return b_.message_boxes(); }
  int beeps() const override { return b_.beeps(); }
  void push_modal_script(std::function<void(TCustomForm&)> script) override { scripts_.push_back(std::move(script)); }
  TPopupMenu* open_popup() const override { return b_.open_popup(); }
  void set_open_dialog_responder(std::function<std::optional<std::string>(TOpenDialog&)> responder) override {
    open_responder_ = std::move(responder);
  }

 private:
  // The window that gets the control's mouse input: its own, or its parent's for a label.
  HWND window_of(TControl& control) {
    if (auto* w = dynamic_cast<TWinControl*>(&control)) return b_.ensure_peer(*w).hwnd();
    return control.Parent() ? b_.ensure_peer(*control.Parent()).hwnd() : nullptr;
  }

  POINT in_window(TControl& control, TPoint p) {
    if (dynamic_cast<TWinControl*>(&control)) return {p.X, p.Y};
    return {p.X + control.Left(), p.Y + control.Top()};
  }

  // Whether a person could reach the control now: shown and enabled as the layer says,
  // and so natively (the window and its parents visible and enabled: a modal form disables
  // the others), on a form that is not closing.
  bool accepts(TControl& control) {
    if (!component_alive(&control) || !control.Showing() || !control.EnabledInParents()) return false;
    TCustomForm* form = GetParentForm(&control);
    if (!form || b_.closing(form)) return false;
    HWND window = window_of(control);
    if (!window || !IsWindowVisible(window)) return false;
    for (HWND w = window; w && w != GetDesktopWindow(); w = GetAncestor(w, GA_PARENT)) {
      if (!IsWindowEnabled(w)) return false;
    }
    return true;
  }

  // Where the keys of a control go: its node editor, or the window that has the focus in
  // it (a grid's cell editor), after focusing it.
  HWND key_target(TWinControl& control) {
    if (auto* tree = dynamic_cast<TTreeView*>(&control); tree && tree->IsEditing()) {
      if (HWND editor = reinterpret_cast<HWND>(SendMessageA(window_of(*tree), TVM_GETEDITCONTROL, 0, 0))) {
        return editor;
      }
    }
    if (!control.Focused() && !focus(control)) return nullptr;
    HWND window = window_of(control);
    HWND focused = GetFocus();
    if (focused && (focused == window || IsChild(window, focused))) return focused;
    return window;
  }

  Win32Backend& b_;
  const UINT double_click_time_ = GetDoubleClickTime();
  std::deque<std::function<void(TCustomForm&)>> scripts_;
  std::function<int(const platform::MessageBoxRequest&)> responder_;
  std::function<std::optional<std::string>(TOpenDialog&)> open_responder_;
};

class Win32Session : public TestSession {
 public:
  Win32Session() {
    start_widget_layer(std::make_unique<Win32Backend>());
    input_ = std::make_unique<Win32Input>(*installed());
  }
  ~Win32Session() override {
    input_.reset();
    stop_widget_layer();
  }
  UserInput& input() override { return *input_; }

 private:
  std::unique_ptr<Win32Input> input_;
};

}  // namespace

std::unique_ptr<TestSession> make_win32_session() { return std::make_unique<Win32Session>(); }

}  // namespace vcl::win32
