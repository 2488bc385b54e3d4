// One peer per windowed control: it creates the control's native window, writes the
// portable state through to it, and turns the window's messages and notifications into
// the control's notify_ entry points. Writes of the portable side run under the echo
// guard, so the notifications they cause never come back as the user's doing.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "vcl/Controls.h"
#include "vcl/win32/Win32Backend.h"

namespace vcl::win32 {

class Peer {
 public:
  Peer(Win32Backend& backend, TWinControl& control);
  virtual ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // nullptr once the control has gone (its window is going with it).
  TWinControl* control() const { return control_; }
  HWND hwnd() const { return hwnd_; }
  Win32Backend& backend() const { return backend_; }

  // Creates the window as a child of parent (top-level when parent is nullptr).
  void create(HWND parent);
  // The control goes: the window is destroyed without telling it (once no window
  // procedure runs; until then it is hidden and only the native procedure sees it).
  void detach();
  // Writes through what differs between the control and what the window shows.
  void sync();

  // Notifications of the window reflected from its parent; true when handled.
  virtual bool win32_on_command(WORD code, LRESULT& result) { return false; }
  virtual bool win32_on_notify(NMHDR& header, LRESULT& result) { return false; }
  // Every message of the window (the subclass procedure).
  virtual LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT call_native(UINT msg, WPARAM wparam, LPARAM lparam);
  // Paints the labels that lie on this control (its graphic children).
  void paint_labels(HDC dc);

  // The notices of tree views, list views, edits and page controls (Backend.h), for the
  // peers of those controls.
  virtual void on_node_added(TTreeNode& node) {}
  virtual void on_node_deleting(TTreeNode& node) {}
  virtual void on_node_changed(TTreeNode& node) {}
  virtual void on_sorted(TTreeNode* parent, bool recurse) {}
  virtual void on_edit_begun(TTreeNode& node) {}
  virtual void on_edit_ending() {}
  virtual void on_item_added(TListItem& item) {}
  virtual void on_item_deleting(TListItem& item) {}
  virtual void on_item_changed(TListItem& item) {}
  virtual void on_selection_changed() {}
  // Native layout queries of tree views, list views and page controls.
  virtual TTreeNode* node_at(int x, int y) { return nullptr; }
  virtual TRect node_rect(TTreeNode& node, bool text_only) { return {}; }
  virtual TListItem* item_at(int x, int y) { return nullptr; }
  virtual TRect item_rect(TListItem& item) { return {}; }
  virtual TRect page_rect() { return {}; }
  // How often the user has asked a tree view to edit a node in place (the native control
  // asks after a second click, once its double-click time has passed).
  virtual int edit_requests() const { return 0; }

  // The echo guard: while one exists, notifications of the window are the portable side's
  // own writes and are not reported.
  class Writing {
   public:
    explicit Writing(Peer& peer) : peer_(peer) {
      ++peer_.writing_;
      ++any_writing_;
    }
    ~Writing() {
      --peer_.writing_;
      --any_writing_;
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

   private:
    Peer& peer_;
  };
  bool writing() const { return writing_ > 0; }
  // Whether any peer is writing: a focus change that a write causes (a window with the
  // focus hidden) is the system's doing, not the user's.
  static bool any_writing() { return any_writing_ > 0; }

