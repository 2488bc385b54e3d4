/*
 * Ties each windowed control to a native window. create() makes the window and puts subclass_proc
 * in front of its native procedure; from then on messages go through win32_wnd_proc, which tells
 * the control, calls the native procedure, or does both. In the other direction, sync() writes to
 * the window what differs from the shown_ fields, under a Writing guard. A handler may free the
 * control in the middle of a message: detach() then clears control_, which code tests after
 * notifications, and buried peers wait until no window procedure runs.
 */
#include "vcl/win32/Peer.h"

#include <algorithm>
#include <map>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

namespace vcl::win32 {

namespace {

// The depth of peer procedures running: a peer whose control goes while one of them runs
// is freed once none does.
int proc_depth = 0;
// The vector is allocated and never freed, so no peer is destroyed by static cleanup at program
// exit.
std::vector<std::unique_ptr<Peer>>& graveyard() {
  static auto* peers = new std::vector<std::unique_ptr<Peer>>;
  return *peers;
}

// While one of these has the focus, a plain letter counts as an access key, without Alt.
bool is_button_like(const TWinControl& c) {
  return dynamic_cast<const TButton*>(&c) || dynamic_cast<const TCheckBox*>(&c) ||
         dynamic_cast<const TRadioButton*>(&c);
}

}  // namespace

// The top bit marks a system color whose index is in the low byte: 0x8000000F asks GetSysColor for
// index 15. Otherwise the low 24 bits are the color itself.
COLORREF native_color(TColor color) {
  if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

// Callers must not delete the result: system brushes belong to the system, and the others are kept
// in the map for reuse by color. A failed creation leaves null there, so the next call tries
// again.
HBRUSH native_brush(TColor color) {
  if (color & 0x80000000u) return GetSysColorBrush(static_cast<int>(color & 0xFF));
  static auto* brushes = new std::map<TColor, HBRUSH>;
  HBRUSH& brush = (*brushes)[color];
  if (!brush) brush = CreateSolidBrush(native_color(color));
  return brush;
}

// The extra byte makes room for the terminating zero that GetWindowTextA writes: a text of 5
// characters needs 6 bytes, and the resize then drops the last.
std::string window_text(HWND window) {
  const int n = std::max(GetWindowTextLengthA(window), 0);
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  GetWindowTextA(window, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

RECT to_rect(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
TRect from_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Takes over the peer without destroying it; sweep_peers does that later.
void bury_peer(std::unique_ptr<Peer> peer) { graveyard().push_back(std::move(peer)); }

void sweep_peers() {
  // A procedure still running may belong to one of these peers, so they stay for a later call.
  if (proc_depth != 0) return;
  // Destroying windows sends messages, whose handlers may bury more peers.
  while (!graveyard().empty()) {
    std::vector<std::unique_ptr<Peer>> dead;
    // Swapping first means that a peer buried during the clear goes into the graveyard and not
    // into the vector being destroyed; the loop then finds it.
    dead.swap(graveyard());
    dead.clear();
  }
}

namespace {
// A window's own properties go before it does, as the system asks.
void remove_properties(HWND window) {
  RemovePropA(window, peer_property);
  RemovePropA(window, name_property);
}
}  // namespace

Peer::Peer(Win32Backend& backend, TWinControl& control) : backend_(backend), control_(&control) {}

Peer::~Peer() {
  if (hwnd_) close_window();
  // Global atoms outlive the process that added them, so the peer has to give its own back.
  if (name_atom_) GlobalDeleteAtom(name_atom_);
}

void Peer::close_window() {
  HWND window = hwnd_;
  // Cleared before the window is destroyed, so code that runs meanwhile finds no window and
  // call_native returns 0.
  hwnd_ = nullptr;
  // The native procedure sees the window's end (and frees what the class holds for it);
  // the peer hears nothing more of it.
  if (native_proc_) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native_proc_));
  native_proc_ = nullptr;
  remove_properties(window);
  DestroyWindow(window);
}

// Needs a control and throws EInvalidOperation when the system refuses the window. Everything
// written here is recorded in the shown_ fields, so that the first sync() writes only later
// changes.
void Peer::create(HWND parent) {
  TWinControl& c = *control_;
  const bool top_level = dynamic_cast<TCustomForm*>(&c) != nullptr;
  DWORD style = win32_style();
  if (!top_level) {
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    // A child whose parent is the parking window is created hidden even if the control is visible;
    // sync() shows it once it has a real parent.
    if (c.Visible() && parent != backend_.parking_window()) style |= WS_VISIBLE;
    if (!c.Enabled()) style |= WS_DISABLED;
  }
  const RECT r = win32_bounds();
  // Child windows get identifiers counted up from 100. For a top-level window the same argument
  // would be a menu handle, so forms pass null.
  static int next_id = 100;
  shown_text_ = c.Caption();
  hwnd_ = CreateWindowExA(win32_ex_style(), win32_class(), shown_text_.c_str(), style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent,
                          top_level ? nullptr : reinterpret_cast<HMENU>(static_cast<INT_PTR>(next_id++)),
                          backend_.instance(), nullptr);
  if (!hwnd_) throw EInvalidOperation("the window of " + c.Name + " cannot be created");
  // The property comes before the procedure because subclass_proc looks up the peer by window;
  // finding none, it would use DefWindowProcA and bypass the native procedure.
  SetPropA(hwnd_, peer_property, this);
  native_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Peer::subclass_proc)));
  if (!c.Name.empty()) {
    if (name_atom_) GlobalDeleteAtom(name_atom_);  // a window made anew
    name_atom_ = GlobalAddAtomA(c.Name.c_str());
    SetPropA(hwnd_, name_property, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(name_atom_)));
  }
  shown_bounds_ = r;
  shown_parent_ = parent;
  shown_visible_ = (style & WS_VISIBLE) != 0;
  shown_enabled_ = c.Enabled();
  shown_font_ = backend_.font(c.Font);
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(shown_font_), FALSE);
  // Covers win32_created, in which peers fill their controls, so the resulting notifications do
  // not count as the user's.
  Writing guard(*this);
  win32_created();
}

