// List views: the native list view, item by item in the portable order (the native index
// is the portable one), each item's parameter holding its portable item. A state change
// the user makes is asked of the layer before the native control makes it.
#include "vcl/ComCtrls.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// Portable items are the master copy: the on_item methods carry each change to the native item of
// the same index, under a Writing guard. The notifications that such writes cause are thereby told
// from the user's actions, which go to the layer.
class ListViewPeer : public Peer {
 public:
  using Peer::Peer;

  // Returning true makes result the answer to the notification; false lets the parent's window
  // procedure go on with it.
  bool win32_on_notify(NMHDR& header, LRESULT& result) override {
    auto& nm = reinterpret_cast<NMLISTVIEW&>(header);
    TListView& l = list();
    switch (header.code) {
      case LVN_ITEMCHANGING: {
        if (writing() || !(nm.uChanged & LVIF_STATE)) return false;
        TListItem* item = known(nm.lParam);
        if (!item) return false;
        // An item that only loses the focus (to the item the user chose) is not asked: the
        // change of the chosen item is.
        const UINT changed = nm.uOldState ^ nm.uNewState;
        // For example, old state LVIS_FOCUSED and new state 0 differ in the focus bit alone, so
        // the change passes unasked. An item that loses selection and focus together differs in
        // both bits and is asked about.
        if ((changed & (LVIS_SELECTED | LVIS_FOCUSED)) == LVIS_FOCUSED && !(nm.uNewState & LVIS_FOCUSED)) return false;
        const bool allowed =
            l.notify_item_changing(*item, (nm.uNewState & LVIS_SELECTED) != 0, (nm.uNewState & LVIS_FOCUSED) != 0);
        // The answer is inverted: TRUE tells the list view to refuse the change.
        result = allowed ? FALSE : TRUE;
        return true;
      }
      case LVN_ITEMCHANGED: {
        if (writing() || !(nm.uChanged & LVIF_STATE)) return false;
        if (TListItem* item = known(nm.lParam)) {
          l.notify_item_changed(*item, (nm.uNewState & LVIS_SELECTED) != 0, (nm.uNewState & LVIS_FOCUSED) != 0);
        }
        return true;
      }
      case LVN_BEGINDRAG:
        if (l.DragMode == dmAutomatic) backend_.begin_drag(*this);
        return true;
      case NM_CLICK:
        l.Click();
        return true;
      default:
        return false;
    }
  }

