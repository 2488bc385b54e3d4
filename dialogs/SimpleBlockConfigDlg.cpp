/*
 * Lets the user assign a card's channels to one block by dragging them between a tree of free
 * channels and two lists, one per direction. FormShow fills all three from the card, and the items
 * and nodes carry pointers to the card's own channel objects. A drag moves only these entries;
 * block, direction and position are written to the channels in Btn_OkClick, from the final
 * contents of lists and tree. Selections and moves pass through select_channel to the property
 * form in the bottom pane. Channels of unknown kinds stay out of sight in hidden_, but their pins
 * still count.
 */
#include "dialogs/SimpleBlockConfigDlg.h"

#include <initializer_list>
#include <memory>

#include "common/IntText.h"
#include "dialogs/ChannelPropertiesDlg.h"
#include "dialogs/FormBuilding.h"
#include "driver/Hw_Card.h"
#include "driver/zks7drv.h"
#include "platform/compare_string.h"
#include "vcl/Backend.h"
#include "vcl/Translation.h"

namespace {

// A list holds the pins of one direction of the block: as many as the pin record has slots.
constexpr int MaxListChannels = static_cast<int>(sizeof ZKBlockPins::InNames / sizeof ZKBlockPins::InNames[0]);

// Packs kinds into a bit set, one bit per kind: the list {1, 3} gives binary 1010, which is 10. A
// kind must lie in 0..31 to fit the shift.
constexpr unsigned kinds(std::initializer_list<int> list) {
  unsigned set = 0;
  for (int k : list) set |= 1u << k;
  return set;
}
// DA, DX, DO and signal generators are written to the PLC; AD, DX, DI, counters and
// decoders are read from it.
constexpr unsigned OutputKinds = kinds({ckDA, ckDX, ckDO, ckSignalGenerator});
// ckDX stands in both sets, so such a channel may go to either list, and OutputOnlyKinds below
// drops it.
constexpr unsigned InputKinds = kinds({ckAD, ckDX, ckDI, ckCounter, ckDecoder});
// Kinds that are output kinds and not input kinds always go to the outputs list.
constexpr unsigned OutputOnlyKinds = OutputKinds & ~InputKinds;

// The range test comes before the shift because shifting a 32-bit value by a negative count or by
// 32 and more is undefined. The shift binds tighter than the &, so the lowest bit of the shifted
// set is tested.
bool in_kinds(unsigned set, int kind) { return kind >= 0 && kind < 32 && (set >> kind & 1u); }

// The tree's group captions by kind 1..8; not translated. Timers and counters, which the
// core makes as kind 1, both stand under "Timer".
const char* const GroupCaptions[8] = {"Timer",          "Outputs",         "Inputs, Outputs, Flags(Maker), DB's",
                                      "Digital inputs", "Digital outputs", "Counters",
                                      "Decoders",       "Signal generator"};

// Guards the Kind - 1 index into GroupCaptions and GroupNodes.
bool known_kind(int kind) { return kind >= 1 && kind <= 8; }

// Gives null for a missing item as well as for one without a channel, so callers need a single
// test.
TChannel* channel_of(const TListItem* item) { return item ? static_cast<TChannel*>(item->Data) : nullptr; }
// Group nodes are added without data and so give null here, which keeps a whole group from being
// dragged.
TChannel* channel_of(const TTreeNode* node) { return node ? static_cast<TChannel*>(node->Data) : nullptr; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The lists' order by pin position; never 0, so equal positions keep no defined order.
int compare_positions(const TListItem* a, const TListItem* b) {
  // Both items must already carry their channel. Position is the value stored in the card and does
  // not follow drags, so sorting again after a drag would bring back the old order.
  return channel_of(a)->Position < channel_of(b)->Position ? -1 : 1;
}

}  // namespace

// ---- TChannelPropForm

TChannelPropForm::TChannelPropForm(TPanel* HostPanel, TCard* Card)
    : TForm(HostPanel), Card(Card), HostPanel(HostPanel) {}

// Fits the host panel to this form's height without dialog frame and caption. The dialog's
// constructor reads the panel's height afterwards to size itself.
void TChannelPropForm::Loaded() {
  TForm::Loaded();
  if (HostPanel) {
    HostPanel->SetHeight(Height() - vcl::system_metric(vcl::sm_cydlgframe) - vcl::system_metric(vcl::sm_cycaption));
  }
}

// ---- TBlockConfigDlg

TBlockConfigDlg::TBlockConfigDlg(TComponent* AOwner, TCard* Card, std::int32_t Block,
                                 TChannelPropFormClass PropFormClass)
    : TForm(AOwner), Card(Card), Block(Block) {
  Name = "BlockConfigDlg";
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(563);
  SetClientHeight(434);
  SetCaption("Input/Output configuration of the block");
  OnShow = bind_method(this, &TBlockConfigDlg::FormShow);

  // Three columns over the button column: the outputs list, the tree, the inputs list, each
  // with its label centred above it.
  auto label = [this](const char* name, int left, int width, const char* caption) {
    auto* l = create_control<TLabel>(*this, this, name, left, 8, width, 13);
    l->AutoSize = false;
    l->Alignment = taCenter;
    l->SetCaption(caption);
    return l;
  };
  // The two lists, each with its own handlers (the names of the form description).
  using Self = TBlockConfigDlg;
  auto list = [this](const char* name, int left,
                     void (Self::*drag_over)(TObject*, TObject*, int, int, TDragState, bool&),
                     void (Self::*drag_drop)(TObject*, TObject*, int, int),
                     void (Self::*compare)(TObject*, TListItem*, TListItem*, std::intptr_t, int&),
                     void (Self::*changing)(TObject*, TListItem*, TItemChange, bool&)) {
    auto* l = create_control<TListView>(*this, this, name, left, 24, 140, 277);
    l->OnDragOver = bind_method(this, drag_over);
    l->OnDragDrop = bind_method(this, drag_drop);
    l->OnCompare = bind_method(this, compare);
    l->OnChanging = bind_method(this, changing);
    TListColumn* column = l->Columns.Add();
    column->Caption = "Channel";
    column->Width = 135;
    l->ViewStyle = vsReport;
    l->ReadOnly = true;
    l->ColumnClick = false;
    l->DragMode = dmAutomatic;
    return l;
  };

  Label1 = label("Label1", 4, 140, "Outputs of the hardware");
  LstV_Outputs = list("LstV_Outputs", 4, &Self::LstV_OutputsDragOver, &Self::LstV_OutputsDragDrop,
                      &Self::LstV_OutputsCompare, &Self::LstV_OutputsChanging);

  Label3 = label("Label3", 148, 184, "Availible channels of the hardware");
  TRV_Channels = create_control<TTreeView>(*this, this, "TRV_Channels", 148, 24, 184, 277);
  TRV_Channels->ReadOnly = true;
  TRV_Channels->DragMode = dmAutomatic;
  TRV_Channels->Indent = 19;
  TRV_Channels->OnDragOver = bind_method(this, &TBlockConfigDlg::TRV_ChannelsDragOver);
  TRV_Channels->OnDragDrop = bind_method(this, &TBlockConfigDlg::TRV_ChannelsDragDrop);
  TRV_Channels->OnClick = bind_method(this, &TBlockConfigDlg::TRV_ChannelsClick);

  Label2 = label("Label2", 336, 140, "Inputs from the hardware");
  LstV_Inputs = list("LstV_Inputs", 336, &Self::LstV_InputsDragOver, &Self::LstV_InputsDragDrop,
                     &Self::LstV_InputsCompare, &Self::LstV_InputsChanging);

  // The button column, 87 wide on the right of the lists.
  auto button = [this](const char* name, int top, const char* caption) {
    auto* b = create_control<TButton>(*this, this, name, 482, top, 75, 25);
    b->SetCaption(caption);
    return b;
  };
  Btn_Ok = button("Btn_Ok", 24, "OK");
  Btn_Ok->Default = true;
  // With a modal result set, the click also ends ShowModal; the OnClick handler has finished by
  // then, so the channels are already written when the launcher continues.
  Btn_Ok->ModalResult = mrOk;
  Btn_Ok->OnClick = bind_method(this, &TBlockConfigDlg::Btn_OkClick);
  Btn_Cancel = button("Btn_Cancel", 56, "Cancel");
  Btn_Cancel->ModalResult = mrCancel;
  BtnParameter = button("BtnParameter", 276, "Properties >>");
  BtnParameter->OnClick = bind_method(this, &TBlockConfigDlg::BtnParameterClick);

  // The bottom pane, which hosts the property form.
  Panel3 = create_control<TPanel>(*this, this, "Panel3", 0, 434 - 125, 563, 125);
  Panel3->SetAlign(alBottom);
  Panel3->SetCaption("Select input or output channel!");
  auto spacer = [this](const char* name, TAlign align, int width) {
    auto* p = create_control<TPanel>(*this, Panel3, name, 0, 0, width, 125);
    p->BevelOuter = bvNone;
    p->SetAlign(align);
    return p;
  };
  PaneRightSpacer = spacer("PaneRightSpacer", alRight, 87);
  PaneLeftSpacer = spacer("PaneLeftSpacer", alLeft, 2);
  finish_loading(*this);

  // The exclusions must be registered before TranslateComponent walks the form.
  TP_GlobalIgnoreClassProperty("TControl", "HelpKeyword");
  TP_GlobalIgnoreClassProperty("TNotebook", "Pages");
  TranslateComponent(this);

  // Sized for the property form: the pane's designed height gives way to the form's.
  SetHeight(Height() - Panel3->Height());
  // Creating the form can change the height of Panel3, so the dialog gives up the old height
  // before and takes on the new one after. If the panel grows from 125 to 200, the dialog ends up
  // 75 taller.
  PropForm = PropFormClass.Create(Panel3, Card);
  SetHeight(Height() + Panel3->Height());
  OnChannelSelect = bind_method(PropForm, &TChannelPropForm::SetChannel);
}

// OnChannelSelect is bound to PropForm, so it is cleared first; a selection change during the
// teardown then finds no callback instead of a deleted form.
TBlockConfigDlg::~TBlockConfigDlg() {
  OnChannelSelect = nullptr;
  delete PropForm;
  PropForm = nullptr;
}

// Creates a group on its first use, so a kind without channels shows no empty group at the start.
// A group stays in the tree after its last channel is dragged out. Returns null for a kind outside
// 1..8.
TTreeNode* TBlockConfigDlg::GetGroupNode(int Kind) {
  if (!known_kind(Kind)) return nullptr;
  TTreeNode*& group = GroupNodes[static_cast<std::size_t>(Kind - 1)];
  if (!group) group = TRV_Channels->Items.Add(nullptr, GroupCaptions[Kind - 1]);
  return group;
}

void TBlockConfigDlg::AddFreeChannel(TChannel* Channel) {
  if (TTreeNode* group = GetGroupNode(Channel->Kind)) TRV_Channels->Items.AddChildObject(group, Channel->Name, Channel);
}

// Returns the number formed by the digits at the end of the text: "AI_12" gives 12 and "CH007"
// gives 7. Without trailing digits, or when the number does not fit, the result is -1.
std::int32_t TBlockConfigDlg::TrailingNumber(std::string_view Text) {
  std::size_t start = Text.size();
  while (start > 0 && is_digit(Text[start - 1])) --start;
  if (start == Text.size()) return -1;
  return parse_int(Text.substr(start)).value_or(-1);  // a run of digits only: plain decimal
}

// Cuts digits and underscores from the end in any mixture: "AI_12" gives "AI", and "A1_2" gives
// "A".
std::string TBlockConfigDlg::NumberPrefix(std::string_view Text) {
  std::size_t end = Text.size();
  while (end > 0 && (is_digit(Text[end - 1]) || Text[end - 1] == '_')) --end;
  return std::string(Text.substr(0, end));
}

// Orders channels by number within the same prefix: "AI_2" comes before "AI_10" because 2 - 10 is
// negative, while plain text order could put "AI_10" first. Groups, and pairs where a name has no
// usable number, are compared as text.
int TBlockConfigDlg::CompareChannelNodes(TTreeNode* Node1, TTreeNode* Node2, std::intptr_t Data) {
  const std::string& a = Node1->Text();
  const std::string& b = Node2->Text();
  if (!Node1->Parent() || !Node2->Parent()) return platform::compare_string(a, b);
  const std::int32_t n1 = TrailingNumber(a), n2 = TrailingNumber(b);
  if (n1 == -1 || n2 == -1) return platform::compare_string(a, b);
  if (int r = platform::compare_string(NumberPrefix(a), NumberPrefix(b))) return r;
  return n1 - n2;  // both lie in 0..2147483647
}

// The last argument makes the sort descend into the groups. New nodes are appended to their group,
// so this must run after channels are added.
void TBlockConfigDlg::sort_tree() { TRV_Channels->CustomSort(&TBlockConfigDlg::CompareChannelNodes, 0, true); }

// The flags tell the property form which list the channel stands in; both false with a null
// channel means that nothing is selected.
void TBlockConfigDlg::select_channel(bool as_output, bool as_input, TChannel* channel) {
  if (OnChannelSelect) OnChannelSelect(as_output, as_input, channel);
}

void TBlockConfigDlg::FormShow(TObject* Sender) {
  // The pane starts closed.
  Panel3->Hide();
  // The constructor sized the dialog with the pane open, so the pane's height comes off here;
  // BtnParameterClick adds it again on opening.
  SetHeight(Height() - Panel3->Height());

  TRV_Channels->Items.Clear();
  // Clearing the tree deleted the group nodes, so the cached pointers must go too, or GetGroupNode
  // would hand out dead ones.
  GroupNodes.fill(nullptr);
  LstV_Outputs->Items.Clear();
  LstV_Inputs->Items.Clear();
  hidden_.clear();
  for (int i = 0; i < Card->Channels->Count(); ++i) {
    TChannel* channel = Card->Channels->GetChannel(i);
    if (channel->IsFree == 0 && channel->Block != Block) continue;  // another block's
    // A kind the dialog has no rules for is never shown and never changed; one the block
    // holds keeps its pin, which the others make room for at OK.
    if (!known_kind(channel->Kind)) {
      if (channel->Block == Block) hidden_.push_back(channel);
      continue;
    }
    // Freed channels get block 0 at OK, so this test tells them from the block's own channels only
    // as long as the dialog's Block is not 0.
    if (channel->Block == Block) {
      // An output-only kind goes to the outputs whatever its IsInput says. For the other kinds
      // IsInput decides: a ckDX channel with IsInput 1 is shown as an input.
      const bool output = in_kinds(OutputOnlyKinds, channel->Kind) || channel->IsInput == 0;
      TListItem* item = (output ? LstV_Outputs : LstV_Inputs)->Items.Add();
      item->SetCaption(channel->Name);
      item->Data = channel;
    } else {
      AddFreeChannel(channel);
    }
  }
  sort_tree();
  // AlphaSort calls the lists' OnCompare handlers, so despite its name it orders by pin position.
  LstV_Outputs->AlphaSort();
  LstV_Inputs->AlphaSort();
}

// ---- drag and drop

TBlockConfigDlg::Side TBlockConfigDlg::side_of(const TListView& list) const {
  // Any list other than the outputs list is taken for the inputs list.
  if (&list == LstV_Outputs) return {true, false, OutputKinds};
  return {false, true, InputKinds};
}

// Counts the pins of one direction that hidden channels occupy; the lists do not show them, but
// they use up slots of the block.
int TBlockConfigDlg::hidden_pins(bool as_input) const {
  int count = 0;
  for (const TChannel* hidden : hidden_) count += (hidden->IsInput != 0) == as_input;
  return count;
}

// Null means that the drag came from the tree or from some other control.
TListView* TBlockConfigDlg::source_list(TObject* Source) const {
  if (Source == LstV_Outputs) return LstV_Outputs;
  if (Source == LstV_Inputs) return LstV_Inputs;
  return nullptr;
}

// The selected node or item stands for the dragged one. The result is null when nothing is
// selected, when a group is selected or when the source is foreign.
TChannel* TBlockConfigDlg::dragged_channel(TObject* Source) const {
  if (Source == TRV_Channels) return channel_of(TRV_Channels->Selected());
  if (TListView* list = source_list(Source)) return channel_of(list->Selected());
  return nullptr;
}

void TBlockConfigDlg::list_drag_over(TListView& list, TObject* Source, bool& Accept) {
  const TChannel* channel = dragged_channel(Source);
  Accept = channel && in_kinds(side_of(list).kinds, channel->Kind);
}

void TBlockConfigDlg::list_drag_drop(TListView& list, TObject* Source, int X, int Y) {
  // A move within the list adds no pin, so it skips the capacity check below.
  if (Source == &list) {
    list_reorder(list);
    return;
  }
  // From the tree or from the other list: the node or item the drag started on moves.
  TTreeNode* node = Source == TRV_Channels ? TRV_Channels->Selected() : nullptr;
  TListView* other = source_list(Source);
  TListItem* other_item = other ? other->Selected() : nullptr;
  TChannel* channel = node ? channel_of(node) : channel_of(other_item);
  if (!channel) return;
  // Listed and hidden pins share the slots: with a limit of 50, 47 items and 3 hidden channels
  // already refuse the drop. This bound also keeps the positions assigned at OK below the limit.
  if (list.Items.Count() + hidden_pins(side_of(list).as_input) >= MaxListChannels) {
    Application->MessageBox(_("A block has at most 50 pins of each direction: this list is full."), _("Info"),
                            platform::mb_ok | platform::mb_iconwarning);
    return;
  }
  // The text is copied now because the source node or item is deleted further down.
  const std::string caption = node ? node->Text() : other_item->Caption();
  TListItem* target = list.GetItemAt(X, Y);
  list.SetDropTarget(target);
  // A drop on an item inserts before it; a drop on empty space appends.
  TListItem* item = list.Items.Insert(target ? target->Index() : list.Items.Count());
  item->SetCaption(caption);
  item->Data = channel;
  if (node) {
    node->Delete();
    TRV_Channels->SetSelected(nullptr);
  } else {
    other_item->Delete();
    other->SetSelected(nullptr);
  }
  const Side side = side_of(list);
  // Called last, because inserting and deleting items can trigger OnChanging with other items or
  // with one whose Data is not set yet. The pane thus ends on the moved channel.
  select_channel(side.as_output, side.as_input, channel);
}

void TBlockConfigDlg::list_reorder(TListView& list) {
  // The item moves to the last item the pointer passed over during the drag: after it when
  // it moves down, before it when it moves up, to the end when it passed over none.
  TListItem* target = list.DropTarget();
  TListItem* dragged = list.Selected();
  if (!dragged || target == dragged) return;
  const std::string caption = dragged->Caption();
  void* data = dragged->Data;
  // Both indexes are taken before the deletion, which shifts the items behind the dragged one.
  const int to = target ? target->Index() : -1, from = dragged->Index();
  dragged->Delete();
  int index = list.Items.Count();
  // In A B C D, dragging A onto C has from 0 and to 2; after the deletion C stands at 1, so A goes
  // in at 2: B C A D. Dragging D onto B inserts at 1: A D B C.
  if (target) index = from < to ? target->Index() + 1 : target->Index();
  TListItem* item = list.Items.Insert(index);
  item->SetCaption(caption);
  item->Data = data;
  list.SetItemFocused(item);
  list.SetSelected(item);
}

void TBlockConfigDlg::LstV_OutputsDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  list_drag_over(*LstV_Outputs, Source, Accept);
}

