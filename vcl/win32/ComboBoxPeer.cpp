// Combo boxes and drop-down lists: the native COMBOBOX class. A choice of the user reaches
// the layer as notify_select; items and the selection written by the portable side go
// through under the echo guard.
#include "vcl/StdCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

class ComboBoxPeer : public Peer {
 public:
  using Peer::Peer;

  bool win32_on_command(WORD code, LRESULT& result) override {
    if (writing()) return false;
    if (code == CBN_SELCHANGE) {
      const int index = static_cast<int>(SendMessageA(hwnd_, CB_GETCURSEL, 0, 0));
      shown_index_ = index;
      box().notify_select(index);
      return true;
    }
    if (code == CBN_EDITCHANGE && box().Style() != csDropDownList) {
      shown_text_ = window_text(hwnd_);
      box().SetText(shown_text_);
      return true;
    }
    return false;
  }

 protected:
  const char* win32_class() const override { return WC_COMBOBOXA; }

  DWORD win32_style() const override {
    return WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL |
           (box().Style() == csDropDownList ? CBS_DROPDOWNLIST
            : box().Style() == csSimple     ? CBS_SIMPLE
                                            : CBS_DROPDOWN);
  }

  // The native height holds the dropped-down list as well.
  RECT win32_bounds() const override {
    RECT r = Peer::win32_bounds();
    const int item = hwnd_ ? static_cast<int>(SendMessageA(hwnd_, CB_GETITEMHEIGHT, 0, 0)) : 16;
    r.bottom += std::max(box().DropDownCount, 1) * std::max(item, 1) + 2;
    return r;
  }

  bool win32_wants_key(WPARAM key) const override {
    return (key == VK_RETURN || key == VK_ESCAPE) && SendMessageA(hwnd_, CB_GETDROPPEDSTATE, 0, 0);
  }

  void win32_created() override {
    shown_items_.clear();
    shown_index_ = -1;
    sync_state();
  }

  void sync_state() override {
    // Whether the box takes free text is fixed when its window is made.
    const DWORD kind = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;
    if ((static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)) & kind) != (win32_style() & kind)) {
      recreate();
      return;
    }
    Writing guard(*this);
    const std::vector<std::string>& items = box().Items.Items();
    if (items != shown_items_) {
      SendMessageA(hwnd_, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : items)
        SendMessageA(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      shown_items_ = items;
      shown_index_ = -1;
    }
    if (box().ItemIndex() != shown_index_ ||
        SendMessageA(hwnd_, CB_GETCURSEL, 0, 0) != static_cast<LRESULT>(box().ItemIndex())) {
      SendMessageA(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(box().ItemIndex()), 0);
      shown_index_ = box().ItemIndex();
    }
    if (box().Style() != csDropDownList && box().GetText() != shown_text_) write_text(box().GetText());
  }

 private:
  TComboBox& box() const { return static_cast<TComboBox&>(*control_); }

  std::vector<std::string> shown_items_;
  int shown_index_ = -1;
};

}  // namespace

std::unique_ptr<Peer> make_combo_box_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<ComboBoxPeer>(backend, control);
}

}  // namespace vcl::win32
