/*
 * Implements page control, up-down, tree view and list view as models that hold their own state
 * and report to the backend. Setters called by the program store a change and then tell the
 * backend, while the notify_ methods take a user's action and run the events around it. Handlers
 * may delete nodes or items, so tree and list code asks Contains again after an event before going
 * on. Nodes and items are owned by their collections, and freeing one first clears the view's
 * pointers to it. Notices are skipped while no backend is installed, but hit tests and rectangles
 * need one.
 */
#include "vcl/ComCtrls.h"

#include <algorithm>

#include "common/TreeText.h"
#include "vcl/Backend.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/detail.h"

namespace {

// A bottom-up merge sort that stays within bounds whatever the comparison answers, so a
// comparison that is not a strict order (never 0, or contradicting itself) is harmless.
// Stable: an element moves before an earlier one only when the comparison says so.
template <class T, class Compare>
void merge_sort(std::vector<T*>& items, Compare compare) {
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<T*> buffer(n);
  // Each pass merges neighbouring sorted runs of width elements into runs twice as long, so five
  // elements need passes of width 1, 2 and 4.
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      // Both ends are cut to n. With n = 5, width = 2 and lo = 4, mid and hi are both 5: the right
      // run is empty and the last element is just copied.
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buffer[k++] = compare(items[i], items[j]) > 0 ? items[j++] : items[i++];
      while (i < mid) buffer[k++] = items[i++];
      while (j < hi) buffer[k++] = items[j++];
    }
    // The merged pass becomes the input of the next one; the old order left in buffer is
    // overwritten there.
    items.swap(buffer);
  }
}

// Orders by byte value, so case counts: "Zoo" comes before "apple" because Z is 90 and a is 97.
int compare_texts(const std::string& a, const std::string& b) { return a.compare(b) < 0 ? -1 : a == b ? 0 : 1; }

// The container counts as lying in itself, and a null control lies in nothing.
bool lies_in(const TControl* control, const TControl* container) {
  for (const TControl* c = control; c; c = c->Parent()) {
    if (c == container) return true;
  }
  return false;
}

// The installed backend, for the notices (nullptr while none is installed: nothing shows).
vcl::Backend* notices() { return vcl::detail::installed_backend(); }

}  // namespace

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { TControl::SetVisible(false); }

// Detaching here takes the sheet out of its page control's list, which would otherwise keep a
// dangling pointer.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// Moves the sheet between page controls, keeping three things in step: the owner's pages_, its
// active_ and this sheet's back pointer. Passing nullptr only detaches.
void TTabSheet::SetPageControl(TPageControl* page_control) {
  if (page_control == page_control_) return;
  if (TPageControl* old = page_control_) {
    auto& pages = old->pages_;
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    page_control_ = nullptr;
    if (old->active_ == this) {
      // With active_ already null, change_page sees no old page to take focus from, so no handler
      // can refuse the switch to the first remaining sheet. If none remains, active_ stays null.
      old->active_ = nullptr;
      if (!pages.empty()) old->change_page(pages.front());
    }
    old->changed();  // its tabs lose this sheet's, whichever page shows
  }
  page_control_ = page_control;
  SetParent(page_control);
  // A newly attached sheet starts hidden; change_page below shows it if it becomes the active one.
  TControl::SetVisible(false);
  if (page_control) {
    page_control->pages_.push_back(this);
    page_control->place(this, vcl::backend().page_rect(*page_control));
    // The first sheet to arrive becomes the active page. OnChange does not fire for this, as only
    // notify_tab_changed raises it.
    if (!page_control->active_) page_control->change_page(this);
  }
}

