// Up-down controls: the native up-down control with its buddy edit. A click on an arrow
// reaches the layer as notify_step; the layer writes the new position into the edit.
#include "vcl/ComCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

class UpDownPeer : public Peer {
 public:
  using Peer::Peer;

  bool win32_on_notify(NMHDR& header, LRESULT& result) override {
    // While sync_state() holds its Writing guard, writing() is true, and a notice raised by the
    // layer's own update is not taken for a click.
    if (header.code != UDN_DELTAPOS || writing()) return false;
    const auto& change = reinterpret_cast<NMUPDOWN&>(header);
    // Only the sign of iDelta counts: 3 gives one btNext step and -3 one btPrev step.
    up_down().notify_step(change.iDelta > 0 ? btNext : btPrev);
    result = TRUE;  // the layer moved the position itself
    return true;
  }

 protected:
  const char* win32_class() const override { return UPDOWN_CLASSA; }
  DWORD win32_style() const override {
    return UDS_NOTHOUSANDS | (up_down().Wrap ? UDS_WRAP : 0) | (up_down().Orientation == udHorizontal ? UDS_HORZ : 0);
  }
  bool win32_clicks_on_button_up() const override { return false; }
  bool win32_native_message(UINT msg) const override {
    // These are the up-down control's own UDM_ messages, among them the ones sync_state() sends.
    return Peer::win32_native_message(msg) || (msg >= WM_USER + 100 && msg <= WM_USER + 120);
  }

  void win32_created() override { sync_state(); }

  // Reads each native value first and writes it only where it differs from the layer's.
  void sync_state() override {
    Writing guard(*this);
    TUpDown& ud = up_down();
    int low = 0, high = 0;
    SendMessageA(hwnd_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    if (low != ud.Min() || high != ud.Max()) SendMessageA(hwnd_, UDM_SETRANGE32, ud.Min(), ud.Max());
    const int position = ud.Position();
    // The range has to be set before the position, because the control clips a position to its
    // current range: with an old range of 0 to 100, 150 would end up as 100.
    if (SendMessageA(hwnd_, UDM_GETPOS32, 0, 0) != position) SendMessageA(hwnd_, UDM_SETPOS32, 0, position);
    HWND buddy = nullptr;
    // An associate without a peer counts as no buddy until a later sync finds one.
    if (ud.Associate()) {
      if (Peer* p = backend_.peer_of(ud.Associate())) buddy = p->hwnd();
    }
    if (reinterpret_cast<HWND>(SendMessageA(hwnd_, UDM_GETBUDDY, 0, 0)) != buddy) {
      SendMessageA(hwnd_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
    }
  }

 private:
  TUpDown& up_down() const { return static_cast<TUpDown&>(*control_); }
};

}  // namespace

std::unique_ptr<Peer> make_up_down_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<UpDownPeer>(backend, control);
}

}  // namespace vcl::win32
