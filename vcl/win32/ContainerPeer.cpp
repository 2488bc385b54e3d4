// Panels (caption and bevels), frames, tab sheets and other plain containers: a window of
// the project's own class that paints its background, its bevels and caption, and the
// labels on it.
#include "vcl/ExtCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// Only erasing and painting are handled here; other messages go to Peer. Containers that are not
// panels get just the background and labels.
class ContainerPeer : public Peer {
 public:
  using Peer::Peer;

 protected:
  const char* win32_class() const override { return container_class; }
  bool win32_own_class() const override { return true; }
  // Keeps the background and bevels from being drawn over child windows.
  DWORD win32_style() const override { return WS_CLIPCHILDREN; }

  LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    // The painting code uses control_, so messages that arrive without a control go straight to
    // the base.
    if (!control_) return Peer::win32_wnd_proc(msg, wparam, lparam);
    switch (msg) {
      case WM_ERASEBKGND:
        return erase_background(reinterpret_cast<HDC>(wparam));
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        // The labels come second and so lie on top of the bevels and caption. BeginPaint and
        // EndPaint must stay paired, since they mark the area as painted.
        paint(dc);
        paint_labels(dc);
        EndPaint(hwnd_, &ps);
        return 0;
      }
      default:
        return Peer::win32_wnd_proc(msg, wparam, lparam);
    }
  }

 private:
  void paint(HDC dc) {
    auto* panel = dynamic_cast<TPanel*>(control_);
    if (!panel) return;
    RECT r;
    GetClientRect(hwnd_, &r);
    auto edge = [&](TBevelCut cut, UINT raised, UINT sunken) {
      if (cut == bvNone) return;
      // BF_ADJUST shrinks r by the edge just drawn, so the inner bevel fits inside the outer one
      // and the caption is aligned in what is left.
      DrawEdge(dc, &r, cut == bvRaised ? raised : sunken, BF_RECT | BF_ADJUST);
    };
    edge(panel->BevelOuter, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
    edge(panel->BevelInner, BDR_RAISEDINNER, BDR_SUNKENINNER);
    const std::string caption = panel->Caption();
    if (caption.empty()) return;
    HGDIOBJ old = SelectObject(dc, backend_.font(panel->Font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, native_color(panel->Font.Color));
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    flags |= panel->Alignment == taCenter ? DT_CENTER : panel->Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, flags);
    SelectObject(dc, old);
  }

  void sync_state() override {
    if (control_->Caption() != shown_text_) {
      write_text(control_->Caption());
      // The caption is drawn by paint, so changing the window text has to be followed by a
      // repaint.
      InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }
};

}  // namespace

std::unique_ptr<Peer> make_container_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<ContainerPeer>(backend, control);
}

}  // namespace vcl::win32
