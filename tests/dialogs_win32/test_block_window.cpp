// The block's channel assignment dialog in its real windows (DR_ConfigBl), with its property
// pane: the windows as built and as the pane opens and closes, read back with user32 and
// comctl32, and a person's drags and choices, checked through the exports afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/dialogs_win32/real_dialogs.h"

namespace {

using Texts = std::vector<std::string>;
using Bounds = std::vector<LONG>;

const char* const Caption = "Input/Output configuration of the block";
const char* const Areas = "Inputs, Outputs, Flags(Maker), DB's";

const Texts Tree = {"SPS", "\tE", "\t\t0", "\t\t2", "\t\t10", "\tT", "\t\t1", "\tM", "\t\t5"};

class BlockWindow : public RealDialogs {
 protected:
  void SetUp() override {
    RealDialogs::SetUp();
    open_card(Tree);
    // Block 5 reads E 10 and writes M 5 (an INT).
    hand_back(5, {"Inputs=1", "SPS; E; 10", "0", "0", "Outputs=1", "SPS; M; 5", "256", "0", "END_OF_HARDWARE_PARAMS"});
  }
  HWND open() {
    return show([](DriverModule& d, ZKCardHandle card) { d.DR_ConfigBl(card, 5); }, Caption);
  }
  // The pane's height: the pane form's outer height (a tool window's frame around 427 x 135)
  // less a dialog frame and a caption, from the system's metrics.
  static LONG pane_height() {
    RECT outer = {0, 0, 427, 135};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION, FALSE, WS_EX_TOOLWINDOW);
    return outer.bottom - outer.top - GetSystemMetrics(SM_CYDLGFRAME) - GetSystemMetrics(SM_CYCAPTION);
  }
  static std::string column(HWND list, int index, int* width) {
    char text[128] = {};
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
    *width = c.cx;
    return text;
  }
  // A point of a list below its last item.
  static POINT below(HWND list) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    if (count == 0) return {20, 40};
    return {20, list_item_rect(list, count - 1).bottom + 8};
  }
  static POINT on_item(HWND list, int index) { return middle(list_item_rect(list, index)); }
  static POINT on_node(HWND tree, const std::string& text) {
    return middle(tree_item_rect(tree, tree_item(tree, text), true));
  }
};

