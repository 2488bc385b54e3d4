/*
 * Implements forms: their frame arithmetic, showing and closing, and the routing of focus and keys
 * among their controls. Showing a form runs OnShow and then focuses a control; ShowModal wraps
 * that in the backend's loop, and CloseModal decides whether a set result may end it. The active
 * control survives hiding, while the current focus does not. Key handling searches the control
 * tree depth first and ends in Click, SetFocus or SetChecked. Focus changes reported through
 * SetFocusedControl can nest, because the handlers they run may move the focus again.
 */
#include "vcl/Forms.h"

#include <algorithm>

#include "vcl/Backend.h"
#include "vcl/StdCtrls.h"

TApplication* Application = nullptr;

namespace {

// Depth-first over the controls inside root, in child order.
template <class F>
TControl* find_control(TWinControl& root, F&& match) {
  for (int i = 0; i < root.ControlCount(); ++i) {
    TControl* c = root.Controls(i);
    if (match(c)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (TControl* found = find_control(*w, match)) return found;
    }
  }
  return nullptr;
}

// A control counts as lying in itself, and a null control lies in nothing.
bool lies_in(const TControl* control, const TControl* container) {
  for (const TControl* c = control; c; c = c->Parent()) {
    if (c == container) return true;
  }
  return false;
}

}  // namespace

int TCanvas::TextHeight(std::string_view text) const { return vcl::backend().text_extent(control_.Font, text).Y; }

int TCanvas::TextWidth(std::string_view text) const { return vcl::backend().text_extent(control_.Font, text).X; }

// Naming the base version makes the form start hidden without the hiding steps of its own
// SetVisible.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) { TControl::SetVisible(false); }

TCustomForm::~TCustomForm() {
  active_control_ = nullptr;
  focus_ = nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  // Measured before the style changes, because the client size is derived from the frame. With a
  // client width of 300, going from a frame of 4 to one of 3 takes the outer width from 308 to
  // 306.
  const int cw = ClientWidth(), ch = ClientHeight();
  border_style_ = style;
  SetClientWidth(cw);
  SetClientHeight(ch);
}

int TCustomForm::frame_x() const {
  switch (border_style_) {
    case bsNone:
      return 0;
    case bsSizeable:
    case bsSizeToolWin:
      return vcl::system_metric(vcl::sm_cxframe);
    default:
      return vcl::system_metric(vcl::sm_cxdlgframe);
  }
}

int TCustomForm::frame_y() const {
  switch (border_style_) {
    case bsNone:
      return 0;
    case bsSizeable:
    case bsSizeToolWin:
      return vcl::system_metric(vcl::sm_cyframe);
    default:
      return vcl::system_metric(vcl::sm_cydlgframe);
  }
}

int TCustomForm::caption_height() const {
  switch (border_style_) {
    case bsNone:
      return 0;
    case bsToolWindow:
    case bsSizeToolWin:
      return vcl::system_metric(vcl::sm_cysmcaption);
    default:
      return vcl::system_metric(vcl::sm_cycaption);
  }
}

int TCustomForm::ClientWidth() const { return Width() - 2 * frame_x(); }
// The caption counts once and the frame twice: height 200, caption 20 and frame 4 leave 172.
int TCustomForm::ClientHeight() const { return Height() - caption_height() - 2 * frame_y(); }
void TCustomForm::SetClientWidth(int value) { SetWidth(value + 2 * frame_x()); }
void TCustomForm::SetClientHeight(int value) { SetHeight(value + caption_height() + 2 * frame_y()); }

TPoint TCustomForm::ClientOrigin() const { return {Left() + frame_x(), Top() + caption_height() + frame_y()}; }

TModalResult TCustomForm::ShowModal() {
  if (modal_ || Visible()) throw EInvalidOperation("Cannot make a visible window modal");
  // Reset before the form shows, so a result set in OnShow is kept for the loop.
  modal_result_ = mrNone;
  modal_ = true;
  // The guard exists before SetVisible(true), so an exception from OnShow or from the loop also
  // ends the modal state and hides the form. The return value is taken before the guard runs, so
  // an OnHide handler can't alter it.
  struct EndModal {
    TCustomForm& form;
    ~EndModal() {
      form.modal_ = false;
      form.SetVisible(false);
    }
  } end{*this};
  SetVisible(true);
  vcl::backend().run_modal(*this);
  return modal_result_;
}

