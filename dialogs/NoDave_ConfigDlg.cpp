/*
 * Runs the configuration dialog of the PLC driver and, in TCard::ConfigHw, takes its result over
 * into the card. The dialog edits its own copies of the settings and the channel tree, which are
 * adopted only after OK. The chosen connection type decides which frame is visible, and GetConfig
 * reads just that one. In the tree, a node's data word holds how many levels may follow below it,
 * and its icon shows whether it is free, used or invalid. Editing, adding and deleting rely on
 * these, so both are set after loading and kept up with changes.
 */
#include "dialogs/NoDave_ConfigDlg.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/IntText.h"
#include "dialogs/FormBuilding.h"
#include "dialogs/TreeIcons.h"
#include "driver/HW_Channels.h"
#include "driver/Hw_Card.h"
#include "vcl/Translation.h"

namespace {

// The areas of a new root "SPS".
constexpr const char* DefaultAreas[] = {"E", "A", "M", "T", "Z", "DB"};

// The validation markers: German, never translated, in the ANSI code page ("\xFC" is "ü").
const std::string marker_no_number =
    "<-- ung\xFC"
    "ltig";
// Every marker starts with the "<" of marker_no_number; cut_marker cuts there, and UpdateImages
// recognises an invalid entry by it.
const std::string marker_block_number = marker_no_number + "; nur innerhalb [1..255]";
const std::string marker_block_address = marker_no_number + "; nur innerhalb [0..4090]";
const std::string marker_address = marker_no_number + "; nur innerhalb [0..255]";

// Above every icon index: the minimum of no node at all.
constexpr int no_icon = 3;

// The depth allowance lives in the node's data word.
std::intptr_t depth(const TTreeNode* node) { return reinterpret_cast<std::intptr_t>(node->Data); }
// The number itself is stored in the pointer, which must never be dereferenced. A "DB" area has 2,
// a block number 1, an address 0.
void set_depth(TTreeNode* node, std::intptr_t value) { node->Data = reinterpret_cast<void*>(value); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Only a to z change.
std::string upper_az(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The text before its first "<": an old marker and everything after it go.
std::string cut_marker(const std::string& text) { return text.substr(0, text.find('<')); }

// Both indexes are set so that a node keeps its icon while it is selected.
void set_icon(TTreeNode* node, int index) {
  node->SetImageIndex(index);
  node->SetSelectedIndex(index);
}

// Visits first, its subtree, then each later sibling with its subtree, parents before
// their children: the tree's own pre-order walk from first up to the node that follows
// first's parent. Without recursion, so a tree of any depth is safe.
template <class F>
void walk_run(TTreeNode* first, F&& visit) {
  // Null stands for an empty tree or a node without children.
  if (!first) return;
  TTreeNode* end = nullptr;
  // Climbs until an ancestor has a next sibling, which is where the walk must stop. If none has
  // one, or first is a root, end stays null and the walk runs to the end of the tree. visit must
  // not delete its node, because GetNext is called on it afterwards.
  for (TTreeNode* p = first->Parent(); p && !(end = p->GetNextSibling()); p = p->Parent()) {
  }
  for (TTreeNode* node = first; node != end; node = node->GetNext()) visit(node);
}

// Visits node and its subtree, parents before their children.
template <class F>
void walk_subtree(TTreeNode* node, F&& visit) {
  visit(node);
  walk_run(node->GetFirstChild(), visit);
}

// A number text checked against its area's range: unchanged when valid, else with the
// marker of its case appended.
std::string checked(const std::string& text, bool block_area, bool block_numbers) {
  const std::optional<std::int32_t> value = parse_int(text);
  if (!value) return text + marker_no_number;
  // Block numbers are tested before block_area, since both flags are set for them. So 300 is out
  // of range as a block number, fine as an address inside a block (up to 4090), and out of range
  // in an area such as "E".
  if (block_numbers) return *value < 1 || *value > 255 ? text + marker_block_number : text;
  if (block_area) return *value < 0 || *value > 4090 ? text + marker_block_address : text;
  return *value < 0 || *value > 255 ? text + marker_address : text;
}

// The text of a node added after a sibling: the sibling's number plus 1, after its first
// character when that is no digit ("W3" gives "W4"); the child count when the sibling's
// text has no such number.
std::string next_number_text(const std::string& previous, int child_count) {
  // A sibling that carries a marker gives no number, so the child count is used. The caller has
  // already added the new node, so it is included: with three children the text is "3".
  const std::string p = trim_blanks(previous);
  if (p.empty()) return std::to_string(child_count);
  const bool digit = p[0] >= '0' && p[0] <= '9';
  const std::string lead = digit ? std::string() : p.substr(0, 1);
  const std::optional<std::int32_t> value = parse_int(digit ? p : p.substr(1));
  if (!value) return std::to_string(child_count);
  // The sum is formed in 64 bits, so 2147483647 gives "2147483648" instead of overflowing.
  return lead + std::to_string(std::int64_t{*value} + 1);
}

// A word-wrapped label of fixed size.
TLabel* make_note(TCustomForm& form, TWinControl* parent, const char* name, int left, int top, int width, int height,
                  const char* caption) {
  auto* label = create_control<TLabel>(form, parent, name, left, top, width, height);
  // Switched off before the caption is set, so the label keeps its given size and the text wraps
  // inside it.
  label->AutoSize = false;
  label->WordWrap = true;
  label->SetCaption(caption);
  return label;
}

// Items appear in the menu in the order of the calls.
TMenuItem* make_item(TComponent* owner, TPopupMenu* menu, const char* name, const char* caption) {
  auto* item = new TMenuItem(owner);
  item->Name = name;
  item->Caption = caption;
  menu->Items()->Add(item);
  return item;
}

}  // namespace

// ---- creation

TConfigDlg::TConfigDlg(TComponent* AOwner, TCard* Card, const TConfigInfo& Info) : TForm(AOwner) {
  build_form();
  finish_loading(*this);

  // The exceptions have to be registered before TranslateComponent goes through the components.
  TP_GlobalIgnoreClassProperty("TControl", "HelpKeyword");
  TP_GlobalIgnoreClassProperty("TNotebook", "Pages");
  TranslateComponent(this);

  this->Card = Card;
  // TreeText and WorkInfo are the dialog's own copies; cancelling simply drops them with the
  // dialog.
  if (Card) TreeText = Card->TreeText;
  WorkInfo = std::make_unique<TConfigInfo>();
  WorkInfo->Assign(Info);

  ErrorProtokol->SetChecked(WorkInfo->WriteProtocol != 0);
  ErrorMsgEdit->SetText(WorkInfo->ProtokollFileName);

  // Added after the translation, so the connection types stay as they are.
  ConnectionTypeBox->Clear();
  for (const ProtoStringValue& type : ConnectionTypes) ConnectionTypeBox->Items.Add(type.Text);
  ConnectionTypeBox->SetItemIndex(WorkInfo->Connectiontype);  // none for a type outside the list

  // Through this callback a frame gets the settings on the screen, including the connection type,
  // written into its own WorkInfo before a search.
  const TDlgToConfigNotifier notifier = bind_method(this, &TConfigDlg::GetConfig);
  // All four frames are filled, whichever type is stored, so switching the type shows the stored
  // values at once.
  MPIFrame1->Init(Card, *WorkInfo, notifier);
  PPIFrame1->Init(Card, *WorkInfo, notifier);
  TCPFrame1->Init(Card, *WorkInfo, notifier);
  S7OnlineFrame1->Init(Card, *WorkInfo, notifier);

  // Has to come before NormalizeTree, which decides by the icons set here whether a root is still
  // in use.
  LoadTree();
  NormalizeTree();
  TreeView1->FullExpand();
  TreeView1->FullCollapse();

  // Called directly so that the frame of the stored type is the one visible when the dialog opens.
  ConnectionTypeBoxChange(this);
  Memo1->Clear();
}

TConfigDlg::~TConfigDlg() = default;

void TConfigDlg::build_form() {
  Name = "ConfigDlg";
  SetBorderStyle(bsDialog);
  BorderIcons = biSystemMenu;
  SetCaption("Configuration of the PLC driver");
  SetClientWidth(513);
  SetClientHeight(429);
  Font.Name = "MS Sans Serif";
  Font.Size = 8;
  Position = poScreenCenter;

  OKBtn = create_control<TButton>(*this, this, "OKBtn", 431, 28, 75, 23);
  OKBtn->SetCaption("OK");
  OKBtn->ModalResult = mrOk;
  OKBtn->OnClick = bind_method(this, &TConfigDlg::OKBtnClick);
  CancelBtn = create_control<TButton>(*this, this, "CancelBtn", 431, 58, 75, 23);
  CancelBtn->SetCaption("Cancel");
  // No click handler is needed: the modal result closes the dialog, and ConfigHw ignores what was
  // edited.
  CancelBtn->ModalResult = mrCancel;

  PageControl1 = create_control<TPageControl>(*this, this, "PageControl1", 2, 2, 417, 425);
  PageControl1->MultiLine = true;
  TabSheet1 = new TTabSheet(this);
  TabSheet1->Name = "TabSheet1";
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("General properties");

  Label5 = create_control<TLabel>(*this, TabSheet1, "Label5", 47, 18, 94, 13);
  Label5->Alignment = taRightJustify;
  Label5->SetCaption("Connection to PLC:");
  ConnectionTypeBox = create_list(*this, TabSheet1, "ConnectionTypeBox", 147, 15, 220, 21);
  ConnectionTypeBox->OnChange = bind_method(this, &TConfigDlg::ConnectionTypeBoxChange);
  // The four frames occupy the same part of the page; ConnectionTypeBoxChange shows one of them at
  // a time.
  MPIFrame1 = create_control<TMPIFrame>(*this, TabSheet1, "MPIFrame1", 8, 40, 367, 179);
  PPIFrame1 = create_control<TPPIFrame>(*this, TabSheet1, "PPIFrame1", 46, 42, 330, 136);
  TCPFrame1 = create_control<TTCPFrame>(*this, TabSheet1, "TCPFrame1", 48, 40, 330, 128);
  S7OnlineFrame1 = create_control<TS7OnlineFrame>(*this, TabSheet1, "S7OnlineFrame1", 4, 40, 367, 152);
  InfoLesenBtn = create_control<TButton>(*this, TabSheet1, "InfoLesenBtn", 224, 219, 143, 23);
  InfoLesenBtn->SetCaption("Readout Info ");
  InfoLesenBtn->OnClick = bind_method(this, &TConfigDlg::InfoLesenBtnClick);
  Memo1 = create_control<TMemo>(*this, TabSheet1, "Memo1", 18, 245, 349, 54);
  Memo1->Lines.Clear();
  GroupBox4 = create_control<TGroupBox>(*this, TabSheet1, "GroupBox4", 16, 309, 355, 79);
  GroupBox4->SetCaption("Simulation protocol");
  ErrorProtokol = create_control<TCheckBox>(*this, GroupBox4, "ErrorProtokol", 10, 20, 129, 17);
  ErrorProtokol->SetCaption("log errors in:");
  ErrorMsgEdit = create_control<TEdit>(*this, GroupBox4, "ErrorMsgEdit", 8, 42, 279, 21);
  Button2 = create_control<TButton>(*this, GroupBox4, "Button2", 286, 42, 55, 23);
  Button2->SetCaption("&search");
  Button2->OnClick = bind_method(this, &TConfigDlg::Button2Click);

  TabSheet3 = new TTabSheet(this);
  TabSheet3->Name = "TabSheet3";
  TabSheet3->SetPageControl(PageControl1);
  TabSheet3->SetCaption("Channels of the PLC");
  TabSheet3->OnEnter = bind_method(this, &TConfigDlg::TabSheet3Enter);
  build_channel_page();
  PageControl1->SetActivePage(TabSheet1);

  OpenDialog2 = new TOpenDialog(this);
  OpenDialog2->Name = "OpenDialog2";
  OpenDialog2->DefaultExt = "TXT";
  OpenDialog2->FileName = "ErrorProtokollProdaveS7.txt";
  OpenDialog2->Filter = "Textdateien(*.txt)|*.txt";

  // References to components read later are resolved at the end, as a form description's are.
  TreeView1->SetImages(ImageList1);
  TreeView1->SetPopupMenu(PopupMenu1);
}

void TConfigDlg::build_channel_page() {
  TreeView1 = create_control<TTreeView>(*this, TabSheet3, "TreeView1", 6, 6, 247, 355);
  TreeView1->Indent = 19;
  // Texts can be edited in place, but TreeView1Editing decides for each node whether editing may
  // begin.
  TreeView1->ReadOnly = false;
  TreeView1->RightClickSelect = true;
  TreeView1->OnMouseDown = bind_method(this, &TConfigDlg::TreeView1MouseDown);
  TreeView1->OnKeyDown = bind_method(this, &TConfigDlg::TreeView1KeyDown);
  TreeView1->OnEditing = bind_method(this, &TConfigDlg::TreeView1Editing);
  TreeView1->OnEdited = bind_method(this, &TConfigDlg::TreeView1Edited);

  Label4 = make_note(*this, TabSheet3, "Label4", 266, 12, 114, 65,
                     "Add or rather delete addresses that are mapped to channels by clicking the right mouse button "
                     "within the tree.");
  Label9 = make_note(*this, TabSheet3, "Label9", 264, 116, 140, 65,
                     "By pressing the Enter key you can edit channels directly. The key Insert adds new channels and "
                     "Delete erases all selected.");
  Label3 = make_note(*this, TabSheet3, "Label3", 265, 220, 135, 65,
                     "Channels that are used by a hardware block are not allowed to be modified. These adresses are "
                     "shown with an exclamation mark!");
  Label3->Font.Color = clMaroon;

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->Name = "PopupMenu1";
  // Off by default; TreeView1MouseDown turns it on for a single right click on a suitable node.
  PopupMenu1->AutoPopup = false;
  PopupMenu1->OnPopup = bind_method(this, &TConfigDlg::PopupMenu1Popup);
  NeuerEintrag1 = make_item(this, PopupMenu1, "NeuerEintrag1", "&add address (channel)");
  NeuerEintrag1->OnClick = bind_method(this, &TConfigDlg::NeuerEintrag1Click);
  Eintraglschen1 = make_item(this, PopupMenu1, "Eintraglschen1", "&delete address (channel)");
  Eintraglschen1->OnClick = bind_method(this, &TConfigDlg::Eintraglschen1Click);

  ImageList1 = new TImageList(this);
  ImageList1->Name = "ImageList1";
  add_tree_icons(*ImageList1);
}

// ---- the first page

void TConfigDlg::GetConfig(TConfigInfo& Info) {
  // Settings that belong only to hidden frames keep their value in Info: with TCP chosen, for
  // example, the PPI address is not written.
  if (MPIFrame1->Visible()) MPIFrame1->GetConfig(Info);
  if (PPIFrame1->Visible()) PPIFrame1->GetConfig(Info);
  if (TCPFrame1->Visible()) TCPFrame1->GetConfig(Info);
  if (S7OnlineFrame1->Visible()) S7OnlineFrame1->GetConfig(Info);
  // The type is stored as its list index, so the order of ConnectionTypes has to agree with the ct
  // constants compared in ConnectionTypeBoxChange.
  Info.Connectiontype = ConnectionTypeBox->ItemIndex();
  Info.WriteProtocol = ErrorProtokol->Checked() ? 1 : 0;
  Info.ProtokollFileName = ErrorMsgEdit->Text();
}

void TConfigDlg::ConnectionTypeBoxChange(TObject* Sender) {
  const int i = ConnectionTypeBox->ItemIndex();
  // The types before ctPPI share the MPI frame; it is also shown when no type is selected, as the
  // index is then -1.
  MPIFrame1->SetVisible(i < ctPPI);
  PPIFrame1->SetVisible(i == ctPPI);
  TCPFrame1->SetVisible(i == ctISOTCP);
  S7OnlineFrame1->SetVisible(i == ctS7Online);
  // The order code is not read over PPI.
  InfoLesenBtn->SetEnabled(!PPIFrame1->Visible());
  Memo1->SetEnabled(InfoLesenBtn->Enabled());
}

void TConfigDlg::InfoLesenBtnClick(TObject* Sender) {
  // The readout uses the connection on the screen, which need not be confirmed yet; it goes into
  // WorkInfo, not into the card's own settings.
  GetConfig(*WorkInfo);
  std::string text;
  // Without a card the text stays empty and the memo is cleared.
  if (Card) Card->GetOrderCode(*WorkInfo, text);
  Memo1->SetText(text);
}

void TConfigDlg::Button2Click(TObject* Sender) {
  if (OpenDialog2->Execute()) ErrorMsgEdit->SetText(OpenDialog2->FileName);
}

void TConfigDlg::OKBtnClick(TObject* Sender) {
  // The tree is normalised before it is saved, so TreeText holds the "SPS" root and no unused
  // foreign roots. ConfigHw reads TreeText after the dialog has closed.
  NormalizeTree();
  TreeText.clear();
  SaveTree();
  SetModalResult(mrOk);
}

// ---- the channel tree editor

void TConfigDlg::LoadTree() {
  TreeView1->LoadFromLines(TreeText);
  // Loading brings only texts and structure, so the depth allowances and icons are worked out
  // here.
  AssignLevelLimits(TreeView1->Items.GetFirstNode());
  UpdateImages(TreeView1->Items.GetFirstNode());
}

void TConfigDlg::SaveTree() { TreeText = TreeView1->SaveToLines(); }

// Keeps the first root named "SPS", or creates one with the default areas, and deletes each other
// root that has no used leaf. The data words of the roots serve as marks meanwhile and are 0 again
// at the end. The icons must be up to date, since HasUsedLeaf goes by them.
void TConfigDlg::NormalizeTree() {
  TTreeNodes& items = TreeView1->Items;
  // Clears old values, so that afterwards a nonzero root can only be the one marked to be kept.
  for (int i = 0; i < items.RootCount(); ++i) set_depth(items.Root(i), 0);
  TTreeNode* keep = nullptr;
  for (int i = 0; i < items.RootCount() && !keep; ++i) {
    if (items.Root(i)->Text() == "SPS") keep = items.Root(i);
  }
  if (keep) {
    set_depth(keep, 1);  // marks the root to keep
  } else {
    keep = items.Add(nullptr, "SPS");
    set_depth(keep, 1);
    set_icon(keep, tiFree);
    for (const char* area : DefaultAreas) {
      TTreeNode* node = items.AddChild(keep, area);
      // Of the default areas only "DB" contains a "D"; it gets 2 for block numbers and the
      // addresses below them.
      set_depth(node, contains(area, "D") ? 2 : 1);
      set_icon(node, tiFree);
    }
  }
  for (TTreeNode* root = items.GetFirstNode(); root;) {
    // Fetched before root may be deleted, because a deleted node can no longer name its sibling.
    TTreeNode* next = root->GetNextSibling();
    if (depth(root) != 0 || HasUsedLeaf(root)) {
      set_depth(root, 0);
    } else {
      root->Delete();
    }
    root = next;
  }
}

void TConfigDlg::AssignLevelLimits(TTreeNode* Node) {
  // Parents are visited before their children, so a parent's value is ready when it is read. Below
  // "DB" (2) a block number gets 1 and its addresses 0; below "E" (1) an address gets 0 directly.
  // Roots are left unchanged.
  walk_run(Node, [](TTreeNode* node) {
    const int level = node->Level();
    if (level == 1) {
      set_depth(node, contains(node->Text(), "DB") ? 2 : 1);
    } else if (level > 1) {
      set_depth(node, depth(node->Parent()) - 1);
    }
  });
}

// Recomputes the icons of Node, its later siblings and everything below them, and returns the
// smallest index among Node and those siblings, or no_icon when Node is null.
int TConfigDlg::UpdateImages(TTreeNode* Node) {
  std::vector<TTreeNode*> nodes;
  walk_run(Node, [&](TTreeNode* node) { nodes.push_back(node); });
  bool changed = false;
  // Children come after their parent in the walk, so backwards every node finds its
  // children done.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    TTreeNode* node = *it;
    int index = no_icon;
    if (node->HasChildren()) {
      // A parent takes the smallest icon index found among its children, so a state with a low
      // index shows through up to the root.
      for (int i = 0; i < node->Count(); ++i) index = std::min(index, node->Item(i)->ImageIndex());
    } else if (node->Level() == 1) {
      index = tiFree;  // an area without entries
    } else if (contains(node->Text(), "<")) {
      // Tested before the card is asked, so a text with a marker is shown as invalid without a
      // channel lookup.
      index = tiInvalid;
    } else {
      index = node_used(node) ? tiUsed : tiFree;
    }
    // Unchanged nodes are skipped, and the tree is repainted only if some icon really changed.
    if (index != node->ImageIndex() || index != node->SelectedIndex()) {
      set_icon(node, index);
      changed = true;
    }
  }
  if (changed) TreeView1->Repaint();
  int smallest = no_icon;
  for (TTreeNode* node = Node; node; node = node->GetNextSibling()) smallest = std::min(smallest, node->ImageIndex());
  return smallest;
}

// Goes by the icons, not by the card, so its answer is as current as the last UpdateImages.
bool TConfigDlg::HasUsedLeaf(TTreeNode* Node) {
  bool used = false;
  walk_subtree(Node, [&](TTreeNode* node) { used = used || (!node->HasChildren() && node->ImageIndex() == tiUsed); });
  return used;
}

void TConfigDlg::GetNodePathPrefix(TTreeNode* Node, std::string& Prefix) {
  // A root has nothing above it; Prefix is then left as the caller passed it.
  if (!Node->Parent()) return;
  std::vector<TTreeNode*> above;
  for (TTreeNode* p = Node->Parent(); p; p = p->Parent()) above.push_back(p);
  Prefix.clear();
  // The ancestors were collected from the bottom up, so they are joined backwards: address "3" in
  // area "E" gets "SPS;E;".
  for (auto it = above.rbegin(); it != above.rend(); ++it) Prefix += (*it)->Text() + ";";
}

bool TConfigDlg::node_used(TTreeNode* Node) {
  if (!Card) return false;
  std::string path;
  GetNodePathPrefix(Node, path);
  // Channels are found by their full path, such as "SPS;E;3", so a node whose text has changed no
  // longer finds its former channel. Without a card or a matching channel the node counts as
  // unused.
  const TChannel* channel = Card->Channels->FindByName(path + Node->Text());
  return channel && channel->IsFree == 0;
}

// Checks Node together with its siblings. S brings the typed text in and takes Node's checked text
// out, while the siblings are updated in place. Node must have a parent.
void TConfigDlg::ValidateSiblings(TTreeNode* Node, std::string& S) {
  S = trim_blanks(S);
  Node->SetText(S);
  TTreeNode* area = Node;
  while (area->Level() > 1) area = area->Parent();
  const bool block_area = contains(area->Text(), "D");
  // In a block area level 2 holds the block numbers (1 to 255), and the levels below hold
  // addresses (0 to 4090).
  const bool block_numbers = block_area && Node->Level() == 2;
  TTreeNode* parent = Node->Parent();
  for (int i = 0; i < parent->Count(); ++i) {
    TTreeNode* sibling = parent->Item(i);
    // Old markers are removed first; otherwise a corrected or still attached text would fail the
    // number check because of its marker.
    sibling->SetText(cut_marker(upper_az(sibling->Text())));
  }
  for (int i = 0; i < parent->Count(); ++i) {
    TTreeNode* sibling = parent->Item(i);
    std::string result = checked(sibling->Text(), block_area, block_numbers);
    if (sibling == Node) {
      // Node's result is only handed back; TreeView1Edited puts it into the node.
      S = std::move(result);
    } else {
      sibling->SetText(result);
    }
  }
}

void TConfigDlg::TreeView1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbRight) return;
  TTreeNode* node = TreeView1->GetNodeAt(X, Y);
  // Roots and empty space are turned away, since new entries belong below an area.
  if (node && node->Parent()) {
    TreeView1->SetSelected(node);
    PopupMenu1->AutoPopup = true;  // the menu opens once, at the pointer
    return;
  }
  // No menu here, also when an earlier press on a node opened none (the native tree reports
  // no right click when the button is dragged away before it is released).
  PopupMenu1->AutoPopup = false;
  show_error_box(_("At this position it is not allowed to add an element!"));
}

