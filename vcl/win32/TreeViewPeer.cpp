// Tree views: the native tree view. The peer keeps a map from each portable node to its
// native item and stores the node's address in the item's parameter, so that a native
// notification finds its node at once; every portable change of a node is one native
// change. In-place editing runs in the native editor: the layer's permission is asked once
// when it opens, and the layer writes the final text when it closes.
#include <unordered_map>

#include "vcl/ComCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// A native image list of a portable one: each image from its pixels (0xAARRGGBB), or left
// empty when it has none.
HIMAGELIST make_image_list(const TImageList& images) {
  HIMAGELIST list = ImageList_Create(images.Width, images.Height, ILC_COLOR32, images.Count(), 4);
  for (int i = 0; i < images.Count(); ++i) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = images.Width;
    info.bmiHeader.biHeight = -images.Height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::vector<std::uint32_t>& pixels = images.Get(i).pixels;
    auto* out = static_cast<std::uint32_t*>(bits);
    const std::size_t n = static_cast<std::size_t>(images.Width) * static_cast<std::size_t>(images.Height);
    for (std::size_t p = 0; p < n; ++p) {
      // Premultiplied alpha, as a 32-bit image list draws it.
      const std::uint32_t argb = p < pixels.size() ? pixels[p] : 0;
      const std::uint32_t a = argb >> 24;
      auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[p] = (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
    }
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  return list;
}

TTreeNode* node_of(const TVITEMA& item) { return reinterpret_cast<TTreeNode*>(item.lParam); }

class TreeViewPeer : public Peer {
 public:
  using Peer::Peer;
  ~TreeViewPeer() override {
    if (images_) ImageList_Destroy(images_);
  }

  bool win32_on_notify(NMHDR& header, LRESULT& result) override {
    auto& nm = reinterpret_cast<NMTREEVIEWA&>(header);
    TTreeView& t = tree();
    switch (header.code) {
      case TVN_SELCHANGINGA:
        if (writing()) return false;
        result = t.notify_selection_changing(known(node_of(nm.itemNew))) ? FALSE : TRUE;
        return true;
      case TVN_SELCHANGEDA:
        shown_selected_ = known(node_of(nm.itemNew));
        if (!writing()) t.notify_selection_changed(shown_selected_);
        return true;
      case TVN_ITEMEXPANDEDA:
        if (!writing()) {
          if (TTreeNode* node = known(node_of(nm.itemNew))) t.notify_expanded(*node, (nm.action & TVE_EXPAND) != 0);
        }
        return true;
      case TVN_DELETEITEMA:
        // The native control let the item go (with its parent): forget the handle only.
        if (TTreeNode* node = node_of(nm.itemOld); node && handle_of(node) == nm.itemOld.hItem) {
          items_.erase(node);
        }
        return true;
      case TVN_BEGINLABELEDITA: {
        if (writing()) {
          result = FALSE;  // the layer opened the editor and has given its permission
          return true;
        }
        TTreeNode* node = known(node_of(reinterpret_cast<NMTVDISPINFOA&>(header).item));
        ++edit_requests_;
        opening_ = true;
        const bool allowed = node && t.notify_begin_edit(*node);
        opening_ = false;
        result = allowed ? FALSE : TRUE;
        return true;
      }
      case TVN_ENDLABELEDITA: {
        if (writing()) {
          result = FALSE;
          return true;
        }
        const char* text = reinterpret_cast<NMTVDISPINFOA&>(header).item.pszText;
        closing_ = true;
        if (text) t.SetEditorText(text);
        if (t.IsEditing()) t.notify_end_edit(text == nullptr);
        closing_ = false;
        result = FALSE;  // the layer has written the final text itself
        return true;
      }
      case TVN_BEGINDRAGA:
        if (t.DragMode == dmAutomatic) {
          // The dragged node is selected first.
          SendMessageA(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(nm.itemNew.hItem));
          if (control_ && t.Selected() == known(node_of(nm.itemNew))) backend_.begin_drag(*this);
        }
        return true;
      case NM_CLICK:
        // The native control reports the click before it selects the node clicked: the
        // layer hears of it once the button's handling is over.
        if (in_button_down_) {
          clicked_ = true;
        } else {
          t.Click();
        }
        return true;
      default:
        return false;
    }
  }

  void on_node_added(TTreeNode& node) override {
    Writing guard(*this);
    insert(node);
    if (TTreeNode* parent = node.Parent()) write_expanded(*parent);
  }

  void on_node_deleting(TTreeNode& node) override {
    auto it = items_.find(&node);
    if (it == items_.end()) return;
    HTREEITEM item = it->second;
    items_.erase(it);
    if (shown_selected_ == &node) shown_selected_ = nullptr;
    if (shown_drop_ == &node) shown_drop_ = nullptr;
    Writing guard(*this);
    SendMessageA(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    // The native control may have selected another item in its place.
    shown_selected_ =
        known(node_of_item(reinterpret_cast<HTREEITEM>(SendMessageA(hwnd_, TVM_GETNEXTITEM, TVGN_CARET, 0))));
    sync_selection();
  }

  void on_node_changed(TTreeNode& node) override {
    HTREEITEM handle = handle_of(&node);
    if (!handle) return;
    Writing guard(*this);
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = handle;
    item.pszText = const_cast<char*>(node.Text().c_str());
    item.iImage = node.ImageIndex();
    item.iSelectedImage = node.SelectedIndex();
    SendMessageA(hwnd_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    write_expanded(node);
  }

  void on_sorted(TTreeNode* parent, bool recurse) override {
    Writing guard(*this);
    sort_children(parent, recurse);
  }

  void on_edit_begun(TTreeNode& node) override {
    if (opening_) return;  // the native editor is opening already
    HTREEITEM handle = handle_of(&node);
    if (!handle) return;
    Writing guard(*this);
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    SendMessageA(hwnd_, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(handle));
  }

  void on_edit_ending() override {
    if (closing_) return;  // the native editor is closing already
    HWND editor = reinterpret_cast<HWND>(SendMessageA(hwnd_, TVM_GETEDITCONTROL, 0, 0));
    if (!editor) return;
    std::string text = window_text(editor);
    tree().SetEditorText(text);
    Writing guard(*this);
    SendMessageA(hwnd_, TVM_ENDEDITLABELNOW, TRUE, 0);
  }

  TTreeNode* node_at(int x, int y) override {
    TVHITTESTINFO hit{};
    hit.pt = {x, y};
    RECT client;
    GetClientRect(hwnd_, &client);
    if (!PtInRect(&client, hit.pt)) return nullptr;
    SendMessageA(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!hit.hItem || !(hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT))) {
      return nullptr;
    }
    return known(node_of_item(hit.hItem));
  }

  int edit_requests() const override { return edit_requests_; }

  TRect node_rect(TTreeNode& node, bool text_only) override {
    HTREEITEM handle = handle_of(&node);
    if (!handle) return {};
    union {
      RECT rect;
      HTREEITEM item;
    } query{};
    query.item = handle;
    if (!SendMessageA(hwnd_, TVM_GETITEMRECT, text_only, reinterpret_cast<LPARAM>(&query.rect))) return {};
    return from_rect(query.rect);
  }

 protected:
  const char* win32_class() const override { return WC_TREEVIEWA; }
  DWORD win32_style() const override {
    const TTreeView& t = tree();
    DWORD style = WS_TABSTOP;
    if (t.ShowLines) style |= TVS_HASLINES;
    if (t.ShowRoot) style |= TVS_LINESATROOT;
    if (t.ShowButtons) style |= TVS_HASBUTTONS;
    if (!t.ReadOnly) style |= TVS_EDITLABELS;
    if (!t.HideSelection) style |= TVS_SHOWSELALWAYS;
    if (t.DragMode != dmAutomatic) style |= TVS_DISABLEDRAGDROP;
    return style;
  }
  DWORD win32_ex_style() const override { return WS_EX_CLIENTEDGE; }
  bool win32_clicks_on_button_up() const override { return false; }
  bool win32_owns_right_button() const override { return true; }

  LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    TWinControl* c = control_;
    // A press in the tree ends an open edit with its text before the layer hears of it.
    if ((msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK) && c && tree().IsEditing()) {
      tree().EndEditing(false);
    }
    if (msg != WM_LBUTTONDOWN || !c) return Peer::win32_wnd_proc(msg, wparam, lparam);
    // The native control handles the whole click while the button is down.
    clicked_ = false;
    in_button_down_ = true;
    const LRESULT result = Peer::win32_wnd_proc(msg, wparam, lparam);
    in_button_down_ = false;
    if (control_ == c && clicked_) {
      clicked_ = false;
      c->Click();
    }
    return result;
  }

  // The node where the button went down is selected before the menu, as the user's choice.
  void win32_right_released(POINT at) override {
    if (!tree().RightClickSelect) return;
    if (TTreeNode* node = node_at(at.x, at.y)) {
      SendMessageA(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(handle_of(node)));
    }
  }

  // An arrow key in a tree without a selection selects its first row.
  bool win32_key(WPARAM key) override {
    if (key != VK_DOWN && key != VK_UP && key != VK_HOME && key != VK_END) return false;
    if (SendMessageA(hwnd_, TVM_GETNEXTITEM, TVGN_CARET, 0)) return false;
    const LRESULT first = SendMessageA(hwnd_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
    if (first) SendMessageA(hwnd_, TVM_SELECTITEM, TVGN_CARET, first);
    return true;
  }

  // A tree without a selection keeps none when it gets the focus (the native control would
  // select its first row by itself).
  LRESULT win32_set_focus(WPARAM wparam, LPARAM lparam) override {
    LRESULT result;
    {
      Writing guard(*this);
      result = call_native(WM_SETFOCUS, wparam, lparam);
    }
    if (hwnd_ && control_) sync_selection();
    return result;
  }

  void win32_created() override {
    SendMessageA(hwnd_, TVM_SETINDENT, static_cast<WPARAM>(tree().Indent), 0);
    sync_images();
    for (TTreeNode* n = tree().Items.GetFirstNode(); n; n = n->GetNext()) insert(*n);
    for (TTreeNode* n = tree().Items.GetFirstNode(); n; n = n->GetNext()) write_expanded(*n);
    sync_selection();
  }

  void sync_state() override {
    Writing guard(*this);
    sync_images();
    sync_styles();
    sync_selection();
  }

 private:
  TTreeView& tree() const { return static_cast<TTreeView&>(*control_); }

  // A node of this tree, or nullptr (the native control may report an item the layer has
  // already let go).
  TTreeNode* known(TTreeNode* node) const { return node && tree().Items.Contains(node) ? node : nullptr; }

  // The native item of a node, or nullptr when it has none.
  HTREEITEM handle_of(const TTreeNode* node) const {
    auto it = items_.find(const_cast<TTreeNode*>(node));
    return it == items_.end() ? nullptr : it->second;
  }

  TTreeNode* node_of_item(HTREEITEM handle) const {
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = handle;
    if (!SendMessageA(hwnd_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return node_of(item);
  }

  void insert(TTreeNode& node) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = node.Parent() ? handle_of(node.Parent()) : TVI_ROOT;
    TTreeNode* previous = node.GetPrevSibling();
    HTREEITEM after = previous ? handle_of(previous) : nullptr;
    ins.hInsertAfter = after ? after : TVI_FIRST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(node.Text().c_str());
    ins.item.lParam = reinterpret_cast<LPARAM>(&node);
    ins.item.iImage = node.ImageIndex();
    ins.item.iSelectedImage = node.SelectedIndex();
    auto handle = reinterpret_cast<HTREEITEM>(SendMessageA(hwnd_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (handle) items_[&node] = handle;
  }

  void write_expanded(TTreeNode& node) {
    HTREEITEM handle = handle_of(&node);
    if (!handle || !node.HasChildren()) return;
    const bool shown =
        (SendMessageA(hwnd_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(handle), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (shown != node.Expanded()) {
      Writing guard(*this);
      SendMessageA(hwnd_, TVM_EXPAND, node.Expanded() ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(handle));
    }
  }

  static int CALLBACK by_index(LPARAM a, LPARAM b, LPARAM) {
    return reinterpret_cast<TTreeNode*>(a)->Index() - reinterpret_cast<TTreeNode*>(b)->Index();
  }

  void sort_children(TTreeNode* parent, bool recurse) {
    TVSORTCB sort{};
    sort.hParent = parent ? handle_of(parent) : TVI_ROOT;
    sort.lpfnCompare = by_index;
    SendMessageA(hwnd_, TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&sort));
    if (!recurse) return;
    TTreeNode* child = parent ? parent->GetFirstChild() : tree().Items.GetFirstNode();
    for (; child; child = child->GetNextSibling()) {
      if (child->HasChildren()) sort_children(child, true);
    }
  }

  void sync_images() {
    TImageList* images = tree().Images();
    const int count = images ? images->Count() : 0;
    if (images == shown_images_ && count == shown_image_count_) return;
    HIMAGELIST list = images ? make_image_list(*images) : nullptr;
    SendMessageA(hwnd_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
    if (images_) ImageList_Destroy(images_);
    images_ = list;
    shown_images_ = images;
    shown_image_count_ = count;
  }

  void sync_styles() {
    const DWORD wanted = win32_style() & (TVS_EDITLABELS | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE));
    if ((style & (TVS_EDITLABELS | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS)) != wanted) {
      SetWindowLongPtrA(
          hwnd_, GWL_STYLE,
          static_cast<LONG_PTR>((style & ~(TVS_EDITLABELS | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS)) | wanted));
    }
    if (SendMessageA(hwnd_, TVM_GETINDENT, 0, 0) != tree().Indent) {
      SendMessageA(hwnd_, TVM_SETINDENT, static_cast<WPARAM>(tree().Indent), 0);
    }
  }

  void sync_selection() {
    Writing guard(*this);
    TTreeNode* selected = tree().Selected();
    if (selected != shown_selected_) {
      HTREEITEM item = selected ? handle_of(selected) : nullptr;
      SendMessageA(hwnd_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      shown_selected_ = selected;
    }
    TTreeNode* drop = tree().DropTarget();
    if (drop != shown_drop_) {
      HTREEITEM item = drop ? handle_of(drop) : nullptr;
      SendMessageA(hwnd_, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
      shown_drop_ = drop;
    }
  }

  std::unordered_map<TTreeNode*, HTREEITEM> items_;
  HIMAGELIST images_ = nullptr;
  TImageList* shown_images_ = nullptr;
  int shown_image_count_ = -1;
  TTreeNode* shown_selected_ = nullptr;
  TTreeNode* shown_drop_ = nullptr;
  bool opening_ = false;
  bool closing_ = false;
  bool in_button_down_ = false;
  bool clicked_ = false;
  int edit_requests_ = 0;
};

}  // namespace

std::unique_ptr<Peer> make_tree_view_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<TreeViewPeer>(backend, control);
}

}  // namespace vcl::win32
