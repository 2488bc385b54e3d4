// The block input/output assignment dialog as the host opens it and a person uses it: the
// free channels in the tree, drags into, between and within the lists and back to the tree,
// and what OK and Cancel leave in the card, seen through the host's calls.
#include <functional>
#include <string>
#include <vector>

#include "tests/dialogs/dialog_fixture.h"
#include "vcl/Backend.h"

namespace {

using Texts = std::vector<std::string>;

// Inputs E 0, 2, 10; outputs A 0, 1; flag M 4; timer 3; counter 7; DB 10 bytes 0 and 4.
const std::vector<std::string> Tree = {"SPS",   "\tE",   "\t\t0", "\t\t2",  "\t\t10",  "\tA",
                                       "\t\t0", "\t\t1", "\tM",   "\t\t4",  "\tT",     "\t\t3",
                                       "\tZ",   "\t\t7", "\tDB",  "\t\t10", "\t\t\t0", "\t\t\t4"};
const char* const DXGroup = "Inputs, Outputs, Flags(Maker), DB's";

class BlockDialog : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    open_card(Tree);
  }
};

TEST_F(BlockDialog, ShowsTheBlocksListsByPositionAndTheFreeChannelsGroupedAndSorted) {
  read_sys_file(5, {{"SPS; E; 0"}, {"SPS; T; 3", 9}}, {{"SPS; A; 1"}});
  read_sys_file(6, {{"SPS; M; 4"}}, {});
  // The lists follow the pin positions, not the order of the card's channels.
  channel("SPS; E; 0").Position = 1;
  channel("SPS; T; 3").Position = 0;
  const Texts stored = sys_file(5);

  config_bl(5, [&](TBlockConfigDlg& dlg) {
    EXPECT_EQ(dlg.Caption(), "Input/Output configuration of the block");
    EXPECT_EQ(dlg.BorderStyle(), bsDialog);
    EXPECT_EQ(dlg.Position, poScreenCenter);
    EXPECT_EQ(dlg.ClientWidth(), 563);
    // Shown with the pane closed: the lists' area alone.
    EXPECT_EQ(dlg.ClientHeight(), 434 - 125);
    EXPECT_FALSE(dlg.Panel3->Visible());
    EXPECT_EQ(dlg.Panel3->Caption(), "Select input or output channel!");
    EXPECT_EQ(dlg.Label1->Caption(), "Outputs of the hardware");
    EXPECT_EQ(dlg.Label2->Caption(), "Inputs from the hardware");
    EXPECT_EQ(dlg.Label3->Caption(), "Availible channels of the hardware");
    EXPECT_EQ(dlg.Btn_Ok->Caption(), "OK");
    EXPECT_TRUE(dlg.Btn_Ok->Default);
    EXPECT_EQ(dlg.Btn_Cancel->Caption(), "Cancel");
    EXPECT_EQ(dlg.BtnParameter->Caption(), "Properties >>");
    EXPECT_LT(dlg.Btn_Ok->Top(), dlg.Btn_Cancel->Top());
    EXPECT_LT(dlg.Btn_Cancel->Top(), dlg.BtnParameter->Top());
    for (TListView* list : {dlg.LstV_Outputs, dlg.LstV_Inputs}) {
      EXPECT_EQ(list->Width(), 140);
      EXPECT_EQ(list->ViewStyle, vsReport);
      EXPECT_TRUE(list->ReadOnly);
      EXPECT_FALSE(list->ColumnClick);
      EXPECT_EQ(list->DragMode, dmAutomatic);
      ASSERT_EQ(list->Columns.Count(), 1);
      EXPECT_EQ(list->Columns.Items(0)->Caption, "Channel");
      EXPECT_EQ(list->Columns.Items(0)->Width, 135);
    }
    EXPECT_LT(dlg.LstV_Outputs->Left(), dlg.TRV_Channels->Left());
    EXPECT_LT(dlg.TRV_Channels->Left(), dlg.LstV_Inputs->Left());
    EXPECT_EQ(dlg.LstV_Inputs->Left() + 140 + 87, 563);
    EXPECT_TRUE(dlg.TRV_Channels->ReadOnly);
    EXPECT_EQ(dlg.TRV_Channels->Indent, 19);
    EXPECT_EQ(dlg.TRV_Channels->DragMode, dmAutomatic);
    for (const char* name : {"Btn_Ok", "Btn_Cancel", "BtnParameter", "LstV_Outputs", "LstV_Inputs", "TRV_Channels",
                             "Panel3", "Label1", "Label2", "Label3"}) {
      EXPECT_NE(dlg.FindComponent(name), nullptr) << name;
    }

    EXPECT_EQ(captions(*dlg.LstV_Outputs), (Texts{"SPS; A; 1"}));
    EXPECT_EQ(captions(*dlg.LstV_Inputs), (Texts{"SPS; T; 3", "SPS; E; 0"}));
    // Block 6's flag is left out; 2 comes before 10; groups in the order of their captions.
    EXPECT_EQ(tree_texts(*dlg.TRV_Channels), (Texts{DXGroup, "\tSPS; A; 0", "\tSPS; DB; 10; 0", "\tSPS; DB; 10; 4",
                                                    "\tSPS; E; 2", "\tSPS; E; 10", "Timer", "\tSPS; Z; 7"}));
    EXPECT_EQ(dlg.TRV_Channels->Items.Root(0)->Data, nullptr);
    EXPECT_EQ(dlg.LstV_Inputs->Items.Item(0)->Data, &channel("SPS; T; 3"));
    EXPECT_EQ(node(*dlg.TRV_Channels, "SPS; Z; 7")->Data, &channel("SPS; Z; 7"));
    input().click(*dlg.Btn_Cancel);
    EXPECT_FALSE(input().click(*dlg.Btn_Ok));  // closed
  });
  EXPECT_EQ(sys_file(5), stored);
  EXPECT_EQ(channel("SPS; E; 0").Position, 1);  // Cancel writes nothing, not even positions
}

