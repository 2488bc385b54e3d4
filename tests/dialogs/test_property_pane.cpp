// The channel properties pane in the block dialog: opening and closing it, what it shows for
// each kind of channel, and when it writes the edits into the channel.
#include <string>
#include <vector>

#include "dialogs/ChannelPropertiesDlg.h"
#include "driver/HW_DataTypes.h"
#include "tests/dialogs/dialog_fixture.h"
#include "vcl/Backend.h"

namespace {

using Texts = std::vector<std::string>;

const std::vector<std::string> Tree = {"SPS",   "\tE",   "\t\t0", "\t\t1", "\t\t2", "\tA",
                                       "\t\t0", "\t\t1", "\tT",   "\t\t3", "\tM",   "\t\t9"};

class PropertyPane : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    open_card(Tree);
  }

  static TChPropDlg& pane(TBlockConfigDlg& dlg) { return dynamic_cast<TChPropDlg&>(*dlg.PropForm); }
  // The group box on the pane's panel, or nullptr when the panel shows its own caption.
  static TGroupBox* lent_box(TBlockConfigDlg& dlg) {
    TGroupBox* found = nullptr;
    for (int i = 0; i < dlg.Panel3->ControlCount(); ++i) {
      if (auto* box = dynamic_cast<TGroupBox*>(dlg.Panel3->Controls(i))) {
        EXPECT_EQ(found, nullptr) << "two boxes on the panel";
        found = box;
      }
    }
    return found;
  }
  // What a person does to replace a number: Tab into the field (which selects its text), type.
  void type_over(TWinControl& edit, const std::string& keys) {
    ASSERT_TRUE(input().focus(edit));
    input().type(edit, keys);
  }
  void select(TListView& list, int index) { ASSERT_TRUE(input().click_at(list, on(list, index))); }
};

TEST_F(PropertyPane, OpensAndClosesWithTheFormsHeightComingBackExactly) {
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    // The pane form as designed, never shown; its pages in their order.
    EXPECT_EQ(p.Caption(), "Input Output configuration of the block");
    EXPECT_EQ(p.BorderStyle(), bsToolWindow);
    EXPECT_EQ(p.ClientWidth(), 427);
    EXPECT_EQ(p.ClientHeight(), 135);
    EXPECT_FALSE(p.Visible());
    EXPECT_FALSE(p.PGControl->Visible());
    EXPECT_EQ(p.Owner(), dlg.Panel3);
    const Texts pages = {"ADSheet", "DASheet", "DOSheet", "DISheet", "DXSheet", "CTSheet", "DecoderSheet", "SignSheet"};
    ASSERT_EQ(p.PGControl->PageCount(), 8);
    for (int i = 0; i < 8; ++i) {
      TTabSheet* sheet = p.PGControl->Pages(i);
      EXPECT_EQ(sheet->Name, pages[static_cast<std::size_t>(i)]);
      ASSERT_EQ(sheet->ControlCount(), 1);
      EXPECT_EQ(sheet->Controls(0)->BoundsRect(), (TRect{0, 0, 419, 107})) << sheet->Name;
    }
    // The pane's panel takes the pane form's height less its frame and caption.
    const int pane_height = p.Height() - vcl::system_metric(vcl::sm_cydlgframe) - vcl::system_metric(vcl::sm_cycaption);
    EXPECT_EQ(dlg.Panel3->Height(), pane_height);

    const int closed = dlg.Height();
    EXPECT_EQ(dlg.ClientHeight(), 434 - 125);
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.BtnParameter->Caption(), "<< Properties");
    EXPECT_TRUE(dlg.Panel3->Showing());
    EXPECT_EQ(dlg.Height(), closed + pane_height);
    EXPECT_EQ(dlg.Panel3->BoundsRect(), (TRect{0, 434 - 125, 563, 434 - 125 + pane_height}));
    EXPECT_EQ(lent_box(dlg), nullptr);  // nothing selected yet: the panel's own caption

    open_groups(*dlg.TRV_Channels);
    EXPECT_TRUE(drag_node(dlg, "SPS; E; 1", *dlg.LstV_Outputs, below(*dlg.LstV_Outputs)));
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.BtnParameter->Caption(), "Properties >>");
    EXPECT_FALSE(dlg.Panel3->Visible());
    EXPECT_EQ(dlg.Height(), closed);
    input().click(*dlg.BtnParameter);
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(dlg.Height(), closed);
    input().click(*dlg.Btn_Cancel);
  });
}

