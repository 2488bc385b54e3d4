// What a person does with the controls, as a test drives it; the same interface for every
// backend, so that the contract tests of the controls run against each one. Each action
// goes through the control's event paths as the backend's real input would, and returns
// false when the control does not take input (hidden, disabled, behind a modal form, or on
// a form that is closing) or the action does not apply to it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "vcl/Classes.h"
#include "vcl/ComCtrls.h"

class TControl;
class TWinControl;
class TCustomForm;
class TComboBox;
class TMenuItem;
class TPopupMenu;
class TOpenDialog;
class TStringGrid;

namespace vcl {

class UserInput {
 public:
  virtual ~UserInput() = default;

  // Moves the input focus to the control as the Tab key would (an edit then selects its
  // text); true when the control has the focus afterwards.
  virtual bool focus(TWinControl& control) = 0;
  // A left click in the middle of the control.
  virtual bool click(TControl& control) = 0;
  // A left click at a client point: a control that takes the focus on a click takes it
  // first, and the click is lost when a handler keeps the focus elsewhere. Tree and list
  // views select the node or item at the point, a string grid the cell.
  virtual bool click_at(TControl& control, TPoint point, TShiftState shift = 0) = 0;
  // A right click at a client point: the button goes down (OnMouseDown), up, and the
  // control's popup menu opens when it opens by itself. Tree and list views take the focus
  // first, as a left click does (an open node edit ends with its text), and a list view
  // selects the item at the point.
  virtual bool right_click(TControl& control, TPoint point) = 0;
  // Types characters into the control (focusing it first): each goes through the key-press
  // path, and what is not swallowed is inserted (an edit) or goes to the node editor or to
  // a string grid's cell editor.
  virtual bool type(TWinControl& control, std::string_view chars) = 0;
  // Presses a key (focusing the control first): the key-down path, then what the control
  // does with the key (Enter and Escape reach the default and cancel buttons; Backspace,
  // Enter and Escape also produce their characters; Delete, Shift+Insert and the arrows
  // edit; the up and down arrows step an up-down control attached to an edit and move to
  // the cell above or below in a string grid; in a tree view the up and down arrows move
  // along the shown rows, the right arrow opens the selected node or goes to its first
  // child, the left arrow closes it or goes to its parent).
  virtual bool press_key(TWinControl& control, Word key, TShiftState shift = 0) = 0;
  // Presses the left button at a client point of source, moves over the points of via and
  // releases it at a client point of target (all points are in target's coordinates but
  // `from`). With automatic dragging that is a drag and drop.
  virtual bool drag(TControl& source, TPoint from, TControl& target, TPoint to,
                    const std::vector<TPoint>& via = {}) = 0;
  virtual bool choose_item(TComboBox& box, int index) = 0;
  // A click on the tab of a page.
  virtual bool choose_page(TPageControl& pages, int index) = 0;
  // A click on an item of the open popup menu.
  virtual bool choose_menu_item(TMenuItem& item) = 0;
  virtual bool step_up_down(TUpDown& up_down, TUDBtnType button) = 0;
  // Types a cell's text into the grid's cell editor and leaves the cell.
  virtual bool edit_cell(TStringGrid& grid, int col, int row, const std::string& text) = 0;
  // A second click on a selected node's text, which starts in-place editing when the tree
  // permits it; the editor then takes type() and press_key() (Enter confirms, Escape
  // cancels).
  virtual bool edit_node(TTreeView& tree, TTreeNode& node) = 0;
  // The form's close box (none without a system menu): a modal form ends with mrCancel.
  virtual bool close(TCustomForm& form) = 0;

  // The message loop runs: posted messages are delivered.
  virtual void process_messages() = 0;
  // Time passes; timers fire.
  virtual void wait_ms(unsigned ms) = 0;

  // The person's answers to message boxes, and what the boxes said.
  virtual void set_message_box_responder(std::function<int(const platform::MessageBoxRequest&)> responder) = 0;
  virtual std::vector<platform::MessageBoxRequest> message_boxes() const = 0;
  virtual int beeps() const = 0;
  // The person's actions while the next modal form is shown.
  virtual void push_modal_script(std::function<void(TCustomForm&)> script) = 0;
  virtual TPopupMenu* open_popup() const = 0;
  virtual void set_open_dialog_responder(std::function<std::optional<std::string>(TOpenDialog&)> responder) = 0;
};

// A backend with the application object, set up for a test and taken down with it.
class TestSession {
 public:
  virtual ~TestSession() = default;
  virtual UserInput& input() = 0;
};

// The backends this build can run the contract tests against ("headless", ...).
std::vector<std::string> test_backends();
std::unique_ptr<TestSession> make_test_session(std::string_view backend);

// The headless backend's input, and a session of it.
std::unique_ptr<UserInput> make_headless_input();
std::unique_ptr<TestSession> make_headless_session();

}  // namespace vcl