TEST_F(BlockDialog, AKindThreeCardShowsOneGroupAndTheTimerGroupFollowsIt) {
  read_sys_file(5, {{"SPS; T; 3", 9}, {"SPS; Z; 7", 5}}, {});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    EXPECT_EQ(dlg.TRV_Channels->Items.RootCount(), 1);
    EXPECT_EQ(dlg.TRV_Channels->Items.Root(0)->Text(), DXGroup);
    open_groups(*dlg.TRV_Channels);
    // A counter dragged back opens the "Timer" group, after the other one.
    ASSERT_TRUE(input().drag(*dlg.LstV_Inputs, on(*dlg.LstV_Inputs, 1), *dlg.TRV_Channels, {20, 5}));
    EXPECT_EQ(captions(*dlg.LstV_Inputs), (Texts{"SPS; T; 3"}));
    ASSERT_EQ(dlg.TRV_Channels->Items.RootCount(), 2);
    EXPECT_EQ(dlg.TRV_Channels->Items.Root(1)->Text(), "Timer");
    EXPECT_EQ(dlg.TRV_Channels->Items.Root(1)->GetFirstChild()->Text(), "SPS; Z; 7");
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(channel("SPS; Z; 7").IsFree, 1);
  EXPECT_EQ(channel("SPS; Z; 7").Block, 0);
  EXPECT_EQ(channel("SPS; Z; 7").IsInput, 1);  // the direction stays
  EXPECT_EQ(pins(5), (Texts{"|", "SPS; T; 3"}));
}

