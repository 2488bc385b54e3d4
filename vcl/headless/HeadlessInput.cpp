// A person's input for the headless backend. Each action enters the portable part through
// the controls' notify_ entry points, in the order a native backend reports them, and does
// what the native control itself would do (insert a typed character, select the node under
// the pointer, step the up-down...).
#include <algorithm>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"
#include "vcl/WidgetLayer.h"
#include "vcl/headless/HeadlessBackend.h"

namespace vcl {

namespace {

// The cast matters where char is signed: byte 0xE9 would be negative and fail the test, but as
// unsigned char it is 233 and passes. Codes 0 to 31 fail.
bool printable(char ch) { return static_cast<unsigned char>(ch) >= 32; }

// Throws rather than returning null, so callers can chain on the result. The backend is looked up
// at each call and no pointer to it is kept between actions.
HeadlessBackend& hb() {
  HeadlessBackend* backend = headless();
  if (!backend) throw EInvalidOperation("the headless backend is not installed");
  return *backend;
}

// Lists the nodes in display order, going down only into expanded ones. If A holds B and C and is
// followed by D, the result is A, B, C, D with A open, and A, D with A closed.
std::vector<TTreeNode*> visible_rows(TTreeView& tree) {
  std::vector<TTreeNode*> rows;
  for (TTreeNode* n = tree.Items.GetFirstNode(); n;) {
    rows.push_back(n);
    if (n->Expanded() && n->HasChildren()) {
      n = n->GetFirstChild();
      continue;
    }
    TTreeNode* next = nullptr;
    // Climbs from a node without a next sibling to the nearest ancestor that has one: after C the
    // loop tries C, then its parent A, and finds D. After the last row next stays null and the
    // walk ends.
    for (TTreeNode* m = n; m && !next; m = m->Parent()) next = m->GetNextSibling();
    n = next;
  }
  return rows;
}

// Holds no state of its own; the popup, the modal form and the recorded boxes live in the backend.
// Mouse and key actions ask accepts_input first and return false without effect if it refuses.
// They ask again between steps, because a handler run by one step may disable or destroy the
// control.
class HeadlessInput : public UserInput {
 public:
  // SetFocus can run handlers, so the control is asked about its focus only if it is still alive,
  // and the answer is taken before after_input runs.
  bool focus(TWinControl& control) override {
    if (!hb().accepts_input(control) || !control.CanFocus()) return false;
    control.SetFocus();
    const bool focused = component_alive(&control) && control.Focused();
    hb().after_input();
    return focused;
  }

  // The centre decides which row or cell is hit in a tree, list or grid; click_at is the one to
  // use for a particular node or item.
  bool click(TControl& control) override { return click_at(control, control.ClientRect().Center(), 0); }

  // The order is focus, selection, mouse down, mouse up, then the click itself, so a mouse-down
  // handler already sees the new selection. False means the button never went down; true means the
  // press was delivered, even if the click did not follow.
  bool click_at(TControl& control, TPoint p, TShiftState shift) override {
    if (!hb().accepts_input(control)) return false;
    if (!focus_for_click(control)) {
      hb().after_input();
      return false;
    }
    if (auto* tree = dynamic_cast<TTreeView*>(&control)) {
      // False keeps the edited text (press_key passes true for Escape). The edit ends before the
      // selection moves to another node.
      if (tree->IsEditing()) tree->EndEditing(false);
      if (TTreeNode* node = tree->GetNodeAt(p.X, p.Y)) tree->SetSelected(node);
    } else if (auto* list = dynamic_cast<TListView*>(&control)) {
      // The result of GetItemAt is passed on even when it is null, so a click beside the items is
      // reported too. right_click differs: there a miss reports nothing.
      list->notify_item_clicked(list->GetItemAt(p.X, p.Y));
    } else if (auto* grid = dynamic_cast<TStringGrid*>(&control)) {
      int col = -1, row = -1;
      grid->MouseToCell(p.X, p.Y, col, row);
      if (col >= 0) grid->notify_select_cell(col, row);
    }
    // ssLeft is in the shift state for the press and absent for the release, because the state
    // tells which buttons are down after the event.
    control.notify_mouse_down(mbLeft, shift | ssLeft, p.X, p.Y);
    // The mouse-down handler may have left the control unable to take input. Then neither the
    // release nor the click is sent, but the press did happen, so the result is true.
    if (!hb().accepts_input(control)) {
      hb().after_input();
      return true;
    }
    control.notify_mouse_up(mbLeft, shift, p.X, p.Y);
    // Check boxes and radio buttons change through SetChecked and not through Click here. A box
    // toggles, while a radio button is only ever set, so a second click leaves it checked.
    if (auto* box = dynamic_cast<TCheckBox*>(&control)) {
      box->SetChecked(!box->Checked());
    } else if (auto* radio = dynamic_cast<TRadioButton*>(&control)) {
      radio->SetChecked(true);
    } else {
      control.Click();
    }
    hb().after_input();
    return true;
  }