void TBlockConfigDlg::LstV_InputsDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  list_drag_over(*LstV_Inputs, Source, Accept);
}

void TBlockConfigDlg::TRV_ChannelsDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  // No kind test is needed here: a channel from either list can be freed.
  Accept = source_list(Source) != nullptr;
}

void TBlockConfigDlg::LstV_OutputsDragDrop(TObject*, TObject* Source, int X, int Y) {
  list_drag_drop(*LstV_Outputs, Source, X, Y);
}

void TBlockConfigDlg::LstV_InputsDragDrop(TObject*, TObject* Source, int X, int Y) {
  list_drag_drop(*LstV_Inputs, Source, X, Y);
}

void TBlockConfigDlg::TRV_ChannelsDragDrop(TObject*, TObject* Source, int, int) {
  TListView* list = source_list(Source);
  TListItem* item = list ? list->Selected() : nullptr;
  TChannel* channel = channel_of(item);
  if (!channel) return;
  // The lists hold channels of the kinds 1..8 only, so the group exists.
  TTreeNode* group = GetGroupNode(channel->Kind);
  if (!group) return;
  // The drop point is ignored, since the channel goes to the group of its kind and the sort
  // decides its place.
  TRV_Channels->Items.AddChildObject(group, item->Caption(), channel);
  item->Delete();
  sort_tree();
  select_channel(false, false, nullptr);
}