// The position is searched for on each call, and a sheet without a page control answers -1.
int TTabSheet::PageIndex() const {
  if (!page_control_) return -1;
  auto& pages = page_control_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// ---- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) { TabStop = true; }

// Clearing the back pointers makes a later SetPageControl(nullptr) in a sheet's destructor return
// at once instead of reaching into this destroyed object.
TPageControl::~TPageControl() {
  for (TTabSheet* page : pages_) page->page_control_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

// The outcome is dropped: a sheet of another page control, or a focus that will not leave, simply
// leaves the active page as it was. A null page shows none.
void TPageControl::SetActivePage(TTabSheet* page) { change_page(page); }

// An index outside 0 to PageCount() - 1 is ignored.
void TPageControl::SetActivePageIndex(int index) {
  if (index >= 0 && index < PageCount()) change_page(pages_[static_cast<std::size_t>(index)]);
}

// A control smaller than its tabs and borders can yield a negative area, which is cut to zero
// size.
void TPageControl::place(TTabSheet* page, const TRect& area) {
  page->SetBounds(area.Left, area.Top, std::max(area.Width(), 0), std::max(area.Height(), 0));
}

void TPageControl::RealignPages() {
  if (pages_.empty()) return;
  // The same area for every page.
  const TRect area = vcl::backend().page_rect(*this);
  for (TTabSheet* page : pages_) place(page, area);
}

// The base class takes the new bounds first, because the page area is then asked for this control
// as it stands.
void TPageControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  RealignPages();
}

// Switches the page without raising OnChanging or OnChange. Returns true also when the page is
// already active, and false when it belongs elsewhere or the focus refuses to leave.
bool TPageControl::change_page(TTabSheet* page) {
  if (page == active_) return true;
  if (page && page->page_control_ != this) return false;
  TCustomForm* form = GetParentForm(this);
  // Focus matters only on a visible form whose active control is the old page or something inside
  // it.
  const bool focus_in_old = form && active_ && form->Visible() && lies_in(form->ActiveControl(), active_);
  if (focus_in_old) {
    // The control that has the focus hears that it leaves; a handler may keep it there.
    active_->SetFocus();
    // Nothing has been changed yet at this point, so a refusal needs no undoing.
    if (form->ActiveControl() != active_) return false;
  }
  TTabSheet* old = active_;
  active_ = page;
  if (page) page->TControl::SetVisible(true);
  if (old) old->TControl::SetVisible(false);
  // The focus is moved on only if it still rests on the old sheet; a handler may have sent it
  // elsewhere meanwhile. A page that cannot take it leaves it to the page control itself.
  if (focus_in_old && form->ActiveControl() == old) {
    if (page && page->CanFocus()) {
      page->SetFocus();
    } else {
      SetFocus();
    }
  }
  changed();
  return true;
}

// Runs a whole click: OnChanging first, then the switch and OnChange. The result is false for the
// tab already active, a bad index or a refusal, and a refusal in OnChanging stops before the page
// is touched.
bool TPageControl::notify_tab_clicked(int index) {
  if (index < 0 || index >= PageCount()) return false;
  if (pages_[static_cast<std::size_t>(index)] == active_) return false;
  return notify_tab_changing() && notify_tab_changed(index);
}

bool TPageControl::notify_tab_changing() {
  // Starts as true so that a missing handler, or one that leaves it alone, permits the change.
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

// The index is checked again here since this can be called apart from notify_tab_clicked, and an
// OnChanging handler may have altered the pages.
bool TPageControl::notify_tab_changed(int index) {
  if (index < 0 || index >= PageCount()) return false;
  TTabSheet* page = pages_[static_cast<std::size_t>(index)];
  if (page == active_) return false;
  if (!change_page(page)) {
    changed();  // a native control shows the old tab again
    return false;
  }
  // Fires after the switch, so the handler sees the new page as active.
  if (OnChange) OnChange(this);
  return true;
}

// ---- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 17, 21); }

// Attaches the up-down to a control and carves its own width out of that control's right edge. The
// free notification lets Notification drop the pointer when the control goes away.
void TUpDown::SetAssociate(TWinControl* control) {
  if (control == associate_) return;
  if (associate_) RemoveFreeNotification(associate_);
  associate_ = control;
  if (!control) return;
  FreeNotification(control);
  // A parent that was already set is kept; the bounds below are the associate's own coordinates,
  // so they fit only under the same parent.
  if (!Parent()) SetParent(control->Parent());
  const int w = Width();
  // Placed before the associate shrinks, as its full width is needed. With left 10, width 100 and
  // w = 17, the up-down goes to 93 and the associate becomes 83 wide, ending exactly there.
  SetBounds(control->Left() + control->Width() - w, control->Top(), w, control->Height());
  control->SetWidth(std::max(control->Width() - w, 0));
}

// Searches the control's whole form for the first up-down associated with it, using a stack of
// containers still to be looked through. A control outside any form gives nullptr.
TUpDown* TUpDown::AttachedTo(const TWinControl& control) {
  TCustomForm* form = GetParentForm(&control);
  if (!form) return nullptr;
  std::vector<TWinControl*> stack{form};
  while (!stack.empty()) {
    TWinControl* w = stack.back();
    stack.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      if (auto* ud = dynamic_cast<TUpDown*>(w->Controls(i)); ud && ud->Associate() == &control) return ud;
      if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) stack.push_back(child);
    }
  }
  return nullptr;
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // From here on Position answers with the stored value instead of reading the freed control's
  // text.
  if (operation == opRemove && component == associate_) associate_ = nullptr;
}