TEST_F(BlockDialog, DragsFromTheTreeAndBetweenTheListsFollowTheKindsAndTheDropPoint) {
  read_sys_file(6, {{"SPS; M; 4"}}, {});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& outputs = *dlg.LstV_Outputs;
    TListView& inputs = *dlg.LstV_Inputs;
    open_groups(*dlg.TRV_Channels);
    // A counter (kind 1) is read only: refused by the outputs, taken by the inputs. The
    // group that it leaves empty stays.
    EXPECT_FALSE(drag_node(dlg, "SPS; Z; 7", outputs, below(outputs)));
    EXPECT_TRUE(drag_node(dlg, "SPS; Z; 7", inputs, below(inputs)));
    EXPECT_NE(node(*dlg.TRV_Channels, "Timer"), nullptr);
    EXPECT_TRUE(drag_node(dlg, "SPS; T; 3", inputs, below(inputs)));
    EXPECT_EQ(node(*dlg.TRV_Channels, "Timer")->Count(), 0);
    // A group node is no channel.
    EXPECT_FALSE(drag_node(dlg, "Timer", inputs, below(inputs)));
    EXPECT_FALSE(drag_node(dlg, DXGroup, outputs, below(outputs)));

    // A drop onto an item inserts before it; below the last item it appends.
    EXPECT_TRUE(drag_node(dlg, "SPS; E; 0", outputs, below(outputs)));
    EXPECT_TRUE(drag_node(dlg, "SPS; E; 2", outputs, on(outputs, 0)));
    EXPECT_TRUE(drag_node(dlg, "SPS; A; 0", outputs, on(outputs, 1)));
    EXPECT_TRUE(drag_node(dlg, "SPS; DB; 10; 0", outputs, below(outputs)));
    EXPECT_EQ(captions(outputs), (Texts{"SPS; E; 2", "SPS; A; 0", "SPS; E; 0", "SPS; DB; 10; 0"}));
    EXPECT_EQ(node(*dlg.TRV_Channels, "SPS; E; 0"), nullptr);
    EXPECT_EQ(dlg.TRV_Channels->Selected(), nullptr);

    // From one list to the other: a kind 3 channel goes either way, a counter never to the
    // outputs.
    EXPECT_TRUE(input().drag(outputs, on(outputs, 2), inputs, on(inputs, 1)));
    EXPECT_EQ(captions(inputs), (Texts{"SPS; Z; 7", "SPS; E; 0", "SPS; T; 3"}));
    EXPECT_EQ(captions(outputs), (Texts{"SPS; E; 2", "SPS; A; 0", "SPS; DB; 10; 0"}));
    EXPECT_EQ(outputs.Selected(), nullptr);
    EXPECT_FALSE(input().drag(inputs, on(inputs, 0), outputs, below(outputs)));
    // A drag that starts on no item carries nothing.
    EXPECT_FALSE(input().drag(inputs, below(inputs), outputs, below(outputs)));
    EXPECT_EQ(captions(inputs), (Texts{"SPS; Z; 7", "SPS; E; 0", "SPS; T; 3"}));
    input().click(*dlg.Btn_Ok);
    EXPECT_FALSE(input().click(*dlg.Btn_Cancel));  // closed
  });
  // Positions 0..n-1 in list order, separately for each list; block 6 keeps its channel.
  EXPECT_EQ(pins(5), (Texts{"SPS; E; 2", "SPS; A; 0", "SPS; DB; 10; 0", "|", "SPS; Z; 7", "SPS; E; 0", "SPS; T; 3"}));
  EXPECT_EQ(channel("SPS; E; 0").IsInput, 1);
  EXPECT_EQ(channel("SPS; E; 0").Position, 1);
  EXPECT_EQ(channel("SPS; DB; 10; 0").IsInput, 0);
  EXPECT_EQ(channel("SPS; DB; 10; 0").Position, 2);
  EXPECT_EQ(pins(6), (Texts{"|", "SPS; M; 4"}));
  EXPECT_EQ(sys_file(5), (Texts{"Inputs=3", "SPS; Z; 7", "1280",
                                "0",        "SPS; E; 0", "256",
                                "0",        "SPS; T; 3", "2304",
                                "0",        "Outputs=3", "SPS; E; 2",
                                "256",      "0",         "SPS; A; 0",
                                "256",      "0",         "SPS; DB; 10; 0",
                                "256",      "0",         "END_OF_HARDWARE_PARAMS"}));
  EXPECT_EQ(hint(5, 0, 2), "SPS; A; 0 [INT]");
  EXPECT_EQ(hint(5, 1, 1), "SPS; Z; 7 [BCD WORD]");
  EXPECT_EQ(hint(5, 1, 3), "SPS; T; 3 [TIME]");
}

