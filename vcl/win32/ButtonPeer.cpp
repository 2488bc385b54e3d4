// Buttons, check boxes, radio buttons and group boxes: the native BUTTON class. Check
// boxes and radio buttons have the non-automatic styles: a click reaches the layer, which
// decides the new state (a radio button unchecks the others of its parent) and writes it
// back.
#include "vcl/StdCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

class ButtonPeer : public Peer {
 public:
  using Peer::Peer;

  bool win32_on_command(WORD code, LRESULT& result) override {
    if (code != BN_CLICKED || writing()) return false;
    TWinControl* c = control_;
    // A click whose focus change a handler refused (it kept the focus elsewhere) is lost.
    if (c->TakesFocusOnClick() && GetFocus() != hwnd_) return true;
    if (auto* box = dynamic_cast<TCheckBox*>(c)) {
      box->SetChecked(!box->Checked());
    } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
      radio->SetChecked(true);
    } else if (dynamic_cast<TButton*>(c)) {
      c->Click();
    }
    result = 0;
    return true;
  }

 protected:
  const char* win32_class() const override { return WC_BUTTONA; }

  DWORD win32_style() const override {
    if (auto* button = dynamic_cast<TButton*>(control_)) {
      return WS_TABSTOP | (button->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    }
    if (auto* box = dynamic_cast<TCheckBox*>(control_)) {
      return WS_TABSTOP | BS_CHECKBOX | (box->Alignment == taLeftJustify ? BS_LEFTTEXT : 0);
    }
    if (dynamic_cast<TRadioButton*>(control_)) return WS_TABSTOP | BS_RADIOBUTTON;
    return BS_GROUPBOX | WS_CLIPCHILDREN;  // a group box
  }

  bool win32_clicks_on_button_up() const override { return false; }

  void win32_created() override { sync_check(); }

  void sync_state() override {
    Peer::sync_state();
    sync_check();
    if (auto* button = dynamic_cast<TButton*>(control_)) {
      const LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE) & 0xF;
      const LONG_PTR wanted = button->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      if (style != wanted) SendMessageA(hwnd_, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
  }

  LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (msg == WM_ERASEBKGND && control_ && dynamic_cast<TGroupBox*>(control_)) {
      // The inside of a group box, where its labels are painted.
      return erase_background(reinterpret_cast<HDC>(wparam));
    }
    return Peer::win32_wnd_proc(msg, wparam, lparam);
  }

 private:
  void sync_check() {
    bool checked;
    if (auto* box = dynamic_cast<TCheckBox*>(control_)) {
      checked = box->Checked();
    } else if (auto* radio = dynamic_cast<TRadioButton*>(control_)) {
      checked = radio->Checked();
    } else {
      return;
    }
    const bool shown = SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (shown != checked) {
      Writing guard(*this);
      SendMessageA(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
};

}  // namespace

std::unique_ptr<Peer> make_button_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<ButtonPeer>(backend, control);
}

}  // namespace vcl::win32