// What a group box holds, in child order: each control's kind, text and place.
std::vector<std::string> contents(const TWinControl& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.ControlCount(); ++i) {
    const TControl* c = box.Controls(i);
    const std::string at = " @" + std::to_string(c->Left()) + "," + std::to_string(c->Top());
    if (auto* label = dynamic_cast<const TLabel*>(c)) {
      out.push_back("label " + label->Caption() + at);
    } else if (auto* radio = dynamic_cast<const TRadioButton*>(c)) {
      out.push_back("radio " + radio->Caption() + at);
    } else if (dynamic_cast<const TRealEdit*>(c)) {
      out.push_back("number" + at + " w" + std::to_string(c->Width()));
    } else if (auto* list = dynamic_cast<const TComboBox*>(c)) {
      std::string items;
      for (int k = 0; k < list->Items.Count(); ++k) items += (k ? "|" : "") + list->Items[k];
      out.push_back("list " + items + at + " w" + std::to_string(c->Width()));
    } else if (auto* group = dynamic_cast<const TGroupBox*>(c)) {
      out.push_back("box " + group->Caption() + at + " " + std::to_string(c->Width()) + "x" +
                    std::to_string(c->Height()));
      for (const std::string& inner : contents(*group)) out.push_back("  " + inner);
    } else {
      out.push_back("other" + at);
    }
  }
  return out;
}

// Each kind's box, lent with the channel's name, and what it holds as designed.
TEST_F(PropertyPane, EachKindLendsItsBoxWithTheChannelsName) {
  close_card();
  std::vector<std::string> tree{"SPS", "\tA"};
  std::vector<Stored> held;
  for (int k = 1; k <= 8; ++k) {
    tree.push_back("\t\t" + std::to_string(k));
    held.push_back({"SPS; A; " + std::to_string(k)});
  }
  open_card(tree);
  read_sys_file(5, {}, held);
  for (int k = 1; k <= 8; ++k) channel("SPS; A; " + std::to_string(k)).Kind = static_cast<std::uint8_t>(k);
  const std::string no_further = "label No further properties @132,44";
  struct Case {
    int kind;
    std::string caption;
    Texts holds;
  } cases[] = {
      {1, "AD channel properties", {"label No further parameter @132,44"}},
      {2,
       "DA channel properties",
       {"label Output after simulation: @8,20", "radio Set to &fixed value: @16,40", "number @148,36 w61",
        "radio Keep last value @16,60"}},
      {3,
       "DX channel properties",
       {"label &Data type: @10,24",
        "list BYTE|INT|WORD|DINT|DWORD|BCD WORD|BCD DWORD|S7 REAL|S5TIME|TIME|DATE|TIME_OF_DAY @12,42 w167",
        "box Value after simulation: @190,14 219x79", "  radio &Keep the last value @10,20",
        "  radio Set to &fixed value: @10,44", "  number @116,40 w81"}},
      {4, "DI channel properties", {no_further}},
      {5,
       "DO channel properties",
       {"label Output level after simulation: @8,20", "radio Set to &fixed Level: @16,40",
        "list Low level|High level @156,36 w81", "radio &Keep the last level @16,60"}},
      {6, "Counter channel properties", {no_further}},
      {7, "Decoder channel properties", {no_further}},
      {8, "Signal generator channel properties", {no_further}},
  };
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    input().click(*dlg.BtnParameter);
    for (const Case& c : cases) {
      select(*dlg.LstV_Outputs, c.kind - 1);
      TGroupBox* box = lent_box(dlg);
      ASSERT_NE(box, nullptr) << c.kind;
      EXPECT_EQ(box->Caption(), c.caption + " [SPS; A; " + std::to_string(c.kind) + "]");
      EXPECT_EQ(contents(*box), c.holds) << c.caption;
    }
    input().click(*dlg.Btn_Cancel);
  });
}