// Held to the signed 16-bit range. The minimum may lie above the maximum, which is why the other
// methods sort the two before use. The current position is not adjusted.
void TUpDown::SetMin(int value) { min_ = std::clamp(value, -32768, 32767); }
void TUpDown::SetMax(int value) { max_ = std::clamp(value, -32768, 32767); }

// Reads the associate's text so that a typed number counts, and stores it. Text that does not
// qualify leaves the stored position as the answer.
int TUpDown::Position() {
  if (!associate_) return position_;
  // The associate's text counts when it is a decimal number within the range: blanks
  // before it, an optional sign, digits, nothing after.
  const std::string text = associate_->GetText();
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digits = i;
  // Digits are taken only while value is below 100000, which prevents overflow. "1234567" stops at
  // 123456 with a digit left over and is rejected by the full-length test below.
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000) value = value * 10 + (text[i++] - '0');
  // The first test catches text without digits, such as "" or "-"; the second catches anything
  // left over, such as "12a".
  if (i == digits || i != text.size()) return position_;
  if (negative) value = -value;
  // An out-of-range number is discarded, not clamped: "150" in a range of 0 to 100 gives the
  // previous position.
  if (value < std::min(min_, max_) || value > std::max(min_, max_)) return position_;
  position_ = static_cast<int>(value);
  return position_;
}

void TUpDown::SetPosition(int value) {
  // std::clamp needs its low bound first, so the limits are sorted here.
  position_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  if (associate_) associate_->SetText(std::to_string(position_));
  changed();
}

// Performs one press of an arrow: compute the target, ask OnChanging, store it, then raise OnClick
// with the new position in place.
void TUpDown::notify_step(TUDBtnType button) {
  const int lo = std::min(min_, max_), hi = std::max(min_, max_);
  // Starts from Position() and not from position_, so a number just typed into the associate is
  // the base of the step.
  int next = Position() + (button == btNext ? Increment : -Increment);
  // In a range of 0 to 100, stepping up by 5 from 98 gives 103, which becomes 0 with Wrap and 100
  // without.
  if (next > hi) next = Wrap ? lo : hi;
  if (next < lo) next = Wrap ? hi : lo;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetPosition(next);
  if (OnClick) OnClick(this, button);
}

// ---- TTreeNode

TTreeView* TTreeNode::TreeView() const { return &owner_->Owner(); }

// Notifies even when the text is unchanged, unlike the two index setters below.
void TTreeNode::SetText(const std::string& text) {
  text_ = text;
  TreeView()->node_changed(*this);
}

void TTreeNode::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  TreeView()->node_changed(*this);
}

void TTreeNode::SetSelectedIndex(int index) {
  if (index == selected_index_) return;
  selected_index_ = index;
  TreeView()->node_changed(*this);
}

// Counts the ancestors, so a root node is at level 0.
int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

// Root nodes have no parent to hold them; their list is the collection's roots_. Going through
// here lets the sibling methods treat both cases alike.
std::vector<TTreeNode*>& TTreeNode::siblings() const { return parent_ ? parent_->children_ : owner_->roots_; }

int TTreeNode::Index() const {
  auto& s = siblings();
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Costs a search through the siblings, as a node does not store its own position.
TTreeNode* TTreeNode::GetNextSibling() const {
  auto& s = siblings();
  const std::size_t i = static_cast<std::size_t>(Index()) + 1;
  return i < s.size() ? s[i] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const int i = Index();
  return i > 0 ? siblings()[static_cast<std::size_t>(i - 1)] : nullptr;
}

// Steps through the tree in reading order, collapsed nodes included: first child, else the next
// sibling of this node or of its nearest ancestor that has one. For A with children B and C
// followed by D, the order is A, B, C, D.
TTreeNode* TTreeNode::GetNext() const {
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* n = this; n; n = n->parent_) {
    if (TTreeNode* next = n->GetNextSibling()) return next;
  }
  return nullptr;
}

// Only ancestors count: every one must be expanded. The node's own expansion and any scrolling
// play no part.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = parent_; p; p = p->parent_) {
    if (!p->expanded_) return false;
  }
  return true;
}