// Turned off again once the menu opens, so the next right click has to pass TreeView1MouseDown
// anew.
void TConfigDlg::PopupMenu1Popup(TObject* Sender) { PopupMenu1->AutoPopup = false; }

void TConfigDlg::TreeView1KeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  switch (Key) {
    case vkReturn:
      if (TTreeNode* node = TreeView1->Selected()) node->EditText();
      // Zero marks the key as handled, so it is not processed any further.
      Key = 0;
      break;
    case vkInsert:
      // Insert and Delete run the same handlers as the menu items, so the same rules apply to
      // both.
      NeuerEintrag1Click(Sender);
      break;
    case vkDelete:
      Eintraglschen1Click(Sender);
      break;
    default:
      break;
  }
}

void TConfigDlg::TreeView1Editing(TObject* Sender, TTreeNode* Node, bool& AllowEdit) {
  // Refusal is the default. Eintraglschen1Click calls this handler too, so what may not be edited
  // may not be deleted either.
  AllowEdit = false;
  if (!Node || Node->Level() < 2) return;  // roots and areas
  // A negative value means the node lies deeper than its area allows, for example below an address
  // in "E"; it is refused.
  const std::intptr_t allowed = depth(Node);
  // Addresses, and data block numbers (one level may follow, under a "D" area).
  if (allowed != 0 && !(allowed == 1 && contains(Node->Parent()->Text(), "D"))) return;
  AllowEdit = !node_used(Node);
}