  // The context menu comes last, after the release and any selection change, so its handler works
  // with the node or item under the pointer where the control selects on a right click.
  bool right_click(TControl& control, TPoint p) override {
    if (!hb().accepts_input(control)) return false;
    // Tree and list views take the focus as the button goes down (an open node edit ends
    // with its text), and a list view selects the item under the pointer.
    auto* tree = dynamic_cast<TTreeView*>(&control);
    auto* list = dynamic_cast<TListView*>(&control);
    if (tree || list) {
      if (!focus_for_click(control)) {
        hb().after_input();
        return false;
      }
      if (tree && tree->IsEditing()) tree->EndEditing(false);
      // Taking the focus or ending the edit may have changed the control's state, so it is asked
      // again before its items are looked up.
      if (!hb().accepts_input(control)) {
        hb().after_input();
        return true;
      }
    }
    if (list) {
      if (TListItem* item = list->GetItemAt(p.X, p.Y)) list->notify_item_clicked(item);
    }
    control.notify_mouse_down(mbRight, ssRight, p.X, p.Y);
    if (!hb().accepts_input(control)) {
      hb().after_input();
      return true;
    }
    control.notify_mouse_up(mbRight, 0, p.X, p.Y);
    // A tree without RightClickSelect keeps its old selection, and the menu then opens for that
    // one. The selection moves after the release, unlike in a list view, where it moves before the
    // press.
    if (auto* tree = dynamic_cast<TTreeView*>(&control); tree && tree->RightClickSelect) {
      if (TTreeNode* node = tree->GetNodeAt(p.X, p.Y)) tree->SetSelected(node);
    }
    control.notify_context_menu(control.ClientToScreen(p));
    hb().after_input();
    return true;
  }

  // True means the control was ready for typing, not that each character arrived: the loop stops
  // once a handler makes it refuse input. A tree with an open node editor is not asked for the
  // focus.
  bool type(TWinControl& control, std::string_view chars) override {
    if (!hb().accepts_input(control)) return false;
    auto* tree = dynamic_cast<TTreeView*>(&control);
    if (!(tree && tree->IsEditing()) && !control.Focused() && !focus(control)) return false;
    for (char ch : chars) {
      if (!hb().accepts_input(control)) break;
      // Tested for each character, since one of them can end the edit. Typing "ab", code 13, "c"
      // puts a and b in the node editor, closes it, and sends c to the tree itself.
      if (tree && tree->IsEditing()) {
        editor_char(*tree, ch);
      } else if (control.notify_char(ch)) {
        native_char(control, ch);
      }
      hb().after_input();
    }
    return true;
  }