void TTreeNode::Expand(bool Recurse) {
  // A node without children is not marked expanded, a rule that free_node and notify_expanded keep
  // too.
  if (!children_.empty() && !expanded_) {
    expanded_ = true;
    TreeView()->node_changed(*this);
  }
  if (Recurse) {
    for (TTreeNode* c : children_) c->Expand(true);
  }
}

void TTreeNode::Collapse(bool Recurse) {
  if (expanded_) {
    expanded_ = false;
    TreeView()->node_changed(*this);
  }
  // Runs even if this node was already collapsed, so that no expanded descendants reappear when it
  // is next opened.
  if (Recurse) {
    for (TTreeNode* c : children_) c->Collapse(true);
  }
}

// Expands the ancestors from the nearest one up to the root; the node itself stays as it is.
void TTreeNode::MakeVisible() {
  for (TTreeNode* p = parent_; p; p = p->parent_) {
    if (!p->children_.empty() && !p->expanded_) {
      p->expanded_ = true;
      TreeView()->node_changed(*p);
    }
  }
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool selected) {
  if (selected) {
    TreeView()->SetSelected(this);
  } else if (Selected()) {
    TreeView()->SetSelected(nullptr);
  }
}

// This object is gone when the call returns, so callers must not use the node afterwards.
void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->free_node(children_.back());
}

bool TTreeNode::EditText() { return TreeView()->notify_begin_edit(*this); }

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  return vcl::backend().tree_node_rect(*TreeView(), const_cast<TTreeNode&>(*this), TextOnly);
}

// Sorts the direct children only, unless Recurse is set. The backend gets one notice for the whole
// sort.
bool TTreeNode::CustomSort(TTVCompare SortProc, std::intptr_t Data, bool Recurse) {
  TreeView()->sort_run(children_, SortProc, Data, Recurse);
  if (vcl::Backend* b = notices()) b->tree_sorted(*TreeView(), this, Recurse);
  return true;
}

// ---- TTreeNodes

TTreeNodes::~TTreeNodes() {
  while (!roots_.empty()) free_node(roots_.back());
}

// Counts in the order of GetNext, starting at 0, so each lookup walks from the first node. A
// negative index or one past the end gives nullptr.
TTreeNode* TTreeNodes::Item(int index) const {
  if (index < 0) return nullptr;
  TTreeNode* n = GetFirstNode();
  while (n && index-- > 0) n = n->GetNext();
  return n;
}

// All the adding methods end here. An index beyond the end is cut to the sibling count, so they
// pass static_cast<std::size_t>(-1) to append. A null parent means the roots.
TTreeNode* TTreeNodes::insert_at(TTreeNode* parent, std::size_t index, const std::string& text, void* data) {
  auto* node = new TTreeNode(this);
  node->parent_ = parent;
  node->text_ = text;
  node->Data = data;
  auto& siblings = parent ? parent->children_ : roots_;
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), node);
  // Registered before the backend hears of the node, so the node is already part of the tree
  // during the notice.
  live_.insert(node);
  if (vcl::Backend* b = notices()) b->tree_node_added(owner_, *node);
  return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) { return AddObject(Sibling, S, nullptr); }

// Appends to the end of the list that Sibling is in, not directly after it. A null Sibling adds a
// root.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
  TTreeNode* parent = Sibling ? Sibling->parent_ : nullptr;
  return insert_at(parent, static_cast<std::size_t>(-1), S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const std::string& S) {
  return insert_at(Sibling ? Sibling->parent_ : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const std::string& S, void* Ptr) {
  return insert_at(Parent, static_cast<std::size_t>(-1), S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const std::string& S) {
  return insert_at(Parent, 0, S, nullptr);
}

// The new node takes Sibling's position and pushes it one place down; without a Sibling it is
// appended to the roots.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const std::string& S) {
  if (!Sibling) return insert_at(nullptr, static_cast<std::size_t>(-1), S, nullptr);
  return insert_at(Sibling->parent_, static_cast<std::size_t>(Sibling->Index()), S, nullptr);
}

// A node that this collection does not contain is ignored.
void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Contains(Node)) return;
  free_node(Node);
}

void TTreeNodes::Clear() {
  while (!roots_.empty()) free_node(roots_.back());
}