void TCustomForm::Close() {
  // A modal form is not hidden here: setting the result leaves the close handlers to CloseModal
  // and the hiding to ShowModal.
  if (modal_) {
    modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action != caNone) Hide();
}

bool TCustomForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

bool TCustomForm::CloseModal() {
  // Starting from caNone lets a refusal by CloseQuery and one by OnClose share the same path,
  // which clears the result so that the form stays open.
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    if (OnClose) OnClose(this, action);
  }
  if (action == caNone) {
    modal_result_ = mrNone;
    return false;
  }
  return true;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // When the control can't take the focus now, for instance on a hidden form, it is just
  // remembered; focus_first_control tries it at the next showing.
  if (control && Visible() && control->CanFocus()) {
    control->SetFocus();
  } else {
    active_control_ = control;
  }
}

void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  const bool centred = Position == poScreenCenter || Position == poMainFormCenter || Position == poOwnerFormCenter;
  auto centre = [this] {
    // Centred on the screen (the host's window is not the layer's to measure).
    const int sx = vcl::system_metric(vcl::sm_cxscreen), sy = vcl::system_metric(vcl::sm_cyscreen);
    // A form larger than the screen is held at 0: width 1200 on a screen of 1024 would otherwise
    // give -88.
    SetBounds(std::max((sx - Width()) / 2, 0), std::max((sy - Height()) / 2, 0), Width(), Height());
  };
  if (visible && centred) centre();
  TControl::SetVisible(visible);
  if (visible) {
    DoShow();
    // OnShow may have sized the form anew: it is centred as it shows.
    if (centred) centre();
    focus_first_control();
  } else {
    // Focus leaves with the form; the controls hear no cm_exit, and the active control is
    // kept for the next showing.
    focus_ = nullptr;
    DoHide();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::focus_first_control() {
  if (!Visible()) return;
  TWinControl* target = active_control_;
  // The remembered control may have been destroyed or disabled since; then the first focusable tab
  // stop in tree order takes its place.
  if (!target || !component_alive(target) || !target->CanFocus()) {
    target = static_cast<TWinControl*>(find_control(*this, [](TControl* c) {
      auto* w = dynamic_cast<TWinControl*>(c);
      return w && w->TabStop && w->CanFocus();
    }));
  }
  if (target) target->SetFocus();
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
  // Counted up even when the call returns at once, so a nested call for the same control still
  // ends the outer one. If this call takes 6 and a handler's call takes 7, the comparison below
  // stops this one.
  const unsigned serial = ++focus_serial_;
  if (!control || control == focus_ || !lies_in(control, this)) return;
  TWinControl* from = focus_;
  // Climbs until a control that also holds the new one, which is not left. Moving from an edit in
  // one panel to an edit in a sibling panel exits the edit and its panel, then enters the other
  // panel and its edit.
  for (TWinControl* c = from; c && c != this && !c->ContainsControl(control); c = c->Parent()) {
    c->Perform(cm_exit);
    // A handler moved the focus (perhaps back to where it was): this change is over.
    if (serial != focus_serial_ || !component_alive(control)) return;
  }
  // Set between the two passes: exit handlers still see the old ActiveControl, enter handlers the
  // new one.
  focus_ = control;
  active_control_ = control;
  std::vector<TWinControl*> entered;
  // Collected from the inside out, hence the reversed walk below.
  for (TWinControl* c = control; c && c != this && !(from && lies_in(from, c)); c = c->Parent()) entered.push_back(c);
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    (*it)->Perform(cm_enter);
    if (serial != focus_serial_) return;
  }
}

bool TCustomForm::notify_dialog_key(Word key) {
  TButton* button = nullptr;
  if (key == vkReturn) {
    // A focused button takes Enter even when another button is the Default one. If it can't take
    // the focus, the key is refused below without a search for the default.
    button = dynamic_cast<TButton*>(focus_);
    if (!button) {
      button = static_cast<TButton*>(find_control(*this, [](TControl* c) {
        auto* b = dynamic_cast<TButton*>(c);
        return b && b->Default && b->CanFocus();
      }));
    }
  } else if (key == vkEscape) {
    button = static_cast<TButton*>(find_control(*this, [](TControl* c) {
      auto* b = dynamic_cast<TButton*>(c);
      return b && b->Cancel && b->CanFocus();
    }));
  }
  if (!button || !button->CanFocus()) return false;
  button->Click();
  return true;
}