  // While a node is being edited the tree gets no key-down or key-up notice. Return keeps the
  // text, Escape drops it, Backspace shortens it, and other keys do nothing but still give true.
  bool press_key(TWinControl& control, Word key, TShiftState shift) override {
    if (!hb().accepts_input(control)) return false;
    auto* tree = dynamic_cast<TTreeView*>(&control);
    if (tree && tree->IsEditing()) {
      if (key == vkReturn || key == vkEscape) {
        tree->EndEditing(key == vkEscape);
      } else if (key == vkBack) {
        editor_char(*tree, 8);
      }
      hb().after_input();
      return true;
    }
    if (!control.Focused() && !focus(control)) return false;
    // The notice gets a copy, so native_key and the key-up still see the original key whatever
    // becomes of k.
    Word k = key;
    if (control.notify_key_down(k, shift) && hb().accepts_input(control)) native_key(control, key, shift);
    // The key-up needs only a living control, so one that the key-down handler disabled still
    // hears the release.
    if (component_alive(&control)) {
      Word up = key;
      control.notify_key_up(up, shift);
    }
    hb().after_input();
    return true;
  }

  // The point from is looked up in the source, while via and to go to drag_move together with the
  // target. The result is that of drag_end; false also covers a drag that never started.
  bool drag(TControl& source, TPoint from, TControl& target, TPoint to, const std::vector<TPoint>& via) override {
    if (!hb().accepts_input(source)) return false;
    if (!focus_for_click(source)) {
      hb().after_input();
      return false;
    }
    if (auto* tree = dynamic_cast<TTreeView*>(&source)) {
      if (TTreeNode* node = tree->GetNodeAt(from.X, from.Y)) tree->SetSelected(node);
    } else if (auto* list = dynamic_cast<TListView*>(&source)) {
      list->notify_item_clicked(list->GetItemAt(from.X, from.Y));
    }
    // An automatic source is dragging before its mouse-down is reported. Any other has to start
    // the drag from its mouse-down handler, and the test after the notice covers both cases.
    if (source.DragMode == dmAutomatic) drag_begin(source);
    source.notify_mouse_down(mbLeft, ssLeft, from.X, from.Y);
    if (drag_source() != &source) {
      // No drag began, so the press is completed with a release at the same point.
      if (component_alive(&source)) source.notify_mouse_up(mbLeft, 0, from.X, from.Y);
      hb().after_input();
      return false;
    }
    // The target is asked again at each move, because a drag-over handler may change its state.
    // While it refuses input the drag is over no control.
    auto over = [&](TPoint p) { drag_move(hb().accepts_input(target) ? &target : nullptr, p); };
    for (TPoint p : via) over(p);
    over(to);
    const bool dropped = drag_end();
    hb().after_input();
    return dropped;
  }

  // The index is checked before the focus moves, so a bad one has no side effects. With three
  // items, 0 to 2 are accepted.
  bool choose_item(TComboBox& box, int index) override {
    if (!hb().accepts_input(box) || index < 0 || index >= box.Items.Count()) return false;
    if (!box.Focused() && !focus(box)) return false;
    box.notify_select(index);
    hb().after_input();
    return true;
  }

  bool choose_page(TPageControl& pages, int index) override {
    if (!hb().accepts_input(pages)) return false;
    const bool changed = pages.notify_tab_clicked(index);
    hb().after_input();
    return changed;
  }

  // The popup is closed before the item is clicked, so the item's handler runs with no menu open.
  // Without an open popup, or with an item that popup cannot choose, nothing happens.
  bool choose_menu_item(TMenuItem& item) override {
    TPopupMenu* menu = hb().open_popup();
    if (!menu || !component_alive(&item) || !menu->can_choose(item)) return false;
    hb().close_popup();
    item.Click();
    hb().after_input();
    return true;
  }

  bool step_up_down(TUpDown& up_down, TUDBtnType button) override {
    if (!hb().accepts_input(up_down)) return false;
    up_down.notify_step(button);
    hb().after_input();
    return true;
  }

  bool edit_cell(TStringGrid& grid, int col, int row, const std::string& text) override {
    if (!hb().accepts_input(grid)) return false;
    if (!grid.Focused() && !focus(grid)) return false;
    // The cell is edited only if the selection was accepted; a refusal at either step gives false.
    const bool edited = grid.notify_select_cell(col, row) && grid.notify_cell_edited(col, row, text);
    hb().after_input();
    return edited;
  }