// Frees a whole branch from the bottom up, so the backend is told of children before their parent.
void TTreeNodes::free_node(TTreeNode* node) {
  while (!node->children_.empty()) free_node(node->children_.back());
  // The view drops its pointers first; the backend is then told while the node is still linked in
  // its siblings' list and readable.
  owner_.node_freed(node);
  if (vcl::Backend* b = notices()) b->tree_node_deleting(owner_, *node);
  auto& siblings = node->siblings();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  // Read before the delete, since the node cannot be asked afterwards.
  TTreeNode* parent = node->parent_;
  live_.erase(node);
  delete node;
  // A parent that has lost its last child is collapsed, keeping the rule that an expanded node has
  // children.
  if (parent && parent->children_.empty() && parent->expanded_) {
    parent->expanded_ = false;
    owner_.node_changed(*parent);
  }
}

// ---- TTreeView

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), Items(*this) {
  TabStop = true;
  Color = clWindow;
}

// The nodes are freed here, while the view's members still exist, because free_node calls back
// into the view through node_freed and node_changed.
TTreeView::~TTreeView() {
  editing_ = nullptr;
  Items.Clear();
}

void TTreeView::SetImages(TImageList* images) {
  // Setting the same list again keeps its registration.
  if (images_ && images_ != images) RemoveFreeNotification(images_);
  images_ = images;
  if (images) FreeNotification(images);
  changed();
}

void TTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

