// Page controls with tab sheets, up-down controls, tree views and list views.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vcl/Controls.h"

class TImageList;
class TPageControl;

// ---- page control

class TTabSheet : public TWinControl {
  VCL_CLASS(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return page_control_; }
  // Makes the sheet a page of page_control (its last), or of none.
  void SetPageControl(TPageControl* page_control);
  int PageIndex() const;
  bool TabVisible = true;

 protected:
  const char* TextPropertyName() const override { return "Caption"; }

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Shows one of its sheets at a time. When the focus lies in the page being left, it moves
// to that page first (so the control that had it hears cm_exit), and to the new page once
// it shows (which hears cm_enter); a handler that keeps the focus in the old page keeps
// the old page.
class TPageControl : public TWinControl {
  VCL_CLASS(TPageControl, TWinControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  TTabSheet* ActivePage() const { return active_; }
  // Shows the page; raises no event.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }
  void SetActivePageIndex(int index);
  bool MultiLine = false;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  void SetBounds(int left, int top, int width, int height) override;

  // Gives every page the area the control leaves to its pages (after its tabs changed).
  void RealignPages();

  // ---- What a backend reports. The user clicked the tab of a page: OnChanging may refuse,
  // then the page changes and OnChange follows. Returns whether the page changed.
  bool notify_tab_clicked(int index);
  // The same in the two steps a native tab control reports: the selection is about to
  // change (false: refused), and the tab at index was selected (false: the page could not
  // change, the focus being kept in the old one).
  bool notify_tab_changing();
  bool notify_tab_changed(int index);

 private:
  friend class TTabSheet;
  bool change_page(TTabSheet* page);
  void place(TTabSheet* page, const TRect& area);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

// ---- up-down control

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Steps a number in its associated control (normally an edit) between Min and Max. The
// position is a 16-bit number: setting it puts the number into the associated control;
// reading it takes the number from that control's text when the text is a decimal number
// within Min..Max, and keeps the last position otherwise.
class TUpDown : public TWinControl {
  VCL_CLASS(TUpDown, TWinControl)
 public:
  explicit TUpDown(TComponent* AOwner);

  TWinControl* Associate() const { return associate_; }
  // The up-down control on control's form that is attached to control, or nullptr.
  static TUpDown* AttachedTo(const TWinControl& control);
  // Attaches the control to an edit: it takes its place at the edit's right edge, and the
  // edit becomes narrower by its width.
  void SetAssociate(TWinControl* control);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int value);
  void SetMax(int value);
  int Position();
  // Clamped to Min..Max.
  void SetPosition(int value);
  int Increment = 1;
  bool Wrap = false;
  bool ArrowKeys = true;
  TUDOrientation Orientation = udVertical;

  TUDClickEvent OnClick;  // after a step, with the arrow that made it
  TUDChangingEvent OnChanging;

  // ---- What a backend reports: an arrow was pressed (or an arrow key in the associate).
  void notify_step(TUDBtnType button);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TWinControl* associate_ = nullptr;
  int min_ = 0, max_ = 100, position_ = 0;
};

// ---- tree view

class TTreeView;
class TTreeNodes;
class TTreeNode;

// A sort comparison: negative when Node1 comes first, positive when Node2 does.
using TTVCompare = std::function<int(TTreeNode* Node1, TTreeNode* Node2, std::intptr_t Data)>;

class TTreeNode {
 public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  TTreeNodes* Owner() const { return owner_; }
  TTreeView* TreeView() const;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  void* Data = nullptr;
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  int SelectedIndex() const { return selected_index_; }
  void SetSelectedIndex(int index);

  int Level() const;  // 0 for a root
  TTreeNode* Parent() const { return parent_; }
  TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  TTreeNode* GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node in pre-order (a node, its subtree, then its next sibling).
  TTreeNode* GetNext() const;
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  bool HasChildren() const { return !children_.empty(); }
  // Index among its siblings.
  int Index() const;
  // Whether every ancestor is expanded, so that the node has a row.
  bool IsVisible() const;

  bool Expanded() const { return expanded_; }
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void MakeVisible();

  bool Selected() const;
  void SetSelected(bool selected);

  // Frees the node with its subtree.
  void Delete();
  void DeleteChildren();
  // Starts in-place editing of the text: the tree asks its OnEditing permission first, and
  // the node becomes the selected one and the tree takes the focus as editing starts.
  // Returns whether editing started.
  bool EditText();
  // Where the node is shown (its row, or only its text); empty when it has no row.
  TRect DisplayRect(bool TextOnly) const;
  // Sorts the children (and with Recurse their subtrees); see TTreeView::CustomSort.
  bool CustomSort(TTVCompare SortProc, std::intptr_t Data, bool Recurse = false);

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  explicit TTreeNode(TTreeNodes* owner) : owner_(owner) {}
  std::vector<TTreeNode*>& siblings() const;