void TConfigDlg::TreeView1Edited(TObject* Sender, TTreeNode* Node, std::string& S) {
  if (!Node->Parent()) return;
  ValidateSiblings(Node, S);
  // The adding and deleting code calls this handler directly, with no edit in progress to take S
  // over, so the text is set here. It must precede UpdateImages, which looks for the marker in it.
  Node->SetText(S);
  UpdateImages(TreeView1->Items.GetFirstNode());
}

void TConfigDlg::NeuerEintrag1Click(TObject* Sender) {
  TTreeNode* selected = TreeView1->Selected();
  if (!selected || !selected->Parent()) return;
  // An area or a data block number gets a new child, an address a new sibling.
  TTreeNode* target = selected;
  // An address in "E" has 0 and its parent 1, so the parent becomes the target; a block number (1)
  // or an area (1 or 2) stays the target itself.
  if (depth(selected->Parent()) != 0 && depth(selected) == 0) target = selected->Parent();
  TTreeNode* node = TreeView1->Items.AddChild(target, "");
  std::string text;
  if (target->Count() == 1) {
    // The new node is the only child here. Block numbers begin at 1 because 0 is outside their
    // range; addresses begin at 0.
    text = contains(target->Text(), "D") ? "1" : "0";
  } else {
    // The new node was appended last and is not alone, so it has a previous sibling.
    text = next_number_text(node->GetPrevSibling()->Text(), target->Count());
  }
  node->SetText(text);
  // Needed before editing starts, because TreeView1Editing reads it: below "DB" (2) the new block
  // number gets 1.
  set_depth(node, depth(target) - 1);
  // The proposed text is checked like a typed one: after 255 in area "E" the new 256 gets its
  // range marker at once.
  TreeView1Edited(TreeView1, node, text);
  target->Expand(false);
  TreeView1->SetFocus();
  // Editing opens on the proposed number, so the user can accept or overtype it.
  node->EditText();
}