 protected:
  virtual const char* win32_class() const = 0;
  // Styles beyond WS_CHILD and the visibility.
  virtual DWORD win32_style() const { return 0; }
  virtual DWORD win32_ex_style() const { return 0; }
  // After the window exists: items, ranges, images.
  virtual void win32_created() {}
  // The control's own state (text, checks, items, selection).
  virtual void sync_state();
  // The native window's bounds for the control's (a combo box adds its list).
  virtual RECT win32_bounds() const;
  // Whether a message in the private ranges belongs to the native class.
  virtual bool win32_native_message(UINT msg) const;
  // Whether the control's OnClick comes from a left button going up inside it (other
  // controls raise it from their own notification).
  virtual bool win32_clicks_on_button_up() const { return true; }
  // Whether the layer handles the control's right button alone (tree and list views, whose
  // native handling holds the button in a loop of its own, which a message box shown while
  // the button went down leaves waiting for a release that has come): the press takes the
  // focus and raises OnMouseDown, the release OnMouseUp, then win32_right_released and the
  // context menu at the point of the press.
  virtual bool win32_owns_right_button() const { return false; }
  // The right button went down on a control that owns it, before OnMouseDown.
  virtual void win32_right_pressed(POINT at) {}
  // It went up, after OnMouseUp and before the context menu; at is where it went down.
  virtual void win32_right_released(POINT at) {}
  // Whether the control takes a key itself that would otherwise reach the form (Enter or
  // Escape in an open drop-down list).
  virtual bool win32_wants_key(WPARAM key) const { return false; }
  // A key that the portable key-down did not consume: true when the peer handled it.
  virtual bool win32_key(WPARAM key) { return false; }
  // Whether the window's class is one of the project's own (DefWindowProc underneath), which
  // keeps no font itself: the peer answers WM_GETFONT with the font it set.
  virtual bool win32_own_class() const { return false; }
  // Makes the window anew, for a style the native class takes only when a window is made;
  // the control hears that its window went and gets the new one.
  void recreate();
  // The native handling of the window getting the focus (before the layer hears of it).
  virtual LRESULT win32_set_focus(WPARAM wparam, LPARAM lparam) { return call_native(WM_SETFOCUS, wparam, lparam); }
  TShiftState shift_state() const;
  // WM_ERASEBKGND: fills the client area with the control's colour (1: erased).
  LRESULT erase_background(HDC dc);
  void write_text(const std::string& text);
  // The layer's key handling of a key message (key events, Tab, Enter, Escape, access
  // keys); true when it took the message, with its result.
  bool handle_keys(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);

  Win32Backend& backend_;
  TWinControl* control_;
  HWND hwnd_ = nullptr;
  WNDPROC native_proc_ = nullptr;
  int writing_ = 0;
  // What the window shows.
  std::string shown_text_;
  RECT shown_bounds_{};
  bool shown_visible_ = false;
  bool shown_enabled_ = true;
  HWND shown_parent_ = nullptr;
  HFONT shown_font_ = nullptr;
  bool left_down_ = false;
  POINT right_down_{};

 private:
  friend class Win32Backend;
  static LRESULT CALLBACK subclass_proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);
  // Destroys the window with its native procedure back in place, without telling the control.
  void close_window();
  // The right button of a control that owns it: pressed, and released.
  void press_right_button(LPARAM lparam);
  void release_right_button();
  // Where that button is: up, down while OnMouseDown runs (and perhaps released meanwhile,
  // in a loop that handler ran), or down.
  enum class RightButton { up, pressing, released_while_pressing, down };
  RightButton right_ = RightButton::up;
  bool swallow_char_ = false;
  static inline int any_writing_ = 0;
  ATOM name_atom_ = 0;
};

// The peer for a control, by its class.
std::unique_ptr<Peer> make_peer(Win32Backend& backend, TWinControl& control);

// A peer whose control has gone waits here until no window procedure runs (sweep_peers
// frees the waiting ones then).
void bury_peer(std::unique_ptr<Peer> peer);
void sweep_peers();

// Each peer kind, in its own file.
std::unique_ptr<Peer> make_form_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_container_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_button_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_edit_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_combo_box_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_page_control_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_up_down_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_tree_view_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_list_view_peer(Win32Backend& backend, TWinControl& control);
std::unique_ptr<Peer> make_string_grid_peer(Win32Backend& backend, TWinControl& control);

// The client point of a mouse message.
inline int GET_X_LPARAM(LPARAM lparam) { return static_cast<short>(LOWORD(lparam)); }
inline int GET_Y_LPARAM(LPARAM lparam) { return static_cast<short>(HIWORD(lparam)); }

// Window classes of the project's own.
inline constexpr const char* form_class = "ZkForm";
inline constexpr const char* container_class = "ZkPanel";
inline constexpr const char* grid_class = "ZkStringGrid";
inline constexpr const char* utility_class = "ZkUtility";
// The window property that holds the atom of the control's Name.
inline constexpr const char* name_property = "ZkName";
// The window property that holds the window's peer.
inline constexpr const char* peer_property = "ZkPeer";

// The text a window shows.
std::string window_text(HWND window);

// The native colour of a portable one (system colours included).
COLORREF native_color(TColor color);
HBRUSH native_brush(TColor color);
RECT to_rect(const TRect& r);
TRect from_rect(const RECT& r);

}  // namespace vcl::win32
