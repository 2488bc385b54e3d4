/*
 * Implements the control tree and what hangs on it: parents and children, alignment layout, text,
 * visibility, focus, the map from window handles to controls, and one drag at a time. Setters that
 * change visible state store the value, tell the installed backend through changed() and, where
 * the layout depends on it, have the parent realign. Reports from the backend come in through the
 * notify_ methods, which call virtual methods whose base versions raise the On... events. Handlers
 * may free controls, so the drag functions, which share one DragState, check stored pointers again
 * between calls.
 */
#include "vcl/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "vcl/Backend.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/detail.h"

namespace {

// Never destroyed, like the component registry: controls may be freed at module unload.
std::unordered_map<WindowHandle, TWinControl*>& windows() {
  static auto* map = new std::unordered_map<WindowHandle, TWinControl*>;
  return *map;
}

// The target is the control last told of the drag, point its last position in that control's own
// client coordinates, and accepted its last answer.
struct DragState {
  TControl* source = nullptr;
  TControl* target = nullptr;
  TPoint point;
  bool accepted = false;
};
DragState drag;

bool alive(TControl* c) { return component_alive(c); }

}  // namespace

// ---- messages

bool PostMessage(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
  // Only a handle that belongs to a control is accepted. True means the message was handed to the
  // backend, not that it was handled.
  if (!FindControl(window)) return false;
  vcl::backend().post_message(window, msg, wparam, lparam);
  return true;
}

TWinControl* FindControl(WindowHandle window) {
  auto it = windows().find(window);
  return it == windows().end() ? nullptr : it->second;
}

// ---- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
  // Losing the source ends the whole drag; losing the target only leaves the drag over nothing
  // until the next move.
  if (drag.source == this) drag = {};
  if (drag.target == this) drag.target = nullptr;
  if (parent_) {
    // Must run while parent_ is still set, because GetParentForm finds the form by climbing the
    // parents.
    if (TCustomForm* form = GetParentForm(this)) form->forget_control(this);
    TWinControl* parent = parent_;
    parent_ = nullptr;
    auto& siblings = parent->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    if (TCustomForm* form = GetParentForm(this)) form->forget_control(this);
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    TWinControl* old = parent_;
    parent_ = nullptr;
    // The old parent lays out again only after this control has left its list, so that its space
    // goes to the remaining children.
    old->Realign();
  }
  parent_ = parent;
  if (parent_) {
    // A new child goes last, and Realign places children of equal alignment in list order: a
    // second alTop child lands below the first.
    parent_->controls_.push_back(this);
    parent_->Realign();
  }
  changed();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Besides saving work, this ends the recursion with Realign, which sets the bounds of aligned
  // children, who in turn realign their parent: once the layout is stable, nothing changes and the
  // calls stop here.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  changed();
  // The layout then overrides the bounds just set, except the size it reads from the child, such
  // as the height of an alTop one.
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  changed();
  if (parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  changed();
}

// True only when this control and all its ancestors are visible and the topmost one is a form; a
// visible control without a parent is not showing.
bool TControl::Showing() const {
  const TControl* c = this;
  while (c) {
    if (!c->visible_) return false;
    if (!c->parent_) return dynamic_cast<const TCustomForm*>(c) != nullptr;
    c = c->parent_;
  }
  return false;
}