// ---- sorting and selection

void TBlockConfigDlg::LstV_OutputsCompare(TObject*, TListItem* Item1, TListItem* Item2, std::intptr_t, int& Compare) {
  Compare = compare_positions(Item1, Item2);
}

void TBlockConfigDlg::LstV_InputsCompare(TObject*, TListItem* Item1, TListItem* Item2, std::intptr_t, int& Compare) {
  Compare = compare_positions(Item1, Item2);
}

// Runs before the change takes place and does not look at its type, so changes other than a
// selection also report their item. The change itself is never refused.
void TBlockConfigDlg::list_changing(TListView& list, TListItem* Item, bool& AllowChange) {
  const Side side = side_of(list);
  select_channel(side.as_output, side.as_input, channel_of(Item));
  AllowChange = true;
}

void TBlockConfigDlg::LstV_OutputsChanging(TObject*, TListItem* Item, TItemChange, bool& AllowChange) {
  list_changing(*LstV_Outputs, Item, AllowChange);
}

void TBlockConfigDlg::LstV_InputsChanging(TObject*, TListItem* Item, TItemChange, bool& AllowChange) {
  list_changing(*LstV_Inputs, Item, AllowChange);
}

void TBlockConfigDlg::TRV_ChannelsClick(TObject*) {
  // With the pane closed, a click in the tree leaves the property form's channel as it is.
  if (TRV_Channels->Selected() && Panel3->Visible()) select_channel(false, false, nullptr);
}