// Every kind of channel, though the core makes only two of them: its group in the tree and
// the lists that take it. The block's own channels of the kinds that are only written to
// the PLC (DA, DO, signal generators) stand among its outputs whatever their direction.
TEST_F(BlockDialog, EachKindHasItsGroupAndGoesToTheListsOfItsDirection) {
  close_card();
  std::vector<std::string> tree{"SPS", "\tE"};
  for (int k = 1; k <= 8; ++k) tree.push_back("\t\t" + std::to_string(k));
  tree.push_back("\tA");
  for (int k = 1; k <= 8; ++k) tree.push_back("\t\t" + std::to_string(k));
  open_card(tree);
  std::vector<Stored> held;
  for (int k = 1; k <= 8; ++k) held.push_back({"SPS; A; " + std::to_string(k)});
  read_sys_file(5, held, {});  // all as read from the PLC
  for (int k = 1; k <= 8; ++k) {
    channel("SPS; E; " + std::to_string(k)).Kind = static_cast<std::uint8_t>(k);
    channel("SPS; A; " + std::to_string(k)).Kind = static_cast<std::uint8_t>(k);
  }
  struct Case {
    int kind;
    const char* group;
    bool outputs, inputs;  // the lists that take it
  } cases[] = {{1, "Timer", false, true},          {2, "Outputs", true, false},         {3, DXGroup, true, true},
               {4, "Digital inputs", false, true}, {5, "Digital outputs", true, false}, {6, "Counters", false, true},
               {7, "Decoders", false, true},       {8, "Signal generator", true, false}};
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& outputs = *dlg.LstV_Outputs;
    TListView& inputs = *dlg.LstV_Inputs;
    EXPECT_EQ(captions(outputs), (Texts{"SPS; A; 2", "SPS; A; 5", "SPS; A; 8"}));
    EXPECT_EQ(captions(inputs), (Texts{"SPS; A; 1", "SPS; A; 3", "SPS; A; 4", "SPS; A; 6", "SPS; A; 7"}));
    // The groups in the order of their captions.
    EXPECT_EQ(tree_texts(*dlg.TRV_Channels),
              (Texts{"Counters", "\tSPS; E; 6", "Decoders", "\tSPS; E; 7", "Digital inputs", "\tSPS; E; 4",
                     "Digital outputs", "\tSPS; E; 5", DXGroup, "\tSPS; E; 3", "Outputs", "\tSPS; E; 2",
                     "Signal generator", "\tSPS; E; 8", "Timer", "\tSPS; E; 1"}));
    open_groups(*dlg.TRV_Channels);
    for (const Case& c : cases) {
      const std::string name = "SPS; E; " + std::to_string(c.kind);
      EXPECT_EQ(node(*dlg.TRV_Channels, name)->Parent()->Text(), c.group);
      // Refused where it does not belong; taken where it does, from the other list too.
      TListView& first = c.outputs ? outputs : inputs;
      TListView& other = c.outputs ? inputs : outputs;
      const bool both = c.outputs && c.inputs;
      if (!both) {
        EXPECT_FALSE(drag_node(dlg, name, other, below(other))) << name;
      }
      EXPECT_TRUE(drag_node(dlg, name, first, below(first))) << name;
      const int last = first.Items.Count() - 1;
      EXPECT_EQ(input().drag(first, on(first, last), other, below(other)), both) << name;
    }
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(pins(5), (Texts{"SPS; A; 2", "SPS; A; 5", "SPS; A; 8", "SPS; E; 2", "SPS; E; 5", "SPS; E; 8", "|",
                            "SPS; A; 1", "SPS; A; 3", "SPS; A; 4", "SPS; A; 6", "SPS; A; 7", "SPS; E; 1", "SPS; E; 3",
                            "SPS; E; 4", "SPS; E; 6", "SPS; E; 7"}));
  EXPECT_EQ(channel("SPS; A; 8").IsInput, 0);
}

// A, B and C in a list; each case drags one of them (through the items it passes) and
// drops it, then Cancel leaves the card as it was for the next case.
TEST_F(BlockDialog, ReorderingMovesToTheLastItemThePointerPassed) {
  read_sys_file(5, {}, {{"SPS; A; 0"}, {"SPS; A; 1"}, {"SPS; E; 0"}});
  const std::string A = "SPS; A; 0", B = "SPS; A; 1", C = "SPS; E; 0";
  struct Case {
    int from;
    std::vector<int> via;  // items passed over
    int onto;              // -1: below the last item
    Texts result;
  } cases[] = {
      {0, {}, 2, {B, C, A}},     // down onto C: after it
      {2, {}, 0, {C, A, B}},     // up onto A: before it
      {1, {}, 1, {A, B, C}},     // onto itself
      {0, {}, -1, {B, C, A}},    // passing over no item: to the end
      {2, {0}, -1, {C, A, B}},   // over A, then below the list: before A
      {0, {1, 2}, 1, {B, A, C}}  // back from C to B: after B
  };
  for (const Case& c : cases) {
    config_bl(5, [&](TBlockConfigDlg& dlg) {
      TListView& list = *dlg.LstV_Outputs;
      std::vector<TPoint> via;
      for (int i : c.via) via.push_back(on(list, i));
      const TPoint to = c.onto < 0 ? below(list) : on(list, c.onto);
      EXPECT_TRUE(input().drag(list, on(list, c.from), list, to, via));
      EXPECT_EQ(captions(list), c.result) << c.from << " onto " << c.onto;
      // The moved item is the selected and focused one.
      const std::string moved = (c.from == 0 ? A : c.from == 1 ? B : C);
      ASSERT_NE(list.Selected(), nullptr);
      EXPECT_EQ(list.Selected()->Caption(), moved);
      EXPECT_EQ(list.ItemFocused(), list.Selected());
      input().click(*dlg.Btn_Cancel);
    });
    EXPECT_EQ(pins(5), (Texts{A, B, C, "|"}));
  }
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& list = *dlg.LstV_Outputs;
    EXPECT_TRUE(input().drag(list, on(list, 2), list, on(list, 0)));
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(pins(5), (Texts{C, A, B, "|"}));
  EXPECT_EQ(channel(C).Position, 0);
  EXPECT_EQ(channel(B).Position, 2);
}