// Selects a node, or nothing for nullptr, after asking OnChanging. Foreign nodes and the node
// already selected are ignored without an event.
void TTreeView::SetSelected(TTreeNode* node) {
  if (node && !Items.Contains(node)) return;
  if (node == selected_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  // The OnChanging handler may have deleted the node, so it is looked up again before it is
  // stored.
  if (!allow || (node && !Items.Contains(node))) return;
  selected_ = node;
  changed();
  if (OnChange) OnChange(this, node);
}

void TTreeView::SetDropTarget(TTreeNode* node) {
  if (node && !Items.Contains(node)) return;
  drop_target_ = node;
  changed();
}

TTreeNode* TTreeView::GetNodeAt(int X, int Y) { return vcl::backend().tree_node_at(*this, X, Y); }

void TTreeView::FullExpand() {
  for (TTreeNode* root : Items.roots_) root->Expand(true);
}

void TTreeView::FullCollapse() {
  for (TTreeNode* root : Items.roots_) root->Collapse(true);
}

// Picks the comparison in order of precedence: the given procedure, then OnCompare, then the
// texts.
int TTreeView::compare(const TTVCompare& proc, TTreeNode* a, TTreeNode* b, std::intptr_t data) {
  if (proc) return proc(a, b, data);
  if (OnCompare) {
    // A handler that sets no result reports a tie, and the stable sort then keeps the present
    // order.
    int result = 0;
    OnCompare(this, a, b, data, result);
    return result;
  }
  return compare_texts(a->Text(), b->Text());
}

// Reorders only the pointers in each list, so nodes keep their addresses, and references to them
// stay valid.
void TTreeView::sort_run(std::vector<TTreeNode*>& run, const TTVCompare& proc, std::intptr_t data, bool recurse) {
  merge_sort(run, [&](TTreeNode* a, TTreeNode* b) { return compare(proc, a, b, data); });
  if (!recurse) return;
  for (TTreeNode* node : run) sort_run(node->children_, proc, data, true);
}

bool TTreeView::CustomSort(TTVCompare SortProc, std::intptr_t Data, bool Recurse) {
  sort_run(Items.roots_, SortProc, Data, Recurse);
  if (vcl::Backend* b = notices()) b->tree_sorted(*this, nullptr, Recurse);
  return true;
}

// The old nodes are gone before the lines are read, whatever the reader finds. Its stopping point
// is passed on to the caller.
int TTreeView::LoadFromLines(const std::vector<std::string>& lines) {
  Items.Clear();
  TreeTextRead read = read_tree_text(lines);
  std::vector<TTreeNode*> made(read.tree.nodes.size(), nullptr);
  for (std::size_t i = 0; i < read.tree.nodes.size(); ++i) {
    const TreeTextNode& n = read.tree.nodes[i];
    // made maps the reader's indices to the new nodes, which relies on a parent being listed
    // before its children. A negative parent marks a root.
    TTreeNode* parent = n.parent < 0 ? nullptr : made[static_cast<std::size_t>(n.parent)];
    made[i] = Items.insert_at(parent, static_cast<std::size_t>(-1), n.text, nullptr);
  }
  return read.stopped_at;
}

int TTreeView::LoadFromText(std::string_view text) { return LoadFromLines(split_text_lines(text)); }

// Walks the tree with a stack of its own and hands each node to the text tree along with its
// parent's index there.
std::vector<std::string> TTreeView::SaveToLines() const {
  TextTree tree;
  struct Visit {
    const TTreeNode* node;
    int parent;
  };
  std::vector<Visit> stack;
  // Pushed in reverse, so that the first root is popped first. The children below are handled the
  // same way, which gives the order parent, first child and its branch, next child.
  for (auto it = Items.roots_.rbegin(); it != Items.roots_.rend(); ++it) stack.push_back({*it, -1});
  while (!stack.empty()) {
    Visit v = stack.back();
    stack.pop_back();
    const int index = tree.add(v.parent, v.node->Text());
    for (auto it = v.node->children_.rbegin(); it != v.node->children_.rend(); ++it) stack.push_back({*it, index});
  }
  return write_tree_text(tree);
}

std::string TTreeView::SaveToText() const { return join_lines_crlf(SaveToLines()); }

// Starts editing a node's text. Each step that can run a handler is followed by a new check that
// the node still exists.
bool TTreeView::notify_begin_edit(TTreeNode& node) {
  if (ReadOnly || !Items.Contains(&node)) return false;
  // Only one edit runs at a time; a previous one is ended with its text kept.
  if (editing_) EndEditing(false);
  bool allow = true;
  if (OnEditing) OnEditing(this, &node, allow);
  if (!allow || !Items.Contains(&node)) return false;
  if (selected_ != &node) {
    SetSelected(&node);
    // Only the node's existence is tested, so an OnChanging handler that refuses the selection
    // does not stop the edit.
    if (!Items.Contains(&node)) return false;
  }
  // The editor takes the input focus, inside the tree; no edit when a handler kept it
  // elsewhere.
  if (!Focused() && CanFocus()) {
    SetFocus();
    if (!Items.Contains(&node) || !Focused()) return false;
  }
  editing_ = &node;
  editor_text_ = node.Text();
  editor_selected_ = true;
  if (vcl::Backend* b = notices()) b->tree_edit_begun(*this, node);
  return true;
}

// Ends the running edit and, unless cancelled, passes the text through OnEdited into the node.
void TTreeView::EndEditing(bool Cancel) {
  if (!editing_) return;
  // A native editor hands its text over and closes first.
  if (vcl::Backend* b = notices()) b->tree_edit_ending(*this);
  // Read after the notice, because the backend may already have ended the edit, in which case
  // nothing is left to do.
  TTreeNode* node = editing_;
  if (!node) return;
  // Cleared before the handler runs, so a nested EndEditing returns at once and cannot store the
  // text twice.
  editing_ = nullptr;
  if (Cancel) return;
  std::string text = editor_text_;
  if (OnEdited) OnEdited(this, node, text);
  // The handler may have deleted the node.
  if (Items.Contains(node)) node->SetText(text);
}

// Leaving the tree keeps the edited text, and does so before the base class handles the exit.
void TTreeView::DoExit() {
  if (editing_) EndEditing(false);
  TWinControl::DoExit();
}

void TTreeView::Repaint() {
  ++repaints_;
  if (vcl::Backend* b = notices()) b->tree_repaint(*this);
}

void TTreeView::node_changed(TTreeNode& node) {
  if (vcl::Backend* b = notices()) b->tree_node_changed(*this, node);
}

// Asks OnChanging without changing the selection; notify_selection_changed records it later.
bool TTreeView::notify_selection_changing(TTreeNode* node) {
  if (node && !Items.Contains(node)) return false;
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  return allow && (!node || Items.Contains(node));
}

// Records a selection already made. Unlike SetSelected it asks no permission and does not call
// changed().
void TTreeView::notify_selection_changed(TTreeNode* node) {
  if (node && !Items.Contains(node)) return;
  if (node == selected_) return;
  selected_ = node;
  if (OnChange) OnChange(this, node);
}

// Stores the state without a node_changed notice; a node without children stays unexpanded.
void TTreeView::notify_expanded(TTreeNode& node, bool expanded) {
  if (Items.Contains(&node)) node.expanded_ = expanded && node.HasChildren();
}

// Called by free_node before the delete. An edit of this node is dropped without raising OnEdited.
void TTreeView::node_freed(TTreeNode* node) {
  if (selected_ == node) selected_ = nullptr;
  if (drop_target_ == node) drop_target_ = nullptr;
  if (editing_ == node) editing_ = nullptr;
}

void TTreeView::DragTracking(TDragState State, int X, int Y, bool Accepted) {
  // A drag that enters starts without a target: only what this drag passes over counts.
  if (State != dsDragMove) SetDropTarget(nullptr);
  // During a move, a point that is not accepted or has no node under it leaves the previous target
  // in place.
  if (State != dsDragLeave && Accepted) {
    if (TTreeNode* node = GetNodeAt(X, Y)) SetDropTarget(node);
  }
}

// ---- list view

TListColumn* TListColumns::Add() {
  // Each column is allocated separately, so the returned pointer stays valid when the vector
  // grows.
  columns_.push_back(std::make_unique<TListColumn>());
  return columns_.back().get();
}

void TListColumns::Delete(int index) {
  Items(index);
  columns_.erase(columns_.begin() + index);
}

TListItems::~TListItems() {
  while (!items_.empty()) {
    delete items_.back();
    items_.pop_back();
  }
}

int TListItems::IndexOf(const TListItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TListItem* TListItems::Add() { return Insert(Count()); }

// In a list of four items, index -3 becomes 0 and index 10 becomes 4, which appends.
TListItem* TListItems::Insert(int index) {
  index = std::clamp(index, 0, Count());
  auto* item = new TListItem(this);
  items_.insert(items_.begin() + index, item);
  if (vcl::Backend* b = notices()) b->list_item_added(owner_, *item);
  return item;
}

void TListItems::Delete(int index) {
  TListItem* item = Item(index);
  // The view's drop target is cleared and the backend told while the item is still in the list;
  // only then is it removed and deleted.
  owner_.item_freed(item);
  if (vcl::Backend* b = notices()) b->list_item_deleting(owner_, *item);
  items_.erase(items_.begin() + index);
  delete item;
}

void TListItems::Clear() {
  while (!items_.empty()) {
    TListItem* item = items_.back();
    owner_.item_freed(item);
    if (vcl::Backend* b = notices()) b->list_item_deleting(owner_, *item);
    items_.pop_back();
    delete item;
  }
}

TListView* TListItem::ListView() const { return &owner_->Owner(); }

void TListItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (vcl::Backend* b = notices()) b->list_item_changed(*ListView(), *this);
}

void TListItem::SetSelected(bool selected) {
  TListView* list = ListView();
  // Without MultiSelect the other selected items are deselected first. Each keeps its focus mark,
  // and OnChanging can refuse for each item separately.
  if (selected && !list->MultiSelect) {
    for (TListItem* other : owner_->items_) {
      if (other != this && other->selected_) list->change_state(*other, false, other->focused_);
    }
  }
  list->change_state(*this, selected, focused_);
}

// Only one item should hold the focus, whatever MultiSelect says; selection is left as it is.
void TListItem::SetFocused(bool focused) {
  TListView* list = ListView();
  if (focused) {
    for (TListItem* other : owner_->items_) {
      if (other != this && other->focused_) list->change_state(*other, other->selected_, false);
    }
  }
  list->change_state(*this, selected_, focused);
}

void TListItem::Delete() { owner_->Delete(Index()); }

TRect TListItem::DisplayRect() const {
  return vcl::backend().list_item_rect(*ListView(), const_cast<TListItem&>(*this));
}

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner), Items(*this) {
  TabStop = true;
  Color = clWindow;
}

