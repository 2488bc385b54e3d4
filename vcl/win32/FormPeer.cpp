// Forms: top-level windows owned by the application's window, with the border the form
// asks for.
#include "vcl/Forms.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// Keeps the styles and visibility last written to the window and compares them with what the form
// asks for at each sync, so a border changed at run time reaches the existing window. The focus is
// passed on to the form's active control whenever the form window itself would get it.
class FormPeer : public Peer {
 public:
  using Peer::Peer;

 protected:
  const char* win32_class() const override { return form_class; }
  bool win32_own_class() const override { return true; }

  DWORD win32_style() const override {
    const auto& form = static_cast<const TCustomForm&>(*control_);
    const TBorderIcons icons = form.BorderIcons;
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    switch (form.BorderStyle()) {
      case bsNone:
        // A form without a border leaves before the icons are looked at, so it gets no system menu
        // whatever BorderIcons holds.
        return style;
      case bsSingle:
        style |= WS_CAPTION;
        break;
      case bsSizeable:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
      case bsDialog:
        style |= WS_CAPTION | DS_MODALFRAME;
        break;
      case bsToolWindow:
        style |= WS_CAPTION;
        break;
      case bsSizeToolWin:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
    }
    // The boxes depend on the system menu and on the border: bsDialog with all three icons ends
    // with WS_SYSMENU alone, and bsSizeable without biSystemMenu gets no box at all.
    if (icons & biSystemMenu) {
      style |= WS_SYSMENU;
      const bool boxes = form.BorderStyle() == bsSingle || form.BorderStyle() == bsSizeable;
      if (boxes && (icons & biMinimize)) style |= WS_MINIMIZEBOX;
      if (boxes && (icons & biMaximize)) style |= WS_MAXIMIZEBOX;
    }
    return style;
  }

  DWORD win32_ex_style() const override {
    const auto& form = static_cast<const TCustomForm&>(*control_);
    switch (form.BorderStyle()) {
      case bsDialog:
        return WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      case bsToolWindow:
      case bsSizeToolWin:
        return WS_EX_TOOLWINDOW;
      default:
        return 0;
    }
  }

  // The window was just created with these same styles; recording them keeps the first sync_state
  // from writing them again.
  void win32_created() override {
    shown_style_ = win32_style();
    shown_ex_style_ = win32_ex_style();
  }

  void sync_state() override {
    Peer::sync_state();
    const DWORD style = win32_style(), ex = win32_ex_style();
    if (style != shown_style_ || ex != shown_ex_style_) {
      // win32_style() never contains WS_VISIBLE, so the bit is taken from the window; otherwise
      // writing the style of a shown form would clear it.
      SetWindowLongPtrA(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style | (IsWindowVisible(hwnd_) ? WS_VISIBLE : 0)));
      SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(ex));
      // The system keeps using the old frame after a style change until SWP_FRAMECHANGED makes it
      // work out the frame again.
      SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      shown_style_ = style;
      shown_ex_style_ = ex;
    }
    const bool visible = control_->Visible();
    if (visible != shown_visible_) {
      // Peer::sync leaves the visibility of forms to this step. It comes after the styles, so the
      // form appears with its new border.
      ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
      shown_visible_ = visible;
    }
  }

  LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (!control_) return Peer::win32_wnd_proc(msg, wparam, lparam);
    auto& form = static_cast<TCustomForm&>(*control_);
    switch (msg) {
      case WM_CLOSE:
        // The message stops here because the default procedure would destroy the window at once;
        // Close() decides instead.
        form.Close();
        return 0;
      case WM_ENTERIDLE:
        return backend_.utility_proc(msg, wparam, lparam);
      case WM_ACTIVATE:
        // As a dialog does: the control that had the focus gets it back.
        if (LOWORD(wparam) != WA_INACTIVE && restore_focus()) return 0;
        break;
      case WM_SETFOCUS:
        if (restore_focus()) return 0;
        break;
      default:
        break;
    }
    return Peer::win32_wnd_proc(msg, wparam, lparam);
  }

 private:
  // Returns false when there is no living, focusable active control with a window of its own; the
  // message then takes its usual way. The test against this peer keeps the form from handing the
  // focus to itself.
  bool restore_focus() {
    auto& form = static_cast<TCustomForm&>(*control_);
    TWinControl* active = form.ActiveControl();
    if (!active || !component_alive(active) || !active->CanFocus()) return false;
    Peer* peer = backend_.peer_of(active);
    if (!peer || !peer->hwnd() || peer == this) return false;
    SetFocus(peer->hwnd());
    return true;
  }

  DWORD shown_style_ = 0;
  DWORD shown_ex_style_ = 0;
};

}  // namespace

std::unique_ptr<Peer> make_form_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<FormPeer>(backend, control);
}

}  // namespace vcl::win32