  TTreeNodes* owner_;
  TTreeNode* parent_ = nullptr;
  std::vector<TTreeNode*> children_;
  std::string text_;
  int image_index_ = -1;
  int selected_index_ = -1;
  bool expanded_ = false;
};

// The nodes of a tree view; they own the nodes.
class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView& owner) : owner_(owner) {}
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  TTreeView& Owner() const { return owner_; }
  // All nodes.
  int Count() const { return static_cast<int>(live_.size()); }
  // The node at a pre-order index, or nullptr.
  TTreeNode* Item(int index) const;
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
  int RootCount() const { return static_cast<int>(roots_.size()); }
  TTreeNode* Root(int index) const { return roots_.at(static_cast<std::size_t>(index)); }

  // A new last sibling of Sibling (nullptr: a new last root).
  TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
  // A new first sibling of Sibling (nullptr: a new first root).
  TTreeNode* AddFirst(TTreeNode* Sibling, const std::string& S);
  // A new last child of Parent (nullptr: a new last root).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const std::string& S);
  // A new node right before Sibling (nullptr: a new last root).
  TTreeNode* Insert(TTreeNode* Sibling, const std::string& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // Whether a node still exists in this tree.
  bool Contains(const TTreeNode* node) const { return node && live_.count(node) != 0; }

 private:
  friend class TTreeNode;
  friend class TTreeView;
  TTreeNode* insert_at(TTreeNode* parent, std::size_t index, const std::string& text, void* data);
  void free_node(TTreeNode* node);

  TTreeView& owner_;
  std::vector<TTreeNode*> roots_;
  std::unordered_set<const TTreeNode*> live_;
};

using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::string& S)>;
using TTVCompareEvent =
    std::function<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, std::intptr_t Data, int& Compare)>;

class TTreeView : public TWinControl {
  VCL_CLASS(TTreeView, TWinControl)
 public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;

  TTreeNodes Items;
  int Indent = 19;
  bool ReadOnly = false;  // no in-place editing
  bool RightClickSelect = false;
  bool HideSelection = true;
  bool ShowRoot = true;
  bool ShowLines = true;
  bool ShowButtons = true;

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);

  TTreeNode* Selected() const { return selected_; }
  // Raises OnChanging (which may refuse) and OnChange.
  void SetSelected(TTreeNode* node);
  TTreeNode* DropTarget() const { return drop_target_; }
  void SetDropTarget(TTreeNode* node);
  // The node whose row lies at a client point, or nullptr.
  TTreeNode* GetNodeAt(int X, int Y);

  void FullExpand();
  void FullCollapse();
  // Sorts the roots and, with Recurse, every node's children. SortProc nullptr: OnCompare
  // decides, and without it the texts. Any comparison is safe (one that contradicts itself
  // gives some order).
  bool CustomSort(TTVCompare SortProc, std::intptr_t Data, bool Recurse = true);
  bool AlphaSort(bool Recurse = true) { return CustomSort(nullptr, 0, Recurse); }

  // The tree text: one line per node in pre-order, a TAB per level before its text, each
  // line ended by CR LF. Reading first removes every node; a line more than one level
  // deeper than the one before ends the reading (the index of that line is returned; -1
  // when every line was read).
  int LoadFromText(std::string_view text);
  int LoadFromLines(const std::vector<std::string>& lines);
  std::string SaveToText() const;
  std::vector<std::string> SaveToLines() const;

  // In-place editing: the node being edited and the editor's text.
  TTreeNode* EditingNode() const { return editing_; }
  bool IsEditing() const { return editing_ != nullptr; }
  const std::string& EditorText() const { return editor_text_; }
  // Whether the editor's whole text is still selected, as when editing starts (the first
  // typed character then replaces it).
  bool EditorTextSelected() const { return editor_selected_; }
  void SetEditorText(const std::string& text, bool selected = false) {
    editor_text_ = text;
    editor_selected_ = selected;
  }
  // Ends editing: confirmed, the tree raises OnEdited (which may change the text) and
  // takes its text as the node's; cancelled, nothing more happens. The focus leaving the
  // tree ends an edit confirmed, as a click elsewhere does in the native control.
  void EndEditing(bool Cancel);

  // Repaints the whole tree; counted, so that a caller can tell whether one happened.
  void Repaint();
  int RepaintCount() const { return repaints_; }

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVCompareEvent OnCompare;

  bool TakesFocusOnClick() const override { return true; }

  // ---- What a backend reports.
  // The user asks to edit a node: OnEditing decides (never when ReadOnly); a node whose
  // editing starts becomes the selected one, as the native control selects it, and the
  // tree takes the focus (a handler that keeps it elsewhere prevents the edit).
  bool notify_begin_edit(TTreeNode& node);
  void notify_end_edit(bool cancel) { EndEditing(cancel); }
  // The native control is about to select node (nullptr: none): OnChanging decides.
  bool notify_selection_changing(TTreeNode* node);
  // The native control selected node: the tree takes it and raises OnChange.
  void notify_selection_changed(TTreeNode* node);
  // The user expanded or collapsed a node in the native control.
  void notify_expanded(TTreeNode& node, bool expanded);

 protected:
  void DragTracking(TDragState State, int X, int Y, bool Accepted) override;
  void Notification(TComponent* component, TOperation operation) override;
  void DoExit() override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  void node_freed(TTreeNode* node);
  void node_changed(TTreeNode& node);
  int compare(const TTVCompare& proc, TTreeNode* a, TTreeNode* b, std::intptr_t data);
  void sort_run(std::vector<TTreeNode*>& run, const TTVCompare& proc, std::intptr_t data, bool recurse);

  TTreeNode* selected_ = nullptr;
  TTreeNode* drop_target_ = nullptr;
  TTreeNode* editing_ = nullptr;
  std::string editor_text_;
  bool editor_selected_ = false;
  TImageList* images_ = nullptr;
  int repaints_ = 0;
};

