// The Win32 backend of the widget layer: every windowed control is its native window,
// through one peer per control (Peer.h). This class stays narrow: it owns the peers, the
// window classes, the fonts, the modal loop, timers, menus, message boxes, the file dialog
// and the clipboard; what a control needs natively lives in its peer.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/ModalStack.h"
#include "vcl/TimerSchedule.h"

class TMenuItem;

namespace vcl {
class TestSession;
}

namespace vcl::win32 {

class Peer;

// Messages of the layer's own, to its utility window.
inline constexpr UINT wm_run_script = WM_APP + 0x301;  // LPARAM: the modal form
inline constexpr UINT wm_answer_box = WM_APP + 0x302;  // WPARAM: the box's window
// Set in the LPARAM of key messages that a test posts with their character already
// posted: the loop does not translate them again.
inline constexpr LPARAM posted_key_mark = LPARAM(1) << 25;

// Who answers where a person would decide (the Win32 input of the tests); without one the
// windows wait for a real person.
class Person {
 public:
  virtual ~Person() = default;
  // Runs the next modal script of the form; false when there is none.
  virtual bool run_modal_script(TCustomForm& form) = 0;
  // A message box is open: the button to press (its control id).
  virtual int answer_box(const platform::MessageBoxRequest& shown) = 0;
  // A popup menu is open and waits for a choice: the id of the item to choose, or 0 to
  // leave it (the menu then counts as still open for a later choice).
  virtual UINT choose_in_menu(TPopupMenu& menu, HMENU native) = 0;
  // The file-open dialog is open: the file to confirm, or nothing to cancel.
  virtual std::optional<std::string> choose_file(TOpenDialog& dialog) = 0;
};

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  // ---- Backend
  WindowHandle create_window(TWinControl& control) override;
  void destroy_window(TWinControl& control) override;
  void control_changed(TControl& control) override;
  void focus_window(TWinControl& control) override;
  void post_message(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;
  void process_messages() override;
  void run_modal(TCustomForm& form) override;
  void timer_changed(TTimer& timer) override;
  void popup_menu(TPopupMenu& menu, TPoint screen) override;
  bool run_open_dialog(TOpenDialog& dialog) override;
  std::string clipboard_text() override;
  void set_clipboard_text(const std::string& text) override;
  int message_box(const platform::MessageBoxRequest& request) override;
  void beep() override;
  int system_metric(int index) override;
  TPoint text_extent(const TFont& font, std::string_view text) override;
  TPoint caption_extent(const TFont& font, std::string_view caption, int wrap_width) override;
  TTreeNode* tree_node_at(TTreeView& tree, int x, int y) override;
  TRect tree_node_rect(TTreeView& tree, TTreeNode& node, bool text_only) override;
  TListItem* list_item_at(TListView& list, int x, int y) override;
  TRect list_item_rect(TListView& list, TListItem& item) override;
  void tree_node_added(TTreeView& tree, TTreeNode& node) override;
  void tree_node_deleting(TTreeView& tree, TTreeNode& node) override;
  void tree_node_changed(TTreeView& tree, TTreeNode& node) override;
  void tree_sorted(TTreeView& tree, TTreeNode* parent, bool recurse) override;
  void tree_repaint(TTreeView& tree) override;
  void tree_edit_begun(TTreeView& tree, TTreeNode& node) override;
  void tree_edit_ending(TTreeView& tree) override;
  void list_item_added(TListView& list, TListItem& item) override;
  void list_item_deleting(TListView& list, TListItem& item) override;
  void list_item_changed(TListView& list, TListItem& item) override;
  void list_sorted(TListView& list) override;
  void edit_selection_changed(TCustomEdit& edit) override;
  TRect page_rect(TPageControl& pages) override;
  bool client_origin(const TControl& control, TPoint& origin) override;

  // ---- for the peers
  HINSTANCE instance() const { return instance_; }
  // The hidden window of the layer: timers, menus, the answers of a person.
  HWND utility_window() const {
    start();
    return utility_;
  }
  // The hidden parent of windows whose control has no parent (or one without a window).
  HWND parking_window() const {
    start();
    return parking_;
  }
  Peer* peer_of(const TControl* control) const;
  static Peer* peer_of(HWND window);
  // The control's peer with its window, created (with its parents' windows) if need be.
  Peer& ensure_peer(TWinControl& control);
  HFONT font(const TFont& font);
  // Whether a modal form that is closing stops this control's input.
  bool closing(const TCustomForm* form) const;
  // The innermost modal form running, or nullptr.
  TCustomForm* modal_form() const;
  // Delivers what waits in the queue, then lets a modal form whose result is set close.
  void pump();
  // One message as the loop delivers it.
  static void dispatch(MSG& msg);
  // The drag in progress, begun by a native begin-drag in source.
  void begin_drag(Peer& source);
  bool dragging() const { return drag_source_ != nullptr; }
  // What the peer of the capturing source reports while a drag runs.
  void drag_moved(POINT screen);
  void drag_ended(bool cancelled);
  // Whether the last drag that ended dropped its source.
  bool last_drag_dropped() const { return last_dropped_; }
  void forget_last_drag() { last_dropped_ = false; }

  // ---- for the tests
  void set_person(Person* person) { person_ = person; }
  // Timers on a virtual clock: time passes only as advance_ms says, each tick arriving as
  // the timer window's WM_TIMER.
  void use_virtual_clock() { virtual_clock_ = true; }
  void advance_ms(std::uint64_t ms);
  const std::vector<platform::MessageBoxRequest>& message_boxes() const { return boxes_; }
  int beeps() const { return beeps_; }
  // The popup menu that a person left open to choose from later, and where it opened.
  TPopupMenu* open_popup() const;
  // Opens that menu again and chooses item in it (false when the menu is not open or the
  // item is not one of its enabled, visible items).
  bool choose_open_menu_item(TMenuItem& item);
  // The window the UI thread's popup menus are owned by.
  HWND menu_owner(TPopupMenu& menu) const;
  // The native messages of the utility window.
  LRESULT utility_proc(UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  void start() const;
  // A modal form whose window was destroyed ends with mrCancel.
  void end_if_window_lost(TCustomForm& form);
  UINT track_menu(TPopupMenu& menu, TPoint screen, std::vector<TMenuItem*>& ids, HMENU& native);
  void answer_box(HWND box);
  void answer_file_dialog(HWND dialog);

  HINSTANCE instance_ = nullptr;
  mutable bool started_ = false;
  mutable HWND utility_ = nullptr;
  mutable HWND parking_ = nullptr;
  std::unordered_map<const TWinControl*, std::unique_ptr<Peer>> peers_;
  std::map<std::tuple<std::string, int, unsigned>, HFONT> fonts_;
  ModalStack modal_;
  Person* person_ = nullptr;
  // timers
  bool virtual_clock_ = false;
  TimerSchedule clock_;
  std::map<TTimer*, UINT_PTR> timer_ids_;
  std::map<UINT_PTR, TTimer*> timers_by_id_;
  UINT_PTR next_timer_id_ = 1;
  // message boxes and dialogs answered by a person
  std::vector<platform::MessageBoxRequest> boxes_;
  platform::MessageBoxRequest box_request_;
  TOpenDialog* file_dialog_ = nullptr;
  int beeps_ = 0;
  // popup menus
  TPopupMenu* open_popup_ = nullptr;
  TPoint open_popup_point_;
  TPopupMenu* tracking_ = nullptr;
  HMENU tracking_native_ = nullptr;
  TMenuItem* choose_ = nullptr;
  UINT chosen_id_ = 0;
  // drag and drop
  Peer* drag_source_ = nullptr;
  bool last_dropped_ = false;
};

// The installed backend when it is the Win32 one, else nullptr.
Win32Backend* installed();

// The input of tests, acting through the windows (Win32Input.cpp).
std::unique_ptr<TestSession> make_win32_session();

}  // namespace vcl::win32