std::vector<TWinControl*> TCustomForm::TabOrder() {
  std::vector<TWinControl*> order;
  struct Walk {
    std::vector<TWinControl*>& out;
    void operator()(TWinControl& root) {
      for (int i = 0; i < root.ControlCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(root.Controls(i));
        // Skipping a hidden container skips its whole subtree. A container without TabStop is
        // still walked, since its children may be tab stops.
        if (!w || !w->Visible()) continue;
        if (w->TabStop && w->CanFocus()) out.push_back(w);
        (*this)(*w);
      }
    }
  };
  Walk{order}(*this);
  return order;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
  std::vector<TWinControl*> order = TabOrder();
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), current);
  // A control outside the order gets -1, so forward starts at the first entry and backward at the
  // last. With three entries, forward from 2 gives 0 and backward from 0 gives 2.
  std::ptrdiff_t i = it == order.end() ? -1 : it - order.begin();
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
  i = forward ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
  order[static_cast<std::size_t>(i)]->SetFocus();
}

void TCustomForm::notify_tab_key(bool backward) { SelectNext(focus_, !backward); }

namespace {

// Folds ASCII letters alone; other characters compare as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether a caption marks key as its access key ("&" before it; "&&" is a plain "&").
bool marks_access_key(const std::string& caption, char key) {
  // The first single "&" decides. In "Save && E&xit" the pair is skipped and x is the key; an "&"
  // at the very end marks nothing.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return upper(caption[i + 1]) == upper(key);
  }
  return false;
}

}  // namespace

bool TCustomForm::notify_access_key(char key) {
  TControl* found = find_control(*this, [key](TControl* c) {
    // The first match in tree order wins, so of two controls with the same key the later one is
    // not reached. A label qualifies just when it has a FocusControl.
    if (!c->Showing() || !c->EnabledInParents() || !marks_access_key(c->Caption(), key)) return false;
    return dynamic_cast<TButton*>(c) || dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c) ||
           dynamic_cast<TGroupBox*>(c) || (dynamic_cast<TLabel*>(c) && static_cast<TLabel*>(c)->FocusControl);
  });
  if (!found) return false;
  if (auto* button = dynamic_cast<TButton*>(found)) {
    button->Click();
  } else if (auto* box = dynamic_cast<TCheckBox*>(found)) {
    box->SetFocus();
    // SetFocus may do nothing, or a handler may send the focus elsewhere; the box toggles only if
    // it really holds the focus.
    if (box->Focused()) box->SetChecked(!box->Checked());
  } else if (auto* radio = dynamic_cast<TRadioButton*>(found)) {
    radio->SetFocus();
    if (radio->Focused()) radio->SetChecked(true);
  } else if (auto* group = dynamic_cast<TGroupBox*>(found)) {
    // Going through the tab order picks the group's first focusable tab stop, however deeply
    // nested.
    for (TWinControl* w : TabOrder()) {
      if (group->ContainsControl(w) && w != group) {
        w->SetFocus();
        break;
      }
    }
  } else if (auto* label = dynamic_cast<TLabel*>(found); label && component_alive(label->FocusControl)) {
    if (label->FocusControl->CanFocus()) label->FocusControl->SetFocus();
  }
  return true;
}

void TCustomForm::forget_control(const TControl* control) {
  // Tests containment rather than equality, so removing a panel also forgets a focused control
  // inside it. No cm_exit is sent.
  if (lies_in(active_control_, control)) active_control_ = nullptr;
  if (lies_in(focus_, control)) focus_ = nullptr;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  platform::MessageBoxRequest request;
  // The owner is read at the time of the call, so a later SetHandle affects later boxes.
  request.owner = Handle();
  request.text = Text;
  request.caption = Caption;
  request.flags = Flags;
  return platform::message_box(request);
}

void TApplication::ProcessMessages() { vcl::backend().process_messages(); }