// ---- list view

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };

class TListView;
class TListItem;

struct TListColumn {
  std::string Caption;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
};

class TListColumns {
 public:
  TListColumn* Add();
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn* Items(int index) const { return columns_.at(static_cast<std::size_t>(index)).get(); }
  void Delete(int index);
  void Clear() { columns_.clear(); }

 private:
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

class TListItems {
 public:
  explicit TListItems(TListView& owner) : owner_(owner) {}
  ~TListItems();
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  TListView& Owner() const { return owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  TListItem* operator[](int index) const { return Item(index); }
  int IndexOf(const TListItem* item) const;
  // A new last item.
  TListItem* Add();
  // A new item at index (0..Count).
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  bool Contains(const TListItem* item) const { return IndexOf(item) >= 0; }

 private:
  friend class TListView;
  friend class TListItem;
  TListView& owner_;
  std::vector<TListItem*> items_;
};

class TListItem {
 public:
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  TListItems* Owner() const { return owner_; }
  TListView* ListView() const;
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void* Data = nullptr;
  std::vector<std::string> SubItems;
  int ImageIndex = -1;
  int Index() const { return owner_->IndexOf(this); }

  bool Selected() const { return selected_; }
  // Raises the list's OnChanging (which may refuse) and OnChange.
  void SetSelected(bool selected);
  bool Focused() const { return focused_; }
  void SetFocused(bool focused);
  void Delete();
  TRect DisplayRect() const;

 private:
  friend class TListItems;
  friend class TListView;
  explicit TListItem(TListItems* owner) : owner_(owner) {}
  TListItems* owner_;
  std::string caption_;
  bool selected_ = false;
  bool focused_ = false;
};

using TLVCompare = std::function<int(TListItem* Item1, TListItem* Item2, std::intptr_t Data)>;
using TLVChangingEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVCompareEvent =
    std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, std::intptr_t Data, int& Compare)>;

// A list view; with one selected item at most unless MultiSelect. Every change of an item's
// selection or focus is announced through OnChanging before it is made and OnChange after.
class TListView : public TWinControl {
  VCL_CLASS(TListView, TWinControl)
 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;

  TListColumns Columns;
  TListItems Items;
  TViewStyle ViewStyle = vsIcon;
  bool ReadOnly = false;
  bool ShowColumnHeaders = true;
  bool ColumnClick = true;
  bool MultiSelect = false;
  bool RowSelect = false;
  bool HideSelection = true;

  // The first selected item, or nullptr; setting it selects that item only (nullptr:
  // clears the selection).
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* item);
  int SelCount() const;
  // The item a drag points at: the last item the pointer passed over during this drag
  // while the list accepted it (none when it passed over none); cleared when a drag enters
  // or leaves, and once it has dropped.
  TListItem* DropTarget() const { return drop_target_; }
  void SetDropTarget(TListItem* item);
  TListItem* GetItemAt(int X, int Y);
  void Clear() { Items.Clear(); }

  // Sorts the items; SortProc nullptr: OnCompare decides, and without it the captions.
  // Any comparison is safe.
  bool CustomSort(TLVCompare SortProc, std::intptr_t Data);
  bool AlphaSort() { return CustomSort(nullptr, 0); }

  TLVChangingEvent OnChanging;
  TLVChangeEvent OnChange;
  TLVCompareEvent OnCompare;

  bool TakesFocusOnClick() const override { return true; }
  void GetTextProperties(std::vector<TTextProperty>& properties) override;

  // ---- What a backend reports: the user clicked an item (nullptr: empty space), which
  // selects and focuses it alone.
  void notify_item_clicked(TListItem* item);
  // The native control is about to give an item this state: OnChanging decides (true when
  // the state is the item's already).
  bool notify_item_changing(TListItem& item, bool selected, bool focused);
  // The native control gave an item this state: the list takes it and raises OnChange.
  void notify_item_changed(TListItem& item, bool selected, bool focused);

 protected:
  void DragTracking(TDragState State, int X, int Y, bool Accepted) override;

 private:
  friend class TListItem;
  friend class TListItems;
  // Changes an item's state through OnChanging and OnChange; false when refused.
  bool change_state(TListItem& item, bool selected, bool focused);
  void item_freed(TListItem* item);

  TListItem* drop_target_ = nullptr;
};