TEST_F(BlockDialog, BackToTheTreeTheChannelIsFreeAgainAtOkAndCancelKeepsEverything) {
  read_sys_file(5, {{"SPS; DB; 10; 4"}}, {{"SPS; A; 1"}, {"SPS; E; 10"}});
  read_sys_file(6, {{"SPS; M; 4"}}, {});
  const Texts before5 = sys_file(5), before6 = sys_file(6);
  auto move_all_back = [&](TBlockConfigDlg& dlg) {
    open_groups(*dlg.TRV_Channels);
    TTreeView& tree = *dlg.TRV_Channels;
    ASSERT_TRUE(input().drag(*dlg.LstV_Outputs, on(*dlg.LstV_Outputs, 1), tree, on(tree.Items.Root(0))));
    ASSERT_TRUE(input().drag(*dlg.LstV_Outputs, on(*dlg.LstV_Outputs, 0), tree, {30, 250}));
    ASSERT_TRUE(input().drag(*dlg.LstV_Inputs, on(*dlg.LstV_Inputs, 0), tree, {30, 250}));
    // Each in its group, the tree sorted again.
    EXPECT_EQ(tree_texts(tree),
              (Texts{DXGroup, "\tSPS; A; 0", "\tSPS; A; 1", "\tSPS; DB; 10; 0", "\tSPS; DB; 10; 4", "\tSPS; E; 0",
                     "\tSPS; E; 2", "\tSPS; E; 10", "Timer", "\tSPS; T; 3", "\tSPS; Z; 7"}));
    EXPECT_EQ(dlg.LstV_Outputs->Items.Count(), 0);
    EXPECT_EQ(dlg.LstV_Inputs->Items.Count(), 0);
  };
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    move_all_back(dlg);
    EXPECT_TRUE(drag_node(dlg, "SPS; E; 0", *dlg.LstV_Outputs, below(*dlg.LstV_Outputs)));
    input().click(*dlg.Btn_Cancel);
  });
  EXPECT_EQ(sys_file(5), before5);
  EXPECT_EQ(channel("SPS; E; 0").IsFree, 1);

  config_bl(5, [&](TBlockConfigDlg& dlg) {
    move_all_back(dlg);
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(sys_file(5), (Texts{"Inputs=0", "Outputs=0", "END_OF_HARDWARE_PARAMS"}));
  for (const char* name : {"SPS; A; 1", "SPS; E; 10", "SPS; DB; 10; 4"}) {
    EXPECT_EQ(channel(name).IsFree, 1) << name;
    EXPECT_EQ(channel(name).Block, 0) << name;
    EXPECT_EQ(channel(name).Position, 0) << name;
  }
  EXPECT_EQ(channel("SPS; DB; 10; 4").IsInput, 1);  // the direction stays
  EXPECT_EQ(sys_file(6), before6);
}

// A channel of a kind the dialog has no rules for ("e" is no area the core knows) is never
// shown and never changed, not even when the block holds it: the channels the user assigns
// pass over its pin, so that no pin is held twice.
TEST_F(BlockDialog, AChannelOfAKindWithoutAGroupIsNeverShownNorChangedAndKeepsItsPin) {
  close_card();
  open_card({"SPS", "\te", "\t\t1", "\t\t2", "\tE", "\t\t0", "\t\t1"});
  read_sys_file(5, {{"SPS; e; 1", 3, 1, "7"}}, {});
  const TChannel& held = channel("SPS; e; 1");
  const TChannel before = held;
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& inputs = *dlg.LstV_Inputs;
    EXPECT_EQ(inputs.Items.Count(), 0);
    EXPECT_EQ(dlg.LstV_Outputs->Items.Count(), 0);
    EXPECT_EQ(tree_texts(*dlg.TRV_Channels), (Texts{DXGroup, "\tSPS; E; 0", "\tSPS; E; 1"}));
    open_groups(*dlg.TRV_Channels);
    EXPECT_TRUE(drag_node(dlg, "SPS; E; 1", inputs, below(inputs)));
    EXPECT_TRUE(drag_node(dlg, "SPS; E; 0", inputs, on(inputs, 0)));
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(pins(5), (Texts{"|", "SPS; e; 1", "SPS; E; 0", "SPS; E; 1"}));
  EXPECT_EQ(channel("SPS; E; 0").Position, 1);
  EXPECT_EQ(channel("SPS; E; 1").Position, 2);
  auto unchanged = [&] {
    EXPECT_EQ(held.Block, 5);
    EXPECT_EQ(held.IsFree, 0);
    EXPECT_EQ(held.IsInput, before.IsInput);
    EXPECT_EQ(held.Position, before.Position);
    EXPECT_EQ(held.Options, before.Options);
    EXPECT_EQ(held.FixedValue, before.FixedValue);
    EXPECT_EQ(channel("SPS; e; 2").IsFree, 1);
  };
  unchanged();

  // Everything shown goes back to the tree: the hidden channel stays the block's.
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& inputs = *dlg.LstV_Inputs;
    EXPECT_EQ(captions(inputs), (Texts{"SPS; E; 0", "SPS; E; 1"}));
    ASSERT_TRUE(input().drag(inputs, on(inputs, 0), *dlg.TRV_Channels, {30, 250}));
    ASSERT_TRUE(input().drag(inputs, on(inputs, 0), *dlg.TRV_Channels, {30, 250}));
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(pins(5), (Texts{"|", "SPS; e; 1"}));
  unchanged();
}

// The host's calls without a card open nothing.
TEST_F(BlockDialog, WithoutACardNoDialogOpens) {
  bool shown = false;
  input().push_modal_script([&](TCustomForm&) { shown = true; });
  DR_ConfigBl(nullptr, 5);
  DR_TestHw(nullptr, 5);
  EXPECT_FALSE(shown);
}

// A block has 50 pins of each direction: a full list refuses a further channel, from the
// tree and from the other list alike, with a message; moving within it still works.
TEST_F(BlockDialog, AFullListRefusesTheDropWithAMessage) {
  close_card();
  open_card_with_full_block("E", 52, 50, 5);
  const std::string full = "A block has at most 50 pins of each direction: this list is full.";
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& out = *dlg.LstV_Outputs;
    TListView& in = *dlg.LstV_Inputs;
    open_groups(*dlg.TRV_Channels);
    ASSERT_EQ(out.Items.Count(), 50);
    drag_node(dlg, "SPS; E; 50", out, on(out, 3));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, full);
    EXPECT_EQ(boxes()[0].caption, "Info");
    EXPECT_EQ(out.Items.Count(), 50);
    EXPECT_NE(node(*dlg.TRV_Channels, "SPS; E; 50"), nullptr);

    EXPECT_TRUE(drag_node(dlg, "SPS; E; 51", in, below(in)));
    input().drag(in, on(in, 0), out, on(out, 0));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, full);
    EXPECT_EQ(captions(in), (Texts{"SPS; E; 51"}));
    EXPECT_EQ(out.Items.Count(), 50);

    EXPECT_TRUE(input().drag(out, on(out, 0), out, on(out, 1)));
    EXPECT_EQ(out.Items.Item(1)->Caption(), "SPS; E; 0");
    input().click(*dlg.Btn_Ok);
  });
  const Texts names = pins(5);
  ASSERT_EQ(names.size(), 52u);
  EXPECT_EQ(names[0], "SPS; E; 1");
  EXPECT_EQ(names[1], "SPS; E; 0");
  EXPECT_EQ(names[50], "|");
  EXPECT_EQ(names[51], "SPS; E; 51");
  EXPECT_EQ(channel("SPS; E; 50").IsFree, 1);
}