bool TControl::EnabledInParents() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  changed();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  // The notification lets Notification() clear popup_menu_ when the menu is freed first; without
  // it the pointer would dangle.
  if (popup_menu_ && popup_menu_ != menu) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  if (menu) FreeNotification(menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

TPoint TControl::ClientToScreen(TPoint point) const {
  TPoint origin;
  if (vcl::Backend* b = vcl::detail::installed_backend(); b && b->client_origin(*this, origin)) {
    return {point.X + origin.X, point.Y + origin.Y};
  }
  // Without an answer from the backend, the positions up to the form are added. Point (1,2) in a
  // control at (10,20), in a panel at (5,5), on a form with client origin (100,100), gives
  // (116,127).
  const TControl* c = this;
  while (c->parent_) {
    point.X += c->left_;
    point.Y += c->top_;
    c = c->parent_;
  }
  if (auto* form = dynamic_cast<const TCustomForm*>(c)) {
    TPoint origin = form->ClientOrigin();
    return {point.X + origin.X, point.Y + origin.Y};
  }
  return {point.X + c->left_, point.Y + c->top_};
}

TPoint TControl::ScreenToClient(TPoint point) const {
  // The conversion only shifts points, so the screen position of (0,0) is enough to undo it.
  TPoint origin = ClientToScreen({0, 0});
  return {point.X - origin.X, point.Y - origin.Y};
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    // Having a handler counts as consent unless it clears Accept; without a handler the drag is
    // refused.
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

bool TControl::Dragging() const { return drag.source == this; }

// The getters and setters capture this, so the entries must not be used after the control is gone.
// A setter takes the first string and ignores the rest; an empty list sets an empty text.
void TControl::GetTextProperties(std::vector<TTextProperty>& properties) {
  if (const char* name = TextPropertyName()) {
    properties.push_back({name, [this] { return std::vector<std::string>{GetText()}; },
                          [this](const std::vector<std::string>& v) { SetText(v.empty() ? std::string() : v[0]); }});
  }
  properties.push_back({"Hint", [this] { return std::vector<std::string>{Hint}; },
                        [this](const std::vector<std::string>& v) { Hint = v.empty() ? std::string() : v[0]; }});
  properties.push_back({"HelpKeyword", [this] { return std::vector<std::string>{HelpKeyword}; },
                        [this](const std::vector<std::string>& v) { HelpKeyword = v.empty() ? std::string() : v[0]; }});
}

bool TControl::notify_context_menu(TPoint screen) {
  if (!popup_menu_ || !popup_menu_->AutoPopup) return false;
  popup_menu_->PopupComponent = this;
  popup_menu_->Popup(screen.X, screen.Y);
  return true;
}

bool TControl::notify_drag_over(TObject* source, int x, int y, TDragState state) {
  bool accept = false;
  DragOver(source, x, y, state, accept);
  DragTracking(state, x, y, accept);
  return accept;
}

void TControl::notify_drag_drop(TObject* source, int x, int y) {
  DragDrop(source, x, y);
  // The drop handler may have freed this control. Tracking ends only after the drop, so that the
  // handler can still read what it keeps, such as a list view's DropTarget.
  if (alive(this)) DragTracking(dsDragLeave, x, y, false);
}

void TControl::notify_end_drag(TObject* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

// Without an installed backend the new state just stays in the fields.
void TControl::changed() {
  if (vcl::Backend* b = vcl::detail::installed_backend()) b->control_changed(*this);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // The children stay (their owners free them) but leave the form's focus with this one.
  if (TCustomForm* form = GetParentForm(this)) form->forget_control(this);
  // Cleared so that a child destroyed later does not reach into this control's list.
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
  if (handle_) windows().erase(handle_);
  handle_ = 0;
  // Also when the window went with a parent's: the backend forgets the control.
  if (vcl::Backend* b = vcl::detail::installed_backend()) b->destroy_window(*this);
}

// For a window that went while its control lives on: with the handle back at 0, the next call of
// Handle() creates a new window.
void TWinControl::notify_window_destroyed() {
  if (!handle_) return;
  windows().erase(handle_);
  handle_ = 0;
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent()) {
    if (c == this) return true;
  }
  return false;
}

WindowHandle TWinControl::Handle() {
  if (!handle_) {
    // Created on first use. The control is entered in the map after create_window returns, so
    // FindControl cannot find it by this handle during that call.
    handle_ = vcl::backend().create_window(*this);
    windows()[handle_] = this;
  }
  return handle_;
}

bool TWinControl::CanFocus() const { return Showing() && EnabledInParents(); }

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  return form && form->Visible() && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  // A control that cannot take the focus is skipped silently; a caller that depends on the focus
  // has to check Focused() afterwards.
  if (!CanFocus()) return;
  vcl::backend().focus_window(*this);
}

std::intptr_t TWinControl::Perform(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
  TMessage message{msg, wparam, lparam, 0};
  WndProc(message);
  return message.Result;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case cm_enter:
      DoEnter();
      break;
    case cm_exit:
      DoExit();
      break;
    default:
      break;
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Compared before the base call overwrites the old size. A mere move leaves the children alone,
  // since their positions are relative to this control.
  bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  if (resized) Realign();
}

// Each aligned child takes a strip off the rectangle r, and alClient gets the rest. In a client
// area of 200 by 100 from (0,0), an alTop child 20 high takes the full width, an alLeft child 50
// wide gets (0,20) with height 80, and alClient gets (50,20) sized 150 by 80. Several alClient
// children all get that same area.
void TWinControl::Realign() {
  static thread_local int depth = 0;
  // The depth is counted across all controls of the thread, so nested parents being laid out add
  // to it too.
  if (depth > 64) return;  // a layout that keeps changing itself
  ++depth;
  TRect r = ClientRect();
  // When siblings have used up more than the space there is, the remaining size is negative and
  // becomes 0.
  auto place = [](TControl* c, int l, int t, int w, int h) { c->SetBounds(l, t, std::max(w, 0), std::max(h, 0)); };
  // Alignments in the order the layout takes them: top, bottom, left, right, client.
  const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
  // A copy, because SetBounds is virtual and reports changes, which may alter controls_ during the
  // loop.
  std::vector<TControl*> children = controls_;
  for (TAlign a : order) {
    for (TControl* c : children) {
      if (c->align_ != a || !c->visible_) continue;
      switch (a) {
        case alTop:
          place(c, r.Left, r.Top, r.Width(), c->height_);
          // Read again after placing, so that a height the child's own SetBounds adjusted is what
          // gets subtracted.
          r.Top += c->height_;
          break;
        case alBottom:
          place(c, r.Left, r.Bottom - c->height_, r.Width(), c->height_);
          r.Bottom -= c->height_;
          break;
        case alLeft:
          place(c, r.Left, r.Top, c->width_, r.Height());
          r.Left += c->width_;
          break;
        case alRight:
          place(c, r.Right - c->width_, r.Top, c->width_, r.Height());
          r.Right -= c->width_;
          break;
        case alClient:
          place(c, r.Left, r.Top, r.Width(), r.Height());
          break;
        case alNone:
          break;
      }
    }
  }
  --depth;
}

bool TWinControl::notify_char(char ch) {
  char key = ch;
  KeyPress(key);
  // A handler swallows the key by setting it to 0; false tells the backend to drop it.
  return key != 0;
}

bool TWinControl::notify_key_down(Word& key, TShiftState shift) {
  KeyDown(key, shift);
  return key != 0;
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

TCustomForm* GetParentForm(const TControl* control) {
  const TControl* c = control;
  while (c && c->Parent()) c = c->Parent();
  // Only the topmost ancestor counts: the result is nullptr when that is not a form, or when
  // control is nullptr.
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// ---- drag and drop

namespace vcl {

void drag_begin(TControl& source) {
  drag = {};
  drag.source = &source;
}

bool drag_move(TControl* target, TPoint client_point) {
  if (!drag.source || !alive(drag.source)) return false;
  if (drag.target && drag.target != target && alive(drag.target)) {
    // The old target hears of the leave at its own last point, as client_point is relative to the
    // new target.
    drag.target->notify_drag_over(drag.source, drag.point.X, drag.point.Y, dsDragLeave);
  }
  const TDragState state = target == drag.target ? dsDragMove : dsDragEnter;
  // Stored before the target is told, so that the destructor can clear it if a handler frees the
  // target.
  drag.target = target;
  drag.point = client_point;
  drag.accepted = target && target->notify_drag_over(drag.source, client_point.X, client_point.Y, state);
  return drag.accepted;
}

bool drag_end(bool cancelled) {
  DragState d = drag;
  // Reset before any handler runs, so that Dragging() is already false in them and a new drag can
  // begin. Destructors do not clear the copy d, hence the alive() checks below.
  drag = {};
  if (!d.source || !alive(d.source)) return false;
  const bool drop = !cancelled && d.target && d.accepted && alive(d.target);
  if (drop) {
    d.target->notify_drag_drop(d.source, d.point.X, d.point.Y);
  } else if (d.target && alive(d.target)) {
    d.target->notify_drag_over(d.source, d.point.X, d.point.Y, dsDragLeave);
  }
  // The source gets a target only when a drop took place and the target survived it; nullptr
  // stands for a cancelled or refused drag as well.
  if (alive(d.source)) d.source->notify_end_drag(drop && alive(d.target) ? d.target : nullptr, d.point.X, d.point.Y);
  return drop;
}

TControl* drag_source() { return drag.source; }

namespace {
// A count rather than a flag, so that leaving an inner scope does not end the outer one.
int mouse_focus_depth = 0;
}
MouseFocusScope::MouseFocusScope() { ++mouse_focus_depth; }
MouseFocusScope::~MouseFocusScope() { --mouse_focus_depth; }
bool focusing_by_mouse() { return mouse_focus_depth > 0; }

}  // namespace vcl
