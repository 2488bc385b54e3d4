// The narrow native part of the widget layer. The portable classes keep every control's
// state, do the bookkeeping and raise the events; a backend shows the controls and reports
// what the user does through the controls' notify_ entry points. One backend is installed
// at a time (headless in tests and everywhere; Win32 by default in the Windows build).
// The notices of tree and list views come one per portable change, so that a native
// backend makes one native change for each; a backend that keeps no native state ignores
// them.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "vcl/Classes.h"
#include "vcl/Messages.h"

class TControl;
class TWinControl;
class TCustomForm;
class TTimer;
class TPopupMenu;
class TOpenDialog;
class TTreeView;
class TTreeNode;
class TListView;
class TListItem;
class TPageControl;
class TCustomEdit;
struct TFont;

namespace vcl {

// Indices of GetSystemMetrics (the values of the Win32 SM_ codes).
inline constexpr int sm_cxscreen = 0, sm_cyscreen = 1, sm_cycaption = 4, sm_cxdlgframe = 7, sm_cydlgframe = 8,
                     sm_cxframe = 32, sm_cyframe = 33, sm_cysmcaption = 51;

class Backend {
 public:
  virtual ~Backend() = default;

  // A window for the control; the backend may create it at once or keep a token.
  virtual WindowHandle create_window(TWinControl& control) = 0;
  // The control goes (whether or not it has a window at that moment).
  virtual void destroy_window(TWinControl& control) = 0;
  // Something of the control changed (text, bounds, visibility, items, selection...): a
  // native backend writes it through to its window.
  virtual void control_changed(TControl& control) = 0;
  // Moves the input focus to the control; the backend then reports the change to the form
  // (TCustomForm::SetFocusedControl).
  virtual void focus_window(TWinControl& control) = 0;

  // The message loop.
  virtual void post_message(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) = 0;
  virtual void process_messages() = 0;
  // Runs the loop of a modal form until its ModalResult is set and the form agrees to close.
  virtual void run_modal(TCustomForm& form) = 0;
  // A timer was started, stopped or given another interval.
  virtual void timer_changed(TTimer& timer) = 0;

  // Shows a popup menu at a screen point; the choice arrives as a click on an item.
  virtual void popup_menu(TPopupMenu& menu, TPoint screen) = 0;
  // Runs the file-open dialog; true when the user chose a file (then in its FileName).
  virtual bool run_open_dialog(TOpenDialog& dialog) = 0;
  virtual std::string clipboard_text() = 0;
  virtual void set_clipboard_text(const std::string& text) = 0;
  virtual int message_box(const platform::MessageBoxRequest& request) = 0;
  virtual void beep() = 0;

  virtual int system_metric(int index) = 0;
  // Width and height of a text in a font.
  virtual TPoint text_extent(const TFont& font, std::string_view text) = 0;
  // The size a caption takes as a label shows it: "&" marks the access key and is not
  // shown ("&&" shows one); with a wrap width above 0 the caption is broken into lines at
  // blanks to fit that width.
  virtual TPoint caption_extent(const TFont& font, std::string_view caption, int wrap_width) = 0;

  // ---- tree views: one notice per change of one node.
  // A node was inserted (its parent, if any, was there before).
  virtual void tree_node_added(TTreeView& tree, TTreeNode& node) {}
  // A node is about to be freed; its children have gone before it.
  virtual void tree_node_deleting(TTreeView& tree, TTreeNode& node) {}
  // A node's text, icons or expanded state changed.
  virtual void tree_node_changed(TTreeView& tree, TTreeNode& node) {}
  // The children of parent (nullptr: the roots), and with recurse their subtrees, were
  // put in a new order.
  virtual void tree_sorted(TTreeView& tree, TTreeNode* parent, bool recurse) {}
  // The tree asks to be painted again.
  virtual void tree_repaint(TTreeView& tree) {}
  // In-place editing of node began on the portable side (the permission was given): a
  // native backend opens its editor.
  virtual void tree_edit_begun(TTreeView& tree, TTreeNode& node) {}
  // In-place editing ends from the portable side: a native backend puts its editor's text
  // into the tree (SetEditorText) and closes its editor.
  virtual void tree_edit_ending(TTreeView& tree) {}

  // ---- list views: one notice per change of one item.
  virtual void list_item_added(TListView& list, TListItem& item) {}
  virtual void list_item_deleting(TListView& list, TListItem& item) {}
  // Caption, image or state of the item changed.
  virtual void list_item_changed(TListView& list, TListItem& item) {}
  virtual void list_sorted(TListView& list) {}

  // ---- edits: the portable side moved the caret or the selection.
  virtual void edit_selection_changed(TCustomEdit& edit) {}

  // The screen point of a control's client origin as its native window has it (a border
  // lies around the client area); false when the backend keeps no windows, and the layer
  // counts it from the bounds.
  virtual bool client_origin(const TControl& control, TPoint& origin) { return false; }

  // The area a page control leaves to its pages, in its client coordinates.
  virtual TRect page_rect(TPageControl& pages) = 0;

  // Rows of tree and list views: which node or item lies at a point of the control, and
  // where a node or item is shown (an empty rectangle when it is not shown).
  virtual TTreeNode* tree_node_at(TTreeView& tree, int x, int y) = 0;
  virtual TRect tree_node_rect(TTreeView& tree, TTreeNode& node, bool text_only) = 0;
  virtual TListItem* list_item_at(TListView& list, int x, int y) = 0;
  virtual TRect list_item_rect(TListView& list, TListItem& item) = 0;
};

// The installed backend. When none is installed, the build's default is installed first
// (without taking over the module's message boxes: only start_widget_layer does that).
Backend& backend();
// Installs a backend (nullptr: none); returns the one it replaces.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> backend);
// Sends the module's message boxes and beeps (platform/message_box.h) through the installed
// backend, or (false) back to the platform's own.
void route_platform_boxes(bool on);
// The default backend of the build.
std::unique_ptr<Backend> make_default_backend();

// GetSystemMetrics of the installed backend.
int system_metric(int index);

}  // namespace vcl
