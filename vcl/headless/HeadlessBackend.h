// The headless backend: state only, for tests and for the Linux product. Rows of tree and
// list views have fixed heights, timers run on a virtual clock, posted messages wait until
// the loop is asked to deliver them, message boxes are recorded and answered by a
// responder, and a modal form runs the next modal script (with none it ends at once with
// mrCancel). What a person does arrives through HeadlessInput (vcl/UserInput.h).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vcl/Backend.h"
#include "vcl/ModalStack.h"
#include "vcl/TimerSchedule.h"

namespace vcl {

class HeadlessBackend : public Backend {
 public:
  // Fixed layout: the height of a tree row, a list row and a list view's column header.
  static constexpr int tree_row_height = 16;
  static constexpr int list_row_height = 16;
  static constexpr int list_header_height = 17;
  // The screen forms are centred on.
  static constexpr int screen_width = 1024;
  static constexpr int screen_height = 768;

  using MessageBoxResponder = std::function<int(const platform::MessageBoxRequest&)>;
  using ModalScript = std::function<void(TCustomForm&)>;
  using OpenDialogResponder = std::function<std::optional<std::string>(TOpenDialog&)>;

  // ---- the virtual clock
  std::uint64_t now_ms() const { return clock_.now_ms(); }
  // Lets time pass: every timer that falls due fires at its time, in time order, and the
  // posted messages are delivered after each tick and at the end.
  void advance_ms(std::uint64_t ms);

  // ---- the message queue
  std::size_t pending_messages() const { return queue_.size(); }

  // ---- message boxes and the beep
  // Answers the boxes; without one, the platform's own box answers (on POSIX it prints the
  // box to standard error and takes its first button).
  void set_message_box_responder(MessageBoxResponder responder) { responder_ = std::move(responder); }
  // The boxes shown, oldest first (the latest 1000).
  const std::vector<platform::MessageBoxRequest>& message_boxes() const { return boxes_; }
  void clear_message_boxes() { boxes_.clear(); }
  int beeps() const { return beeps_; }

  // ---- modal forms
  // Each ShowModal takes the next script, which acts as the user while the form is shown.
  // When the script ends with the form still open, the form ends with mrCancel.
  void push_modal_script(ModalScript script) { scripts_.push_back(std::move(script)); }
  std::size_t pending_modal_scripts() const { return scripts_.size(); }
  // The innermost modal form running, or nullptr.
  TCustomForm* modal_form() const { return modal_.top(); }

  // ---- popup menus and the file dialog
  TPopupMenu* open_popup() const;
  TPoint popup_point() const { return popup_point_; }
  void close_popup() { popup_ = nullptr; }
  // Chooses the file of a file-open dialog (nullopt: cancels); without one, every run is
  // cancelled.
  void set_open_dialog_responder(OpenDialogResponder responder) { open_responder_ = std::move(responder); }

  // ---- what HeadlessInput relies on
  // Whether a control takes input now: it exists, is shown and enabled with its parents, and
  // its form is not blocked by a modal form nor already closing.
  bool accepts_input(const TControl& control) const;
  // What the loop does after each piece of input: deliver the posted messages and close a
  // modal form whose result is set.
  void after_input();

  // ---- Backend
  WindowHandle create_window(TWinControl& control) override;
  void destroy_window(TWinControl& control) override {}
  void control_changed(TControl& control) override {}
  void focus_window(TWinControl& control) override;
  void post_message(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;
  void process_messages() override;
  void run_modal(TCustomForm& form) override;
  void timer_changed(TTimer& timer) override;
  void popup_menu(TPopupMenu& menu, TPoint screen) override;
  bool run_open_dialog(TOpenDialog& dialog) override;
  std::string clipboard_text() override { return clipboard_; }
  void set_clipboard_text(const std::string& text) override { clipboard_ = text; }
  int message_box(const platform::MessageBoxRequest& request) override;
  void beep() override;
  int system_metric(int index) override;
  TPoint text_extent(const TFont& font, std::string_view text) override;
  TPoint caption_extent(const TFont& font, std::string_view caption, int wrap_width) override;
  TRect page_rect(TPageControl& pages) override;
  TTreeNode* tree_node_at(TTreeView& tree, int x, int y) override;
  TRect tree_node_rect(TTreeView& tree, TTreeNode& node, bool text_only) override;
  TListItem* list_item_at(TListView& list, int x, int y) override;
  TRect list_item_rect(TListView& list, TListItem& item) override;

 private:
  struct Posted {
    WindowHandle window;
    unsigned msg;
    std::uintptr_t wparam;
    std::intptr_t lparam;
  };

  TimerSchedule clock_;
  std::deque<Posted> queue_;
  WindowHandle next_window_ = 0x10000;
  std::vector<platform::MessageBoxRequest> boxes_;
  MessageBoxResponder responder_;
  int beeps_ = 0;
  std::deque<ModalScript> scripts_;
  ModalStack modal_;
  TPopupMenu* popup_ = nullptr;
  TPoint popup_point_;
  OpenDialogResponder open_responder_;
  std::string clipboard_;
};

// The installed backend when it is the headless one, else nullptr.
HeadlessBackend* headless();

}  // namespace vcl