// Called when the control goes. Clearing control_ first tells any procedure still on the stack
// that its control is gone.
void Peer::detach() {
  control_ = nullptr;
  if (!hwnd_) return;
  if (proc_depth > 0) {
    // A window procedure is at work, perhaps the native one of this window, which goes on
    // after the notification whose handler freed the control: the window only hides now,
    // passes its messages to the native procedure, and goes with the peer once no
    // procedure runs.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  close_window();
}

// Unlike close_window, this leaves subclass_proc in place while the window is destroyed, so
// WM_NCDESTROY clears hwnd_ and informs the control. The control may be gone after that, so
// control_ is compared before Handle() is called.
void Peer::recreate() {
  TWinControl* c = control_;
  if (!c || !hwnd_) return;
  DestroyWindow(hwnd_);  // the window's end tells the control (WM_NCDESTROY)
  if (control_ == c) c->Handle();
}

RECT Peer::win32_bounds() const {
  const TRect b = control_->BoundsRect();
  return to_rect(b);
}

// Compares with the values last written, not with the window's actual state, so unchanged values
// cost no window messages.
void Peer::sync() {
  if (!control_ || !hwnd_) return;
  TWinControl& c = *control_;
  Writing guard(*this);
  if (!dynamic_cast<TCustomForm*>(&c)) {
    // Asking for the parent's peer may create windows and thereby run other code, which is why
    // hwnd_ is tested again afterwards.
    HWND parent = c.Parent() ? backend_.ensure_peer(*c.Parent()).hwnd() : backend_.parking_window();
    if (!hwnd_) return;
    if (parent != shown_parent_) {
      ::SetParent(hwnd_, parent);
      shown_parent_ = parent;
    }
  }
  const RECT r = win32_bounds();
  if (!EqualRect(&r, &shown_bounds_)) {
    SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    shown_bounds_ = r;
  }
  if (c.Enabled() != shown_enabled_) {
    EnableWindow(hwnd_, c.Enabled());
    shown_enabled_ = c.Enabled();
  }
  HFONT f = backend_.font(c.Font);
  if (f != shown_font_) {
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    shown_font_ = f;
  }
  sync_state();
  // sync_state can run code that ends the window. Forms stop here because FormPeer shows and hides
  // them itself.
  if (!hwnd_ || dynamic_cast<TCustomForm*>(&c)) return;
  // Visibility comes last, so the window appears with its bounds, font and text already in place.
  // SW_SHOWNA shows it without activating it.
  const bool visible = c.Visible() && shown_parent_ != backend_.parking_window();
  if (visible != shown_visible_) {
    ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    shown_visible_ = visible;
  }
}

void Peer::sync_state() {
  const std::string text = control_->Caption();
  if (text != shown_text_) write_text(text);
}

void Peer::write_text(const std::string& text) {
  Writing guard(*this);
  // Recorded before the write, so code that runs during SetWindowTextA already finds the new text
  // here.
  shown_text_ = text;
  SetWindowTextA(hwnd_, text.c_str());
}

// Native messages are those below WM_USER and the common controls' range from 0x1000 to 0x20FF.
// LVM_GETITEMRECT (0x100E) thus reaches the native procedure, while WM_USER + 5 (0x0405) goes to
// the control's Perform.
bool Peer::win32_native_message(UINT msg) const { return msg < WM_USER || (msg >= 0x1000 && msg < 0x2100); }

TShiftState Peer::shift_state() const {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) shift |= ssShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) & 0x8000) shift |= ssAlt;
  return shift;
}

