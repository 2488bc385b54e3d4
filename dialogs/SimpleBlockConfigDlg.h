// The block input/output assignment dialog. Between two lists it shows the card's free
// channels as a tree grouped by channel kind: on the left the channels the block writes to
// the PLC (the hardware's outputs, fed by the block's input pins), on the right those it
// reads from the PLC (the hardware's inputs, delivered to its output pins). Channels move
// between tree and lists, and within a list, by drag and drop; the order of a list is the
// order of the block's pins. A property form supplied by the caller sits in the bottom pane
// and is told which channel is selected. OK writes the assignment into the card's channels.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TCard;
class TChannel;

// Tells a property form which channel is selected: (true, false, c) for a channel of the
// outputs list, (false, true, c) for one of the inputs list, (false, false, nullptr) to have
// the form store what it shows and show nothing.
using TChannelSelectEvent = std::function<void(bool AsOutput, bool AsInput, TChannel* Channel)>;

// The abstract base of channel property forms. The form is never shown as a window: a
// descendant places its controls on the host panel, which owns the form.
class TChannelPropForm : public TForm {
  VCL_CLASS(TChannelPropForm, TForm)
 public:
  // A form owned by HostPanel, for Card. A descendant builds its form in its constructor and
  // ends with finish_loading: once the form is loaded, the host panel takes the form's outer
  // height less the dialog frame and the caption (SM_CYDLGFRAME, SM_CYCAPTION).
  TChannelPropForm(TPanel* HostPanel, TCard* Card);
  void Loaded() override;
  // Stores the edits of the channel shown so far into that channel, then shows Channel
  // (nullptr: nothing). The signature of TChannelSelectEvent.
  virtual void SetChannel(bool AsOutput, bool AsInput, TChannel* Channel) = 0;

  TCard* Card;  // for descendants

 protected:
  TPanel* HostPanel;
};

// A class reference to TChannelPropForm or a descendant: creates a form of that class.
struct TChannelPropFormClass {
  TChannelPropForm* (*Create)(TPanel* HostPanel, TCard* Card) = nullptr;
};

// The class reference of a descendant T of TChannelPropForm.
template <class T>
TChannelPropFormClass ChannelPropFormClassOf() {
  return {[](TPanel* HostPanel, TCard* Card) -> TChannelPropForm* { return new T(HostPanel, Card); }};
}

class TBlockConfigDlg : public TForm {
  VCL_CLASS(TBlockConfigDlg, TForm)
 public:
  // The dialog for Block's channels of Card, translated at once, with a property form of
  // PropFormClass on Panel3.
  TBlockConfigDlg(TComponent* AOwner, TCard* Card, std::int32_t Block, TChannelPropFormClass PropFormClass);
  // Unbinds OnChannelSelect and frees the property form, which stores nothing then.
  ~TBlockConfigDlg() override;

  TLabel* Label1;
  TListView* LstV_Outputs;
  TLabel* Label3;
  TTreeView* TRV_Channels;
  TLabel* Label2;
  TListView* LstV_Inputs;
  TButton* Btn_Ok;
  TButton* Btn_Cancel;
  TButton* BtnParameter;
  TPanel* Panel3;
  TPanel* PaneRightSpacer;  // under the button column
  TPanel* PaneLeftSpacer;

  TCard* Card;  // borrowed; its channels are edited in place at OK
  std::int32_t Block;
  TChannelPropForm* PropForm = nullptr;
  TChannelSelectEvent OnChannelSelect;
  std::array<TTreeNode*, 8> GroupNodes{};  // kinds 1..8

  // The root node of a kind 1..8, appended on first use; nullptr for another kind.
  TTreeNode* GetGroupNode(int Kind);
  // The tree's order: groups by their captions; channels whose captions end in a number by
  // the caption before it (underscores before it not counted) and then the number; other
  // channels by their captions. Texts compare in the user's locale order.
  static int CompareChannelNodes(TTreeNode* Node1, TTreeNode* Node2, std::intptr_t Data);
  // The run of digits at the end of Text as a number; -1 when Text does not end in a digit
  // or the number exceeds 2147483647.
  static std::int32_t TrailingNumber(std::string_view Text);
  // Text without its tail of digits and underscores.
  static std::string NumberPrefix(std::string_view Text);

  void FormShow(TObject* Sender);
  void LstV_OutputsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void LstV_InputsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void TRV_ChannelsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void LstV_OutputsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void LstV_InputsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void TRV_ChannelsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void LstV_OutputsCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, std::intptr_t Data, int& Compare);
  void LstV_InputsCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, std::intptr_t Data, int& Compare);
  void LstV_OutputsChanging(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange);
  void LstV_InputsChanging(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange);
  void TRV_ChannelsClick(TObject* Sender);
  void BtnParameterClick(TObject* Sender);
  void Btn_OkClick(TObject* Sender);

 private:
  // What tells the two lists apart: the flags the property form hears and the channel
  // kinds the list takes.
  struct Side {
    bool as_output;
    bool as_input;
    unsigned kinds;  // bit k: kind k
  };
  Side side_of(const TListView& list) const;
  // The list a drag came from, or nullptr.
  TListView* source_list(TObject* Source) const;
  // The channel of the node or item a drag from Source started on (the selected one).
  TChannel* dragged_channel(TObject* Source) const;
  void AddFreeChannel(TChannel* Channel);
  void select_channel(bool as_output, bool as_input, TChannel* channel);
  void sort_tree();
  // The handlers of both lists; they are mirror images.
  void list_drag_over(TListView& list, TObject* Source, bool& Accept);
  void list_drag_drop(TListView& list, TObject* Source, int X, int Y);
  void list_reorder(TListView& list);
  void list_changing(TListView& list, TListItem* Item, bool& AllowChange);

  // How many pins of one direction hidden channels hold.
  int hidden_pins(bool as_input) const;

  // The block's channels of a kind the dialog has no rules for: never shown or changed, but
  // their pins are kept free of the shown channels.
  std::vector<TChannel*> hidden_;
};
