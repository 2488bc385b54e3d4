// Page controls: the native tab control, one tab per page that shows its tab; the pages
// are windows of their own inside it, in the area the control leaves to them.
#include "vcl/ComCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// The native control counts only the tabs it shows, while the layer counts all pages; shown_tabs_
// translates between them. It changes together with the native tabs, in sync_tabs.
class PageControlPeer : public Peer {
 public:
  using Peer::Peer;

  bool win32_on_notify(NMHDR& header, LRESULT& result) override {
    if (writing()) return false;
    if (header.code == TCN_SELCHANGING) {
      // TRUE makes the control stay on its present tab.
      result = pages().notify_tab_changing() ? FALSE : TRUE;
      return true;
    }
    if (header.code == TCN_SELCHANGE) {
      // The control has already switched when this arrives. With pages A, B and C and B's tab
      // hidden, tab 1 is page C, whose PageIndex is passed on.
      const int tab = static_cast<int>(SendMessageA(hwnd_, TCM_GETCURSEL, 0, 0));
      if (tab >= 0 && tab < static_cast<int>(shown_tabs_.size())) {
        TTabSheet* page = shown_tabs_[static_cast<std::size_t>(tab)];
        // When the layer does not accept the page, the sync puts the native selection back on
        // ActivePage. The handlers may have freed the control, hence the test of control_.
        if (!pages().notify_tab_changed(page->PageIndex()) && control_) sync();
      }
      result = 0;
      return true;
    }
    return false;
  }

  TRect page_rect() override {
    // The tabs must be current first, since the room they take determines the area that
    // TCM_ADJUSTRECT leaves.
    sync_tabs();
    RECT r{0, 0, control_->Width(), control_->Height()};
    SendMessageA(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return from_rect(r);
  }

 protected:
  const char* win32_class() const override { return WC_TABCONTROLA; }
  DWORD win32_style() const override {
    // WS_CLIPCHILDREN keeps the tab control from painting over the page windows inside it.
    return WS_TABSTOP | WS_CLIPCHILDREN | TCS_FOCUSNEVER | (pages().MultiLine ? TCS_MULTILINE : 0);
  }

  void win32_created() override { sync_tabs(); }

  void sync_state() override {
    // New captions or a change of MultiLine can alter the space the tabs take, so the pages are
    // laid out again. That may end the window, hence the test that follows.
    if (sync_tabs()) pages().RealignPages();
    if (!hwnd_) return;
    // Stays -1 when the active page shows no tab; the control also reports -1 when no tab is
    // selected, so the two then agree.
    int tab = -1;
    for (std::size_t i = 0; i < shown_tabs_.size(); ++i) {
      if (shown_tabs_[i] == pages().ActivePage()) tab = static_cast<int>(i);
    }
    if (SendMessageA(hwnd_, TCM_GETCURSEL, 0, 0) != tab) {
      Writing guard(*this);
      SendMessageA(hwnd_, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    }
  }

 private:
  TPageControl& pages() const { return static_cast<TPageControl&>(*control_); }

  // Writes the tabs through when they changed; true when they did.
  bool sync_tabs() {
    std::vector<TTabSheet*> tabs;
    std::vector<std::string> captions;
    for (int i = 0; i < pages().PageCount(); ++i) {
      TTabSheet* page = pages().Pages(i);
      if (!page->TabVisible) continue;
      tabs.push_back(page);
      captions.push_back(page->Caption());
    }
    const bool multi = (GetWindowLongPtrA(hwnd_, GWL_STYLE) & TCS_MULTILINE) != 0;
    if (tabs == shown_tabs_ && captions == shown_captions_ && multi == pages().MultiLine) return false;
    Writing guard(*this);
    if (multi != pages().MultiLine) {
      // The style differs from MultiLine at this point, so flipping the bit makes them equal.
      SetWindowLongPtrA(hwnd_, GWL_STYLE, GetWindowLongPtrA(hwnd_, GWL_STYLE) ^ TCS_MULTILINE);
    }
    // Tabs are rebuilt as a whole, which loses the native selection; sync_state therefore compares
    // the selection after this call.
    SendMessageA(hwnd_, TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char*>(captions[i].c_str());
      SendMessageA(hwnd_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    shown_tabs_ = tabs;
    shown_captions_ = captions;
    return true;
  }

  std::vector<TTabSheet*> shown_tabs_;
  std::vector<std::string> shown_captions_;
};

}  // namespace

std::unique_ptr<Peer> make_page_control_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<PageControlPeer>(backend, control);
}

}  // namespace vcl::win32