// A hidden channel holds one of the 50 pins of its direction: 49 shown ones fill the list.
TEST_F(BlockDialog, AHiddenChannelCountsTowardsAFullList) {
  close_card();
  std::vector<std::string> tree{"SPS", "\te", "\t\t0", "\tE"};
  std::vector<Stored> outputs{{"SPS; e; 0"}};
  for (int i = 0; i < 50; ++i) {
    tree.push_back("\t\t" + std::to_string(i));
    if (i < 49) outputs.push_back({"SPS; E; " + std::to_string(i)});
  }
  open_card(tree);
  read_sys_file(5, {}, outputs);
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TListView& out = *dlg.LstV_Outputs;
    open_groups(*dlg.TRV_Channels);
    ASSERT_EQ(out.Items.Count(), 49);
    drag_node(dlg, "SPS; E; 49", out, below(out));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(out.Items.Count(), 49);
    input().click(*dlg.Btn_Ok);
  });
  const Texts names = pins(5);
  ASSERT_EQ(names.size(), 51u);
  EXPECT_EQ(names[0], "SPS; e; 0");
  EXPECT_EQ(names[1], "SPS; E; 0");
  EXPECT_EQ(channel("SPS; E; 49").IsFree, 1);
}

// A property form of the caller's that records what the dialog tells it: each call as the
// flags (O for AsOutput, I for AsInput) and the channel, each action of the person as a line
// of its own, ending with the form's freeing.
std::vector<std::string>* told = nullptr;
class RecordingPropForm : public TChannelPropForm {
 public:
  RecordingPropForm(TPanel* HostPanel, TCard* Card) : TChannelPropForm(HostPanel, Card) {
    SetBorderStyle(bsDialog);
    SetClientHeight(60);
    finish_loading(*this);
  }
  ~RecordingPropForm() override { told->push_back("freed"); }
  void SetChannel(bool AsOutput, bool AsInput, TChannel* Channel) override {
    std::string call = std::string(AsOutput ? "O" : "-") + (AsInput ? "I " : "- ") + (Channel ? Channel->Name : "none");
    if (told->empty() || told->back() != call) told->push_back(call);  // a change in several steps told once
  }
};