TEST_F(PropertyPane, ADXChannelShowsItsTypeAndEndValueAndStoresThemWhenTheSelectionMoves) {
  read_sys_file(5, {}, {{"SPS; E; 0", dtInt, 0, "12.5"}, {"SPS; A; 0", dtReal, 5, "0.1234567890123"}});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    TListView& outputs = *dlg.LstV_Outputs;
    input().click(*dlg.BtnParameter);
    select(outputs, 0);
    ASSERT_EQ(lent_box(dlg), p.DXBox);
    EXPECT_EQ(p.DXBox->Caption(), "DX channel properties [SPS; E; 0]");
    EXPECT_EQ(p.DXBox->BoundsRect(), (TRect{2, 0, 563 - 87, dlg.Panel3->Height()}));  // between the spacers
    EXPECT_TRUE(p.VEdit->Showing());
    EXPECT_EQ(p.Convertbox->Text(), "INT");
    EXPECT_TRUE(p.LastVBtn->Checked());
    EXPECT_FALSE(p.FixVBtn->Checked());
    EXPECT_EQ(p.VEdit->Text(), "12.5");

    ASSERT_TRUE(input().choose_item(*p.Convertbox, dtTime));
    input().click(*p.FixVBtn);
    type_over(*p.VEdit, "-3");
    select(outputs, 1);
    // The first channel holds the edits; the second is shown, its byte 0 on as any non-zero.
    EXPECT_EQ(channel("SPS; E; 0").GetOption(1), dtTime);
    EXPECT_EQ(channel("SPS; E; 0").GetOption(0), 1);
    EXPECT_EQ(channel("SPS; E; 0").FixedValue, -3.0L);
    EXPECT_EQ(p.DXBox->Caption(), "DX channel properties [SPS; A; 0]");
    EXPECT_EQ(p.Convertbox->Text(), "S7 REAL");
    EXPECT_TRUE(p.FixVBtn->Checked());
    EXPECT_FALSE(p.LastVBtn->Checked());
    EXPECT_EQ(p.VEdit->Text(), "0.123456789");

    // Moving on without a touch writes back what is shown: byte 0 exactly 1, the value with
    // ten significant digits.
    select(outputs, 0);
    EXPECT_EQ(channel("SPS; A; 0").Options, 0x0701u);
    EXPECT_EQ(channel("SPS; A; 0").FixedValue, 0.123456789L);

    // The channel shown moves within the list: it is stored and shown again.
    type_over(*p.VEdit, "1.5");
    EXPECT_TRUE(input().drag(outputs, on(outputs, 0), outputs, below(outputs)));
    EXPECT_EQ(channel("SPS; E; 0").FixedValue, 1.5L);
    EXPECT_EQ(p.DXBox->Caption(), "DX channel properties [SPS; E; 0]");
    EXPECT_EQ(p.VEdit->Text(), "1.5");
    input().click(*dlg.Btn_Cancel);
  });
}

// The two end-of-run fields take every number, 0 and the largest included, and refuse a
// letter with a beep; a text that is no number, stored when Enter confirms the dialog
// without leaving the field, gives the last number the field accepted.
TEST_F(PropertyPane, TheEndOfRunFieldsTakeEveryNumberAndAgainstATextKeepTheLastOne) {
  read_sys_file(5, {}, {{"SPS; E; 0", dtInt, 0, "2.5"}, {"SPS; A; 0"}});
  channel("SPS; A; 0").Kind = ckDA;
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    TListView& outputs = *dlg.LstV_Outputs;
    EXPECT_EQ(p.VEdit->Text(), "0.00");
    EXPECT_EQ(p.DAOutValue->Text(), "0.00");
    input().click(*dlg.BtnParameter);
    struct Case {
      int item;
      TRealEdit* edit;
    } cases[] = {{0, p.VEdit}, {1, p.DAOutValue}};
    for (const Case& c : cases) {
      TChannel& shown = *static_cast<TChannel*>(outputs.Items.Item(c.item)->Data);
      for (const char* text : {"0", "-1e4000", "1e-4000"}) {
        select(outputs, c.item);
        type_over(*c.edit, text);
        select(outputs, 1 - c.item);
        EXPECT_EQ(shown.FixedValue, std::stold(text)) << text;
      }
      select(outputs, c.item);
      const int beeps = input().beeps();
      type_over(*c.edit, "7x");
      EXPECT_EQ(c.edit->Text(), "7");
      EXPECT_EQ(input().beeps(), beeps + 1);
    }
    select(outputs, 0);
    type_over(*p.VEdit, "1e");
    ASSERT_TRUE(input().press_key(*p.VEdit, vkReturn));
  });
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(channel("SPS; E; 0").FixedValue, 7.0L);  // as last accepted
  EXPECT_EQ(channel("SPS; E; 0").Block, 5);
}