LRESULT Peer::erase_background(HDC dc) {
  RECT r;
  GetClientRect(hwnd_, &r);
  FillRect(dc, &r, native_brush(control_->Color));
  // A nonzero result tells the system that the background is already erased.
  return 1;
}

LRESULT Peer::call_native(UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!hwnd_) return 0;
  if (!native_proc_) return DefWindowProcA(hwnd_, msg, wparam, lparam);
  return CallWindowProcA(native_proc_, hwnd_, msg, wparam, lparam);
}

LRESULT CALLBACK Peer::subclass_proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  Peer* peer = Win32Backend::peer_of(window);
  if (!peer) return DefWindowProcA(window, msg, wparam, lparam);
  // Counts nested procedures as well; the Depth object lowers the count on every way out,
  // exceptions included. While it is above 0, detach() only hides windows and sweep_peers() does
  // nothing.
  ++proc_depth;
  struct Depth {
    ~Depth() { --proc_depth; }
  } depth;
  if (msg == WM_NCDESTROY) {
    // The native procedure must still get this last message to free what it holds for the window.
    // It is saved and put back first, and the peer is updated only afterwards.
    WNDPROC native = peer->native_proc_;
    remove_properties(window);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native));
    const LRESULT result =
        native ? CallWindowProcA(native, window, msg, wparam, lparam) : DefWindowProcA(window, msg, wparam, lparam);
    if (peer->hwnd_ == window) {
      // Destroyed with its parent window: the control lives on without one.
      peer->hwnd_ = nullptr;
      peer->native_proc_ = nullptr;
      if (peer->control_) peer->control_->notify_window_destroyed();
    }
    return result;
  }
  return peer->win32_wnd_proc(msg, wparam, lparam);
}

