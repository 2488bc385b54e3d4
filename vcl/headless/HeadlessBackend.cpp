/*
 * Plays the part of a window system in memory. Posted messages wait in a queue, and after_input
 * drains it and then lets the modal stack close a finished form; timer ticks and modal scripts
 * both end in that step. Scripts and responders stand in for the user's answers. Layout is plain
 * arithmetic on fixed row heights and character widths, so hit tests and rectangles agree with
 * each other.
 */
#include "vcl/headless/HeadlessBackend.h"

#include <algorithm>

#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/detail.h"

namespace vcl {

namespace {

constexpr std::size_t max_recorded_boxes = 1000;
// A message handler that posts again at every delivery would keep the loop busy forever.
constexpr int max_deliveries_per_run = 100000;

// Next shown row in depth-first order: the first child of an open node, else the next sibling of
// the node or of its nearest ancestor that has one. Children of closed nodes are passed over.
TTreeNode* next_row(TTreeNode* node) {
  if (node->Expanded() && node->HasChildren()) return node->GetFirstChild();
  for (TTreeNode* n = node; n; n = n->Parent()) {
    if (TTreeNode* sibling = n->GetNextSibling()) return sibling;
  }
  return nullptr;
}

std::vector<TTreeNode*> tree_rows(TTreeView& tree) {
  std::vector<TTreeNode*> rows;
  for (TTreeNode* n = tree.Items.GetFirstNode(); n; n = next_row(n)) rows.push_back(n);
  return rows;
}

int list_header(const TListView& list) {
  return list.ViewStyle == vsReport && list.ShowColumnHeaders ? HeadlessBackend::list_header_height : 0;
}

bool inside(const TControl& control, int x, int y) {
  return x >= 0 && y >= 0 && x < control.ClientWidth() && y < control.ClientHeight();
}

}  // namespace

HeadlessBackend* headless() { return dynamic_cast<HeadlessBackend*>(detail::installed_backend()); }

// Messages are delivered after each tick, so a later timer sees the effects of an earlier one; the
// last call also serves a stretch in which no timer fired.
void HeadlessBackend::advance_ms(std::uint64_t ms) {
  clock_.advance(ms, [this](TTimer& timer) {
    timer.notify_timer();
    after_input();
  });
  after_input();
}

// The menu may have been destroyed since it opened, so the stored pointer is checked before it is
// handed out.
TPopupMenu* HeadlessBackend::open_popup() const { return component_alive(popup_) ? popup_ : nullptr; }

// The liveness test comes first because the other tests call into the control. While modal forms
// run, only controls on the innermost one pass.
bool HeadlessBackend::accepts_input(const TControl& control) const {
  if (!component_alive(&control) || !control.Showing() || !control.EnabledInParents()) return false;
  const TCustomForm* form = GetParentForm(&control);
  if (!form || modal_.closing(form)) return false;
  return modal_.empty() || modal_.top() == form;
}

// Messages go first, as a handler may set the modal result that check_close then looks at.
void HeadlessBackend::after_input() {
  process_messages();
  modal_.check_close();
}

WindowHandle HeadlessBackend::create_window(TWinControl&) {
  next_window_ += 4;
  return next_window_;
}

void HeadlessBackend::focus_window(TWinControl& control) {
  TCustomForm* form = GetParentForm(&control);
  if (form && form->Visible()) form->SetFocusedControl(&control);
}

void HeadlessBackend::post_message(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
  queue_.push_back({window, msg, wparam, lparam});
}

void HeadlessBackend::process_messages() {
  // Messages posted by a handler are delivered in the same run; what exceeds the limit stays
  // queued for the next one.
  for (int n = 0; n < max_deliveries_per_run && !queue_.empty(); ++n) {
    Posted p = queue_.front();
    // Removed before delivery, because the handler may post more or run this loop again, and must
    // not meet the same message twice.
    queue_.pop_front();
    // A window destroyed since the message was posted does not get it.
    if (TWinControl* control = FindControl(p.window)) control->Perform(p.msg, p.wparam, p.lparam);
  }
}

void HeadlessBackend::run_modal(TCustomForm& form) {
  modal_.push(form);
  // Pops the form on every way out, including the early return and an exception from the script.
  struct Pop {
    ModalStack& modal;
    ~Pop() { modal.pop(); }
  } pop{modal_};
  if (scripts_.empty()) {
    form.SetModalResult(mrCancel);
    return;
  }
  // Taken off the queue before it runs, so a modal form opened inside the script gets the next
  // script, not this one again.
  ModalScript script = std::move(scripts_.front());
  scripts_.pop_front();
  script(form);
  after_input();
  if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
}

void HeadlessBackend::timer_changed(TTimer& timer) { clock_.timer_changed(timer); }

void HeadlessBackend::popup_menu(TPopupMenu& menu, TPoint screen) {
  popup_ = &menu;
  popup_point_ = screen;
}

bool HeadlessBackend::run_open_dialog(TOpenDialog& dialog) {
  if (!open_responder_) return false;
  std::optional<std::string> chosen = open_responder_(dialog);
  if (!chosen) return false;
  dialog.FileName = *chosen;
  return true;
}

int HeadlessBackend::message_box(const platform::MessageBoxRequest& request) {
  // Drops the oldest record once the limit is reached, which bounds memory in long runs.
  if (boxes_.size() >= max_recorded_boxes) boxes_.erase(boxes_.begin());
  boxes_.push_back(request);
  if (responder_) return responder_(request);
  return platform::native_message_box(request);
}

void HeadlessBackend::beep() {
  ++beeps_;
  platform::native_message_beep();
}

int HeadlessBackend::system_metric(int index) {
  switch (index) {
    case sm_cycaption:
      return 19;
    case sm_cysmcaption:
      return 17;
    case sm_cxdlgframe:
    case sm_cydlgframe:
      return 3;
    case sm_cxframe:
    case sm_cyframe:
      return 4;
    case sm_cxscreen:
      return screen_width;
    case sm_cyscreen:
      return screen_height;
    default:
      return 0;
  }
}

// Every character has the same width, and a size of zero or less counts as 8. At 10 points a
// character is (30 + 2) / 4 = 8 wide and a line (40 + 1) / 3 + 2 = 15 high.
TPoint HeadlessBackend::text_extent(const TFont& font, std::string_view text) {
  const int size = font.Size > 0 ? font.Size : 8;
  const int height = (size * 4 + 1) / 3 + 2;  // 13 for 8 points
  const int char_width = (size * 3 + 2) / 4;  // 6 for 8 points
  return {char_width * static_cast<int>(text.size()), height};
}

TPoint HeadlessBackend::caption_extent(const TFont& font, std::string_view caption, int wrap_width) {
  // "&" marks the access key; "&&" shows one.
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      shown += caption[i];
    } else if (i + 1 < caption.size()) {
      // Takes the character after the mark as it is, which turns "&&" into "&"; a lone mark at the
      // end shows nothing.
      shown += caption[++i];
    }
  }
  const TPoint one = text_extent(font, shown);
  if (wrap_width <= 0 || one.X <= wrap_width || shown.empty()) return one;
  // Words fill lines of the wrap width; a word longer than a line takes a line of its own.
  const int char_width = std::max(one.X / static_cast<int>(shown.size()), 1);
  // At least one character per line, even when the wrap width is narrower than a character. "Save
  // all files" at 8 points wrapped to 40 has 40 / 6 = 6 per line: "all" would need 4 + 1 + 3 = 8,
  // so each word gets its own line and the result is 40 by 39.
  const int per_line = std::max(wrap_width / char_width, 1);
  int lines = 1, used = 0;
  std::size_t i = 0;
  while (i < shown.size()) {
    std::size_t j = shown.find(' ', i);
    if (j == std::string::npos) j = shown.size();
    const int word = static_cast<int>(j - i);
    if (used > 0 && used + 1 + word > per_line) {
      ++lines;
      used = 0;
    }
    used += (used > 0 ? 1 : 0) + word;
    i = j + 1;
  }
  return {wrap_width, one.Y * lines};
}