TEST_F(BlockWindow, TheWindowsAreTheFormAsBuiltAndThePaneOpensAndClosesExactly) {
  HWND dlg = open();
  EXPECT_EQ(text_of(dlg), Caption);
  expect_dialog_frame(dlg, true);
  // Designed 563 x 434 with the pane's 125: shown with the pane closed.
  EXPECT_EQ(client_size(dlg).cx, 563);
  EXPECT_EQ(client_size(dlg).cy, 434 - 125);
  expect_built(dlg, {
                        {"LstV_Outputs", "SysListView32", "", {4, 24, 140, 277}, "BlockConfigDlg"},
                        {"TRV_Channels", "SysTreeView32", "", {148, 24, 184, 277}, "BlockConfigDlg"},
                        {"LstV_Inputs", "SysListView32", "", {336, 24, 140, 277}, "BlockConfigDlg"},
                        {"Btn_Ok", "Button", "OK", {482, 24, 75, 25}, "BlockConfigDlg"},
                        {"Btn_Cancel", "Button", "Cancel", {482, 56, 75, 25}, "BlockConfigDlg"},
                        {"BtnParameter", "Button", "Properties >>", {482, 276, 75, 25}, "BlockConfigDlg"},
                    });
  EXPECT_EQ(style(control(dlg, "Btn_Ok")) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  for (const char* name : {"LstV_Outputs", "LstV_Inputs"}) {
    HWND list = control(dlg, name);
    EXPECT_EQ(style(list) & LVS_TYPEMASK, LVS_REPORT) << name;
    EXPECT_FALSE(style(list) & (LVS_EDITLABELS | LVS_NOCOLUMNHEADER)) << name;
    int width = 0;
    EXPECT_EQ(column(list, 0, &width), "Channel") << name;
    EXPECT_EQ(width, 135) << name;
  }
  HWND tree = control(dlg, "TRV_Channels");
  EXPECT_FALSE(style(tree) & (TVS_EDITLABELS | TVS_DISABLEDRAGDROP));
  EXPECT_EQ(SendMessageA(tree, TVM_GETINDENT, 0, 0), 19);
  // The free channels by kind, the groups in the locale's order; the block's in its lists.
  EXPECT_EQ(tree_texts(tree), (Texts{Areas, "\tSPS; E; 0", "\tSPS; E; 2", "Timer", "\tSPS; T; 1"}));
  EXPECT_EQ(list_texts(control(dlg, "LstV_Outputs")), (Texts{"SPS; M; 5"}));
  EXPECT_EQ(list_texts(control(dlg, "LstV_Inputs")), (Texts{"SPS; E; 10"}));

  // The pane: its panel as high as the pane form less its frame and caption.
  HWND panel = control(dlg, "Panel3");
  EXPECT_FALSE(shown(panel));
  person().click(control(dlg, "BtnParameter"));
  EXPECT_EQ(text_of(control(dlg, "BtnParameter")), "<< Properties");
  EXPECT_EQ(client_size(dlg).cy, 434 - 125 + pane_height());
  EXPECT_TRUE(shown(panel));
  EXPECT_EQ(bounds(panel), (Bounds{0, 434 - 125, 563, pane_height()}));
  EXPECT_EQ(text_of(panel), "Select input or output channel!");
  // A click on an item lends the channel's box to the panel, between its spacers.
  HWND outputs = control(dlg, "LstV_Outputs");
  person().click(outputs, on_item(outputs, 0));
  HWND box = control(dlg, "DXBox");
  EXPECT_EQ(GetParent(box), panel);
  EXPECT_TRUE(shown(box));
  EXPECT_EQ(text_of(box), "DX channel properties [SPS; M; 5]");
  EXPECT_EQ(bounds(box), (Bounds{2, 0, 563 - 87 - 2, pane_height()}));
  EXPECT_EQ(combo_index(control(dlg, "Convertbox")), 1);  // INT
  EXPECT_TRUE(checked(control(dlg, "LastVBtn")));
  EXPECT_FALSE(checked(control(dlg, "FixVBtn")));
  EXPECT_EQ(text_of(control(dlg, "VEdit")), "0");
  person().click(control(dlg, "BtnParameter"));
  EXPECT_EQ(text_of(control(dlg, "BtnParameter")), "Properties >>");
  EXPECT_FALSE(shown(panel));
  EXPECT_EQ(client_size(dlg).cy, 434 - 125);
  person().click(control(dlg, "Btn_Cancel"));
  ASSERT_TRUE(closed());
}

// Drags from the tree into the lists (one refused by its kind), a reorder, a drag back, the
// data type and end-of-run value set in the pane; OK assigns the lists' order as the pins.
TEST_F(BlockWindow, APersonDragsChannelsSetsATypeInThePaneAndOkAssignsThem) {
  HWND dlg = open();
  HWND tree = control(dlg, "TRV_Channels");
  HWND outputs = control(dlg, "LstV_Outputs");
  HWND inputs = control(dlg, "LstV_Inputs");
  for (const char* group : {Areas, "Timer"}) {
    person().select(tree, tree_item(tree, group));
    person().press(VK_RIGHT);
  }

  person().drag(tree, on_node(tree, "SPS; E; 2"), outputs, below(outputs));
  EXPECT_EQ(list_texts(outputs), (Texts{"SPS; M; 5", "SPS; E; 2"}));
  EXPECT_EQ(tree_item(tree, "SPS; E; 2"), nullptr);
  // The tree's selection is cleared after the move, natively as well.
  EXPECT_EQ(tree_selection(tree), nullptr);

  // A timer is no output; it goes among the inputs, before the item it is dropped on.
  person().drag(tree, on_node(tree, "SPS; T; 1"), outputs, below(outputs));
  EXPECT_EQ(list_texts(outputs), (Texts{"SPS; M; 5", "SPS; E; 2"}));
  ASSERT_NE(tree_item(tree, "SPS; T; 1"), nullptr);
  person().drag(tree, on_node(tree, "SPS; T; 1"), inputs, on_item(inputs, 0));
  EXPECT_EQ(list_texts(inputs), (Texts{"SPS; T; 1", "SPS; E; 10"}));

  // Within a list: M 5 onto E 2 moves it down, after E 2, and selects it.
  person().drag(outputs, on_item(outputs, 0), outputs, on_item(outputs, 1));
  EXPECT_EQ(list_texts(outputs), (Texts{"SPS; E; 2", "SPS; M; 5"}));
  EXPECT_EQ(list_selection(outputs), (std::vector<int>{1}));
  // Back to the tree: E 10 among the free ones, after E 0.
  person().drag(inputs, on_item(inputs, 1), tree, {60, 200});
  EXPECT_EQ(list_texts(inputs), (Texts{"SPS; T; 1"}));
  EXPECT_EQ(tree_texts(tree), (Texts{Areas, "\tSPS; E; 0", "\tSPS; E; 10", "Timer"}));

  // The pane follows the list's selection, by the mouse and by the arrow keys.
  person().click(control(dlg, "BtnParameter"));
  person().click(outputs, on_item(outputs, 0));
  HWND box = control(dlg, "DXBox");
  EXPECT_EQ(text_of(box), "DX channel properties [SPS; E; 2]");
  person().press(VK_DOWN);
  EXPECT_EQ(list_selection(outputs), (std::vector<int>{1}));
  EXPECT_EQ(text_of(box), "DX channel properties [SPS; M; 5]");
  person().press(VK_UP);
  EXPECT_EQ(text_of(box), "DX channel properties [SPS; E; 2]");
  // On E 2: the data type S7 REAL, the fixed value 2.5 at the end of a run.
  HWND types = control(dlg, "Convertbox");
  const Texts items = combo_items(types);
  const auto real = std::find(items.begin(), items.end(), "S7 REAL");
  ASSERT_NE(real, items.end());
  person().choose(types, static_cast<int>(real - items.begin()));
  person().click(control(dlg, "FixVBtn"));
  EXPECT_TRUE(checked(control(dlg, "FixVBtn")));
  EXPECT_FALSE(checked(control(dlg, "LastVBtn")));
  person().press(VK_TAB);
  ASSERT_EQ(person().focus(), control(dlg, "VEdit"));
  person().type("2.5");
  // A click in the tree stores the pane's edits and leaves the panel to its own caption.
  person().select(tree, tree_item(tree, "SPS; E; 0"));
  EXPECT_EQ(ScreenPerson::find(dlg, "DXBox"), nullptr);
  person().click(control(dlg, "Btn_Ok"));
  ASSERT_TRUE(closed());

  EXPECT_EQ(pins(5), (Texts{"SPS; E; 2", "SPS; M; 5", "|", "SPS; T; 1"}));
  const Texts section = sys_file(5);
  const auto e2 = std::find(section.begin(), section.end(), "SPS; E; 2");
  ASSERT_LE(e2 + 3, section.end());
  EXPECT_EQ(e2[1], std::to_string((real - items.begin()) << 8 | 1));
  EXPECT_EQ(e2[2], "2.5");
  EXPECT_EQ(hint(5, 0, 1), "SPS; E; 2 [S7 REAL]");
  EXPECT_EQ(hint(5, 0, 2), "SPS; M; 5 [INT]");
}

}  // namespace