// Returns true when the message is finished, with result as its answer, and false when the native
// procedure should still have it. A key press passes through a running drag, the key handlers,
// Tab, the dialog keys and finally the peer's own win32_key.
bool Peer::handle_keys(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  TWinControl& c = *control_;
  result = 0;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (backend_.dragging() && wparam == VK_ESCAPE) {
        backend_.drag_ended(true);
        // The character of this key arrives as a separate WM_CHAR, which must be dropped too.
        swallow_char_ = true;
        return true;
      }
      // Some keys, such as the arrows, produce no character; without this reset a flag left by one
      // of them would swallow the next character typed.
      swallow_char_ = false;
      Word key = static_cast<Word>(wparam);
      const TShiftState shift = shift_state();
      const bool passed = c.notify_key_down(key, shift);
      // The handler may have freed the control, so neither c nor the form may be used before this
      // test.
      if (!control_ || !component_alive(&c)) return true;
      if (!passed) {
        swallow_char_ = true;
        return true;
      }
      TCustomForm* form = GetParentForm(&c);
      // Keys pressed with Alt, and keys the control wants for itself, are not used for moving the
      // focus or for the dialog keys.
      if (!form || msg != WM_KEYDOWN || win32_wants_key(wparam)) return false;
      if (wparam == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        swallow_char_ = true;
        form->notify_tab_key((shift & ssShift) != 0);
        return true;
      }
      // A control that wants returns keeps Return, but Escape is offered to the form in either
      // case. If the form has no use for the key, win32_key still gets it.
      if (((wparam == VK_RETURN && !c.WantsReturns()) || wparam == VK_ESCAPE) && !(shift & (ssCtrl | ssAlt))) {
        if (form->notify_dialog_key(static_cast<Word>(wparam))) {
          swallow_char_ = true;
          return true;
        }
      }
      return win32_key(wparam);
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Word key = static_cast<Word>(wparam);
      c.notify_key_up(key, shift_state());
      return !control_;
    }
    case WM_CHAR: {
      if (swallow_char_) {
        swallow_char_ = false;
        return true;
      }
      char ch = static_cast<char>(wparam);
      // The limit of 32 leaves out control characters and the space, which a native button takes
      // as a press.
      if (is_button_like(c) && ch > 32) {
        if (TCustomForm* form = GetParentForm(&c); form && form->notify_access_key(ch)) return true;
        if (!control_) return true;
      }
      if (!c.notify_char(ch) || !control_) return true;
      // If a handler turned 'a' (97) into 'A' (65), ch no longer equals wparam, so the new
      // character goes to the native procedure here and the original message ends.
      if (static_cast<unsigned char>(ch) != wparam) {
        result = call_native(WM_CHAR, static_cast<unsigned char>(ch), lparam);
        return true;
      }
      return false;
    }
    case WM_SYSCHAR: {
      TCustomForm* form = GetParentForm(&c);
      return form && form->notify_access_key(static_cast<char>(wparam));
    }
    default:
      return false;
  }
}