  bool edit_node(TTreeView& tree, TTreeNode& node) override {
    if (!hb().accepts_input(tree) || !tree.Items.Contains(&node)) return false;
    if (!tree.Focused() && !focus(tree)) return false;
    if (!node.Selected()) tree.SetSelected(&node);
    // A handler of the selection change may have deleted the node or selected another. Contains is
    // asked first, so a deleted node is not read.
    const bool started = tree.Items.Contains(&node) && node.Selected() && tree.notify_begin_edit(node);
    hb().after_input();
    return started;
  }

  // A modal form blocks closing any other form. True means that the close was requested; a form
  // may still refuse it in its own handlers.
  bool close(TCustomForm& form) override {
    if (!component_alive(&form) || !form.Visible()) return false;
    // Without a system menu (or a border) the form has no close box.
    if (!(form.BorderIcons & biSystemMenu) || form.BorderStyle() == bsNone) return false;
    TCustomForm* top = hb().modal_form();
    if (top && top != &form) return false;
    form.Close();
    hb().after_input();
    return true;
  }

  void process_messages() override { hb().after_input(); }
  void wait_ms(unsigned ms) override { hb().advance_ms(ms); }

  void set_message_box_responder(std::function<int(const platform::MessageBoxRequest&)> responder) override {
    hb().set_message_box_responder(std::move(responder));
  }
  std::vector<platform::MessageBoxRequest> message_boxes() const override { return hb().message_boxes(); }
  int beeps() const override { return hb().beeps(); }
  void push_modal_script(std::function<void(TCustomForm&)> script) override {
    hb().push_modal_script(std::move(script));
  }
  TPopupMenu* open_popup() const override { return hb().open_popup(); }
  void set_open_dialog_responder(std::function<std::optional<std::string>(TOpenDialog&)> responder) override {
    hb().set_open_dialog_responder(std::move(responder));
  }

 private:
  // A control that takes the focus on a click takes it before the click goes on; false when
  // a handler kept it elsewhere (then the click is lost).
  bool focus_for_click(TControl& control) {
    auto* w = dynamic_cast<TWinControl*>(&control);
    // Nothing to do for a control without a window, one that does not take the focus on a click,
    // or one that has it already: the click goes on.
    if (!w || !w->TakesFocusOnClick() || w->Focused()) return true;
    if (!w->CanFocus()) return false;
    MouseFocusScope by_mouse;
    w->SetFocus();
    return component_alive(w) && w->Focused();
  }

  void editor_char(TTreeView& tree, char ch) {
    if (ch == 13 || ch == 27) {
      tree.EndEditing(ch == 27);
      return;
    }
    // A fully selected text is replaced. With "Node" selected, x gives "x" and Backspace gives "";
    // unselected, they give "Nodex" and "Nod".
    std::string text = tree.EditorTextSelected() ? std::string() : tree.EditorText();
    if (ch == 8) {
      if (!text.empty()) text.pop_back();
    } else if (printable(ch)) {
      text += ch;
    } else {
      return;
    }
    tree.SetEditorText(text);
  }

  // The grid's cell editor: the first character after the cell became current replaces its
  // text; Backspace takes the last character away.
  void cell_editor_char(TStringGrid& grid, char ch) {
    const int col = grid.Col(), row = grid.Row();
    if (!grid.CanEditCell(col, row) || (ch != 8 && !printable(ch))) return;
    std::string text = grid.EditorTextSelected() ? std::string() : grid.Cells(col, row);
    if (ch == 8) {
      if (!text.empty()) text.pop_back();
    } else {
      text += ch;
    }
    // Cleared before the edit is reported, so the next character appends: in a cell holding "12",
    // typing 7 and then 5 gives "7" and then "75". Each character is reported as a finished edit;
    // there is no separate commit.
    grid.SetEditorTextSelected(false);
    grid.notify_cell_edited(col, row, text);
  }

