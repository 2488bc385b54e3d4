// Edits and memos: the native EDIT class. What the user types changes the portable text
// through notify_text_changed (the caret stays where the editor has it); the portable
// side's texts and selections are written back under the echo guard.
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// The up-down control attached to an edit, or nullptr.

class EditPeer : public Peer {
 public:
  using Peer::Peer;

  bool win32_on_command(WORD code, LRESULT& result) override {
    if (code != EN_CHANGE || writing()) return false;
    std::string text = window_text(hwnd_);
    // Recorded before the notice, so a sync_state run by a handler finds equal text and does not
    // write it back, which would disturb the caret.
    shown_text_ = text;
    DWORD start = 0, end = 0;
    SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    edit().notify_text_changed(text, static_cast<int>(start), static_cast<int>(end - start));
    result = 0;
    return true;
  }

  // EM_SETSEL takes an end position rather than a length: SelStart 2 and SelLength 3 are sent as 2
  // and 5. The guard keeps take_selection from reporting the change back.
  void on_selection_changed() override {
    if (writing()) return;
    Writing guard(*this);
    SendMessageA(hwnd_, EM_SETSEL, static_cast<WPARAM>(edit().SelStart()),
                 static_cast<LPARAM>(edit().SelStart() + edit().SelLength()));
  }

 protected:
  const char* win32_class() const override { return WC_EDITA; }

  DWORD win32_style() const override {
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
    // Replaces the single-line style altogether. Without ES_AUTOHSCROLL a memo wraps its lines.
    if (memo()) style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (edit().ReadOnly) style |= ES_READONLY;
    return style;
  }
  DWORD win32_ex_style() const override { return WS_EX_CLIENTEDGE; }

  void win32_created() override {
    sync_fields();
    on_selection_changed();
  }

  void sync_state() override {
    const std::string text = edit().GetText();
    // The text is written only when it differs, as setting it resets the native selection; that is
    // why the selection is written again right after.
    if (text != shown_text_) {
      write_text(text);
      on_selection_changed();
    }
    sync_fields();
  }

  // True marks the key as used. Memos are left out because there the arrows move between lines.
  bool win32_key(WPARAM key) override {
    if ((key != VK_UP && key != VK_DOWN) || memo()) return false;
    TUpDown* ud = TUpDown::AttachedTo(edit());
    if (!ud || !ud->ArrowKeys) return false;
    ud->notify_step(key == VK_UP ? btNext : btPrev);
    return true;
  }

  LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (!control_) return Peer::win32_wnd_proc(msg, wparam, lparam);
    switch (msg) {
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_PASTE:
      case WM_CUT:
      case WM_CLEAR:
        // Done before the native editor acts, so a changed ReadOnly or MaxLength already holds for
        // this key or paste.
        sync_fields();
        break;
      case WM_RBUTTONDOWN:
      case WM_CONTEXTMENU:
        // The popup of a numeric edit copies what the editor has selected.
        take_selection();
        break;
      default:
        break;
    }
    TWinControl* c = control_;
    const LRESULT result = Peer::win32_wnd_proc(msg, wparam, lparam);
    // A handler may have detached the control during the call; edit() would then dereference a
    // null control_. The saved pointer is only compared, not used.
    if (control_ != c) return result;
    switch (msg) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
      case WM_LBUTTONUP:
      case WM_LBUTTONDOWN:
      case WM_MOUSEMOVE:
        // The native class sends no notice when the caret or selection moves, so both are read
        // back after messages that can move them.
        take_selection();
        break;
      default:
        break;
    }
    return result;
  }

 private:
  TCustomEdit& edit() const { return static_cast<TCustomEdit&>(*control_); }
  bool memo() const { return dynamic_cast<TMemo*>(control_) != nullptr; }

  void take_selection() {
    if (!hwnd_ || writing()) return;
    DWORD start = 0, end = 0;
    SendMessageA(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    edit().notify_selection(static_cast<int>(start), static_cast<int>(end - start));
  }

  // Plain fields the portable side changes without a notice.
  void sync_fields() {
    // The read-only state is read from the window style, which EM_SETREADONLY updates. The limit
    // is compared with the last value sent; starting at 0, an unlimited edit sends nothing.
    const bool read_only = (GetWindowLongPtrA(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
    if (read_only != edit().ReadOnly) SendMessageA(hwnd_, EM_SETREADONLY, edit().ReadOnly, 0);
    if (edit().MaxLength != shown_max_) {
      SendMessageA(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(edit().MaxLength), 0);
      shown_max_ = edit().MaxLength;
    }
  }

  int shown_max_ = 0;
};

}  // namespace

std::unique_ptr<Peer> make_edit_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<EditPeer>(backend, control);
}

}  // namespace vcl::win32