// The lower bounds keep a tiny control's rectangle from turning inside out: a 100 by 100 control
// gives 4, 24, 96, 96, and one of 5 by 5 gives the empty 4, 24, 4, 24.
TRect HeadlessBackend::page_rect(TPageControl& pages) {
  return {4, 24, std::max(pages.Width() - 4, 4), std::max(pages.Height() - 4, 24)};
}

TTreeNode* HeadlessBackend::tree_node_at(TTreeView& tree, int x, int y) {
  if (!inside(tree, x, y)) return nullptr;
  const std::vector<TTreeNode*> rows = tree_rows(tree);
  // inside has ruled out a negative y, so the cast is sound; y = 35 falls in row 2.
  const std::size_t row = static_cast<std::size_t>(y / tree_row_height);
  return row < rows.size() ? rows[row] : nullptr;
}

TRect HeadlessBackend::tree_node_rect(TTreeView& tree, TTreeNode& node, bool text_only) {
  const std::vector<TTreeNode*> rows = tree_rows(tree);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] != &node) continue;
    const int top = static_cast<int>(row) * tree_row_height;
    if (!text_only) return {0, top, tree.ClientWidth(), top + tree_row_height};
    // The text starts one indent further right when root buttons are shown, and after the image if
    // there is a list: level 1 with ShowRoot is two indents in.
    int left = tree.Indent * (node.Level() + (tree.ShowRoot ? 1 : 0));
    if (TImageList* images = tree.Images()) left += images->Width + 2;
    const int width = text_extent(tree.Font, node.Text()).X + 4;
    return {left, top, left + width, top + tree_row_height};
  }
  // A node under a closed parent has no row and gets an empty rectangle.
  return {};
}

TListItem* HeadlessBackend::list_item_at(TListView& list, int x, int y) {
  if (!inside(list, x, y)) return nullptr;
  const int header = list_header(list);
  if (y < header) return nullptr;
  // Rows start below the header: with one of 17, y = 40 gives 23 / 16 = row 1.
  const int row = (y - header) / list_row_height;
  return row < list.Items.Count() ? list.Items.Item(row) : nullptr;
}

TRect HeadlessBackend::list_item_rect(TListView& list, TListItem& item) {
  const int row = item.Index();
  // An item without a place in the list has no rectangle.
  if (row < 0) return {};
  const int top = list_header(list) + row * list_row_height;
  return {0, top, list.ClientWidth(), top + list_row_height};
}

}  // namespace vcl