// Deletes the items directly, without events or backend notices, and empties the list so that the
// collection's destructor finds nothing to delete again.
TListView::~TListView() {
  drop_target_ = nullptr;
  for (TListItem* item : Items.items_) delete item;
  Items.items_.clear();
}

// With several items selected, this is the first in list order.
TListItem* TListView::Selected() const {
  for (TListItem* item : Items.items_) {
    if (item->selected_) return item;
  }
  return nullptr;
}

// Leaves at most this item selected unless a handler refuses, even with MultiSelect; nullptr
// clears the selection.
void TListView::SetSelected(TListItem* item) {
  if (item && !Items.Contains(item)) return;
  for (TListItem* other : std::vector<TListItem*>(Items.items_)) {
    if (other != item && other->selected_ && Items.Contains(other)) change_state(*other, false, other->focused_);
  }
  if (item && Items.Contains(item)) change_state(*item, true, item->focused_);
}

TListItem* TListView::ItemFocused() const {
  for (TListItem* item : Items.items_) {
    if (item->focused_) return item;
  }
  return nullptr;
}

void TListView::SetItemFocused(TListItem* item) {
  if (item && !Items.Contains(item)) return;
  for (TListItem* other : std::vector<TListItem*>(Items.items_)) {
    if (other != item && other->focused_ && Items.Contains(other)) change_state(*other, other->selected_, false);
  }
  if (item && Items.Contains(item)) change_state(*item, item->selected_, true);
}