  // Inserting at the portable index keeps both orders equal, which the other methods rely on when
  // they address native items by Index(). The item's address goes into lParam, where known() and
  // by_index() read it back.
  void on_item_added(TListItem& item) override {
    Writing guard(*this);
    LVITEMA native{};
    native.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    native.iItem = item.Index();
    native.pszText = const_cast<char*>(item.Caption().c_str());
    native.lParam = reinterpret_cast<LPARAM>(&item);
    native.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    native.state = (item.Selected() ? LVIS_SELECTED : 0) | (item.Focused() ? LVIS_FOCUSED : 0);
    SendMessageA(hwnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&native));
  }

  // Must run while the item still has its place, since Index() names the native item to delete.
  // The drop mark is forgotten first so that sync_state does not keep a pointer to an item that is
  // gone.
  void on_item_deleting(TListItem& item) override {
    if (shown_drop_ == &item) shown_drop_ = nullptr;
    Writing guard(*this);
    SendMessageA(hwnd_, LVM_DELETEITEM, static_cast<WPARAM>(item.Index()), 0);
  }

  void on_item_changed(TListItem& item) override {
    Writing guard(*this);
    LVITEMA native{};
    native.iSubItem = 0;
    native.pszText = const_cast<char*>(item.Caption().c_str());
    SendMessageA(hwnd_, LVM_SETITEMTEXTA, static_cast<WPARAM>(item.Index()), reinterpret_cast<LPARAM>(&native));
    write_state(item);
  }

  // The portable list is already in its new order; the native control only sorts its items by
  // their portable indices, so the arguments are not needed.
  void on_sorted(TTreeNode*, bool) override {
    Writing guard(*this);
    SendMessageA(hwnd_, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(&ListViewPeer::by_index));
  }

  TListItem* item_at(int x, int y) override {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    RECT client;
    GetClientRect(hwnd_, &client);
    // The hit test also answers for points beyond the edges, so these are ruled out first.
    // PtInRect counts the right and bottom edges as outside.
    if (!PtInRect(&client, hit.pt)) return nullptr;
    const int index = static_cast<int>(SendMessageA(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index < 0 || !(hit.flags & LVHT_ONITEM) || index >= list().Items.Count()) return nullptr;
    return list().Items.Item(index);
  }

  TRect item_rect(TListItem& item) override {
    RECT r{};
    // LVM_GETITEMRECT reads from the left field which rectangle is wanted, then overwrites the
    // structure with the answer.
    r.left = LVIR_BOUNDS;
    if (!SendMessageA(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(item.Index()), reinterpret_cast<LPARAM>(&r)))
      return {};
    return from_rect(r);
  }

 protected:
  const char* win32_class() const override { return WC_LISTVIEWA; }
  DWORD win32_style() const override {
    const TListView& l = list();
    // LVS_SHAREIMAGELISTS keeps the native control from destroying its image lists together with
    // the window.
    DWORD style = WS_TABSTOP | LVS_SHAREIMAGELISTS;
    switch (l.ViewStyle) {
      case vsIcon:
        style |= LVS_ICON;
        break;
      case vsSmallIcon:
        style |= LVS_SMALLICON;
        break;
      case vsList:
        style |= LVS_LIST;
        break;
      case vsReport:
        style |= LVS_REPORT;
        break;
    }
    if (!l.ShowColumnHeaders) style |= LVS_NOCOLUMNHEADER;
    if (!l.ColumnClick) style |= LVS_NOSORTHEADER;
    if (!l.MultiSelect) style |= LVS_SINGLESEL;
    if (!l.HideSelection) style |= LVS_SHOWSELALWAYS;
    return style;
  }
  DWORD win32_ex_style() const override { return WS_EX_CLIENTEDGE; }
  // NM_CLICK already calls Click(); a second call on button up would report one click twice.
  bool win32_clicks_on_button_up() const override { return false; }
  // The base class then handles right presses itself and the native list view does not see them,
  // which is why win32_right_pressed has to choose the item.
  bool win32_owns_right_button() const override { return true; }
  // The item under the pointer is chosen as the button goes down.
  void win32_right_pressed(POINT at) override {
    if (TListItem* item = item_at(at.x, at.y)) list().notify_item_clicked(item);
  }

  // Runs inside the Writing guard of Peer::create, so filling the list raises no questions to the
  // layer.
  void win32_created() override {
    if (list().RowSelect) SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    sync_columns();
    for (int i = 0; i < list().Items.Count(); ++i) on_item_added(*list().Items.Item(i));
  }

  // Peer::sync_state is not called, so no caption is written to the window. Items are not touched
  // here either, except for the drop highlight; their changes arrive through the on_item methods.
  void sync_state() override {
    Writing guard(*this);
    sync_columns();
    TListItem* drop = list().DropTarget();
    if (drop != shown_drop_) {
      // The item marked earlier may have left the list since, so it is looked up before its index
      // is used.
      if (shown_drop_ && list().Items.Contains(shown_drop_)) set_state(shown_drop_->Index(), 0, LVIS_DROPHILITED);
      if (drop) set_state(drop->Index(), LVIS_DROPHILITED, LVIS_DROPHILITED);
      shown_drop_ = drop;
    }
  }

 private:
  TListView& list() const { return static_cast<TListView&>(*control_); }
  // Turns a native item parameter back into a portable item, or null when the parameter is null or
  // the list does not contain that item.
  TListItem* known(LPARAM p) const {
    auto* item = reinterpret_cast<TListItem*>(p);
    return item && list().Items.Contains(item) ? item : nullptr;
  }

  // A negative result puts the first item before the second: indices 2 and 5 give -3.
  static int CALLBACK by_index(LPARAM a, LPARAM b, LPARAM) {
    return reinterpret_cast<TListItem*>(a)->Index() - reinterpret_cast<TListItem*>(b)->Index();
  }

  // Only the bits in mask change, so moving the drop highlight leaves selection and focus as they
  // are.
  void set_state(int index, UINT state, UINT mask) {
    LVITEMA native{};
    native.stateMask = mask;
    native.state = state;
    SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&native));
  }

  void write_state(TListItem& item) {
    set_state(item.Index(), (item.Selected() ? LVIS_SELECTED : 0) | (item.Focused() ? LVIS_FOCUSED : 0),
              LVIS_SELECTED | LVIS_FOCUSED);
  }

  // The columns; a report view without any shows its captions in one column as wide as
  // the view.
  void sync_columns() {
    std::vector<std::pair<std::string, int>> columns;
    for (int i = 0; i < list().Columns.Count(); ++i) {
      columns.emplace_back(list().Columns.Items(i)->Caption, list().Columns.Items(i)->Width);
    }
    // A client width of 200 gives a column of 196, and one of 3 gives 0 instead of -1. The width
    // takes part in the comparison below, so a resized view gets a new column at the next sync.
    if (columns.empty() && list().ViewStyle == vsReport)
      columns.emplace_back("", std::max(list().ClientWidth() - 4, 0));
    if (columns == shown_columns_) return;
    // Column 0 is deleted again and again until the message fails, which means that none is left.
    while (SendMessageA(hwnd_, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<char*>(columns[i].first.c_str());
      column.cx = columns[i].second;
      SendMessageA(hwnd_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    shown_columns_ = columns;
  }

  std::vector<std::pair<std::string, int>> shown_columns_;
  TListItem* shown_drop_ = nullptr;
};

}  // namespace

std::unique_ptr<Peer> make_list_view_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<ListViewPeer>(backend, control);
}

}  // namespace vcl::win32