// ---- the pane and OK

void TBlockConfigDlg::BtnParameterClick(TObject*) {
  const std::string properties = _("Properties");
  // The caption is the only record of whether the pane is open. Both sides use the translated
  // word, so the comparison works in every language; any caption other than the "<<" form opens
  // the pane.
  if (BtnParameter->Caption() == "<< " + properties) {
    BtnParameter->SetCaption(properties + " >>");
    Panel3->Hide();
    SetHeight(Height() - Panel3->Height());
  } else {
    BtnParameter->SetCaption("<< " + properties);
    Panel3->Show();
    SetHeight(Height() + Panel3->Height());
  }
}

void TBlockConfigDlg::Btn_OkClick(TObject*) {
  // The property form lets go of its channel before the channels' fields are rewritten.
  select_channel(false, false, nullptr);
  // Positions 0, 1, 2, ... in list order, passing over the pins that hidden channels of the
  // block hold in that direction.
  auto assign = [this](TListView& list, std::uint8_t is_input) {
    std::int32_t position = 0;
    auto held = [&](std::int32_t p) {
      for (const TChannel* hidden : hidden_) {
        if ((hidden->IsInput != 0) == (is_input != 0) && hidden->Position == p) return true;
      }
      return false;
    };
    // The position advances apart from the item index. With a hidden channel on pin 1, three items
    // get the positions 0, 2 and 3.
    for (int i = 0; i < list.Items.Count(); ++i, ++position) {
      while (held(position)) ++position;
      TChannel* channel = channel_of(list.Items.Item(i));
      channel->IsInput = is_input;
      channel->IsFree = 0;
      channel->Block = Block;
      channel->Position = position;
    }
  };
  // IsInput keeps its old value; it is written again when a block takes the channel.
  auto make_free = [](TChannel& channel) {
    channel.IsFree = 1;
    channel.Block = 0;
    channel.Position = 0;
  };
  assign(*LstV_Outputs, 0);
  assign(*LstV_Inputs, 1);
  for (int r = 0; r < TRV_Channels->Items.RootCount(); ++r) {
    // The tree has just two levels, groups and their channels, so one pass over each group's
    // children reaches every free channel. Hidden channels and those of other blocks are in
    // neither lists nor tree and stay untouched.
    for (TTreeNode* node = TRV_Channels->Items.Root(r)->GetFirstChild(); node; node = node->GetNextSibling()) {
      if (TChannel* channel = channel_of(node)) make_free(*channel);
    }
  }
}

// ---- the launcher

void TCard::ConfigBl(TComponent* Owner, std::int32_t Block) {
  std::unique_ptr<TBlockConfigDlg> dialog(
      new TBlockConfigDlg(Owner, this, Block, ChannelPropFormClassOf<TChPropDlg>()));
  // The modal result is not needed: OK has already written the assignment to the channels, and on
  // Cancel Btn_OkClick has not run.
  dialog->ShowModal();
}