// Controls send WM_COMMAND, WM_NOTIFY and the color messages to their parent, so these cases look
// up the child's peer and let it answer. In the other cases c is the control the message concerns;
// control_ must still equal c after each notification before c is used again.
LRESULT Peer::win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!control_) return call_native(msg, wparam, lparam);
  TWinControl* c = control_;
  switch (msg) {
    case WM_COMMAND:
      if (lparam) {
        Peer* child = Win32Backend::peer_of(reinterpret_cast<HWND>(lparam));
        LRESULT result = 0;
        if (child && child != this && child->control_ && child->win32_on_command(HIWORD(wparam), result)) {
          return result;
        }
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      Peer* child = Win32Backend::peer_of(header->hwndFrom);
      LRESULT result = 0;
      if (child && child != this && child->control_ && child->win32_on_notify(*header, result)) return result;
      break;
    }
    case WM_NOTIFYFORMAT:
      // Makes the controls send their notifications with ANSI structures, which are the ones the
      // peers read.
      if (lparam == NF_QUERY) return NFR_ANSI;
      break;
    case WM_GETFONT:
      // Such a class has no native control behind it that would remember the font set by
      // WM_SETFONT.
      if (win32_own_class()) return reinterpret_cast<LRESULT>(shown_font_);
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      Peer* child = Win32Backend::peer_of(reinterpret_cast<HWND>(lparam));
      const TControl* owner = child && child->control_ ? child->control_ : c;
      auto dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, native_color(owner->Font.Color));
      SetBkColor(dc, native_color(owner->Color));
      // The system does not delete this brush, so it must be one that lasts, as those of
      // native_brush do.
      return reinterpret_cast<LRESULT>(native_brush(owner->Color));
    }
    case WM_SETFOCUS: {
      const LRESULT result = win32_set_focus(wparam, lparam);
      // A form that gets the focus itself has no control to give it to.
      if (control_ == c && !any_writing()) {
        TCustomForm* form = GetParentForm(c);
        if (form && form != c && form->Visible()) form->SetFocusedControl(c);
      }
      return result;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: {
      LRESULT result = 0;
      if (handle_keys(msg, wparam, lparam, result)) return result;
      break;
    }
    case WM_LBUTTONDOWN: {
      left_down_ = true;
      LRESULT result;
      {
        // The scope ends with the native call, in which the control takes the focus, so the
        // handlers below run outside it.
        MouseFocusScope by_mouse;
        result = call_native(msg, wparam, lparam);
      }
      // A list view can report LVN_BEGINDRAG from inside the native call; the press then belongs
      // to the drag and is not announced.
      if (control_ == c && !backend_.dragging()) {
        c->notify_mouse_down(mbLeft, shift_state() | ssLeft, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      }
      return result;
    }
    case WM_LBUTTONUP: {
      if (backend_.dragging()) {
        // Releasing the button passes false; Escape and a lost capture pass true.
        backend_.drag_ended(false);
        return 0;
      }
      const bool was_down = left_down_;
      left_down_ = false;
      const LRESULT result = call_native(msg, wparam, lparam);
      if (control_ != c) return result;
      const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
      c->notify_mouse_up(mbLeft, shift_state(), x, y);
      // A click needs both press and release on this window, the release inside the client area.
      // Peers that report clicks through a notification turn this off.
      if (control_ == c && was_down && win32_clicks_on_button_up() && c->ClientRect().Contains({x, y})) c->Click();
      return result;
    }
    case WM_MOUSEMOVE:
      if (backend_.dragging() && GetCapture() == hwnd_) {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ClientToScreen(hwnd_, &p);
        // Drags are followed in screen coordinates, since the pointer may be over other windows.
        backend_.drag_moved(p);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (backend_.dragging() && reinterpret_cast<HWND>(lparam) != hwnd_) backend_.drag_ended(true);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (win32_owns_right_button()) {
        press_right_button(lparam);
        return 0;
      }
      // For other controls the second press of a double click goes straight to the native
      // procedure, without another mouse-down notification.
      if (msg == WM_RBUTTONDBLCLK) break;
      right_down_ = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      c->notify_mouse_down(mbRight, shift_state() | ssRight, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      if (control_ != c) return 0;
      break;
    case WM_RBUTTONUP:
      if (win32_owns_right_button()) {
        // A handler of the press may run its own message loop, in which this release arrives. It
        // is only noted here, and press_right_button carries it out once the handler returns. A
        // release without a press before it is ignored.
        if (right_ == RightButton::pressing) {
          right_ = RightButton::released_while_pressing;
        } else if (right_ == RightButton::down) {
          release_right_button();
        }
        return 0;
      }
      c->notify_mouse_up(mbRight, shift_state(), GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      if (control_ != c) return 0;
      break;
    case WM_CONTEXTMENU: {
      // The layer's menus only: a native control's own context menu never opens.
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      // A position of -1 means the menu was asked for with the keyboard; it then opens at the
      // client area's top left corner.
      if (lparam == -1) {
        p = {0, 0};
        ClientToScreen(hwnd_, &p);
      }
      c->notify_context_menu({p.x, p.y});
      return 0;
    }
    case WM_PAINT: {
      // Labels have no windows, so their parent draws them, after the native painting that would
      // otherwise cover them.
      const LRESULT result = call_native(msg, wparam, lparam);
      if (hwnd_ && control_) {
        HDC dc = GetDC(hwnd_);
        paint_labels(dc);
        ReleaseDC(hwnd_, dc);
      }
      return result;
    }
    default:
      break;
  }
  // The layer's own messages (posted with PostMessage, or sent) go to the control's WndProc.
  if (msg >= WM_USER && msg < 0xC000 && !win32_native_message(msg)) return c->Perform(msg, wparam, lparam);
  return call_native(msg, wparam, lparam);
}

// Leads right_ from up through pressing to down. If the release comes while the handler of the
// press runs, the state is released_while_pressing and the release follows directly, so mouse down
// is reported before mouse up.
void Peer::press_right_button(LPARAM lparam) {
  TWinControl* c = control_;
  right_ = RightButton::up;
  right_down_ = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (GetFocus() != hwnd_) {
    // The focus comes first, as for a left click; a press whose focus a handler kept
    // elsewhere is lost.
    {
      MouseFocusScope by_mouse;
      SetFocus(hwnd_);
    }
    if (control_ != c || GetFocus() != hwnd_) return;
  }
  // Comes before the notification, so the handler already sees the item under the pointer chosen.
  win32_right_pressed(right_down_);
  if (control_ != c) return;
  right_ = RightButton::pressing;
  c->notify_mouse_down(mbRight, shift_state() | ssRight, right_down_.x, right_down_.y);
  if (control_ != c) return;
  const bool released = right_ == RightButton::released_while_pressing;
  right_ = RightButton::down;
  if (released) release_right_button();
}

// Mouse up, the peer's own step and the context menu follow in this order, each only if the
// control survived the one before. All three use the position of the press, not that of the
// release.
void Peer::release_right_button() {
  TWinControl* c = control_;
  right_ = RightButton::up;
  c->notify_mouse_up(mbRight, shift_state(), right_down_.x, right_down_.y);
  if (control_ != c) return;
  win32_right_released(right_down_);
  if (control_ != c) return;
  POINT screen = right_down_;
  ClientToScreen(hwnd_, &screen);
  c->notify_context_menu({screen.x, screen.y});
}

void Peer::paint_labels(HDC dc) {
  // Covers direct children only; labels inside another windowed control are drawn by that
  // control's peer.
  for (int i = 0; i < control_->ControlCount(); ++i) {
    auto* label = dynamic_cast<TLabel*>(control_->Controls(i));
    if (!label || !label->Visible()) continue;
    RECT r = to_rect(label->BoundsRect());
    HGDIOBJ old = SelectObject(dc, backend_.font(label->Font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, label->EnabledInParents() ? native_color(label->Font.Color) : GetSysColor(COLOR_GRAYTEXT));
    // DT_NOCLIP lets a text that is larger than its label run over the edges.
    UINT flags = DT_EXPANDTABS | DT_NOCLIP;
    flags |= label->WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (label->Alignment == taRightJustify) flags |= DT_RIGHT;
    if (label->Alignment == taCenter) flags |= DT_CENTER;
    const std::string text = label->Caption();
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    // The font must not stay selected in the device context when WM_PAINT releases it.
    SelectObject(dc, old);
  }
}

// The first test that fits decides, so a derived class gets its base's peer, and a class needing a
// peer of its own has to be tested before its base. Whatever fits none becomes a container.
std::unique_ptr<Peer> make_peer(Win32Backend& backend, TWinControl& control) {
  if (dynamic_cast<TCustomForm*>(&control)) return make_form_peer(backend, control);
  if (dynamic_cast<TButton*>(&control) || dynamic_cast<TCheckBox*>(&control) || dynamic_cast<TRadioButton*>(&control) ||
      dynamic_cast<TGroupBox*>(&control)) {
    return make_button_peer(backend, control);
  }
  if (dynamic_cast<TCustomEdit*>(&control)) return make_edit_peer(backend, control);
  if (dynamic_cast<TComboBox*>(&control)) return make_combo_box_peer(backend, control);
  if (dynamic_cast<TPageControl*>(&control)) return make_page_control_peer(backend, control);
  if (dynamic_cast<TUpDown*>(&control)) return make_up_down_peer(backend, control);
  if (dynamic_cast<TTreeView*>(&control)) return make_tree_view_peer(backend, control);
  if (dynamic_cast<TListView*>(&control)) return make_list_view_peer(backend, control);
  if (dynamic_cast<TStringGrid*>(&control)) return make_string_grid_peer(backend, control);
  return make_container_peer(backend, control);
}

}  // namespace vcl::win32