  // What the native control does with a character its key-press path let through.
  void native_char(TWinControl& control, char ch) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
      // Codes 3, 22 and 24 are Ctrl+C, Ctrl+V and Ctrl+X. They arrive through type, as native_key
      // passes on only 13, 27 and 8.
      switch (ch) {
        case 3:
          edit->CopyToClipboard();
          return;
        case 22:
          if (edit->ReadOnly) return;
          edit->PasteFromClipboard();
          edit->Modified = true;
          return;
        case 24:
          edit->CutToClipboard();
          return;
        case 8:
          if (edit->ReadOnly) return;
          // With no selection, Backspace first selects the character before the caret, then clears
          // it: in "abcd" with the caret at 3, c is selected and "abd" remains.
          if (edit->SelLength() == 0 && edit->SelStart() > 0) {
            const int caret = edit->SelStart();
            edit->SetSelStart(caret - 1);
            edit->SetSelLength(1);
          }
          edit->ClearSelection();
          edit->Modified = true;
          return;
        case 13:
          if (auto* memo = dynamic_cast<TMemo*>(edit); memo && !memo->ReadOnly) memo->SetSelText("\r\n");
          return;
        default:
          break;
      }
      if (!printable(ch) || edit->ReadOnly) return;
      // Counts what remains once the selection is replaced. With five characters, two selected and
      // MaxLength 5, length is 3 and the character goes in; with none selected it is dropped. A
      // MaxLength of 0 sets no limit.
      const int length = static_cast<int>(edit->GetText().size()) - edit->SelLength();
      if (edit->MaxLength > 0 && length >= edit->MaxLength) return;
      edit->SetSelText(std::string(1, ch));
      edit->Modified = true;
      return;
    }
    if (auto* grid = dynamic_cast<TStringGrid*>(&control)) {
      cell_editor_char(*grid, ch);
      return;
    }
    if (auto* box = dynamic_cast<TComboBox*>(&control); box && printable(ch)) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
      // The search starts at the top each time, so with "Apple" and "Avocado" repeated presses of
      // a stay on "Apple". Case is ignored for A to Z only.
      for (int i = 0; i < box->Items.Count(); ++i) {
        const std::string& item = box->Items[i];
        if (!item.empty() && lower(item[0]) == lower(ch)) {
          box->notify_select(i);
          return;
        }
      }
    }
  }

  // What happens to a key that the key-down path did not consume.
  void native_key(TWinControl& control, Word key, TShiftState shift) {
    TCustomForm* form = GetParentForm(&control);
    // Return goes to the form unless the control wants it; Escape goes there in either case. If
    // the form has no use for the key, it falls through and becomes character 13 or 27 below.
    if (form && shift == 0 && ((key == vkReturn && !control.WantsReturns()) || key == vkEscape)) {
      if (form->notify_dialog_key(key)) return;
    }
    if (key == vkTab && form) {
      form->notify_tab_key((shift & ssShift) != 0);
      return;
    }
    // The key codes of digits and capital letters equal their ASCII codes, so the cast gives the
    // character.
    if ((shift & ssAlt) && form && ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))) {
      form->notify_access_key(static_cast<char>(key));
      return;
    }
    // Keys that produce a character.
    const char ch = key == vkReturn ? 13 : key == vkEscape ? 27 : key == vkBack ? 8 : 0;
    if (ch) {
      if (control.notify_char(ch)) native_char(control, ch);
      return;
    }
    if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
      // In a single-line edit, Up and Down only step an attached up-down, and only if its
      // ArrowKeys is set.
      if ((key == vkUp || key == vkDown) && !dynamic_cast<TMemo*>(edit)) {
        if (TUpDown* ud = TUpDown::AttachedTo(*edit); ud && ud->ArrowKeys)
          ud->notify_step(key == vkUp ? btNext : btPrev);
        return;
      }
      const int caret = edit->SelStart(), size = static_cast<int>(edit->GetText().size());
      switch (key) {
        case vkInsert:
          if (shift & ssShift) edit->PasteFromClipboard();
          if (shift & ssCtrl) edit->CopyToClipboard();
          return;
        case vkDelete:
          if (shift & ssShift) {
            edit->CutToClipboard();
            return;
          }
          if (edit->ReadOnly) return;
          // With no selection the character after the caret is selected and cleared: "abc" with
          // the caret at 1 becomes "ac".
          if (edit->SelLength() == 0) edit->SetSelLength(1);
          edit->ClearSelection();
          edit->Modified = true;
          return;
        case vkLeft:
          edit->SetSelStart(caret - 1);
          return;
        case vkRight:
          // A selection collapses to its end: start 2 and length 3 give 5. Without one the caret
          // moves by one, from 2 to 3.
          edit->SetSelStart(caret + edit->SelLength() + (edit->SelLength() ? 0 : 1));
          return;
        case vkHome:
          edit->SetSelStart(0);
          return;
        case vkEnd:
          edit->SetSelStart(size);
          return;
        default:
          return;
      }
    }
    // The four arrow codes are consecutive (Left, Up, Right, Down), so the range test catches
    // exactly these.
    if (auto* tree = dynamic_cast<TTreeView*>(&control); tree && key >= vkLeft && key <= vkDown) {
      std::vector<TTreeNode*> rows = visible_rows(*tree);
      if (rows.empty()) return;
      TTreeNode* node = tree->Selected();
      auto it = std::find(rows.begin(), rows.end(), node);
      // Covers both no selection and a selected node hidden in a closed branch. Past this test
      // node is one of the rows, so the branches below can use it without a null check.
      if (it == rows.end()) {
        tree->SetSelected(rows.front());
      } else if (key == vkDown && it + 1 != rows.end()) {
        tree->SetSelected(*(it + 1));
      } else if (key == vkUp && it != rows.begin()) {
        tree->SetSelected(*(it - 1));
      } else if (key == vkRight && node->HasChildren()) {
        // Right opens a closed node, and in an open one goes to its first child.
        if (node->Expanded()) {
          tree->SetSelected(node->GetFirstChild());
        } else {
          node->Expand(false);
        }
      } else if (key == vkLeft) {
        // Left closes an open node, and from a closed one goes to its parent.
        if (node->Expanded()) {
          node->Collapse(false);
        } else if (node->Parent()) {
          tree->SetSelected(node->Parent());
        }
      }
      return;
    }
    if (auto* list = dynamic_cast<TListView*>(&control); list && (key == vkUp || key == vkDown)) {
      if (list->Items.Count() == 0) return;
      TListItem* focused = list->ItemFocused();
      int i = focused ? focused->Index() : -1;
      // Without a focused item i is -1, and either key gives item 0. At an end the same item is
      // reported again. The empty list has to be excluded first, or Down would yield index -1.
      i = key == vkDown ? std::min(i + 1, list->Items.Count() - 1) : std::max(i - 1, 0);
      list->notify_item_clicked(list->Items.Item(i));
      return;
    }
    if (auto* grid = dynamic_cast<TStringGrid*>(&control); grid && (key == vkUp || key == vkDown)) {
      grid->notify_select_cell(grid->Col(), grid->Row() + (key == vkDown ? 1 : -1));
      return;
    }
    if (auto* box = dynamic_cast<TComboBox*>(&control); box && (key == vkUp || key == vkDown)) {
      if (box->Items.Count() == 0) return;
      int i = box->ItemIndex();
      i = key == vkDown ? std::min(i + 1, box->Items.Count() - 1) : std::max(i - 1, 0);
      box->notify_select(i);
    }
  }
};

class HeadlessSession : public TestSession {
 public:
  HeadlessSession() {
    start_widget_layer(std::make_unique<HeadlessBackend>());
    input_ = make_headless_input();
  }
  ~HeadlessSession() override {
    // The input is released before the layer stops; left to the member's own destruction, it would
    // go only afterwards.
    input_.reset();
    stop_widget_layer();
  }
  UserInput& input() override { return *input_; }

 private:
  std::unique_ptr<UserInput> input_;
};

}  // namespace

// Needs no installed backend yet; the backend is looked up when an action is called.
std::unique_ptr<UserInput> make_headless_input() { return std::make_unique<HeadlessInput>(); }

std::unique_ptr<TestSession> make_headless_session() { return std::make_unique<HeadlessSession>(); }

}  // namespace vcl