TEST_F(PropertyPane, TheDataTypesAreTheTableOfTheCoreAndACodeOutsideItStays) {
  read_sys_file(5, {{"SPS; E; 0", 12}, {"SPS; E; 1", dtTimeOfDay}}, {});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    ASSERT_EQ(p.Convertbox->Items.Count(), DataTypeCount);
    for (int code = 0; code < DataTypeCount; ++code) EXPECT_EQ(p.Convertbox->Items[code], DataTypes[code].Name);
    EXPECT_EQ(p.Convertbox->Style(), csDropDownList);
    input().click(*dlg.BtnParameter);
    select(*dlg.LstV_Inputs, 0);
    EXPECT_EQ(p.Convertbox->ItemIndex(), -1);
    select(*dlg.LstV_Inputs, 1);
    EXPECT_EQ(p.Convertbox->Text(), "TIME_OF_DAY");
    EXPECT_EQ(channel("SPS; E; 0").GetOption(1), 12);  // no type chosen: the code stays
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(channel("SPS; E; 1").GetOption(1), dtTimeOfDay);
  EXPECT_EQ(hint(5, 1, 2), "SPS; E; 1 [TIME_OF_DAY]");
}

// The pane stores at every selection change, drop, tree click (while it is open) and at OK;
// Cancel drops only the edits of the channel shown last.
TEST_F(PropertyPane, StoresAtDropsTreeClicksAndOkAndCancelDropsOnlyTheLastEdits) {
  read_sys_file(5, {}, {{"SPS; E; 0"}, {"SPS; E; 1"}});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    TTreeView& tree = *dlg.TRV_Channels;
    open_groups(tree);
    input().click(*dlg.BtnParameter);
    select(*dlg.LstV_Outputs, 0);
    type_over(*p.VEdit, "5");
    EXPECT_TRUE(drag_node(dlg, "SPS; A; 0", *dlg.LstV_Inputs, below(*dlg.LstV_Inputs)));
    EXPECT_EQ(channel("SPS; E; 0").FixedValue, 5.0L);
    EXPECT_EQ(p.DXBox->Caption(), "DX channel properties [SPS; A; 0]");  // the dropped channel

    type_over(*p.VEdit, "6");
    ASSERT_TRUE(input().click_at(tree, on(node(tree, "SPS; E; 2"))));
    EXPECT_EQ(channel("SPS; A; 0").FixedValue, 6.0L);
    EXPECT_EQ(lent_box(dlg), nullptr);
    EXPECT_EQ(p.DXBox->Caption(), "DX channel properties");

    select(*dlg.LstV_Outputs, 1);
    type_over(*p.VEdit, "7");
    // The pane closed, a tree click tells it nothing: the shown channel stays.
    input().click(*dlg.BtnParameter);
    ASSERT_TRUE(input().click_at(tree, on(node(tree, "SPS; E; 2"))));
    EXPECT_EQ(channel("SPS; E; 1").FixedValue, 0.0L);
    input().click(*dlg.BtnParameter);
    EXPECT_EQ(lent_box(dlg), p.DXBox);
    EXPECT_EQ(p.DXBox->Caption(), "DX channel properties [SPS; E; 1]");
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(channel("SPS; E; 1").FixedValue, 7.0L);  // stored at OK
  EXPECT_EQ(pins(5), (Texts{"SPS; E; 0", "SPS; E; 1", "|", "SPS; A; 0"}));

  const Texts before = sys_file(5);
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    open_groups(*dlg.TRV_Channels);
    input().click(*dlg.BtnParameter);
    select(*dlg.LstV_Outputs, 0);
    type_over(*p.VEdit, "8");
    select(*dlg.LstV_Inputs, 0);
    type_over(*p.VEdit, "9");
    EXPECT_TRUE(drag_node(dlg, "SPS; M; 9", *dlg.LstV_Outputs, on(*dlg.LstV_Outputs, 0)));
    type_over(*p.VEdit, "10");
    input().click(*dlg.Btn_Cancel);
  });
  EXPECT_EQ(channel("SPS; E; 0").FixedValue, 8.0L);
  EXPECT_EQ(channel("SPS; A; 0").FixedValue, 9.0L);
  EXPECT_EQ(channel("SPS; M; 9").FixedValue, 0.0L);  // shown last: its edit is dropped
  EXPECT_EQ(channel("SPS; M; 9").IsFree, 1);
  EXPECT_EQ(pins(5), (Texts{"SPS; E; 0", "SPS; E; 1", "|", "SPS; A; 0"}));
  EXPECT_NE(sys_file(5), before);  // the stored values are in the section now
}