TEST_F(BlockDialog, ThePropertyFormIsToldOfEachSelectionWithTheFlagsOfItsList) {
  read_sys_file(5, {{"SPS; E; 0"}}, {{"SPS; A; 1"}});
  std::vector<std::string> log;
  told = &log;
  auto step = [&](const char* what) { log.push_back(std::string("> ") + what); };
  auto run = [&](const std::function<void(TBlockConfigDlg&)>& script) {
    input().push_modal_script([&](TCustomForm& form) { script(dynamic_cast<TBlockConfigDlg&>(form)); });
    TBlockConfigDlg dlg(Application, &card(), 5, ChannelPropFormClassOf<RecordingPropForm>());
    dlg.ShowModal();
  };
  run([&](TBlockConfigDlg& dlg) {
    TListView& outputs = *dlg.LstV_Outputs;
    TListView& inputs = *dlg.LstV_Inputs;
    // Created on the pane's panel, for the card, which takes its height less frame and caption.
    ASSERT_NE(dynamic_cast<RecordingPropForm*>(dlg.PropForm), nullptr);
    EXPECT_EQ(dlg.PropForm->Owner(), dlg.Panel3);
    EXPECT_EQ(dlg.PropForm->Card, &card());
    EXPECT_EQ(dlg.Panel3->Height(),
              dlg.PropForm->Height() - vcl::system_metric(vcl::sm_cydlgframe) - vcl::system_metric(vcl::sm_cycaption));
    EXPECT_EQ(dlg.ClientHeight(), 434 - 125);
    open_groups(*dlg.TRV_Channels);
    step("click in the outputs");
    ASSERT_TRUE(input().click_at(outputs, on(outputs, 0)));
    step("from the tree to the inputs");
    ASSERT_TRUE(drag_node(dlg, "SPS; E; 2", inputs, on(inputs, 0)));
    step("from the outputs to the inputs");
    ASSERT_TRUE(input().drag(outputs, on(outputs, 0), inputs, below(inputs)));
    step("within the inputs");
    ASSERT_TRUE(input().drag(inputs, on(inputs, 0), inputs, on(inputs, 2)));
    step("from the inputs to the tree");
    ASSERT_TRUE(input().drag(inputs, on(inputs, 0), *dlg.TRV_Channels, {30, 250}));
    step("from no item of the inputs to the tree");
    EXPECT_TRUE(input().drag(inputs, below(inputs), *dlg.TRV_Channels, {30, 250}));  // dropped, changing nothing
    EXPECT_EQ(captions(inputs), (Texts{"SPS; A; 1", "SPS; E; 2"}));
    step("from the tree to the outputs");
    ASSERT_TRUE(drag_node(dlg, "SPS; E; 0", outputs, below(outputs)));
    step("a click in the tree, the pane closed");
    ASSERT_TRUE(input().click_at(*dlg.TRV_Channels, on(node(*dlg.TRV_Channels, "SPS; A; 0"))));
    input().click(*dlg.BtnParameter);
    step("a click in the tree, the pane open");
    ASSERT_TRUE(input().click_at(*dlg.TRV_Channels, on(node(*dlg.TRV_Channels, "SPS; A; 0"))));
    step("OK");
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(log, (Texts{"> click in the outputs",
                        "O- SPS; A; 1",
                        "> from the tree to the inputs",
                        "-I SPS; E; 2",
                        "> from the outputs to the inputs",
                        "-I SPS; A; 1",
                        "> within the inputs",
                        "-I SPS; E; 2",  // the moved item becomes the selected one
                        "> from the inputs to the tree",
                        "-I SPS; E; 2",  // the selection leaves it for the dragged one
                        "-I SPS; E; 0",
                        "-- none",
                        "> from no item of the inputs to the tree",
                        "> from the tree to the outputs",
                        "O- SPS; E; 0",
                        "> a click in the tree, the pane closed",
                        "> a click in the tree, the pane open",
                        "-- none",
                        "> OK",
                        "-- none",
                        "freed"}));
  EXPECT_EQ(pins(5), (Texts{"SPS; E; 0", "|", "SPS; A; 1", "SPS; E; 2"}));

  // Cancel tells it nothing; it is freed with the dialog all the same.
  log.clear();
  run([&](TBlockConfigDlg& dlg) { input().click(*dlg.Btn_Cancel); });
  EXPECT_EQ(log, (Texts{"freed"}));
  told = nullptr;
}

// The tree's comparison: texts in the locale's order, numbers at the end in numeric order.
TEST(ChannelOrder, TrailingNumbersAndTheirPrefixes) {
  struct Case {
    const char* text;
    std::int32_t number;
    const char* prefix;
  } cases[] = {{"SPS; E; 10", 10, "SPS; E; "},
               {"SPS; DB; 10; 4", 4, "SPS; DB; 10; "},
               {"A_1", 1, "A"},
               {"A1", 1, "A"},
               {"A__12_3", 3, "A"},
               {"Timer", -1, "Timer"},
               {"x_", -1, "x"},
               {"2147483647", 2147483647, ""},
               {"n2147483648", -1, "n"},
               {"007", 7, ""},
               {"", -1, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(TBlockConfigDlg::TrailingNumber(c.text), c.number) << c.text;
    EXPECT_EQ(TBlockConfigDlg::NumberPrefix(c.text), c.prefix) << c.text;
  }
}

TEST_F(BlockDialog, TheTreeComparesNumbersAtTheEndNumerically) {
  auto* form = new TForm(Application);
  auto* tree = new TTreeView(form);
  tree->SetParent(form);
  TTreeNode* root = tree->Items.Add(nullptr, "Group");
  auto compare = [&](const char* a, const char* b) {
    TTreeNode* na = tree->Items.AddChild(root, a);
    TTreeNode* nb = tree->Items.AddChild(root, b);
    const int r = TBlockConfigDlg::CompareChannelNodes(na, nb, 0);
    na->Delete();
    nb->Delete();
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  };
  EXPECT_EQ(compare("SPS; E; 2", "SPS; E; 10"), -1);
  EXPECT_EQ(compare("SPS; E; 10", "SPS; E; 2"), 1);
  EXPECT_EQ(compare("A_1", "A1"), 0);                        // only the number prefix drops underscores
  EXPECT_EQ(compare("SPS; DB; 2; 0", "SPS; DB; 10; 0"), 1);  // the prefixes differ: as text
  EXPECT_EQ(compare("n9", "n2147483648"), 1);                // a number too large: the whole texts
  EXPECT_EQ(compare("B", "a1"), 1);
  // Groups compare as whole texts, numbers and all.
  EXPECT_GT(TBlockConfigDlg::CompareChannelNodes(tree->Items.Add(nullptr, "G2"), tree->Items.Add(nullptr, "G10"), 0),
            0);
  delete form;
}

}  // namespace