int TListView::SelCount() const {
  return static_cast<int>(
      std::count_if(Items.items_.begin(), Items.items_.end(), [](TListItem* i) { return i->selected_; }));
}

void TListView::SetDropTarget(TListItem* item) {
  if (item && !Items.Contains(item)) return;
  drop_target_ = item;
  changed();
}

TListItem* TListView::GetItemAt(int X, int Y) { return vcl::backend().list_item_at(*this, X, Y); }

// Sorts the item list itself, with the same precedence as in the tree: procedure, OnCompare,
// captions.
bool TListView::CustomSort(TLVCompare SortProc, std::intptr_t Data) {
  merge_sort(Items.items_, [&](TListItem* a, TListItem* b) {
    if (SortProc) return SortProc(a, b, Data);
    if (OnCompare) {
      int result = 0;
      OnCompare(this, a, b, Data, result);
      return result;
    }
    return compare_texts(a->Caption(), b->Caption());
  });
  if (vcl::Backend* b = notices()) b->list_sorted(*this);
  return true;
}

// The common path for changes of selection and focus: ask, store, tell the backend, then raise
// OnChange. Returns false only on refusal or when the item is gone.
bool TListView::change_state(TListItem& item, bool selected, bool focused) {
  if (!notify_item_changing(item, selected, focused)) return false;
  // Reached with no difference when nothing was to change, or when the OnChanging handler made the
  // same change itself; no second event follows.
  if (item.selected_ == selected && item.focused_ == focused) return true;
  item.selected_ = selected;
  item.focused_ = focused;
  if (vcl::Backend* b = notices()) b->list_item_changed(*this, item);
  if (OnChange) OnChange(this, &item, ctState);
  return true;
}

bool TListView::notify_item_changing(TListItem& item, bool selected, bool focused) {
  if (!Items.Contains(&item)) return false;
  if (item.selected_ == selected && item.focused_ == focused) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, &item, ctState, allow);
  return allow && Items.Contains(&item);
}

// Records a state the user has already produced, so it asks no permission and sends no notice back
// to the backend.
void TListView::notify_item_changed(TListItem& item, bool selected, bool focused) {
  if (!Items.Contains(&item) || (item.selected_ == selected && item.focused_ == focused)) return;
  item.selected_ = selected;
  item.focused_ = focused;
  if (OnChange) OnChange(this, &item, ctState);
}

void TListView::item_freed(TListItem* item) {
  if (drop_target_ == item) drop_target_ = nullptr;
}

// Applies a plain click: the item becomes the only one selected and focused. A null item, a click
// beside the items, clears the selection but leaves the focus where it is.
void TListView::notify_item_clicked(TListItem* item) {
  // Works on a copy because handlers run by change_state may add or delete items; those gone are
  // skipped before they are touched.
  for (TListItem* other : std::vector<TListItem*>(Items.items_)) {
    if (other == item || !Items.Contains(other)) continue;
    if (other->selected_ || (item && other->focused_)) change_state(*other, false, item ? false : other->focused_);
  }
  if (item && Items.Contains(item)) change_state(*item, true, true);
}

void TListView::DragTracking(TDragState State, int X, int Y, bool Accepted) {
  // Follows the same rule as the tree: entering, or leaving, drops the target, and a move changes
  // it only when accepted over an item.
  if (State != dsDragMove) SetDropTarget(nullptr);
  if (State != dsDragLeave && Accepted) {
    if (TListItem* item = GetItemAt(X, Y)) SetDropTarget(item);
  }
}

void TListView::GetTextProperties(std::vector<TTextProperty>& properties) {
  TWinControl::GetTextProperties(properties);
  // Exposes the column captions as one list of strings. Both functions capture this, so they must
  // not be called after the view is gone.
  properties.push_back({"Columns",
                        [this] {
                          std::vector<std::string> captions;
                          for (int i = 0; i < Columns.Count(); ++i) captions.push_back(Columns.Items(i)->Caption);
                          return captions;
                        },
                        [this](const std::vector<std::string>& v) {
                          // Only existing columns are filled: with three columns and two strings
                          // the third keeps its caption, and surplus strings are ignored.
                          for (int i = 0; i < Columns.Count() && i < static_cast<int>(v.size()); ++i) {
                            Columns.Items(i)->Caption = v[static_cast<std::size_t>(i)];
                          }
                        }});
}
