// Controls: what has a parent, bounds, visibility, an enabled state and a text; windowed
// controls with children, the input focus, keys and messages; drag and drop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Messages.h"

using TColor = std::uint32_t;  // 0x00BBGGRR, or a system colour 0x800000nn
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clRed = 0x0000FF, clWhite = 0xFFFFFF,
                        clWindow = 0x80000005, clWindowText = 0x80000008, clBtnFace = 0x8000000F;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  TColor Color = clWindowText;
  unsigned Style = 0;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
  VCL_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Places the control inside parent (nullptr: takes it out).
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  // The client area; the whole control except for forms, which have a frame and a caption.
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  virtual void SetClientWidth(int value) { SetWidth(value); }
  virtual void SetClientHeight(int value) { SetHeight(value); }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Visible, with every parent visible, inside a form that is shown.
  bool Showing() const;
  // Enabled, with every parent enabled.
  bool EnabledInParents() const;

  // Caption and Text are the one text of the control.
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& text) { SetText(text); }
  std::string Text() const { return GetText(); }
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& text);

  std::string Hint;
  std::string HelpKeyword;
  TFont Font;
  TColor Color = clBtnFace;
  TDragMode DragMode = dmManual;

  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

  TPoint ClientToScreen(TPoint point) const;
  TPoint ScreenToClient(TPoint point) const;

  // Raises OnClick.
  virtual void Click();
  // Asks whether Source may be dropped here: Accept starts true when OnDragOver is assigned
  // and false otherwise, and the handler decides.
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  // Raises OnDragDrop.
  virtual void DragDrop(TObject* Source, int X, int Y);
  // Whether this control is the source of the drag in progress.
  bool Dragging() const;

  void GetTextProperties(std::vector<TTextProperty>& properties) override;

  // ---- What a backend reports. Every backend enters the portable part through these, so
  // the events run the same way whatever shows the controls.
  void notify_mouse_down(TMouseButton button, TShiftState shift, int x, int y) { MouseDown(button, shift, x, y); }
  void notify_mouse_up(TMouseButton button, TShiftState shift, int x, int y) { MouseUp(button, shift, x, y); }
  // A request for the context menu at a screen point: the control's popup menu opens when
  // it opens automatically. Returns whether a menu opened.
  bool notify_context_menu(TPoint screen);
  // Drag and drop as the pointer moves: the drag-over answer, and the drop (after which the
  // drag is over here, as after it left).
  bool notify_drag_over(TObject* source, int x, int y, TDragState state);
  void notify_drag_drop(TObject* source, int x, int y);
  void notify_end_drag(TObject* target, int x, int y);

 protected:
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The translatable name of the control's text ("Caption", "Text"), or nullptr when the
  // text is not shown as such.
  virtual const char* TextPropertyName() const { return nullptr; }
  // Called after each drag-over answer and when a drag leaves or has dropped: list and tree
  // views keep their drop target here.
  virtual void DragTracking(TDragState State, int X, int Y, bool Accepted) {}
  // Tells the backend that the control's state changed.
  void changed();
  void Notification(TComponent* component, TOperation operation) override;

  std::string text_;

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TPopupMenu* popup_menu_ = nullptr;
};

class TWinControl : public TControl {
  VCL_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
  // Whether control is this one or lies inside it.
  bool ContainsControl(const TControl* control) const;

  // The window of the control, created on first use.
  WindowHandle Handle();
  bool HandleAllocated() const { return handle_ != 0; }

  bool TabStop = false;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Shown and enabled with all its parents, so that it can take the input focus.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Moves the input focus here; does nothing when the control cannot take it.
  virtual void SetFocus();

  // Sends a message straight to WndProc and returns its result.
  std::intptr_t Perform(unsigned msg, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);
  // The message handler: cm_enter and cm_exit raise OnEnter and OnExit.
  virtual void WndProc(TMessage& Message);

  // Whether a left click moves the input focus to the control.
  virtual bool TakesFocusOnClick() const { return TabStop; }
  // Whether the Enter key goes to the control rather than to the form's default button.
  virtual bool WantsReturns() const { return false; }

  void SetBounds(int left, int top, int width, int height) override;
  // Lays out the children that have an alignment.
  void Realign();

  // ---- What a backend reports.
  // A typed character: runs KeyPress; true when the character was not swallowed and the
  // control's own handling (inserting it into an edit) goes on.
  bool notify_char(char ch);
  // A key going down: runs KeyDown; true when the key was not consumed.
  bool notify_key_down(Word& key, TShiftState shift);
  void notify_key_up(Word& key, TShiftState shift) { KeyUp(key, shift); }
  // The native window went away without the control (its parent window was destroyed):
  // the control has no window until it is asked for one again.
  void notify_window_destroyed();

 protected:
  // Raises OnKeyPress.
  virtual void KeyPress(char& Key);
  // Raises OnKeyDown.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void DoEnter();
  virtual void DoExit();

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
  WindowHandle handle_ = 0;
};

class TGraphicControl : public TControl {
  VCL_CLASS(TGraphicControl, TControl)
 public:
  using TControl::TControl;
};

// The form that a control lies on, or nullptr.
TCustomForm* GetParentForm(const TControl* control);

namespace vcl {

// Automatic dragging: a backend begins a drag on a mouse-down in a control whose DragMode
// is dmAutomatic, reports the pointer over controls as it moves, and ends the drag when the
// button goes up. The source given to the handlers is the source control.
void drag_begin(TControl& source);
// The pointer is at a client point of target (nullptr: over no control). The control left
// hears dsDragLeave, a new one dsDragEnter, the same one dsDragMove. Returns whether target
// accepts the source.
bool drag_move(TControl* target, TPoint client_point);
// The button goes up: the source is dropped on the last target when it accepted (and the
// drag was not cancelled); otherwise that target hears dsDragLeave. The source hears the
// end of the drag either way. Returns whether a drop happened.
bool drag_end(bool cancelled = false);
TControl* drag_source();

// While one exists, focus changes come from a mouse click (an edit then keeps the caret
// where it is instead of selecting its text). A backend holds one around a click's focus.
class MouseFocusScope {
 public:
  MouseFocusScope();
  ~MouseFocusScope();
  MouseFocusScope(const MouseFocusScope&) = delete;
  MouseFocusScope& operator=(const MouseFocusScope&) = delete;
};
bool focusing_by_mouse();

}  // namespace vcl