TEST_F(PropertyPane, TimersAndCountersShowTheirBoxAndKeepTheirSettings) {
  read_sys_file(5, {{"SPS; T; 3", dtTime, 0, "4"}}, {});
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    input().click(*dlg.BtnParameter);
    select(*dlg.LstV_Inputs, 0);
    ASSERT_EQ(lent_box(dlg), p.ADbox);
    EXPECT_EQ(p.ADbox->Caption(), "AD channel properties [SPS; T; 3]");
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(channel("SPS; T; 3").Options, 0x0900u);
  EXPECT_EQ(channel("SPS; T; 3").FixedValue, 4.0L);
}

// Kinds the core never makes (DA 2 and DO 5) have pages of their own; the fixture gives
// channels of the card those kinds.
TEST_F(PropertyPane, DAAndDOChannelsShowAndStoreTheirEndOfRunValues) {
  read_sys_file(5, {}, {{"SPS; A; 0", dtReal, 3, "1.23456789012345"}, {"SPS; A; 1"}});
  channel("SPS; A; 0").Kind = ckDA;
  TChannel& digital = channel("SPS; A; 1");
  digital.Kind = ckDO;
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    input().click(*dlg.BtnParameter);
    select(*dlg.LstV_Outputs, 0);
    ASSERT_EQ(lent_box(dlg), p.DAbox);
    EXPECT_EQ(p.DAbox->Caption(), "DA channel properties [SPS; A; 0]");
    EXPECT_TRUE(p.FixedValueBtn->Checked());
    EXPECT_EQ(p.DAOutValue->Text(), "1.23456789");
    input().click(*p.LastValueBtn);
    select(*dlg.LstV_Outputs, 1);
    EXPECT_EQ(lent_box(dlg), p.DObox);
    input().click(*dlg.Btn_Ok);
  });
  // Bit 0 alone changes; the value passes through its shown form.
  EXPECT_EQ(channel("SPS; A; 0").Options, 0x0702u);
  EXPECT_EQ(channel("SPS; A; 0").FixedValue, 1.23456789L);

  // The level shown is the value rounded, halves to even; no item stores 0.
  struct Case {
    long double fixed;
    std::uint32_t options;
    int item;
    bool fixed_button;
    long double stored;
  } cases[] = {{1.0L, 0x0101, 1, true, 1.0L}, {0.4L, 0x0100, 0, false, 0.0L},  {2.0L, 0x0101, -1, true, 0.0L},
               {0.5L, 0x0101, 0, true, 0.0L}, {1.5L, 0x0100, -1, false, 0.0L}, {-1.0L, 0x0100, -1, false, 0.0L}};
  for (const Case& c : cases) {
    digital.FixedValue = c.fixed;
    digital.Options = c.options;
    config_bl(5, [&](TBlockConfigDlg& dlg) {
      TChPropDlg& p = pane(dlg);
      select(*dlg.LstV_Outputs, 1);
      EXPECT_EQ(p.DOOutValue->ItemIndex(), c.item) << static_cast<double>(c.fixed);
      EXPECT_EQ(p.DOFixedValueBtn->Checked(), c.fixed_button);
      EXPECT_EQ(p.DOLastValueBtn->Checked(), !c.fixed_button);
      select(*dlg.LstV_Outputs, 0);
      input().click(*dlg.Btn_Cancel);
    });
    EXPECT_EQ(digital.FixedValue, c.stored) << static_cast<double>(c.fixed);
    EXPECT_EQ(digital.Options, c.options);
  }
  // The person chooses the high level and the fixed level.
  config_bl(5, [&](TBlockConfigDlg& dlg) {
    TChPropDlg& p = pane(dlg);
    input().click(*dlg.BtnParameter);
    select(*dlg.LstV_Outputs, 1);
    EXPECT_TRUE(p.DOOutValue->Showing());
    ASSERT_TRUE(input().choose_item(*p.DOOutValue, 1));
    input().click(*p.DOFixedValueBtn);
    EXPECT_EQ(p.DOOutValue->Text(), "High level");
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(digital.FixedValue, 1.0L);
  EXPECT_EQ(digital.Options, 0x0101u);
}

}  // namespace