void TConfigDlg::Eintraglschen1Click(TObject* Sender) {
  TTreeNode* selected = TreeView1->Selected();
  if (!selected) return;
  bool allow = false;
  TreeView1Editing(TreeView1, selected, allow);
  if (!allow) return;
  // Looked up now, because selected may be deleted by the time the icons are updated.
  TTreeNode* root = selected;
  while (root->Parent()) root = root->Parent();
  if (selected->HasChildren()) {
    // Used addresses stay, and with them their data block number.
    std::vector<TTreeNode*> children;
    // The children are copied to a list first, since each deletion would shift the indexes of
    // those after it.
    for (int i = 0; i < selected->Count(); ++i) children.push_back(selected->Item(i));
    bool all = true;
    for (TTreeNode* child : children) {
      if (node_used(child)) {
        all = false;
      } else {
        child->Delete();
      }
    }
    // The block number goes only when none of its addresses had to stay.
    if (all) selected->Delete();
  } else {
    // Fetched before the deletion. One remaining sibling is enough to repeat the check, because
    // ValidateSiblings covers all children of the parent.
    TTreeNode* next = selected->GetNextSibling();
    selected->Delete();
    if (next) {
      std::string text = next->Text();
      TreeView1Edited(TreeView1, next, text);
    }
  }
  // Also covers the case without a next sibling: an area that lost its last entry gets its free
  // icon here.
  UpdateImages(root);
}

void TConfigDlg::TabSheet3Enter(TObject* Sender) { NormalizeTree(); }

// ---- the launcher

void TCard::ConfigHw(TComponent* Owner) {
  // The groups of an open connection refer to the channels a confirmed configuration
  // would replace.
  if (UseCount > 0) {
    show_error_box(_("The configuration cannot be changed while the connection to the PLC is in use."));
    return;
  }
  std::unique_ptr<TConfigDlg> dialog = std::make_unique<TConfigDlg>(Owner, this, ConfigInfo);
  // Any other result leaves the card as it was, since the dialog worked on copies.
  if (dialog->ShowModal() != mrOk) return;
  dialog->GetConfig(ConfigInfo);
  TreeText = dialog->TreeText;
  auto channels = std::make_unique<TLstChannels>(this);
  channels->LoadFromTree(TreeText);
  // The new list is completed while the old one still exists, because the channel states are
  // copied from it; the assignment below then frees the old list.
  channels->CopyStatesFrom(*Channels);
  Channels = std::move(channels);
  // Saving comes last, when the settings, the tree text and the channels have all been replaced.
  SaveConfig();
}
