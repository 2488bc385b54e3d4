// The hardware configuration dialog in its real windows (DR_ConfigHw): the windows as built,
// read back with user32 and comctl32, and a person's paths through it, checked in the card's
// configuration file afterwards.
#include <memory>
#include <string>
#include <vector>

#include "s7sim/s7sim.h"
#include "tests/dialogs_win32/real_dialogs.h"

namespace {

using Texts = std::vector<std::string>;
using Bounds = std::vector<LONG>;

const char* const Caption = "Configuration of the PLC driver";

class ConfigWindow : public RealDialogs {
 protected:
  HWND open() {
    return show([](DriverModule& d, ZKCardHandle card) { d.DR_ConfigHw(card); }, Caption);
  }
  // The tree lines of the configuration file.
  Texts file_tree() const {
    const std::string text = config_file();
    Texts lines;
    std::size_t start = text.find(">ChT<\r\n");
    if (start == std::string::npos) return lines;
    for (start += 7; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      const std::string line = text.substr(start, end - start);
      if (line.empty() || end == std::string::npos) break;
      lines.push_back(line);
      start = end + 2;
    }
    return lines;
  }
  // A block of the card uses the address 0 under E.
  void use_e0() { hand_back(3, {"Inputs=0", "Outputs=1", "SPS; E; 0", "0", "0", "END_OF_HARDWARE_PARAMS"}); }
  static int icon(HWND tree, HTREEITEM item) {
    TVITEMA query{};
    query.mask = TVIF_HANDLE | TVIF_IMAGE;
    query.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return query.iImage;
  }
  std::string tab_text(HWND tabs, int index) {
    char text[128] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
  }
};

const std::vector<std::string> Tree = {"SPS", "\tE", "\t\t0", "\t\t1", "\tM", "\tDB", "\t\t1", "\t\t\t0", "\t\t\t2"};

TEST_F(ConfigWindow, TheWindowsAreTheFormAsBuilt) {
  open_card(Tree);
  use_e0();
  HWND dlg = open();
  EXPECT_EQ(text_of(dlg), Caption);
  EXPECT_EQ(client_size(dlg).cx, 513);
  EXPECT_EQ(client_size(dlg).cy, 429);
  // A dialog frame with the system menu alone; the host's window disabled while it runs.
  expect_dialog_frame(dlg, true);
  EXPECT_FALSE(enabled(host().hwnd()));
  expect_built(dlg, {
                        {"OKBtn", "Button", "OK", {431, 28, 75, 23}, "ConfigDlg"},
                        {"CancelBtn", "Button", "Cancel", {431, 58, 75, 23}, "ConfigDlg"},
                        {"PageControl1", "SysTabControl32", "", {2, 2, 417, 425}, "ConfigDlg"},
                        {"MPIFrame1", "ZkPanel", "", {8, 40, 367, 179}, "TabSheet1"},
                        {"PPIFrame1", "ZkPanel", "", {46, 42, 330, 136}, "TabSheet1"},
                        {"TCPFrame1", "ZkPanel", "", {48, 40, 330, 128}, "TabSheet1"},
                        {"S7OnlineFrame1", "ZkPanel", "", {4, 40, 367, 152}, "TabSheet1"},
                        {"InfoLesenBtn", "Button", "Readout Info ", {224, 219, 143, 23}, "TabSheet1"},
                        {"Memo1", "Edit", "", {18, 245, 349, 54}, "TabSheet1"},
                        {"GroupBox4", "Button", "Simulation protocol", {16, 309, 355, 79}, "TabSheet1"},
                        {"ErrorProtokol", "Button", "log errors in:", {10, 20, 129, 17}, "GroupBox4"},
                        {"ErrorMsgEdit", "Edit", "", {8, 42, 279, 21}, "GroupBox4"},
                        {"Button2", "Button", "&search", {286, 42, 55, 23}, "GroupBox4"},
                        {"TreeView1", "SysTreeView32", "", {6, 6, 247, 355}, "TabSheet3"},
                    });
  // The drop-down list: its place (its window reaches down over its list), its items.
  HWND types = control(dlg, "ConnectionTypeBox");
  const Bounds list_bounds = bounds(types);
  EXPECT_EQ(Bounds(list_bounds.begin(), list_bounds.begin() + 3), (Bounds{147, 15, 220}));
  EXPECT_EQ(style(types) & CBS_DROPDOWNLIST, CBS_DROPDOWNLIST);
  EXPECT_EQ(combo_items(types),
            (Texts{"MPI (S7 300/400)", "MPI (S7 300/400) Andrew's version", "MPI (S7 300/400) Andrew's version + STX",
                   "PPI (S7 200)", "ISO over TCP (S7 300/400)", "S7ONLINE"}));
  EXPECT_EQ(combo_index(types), 4);
  // The kinds of buttons, the multi-line tabs and memo, the tree's editor, indent and icons.
  EXPECT_EQ(style(control(dlg, "OKBtn")) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(style(control(dlg, "ErrorProtokol")) & BS_TYPEMASK, BS_CHECKBOX);
  EXPECT_EQ(style(control(dlg, "GroupBox4")) & BS_TYPEMASK, BS_GROUPBOX);
  EXPECT_TRUE(style(control(dlg, "Memo1")) & ES_MULTILINE);
  HWND pages = control(dlg, "PageControl1");
  EXPECT_TRUE(style(pages) & TCS_MULTILINE);
  ASSERT_EQ(SendMessageA(pages, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(tab_text(pages, 0), "General properties");
  EXPECT_EQ(tab_text(pages, 1), "Channels of the PLC");
  EXPECT_EQ(SendMessageA(pages, TCM_GETCURSEL, 0, 0), 0);
  HWND tree = control(dlg, "TreeView1");
  EXPECT_TRUE(style(tree) & TVS_EDITLABELS);
  EXPECT_EQ(SendMessageA(tree, TVM_GETINDENT, 0, 0), 19);
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  EXPECT_EQ(ImageList_GetImageCount(images), 3);
  int icon_width = 0, icon_height = 0;
  ImageList_GetIconSize(images, &icon_width, &icon_height);
  EXPECT_EQ(icon_width, 16);
  EXPECT_EQ(icon_height, 16);
  // The tree as loaded, fully collapsed; the used address and all above it with the
  // exclamation mark (1), the others with the check mark (2).
  EXPECT_EQ(tree_texts(tree), Tree);
  EXPECT_FALSE(tree_item_expanded(tree, tree_item(tree, "SPS")));
  using Path = std::vector<std::string>;
  const std::pair<Path, int> icons[] = {{{"SPS"}, 1},           {{"SPS", "E"}, 1}, {{"SPS", "E", "0"}, 1},
                                        {{"SPS", "E", "1"}, 2}, {{"SPS", "M"}, 2}, {{"SPS", "DB", "1", "2"}, 2}};
  for (const auto& [path, index] : icons) EXPECT_EQ(icon(tree, tree_item(tree, path)), index) << path.back();

  // What the frames show of the settings.
  const std::pair<const char*, const char*> fields[] = {{"IPAddressEdit", "127.0.0.1"},
                                                        {"PortEdit", "102"},
                                                        {"RackEdit", "0"},
                                                        {"SlotEdit", "2"},
                                                        {"LocalMPI", "0"},
                                                        {"LocalPPI", "0"},
                                                        {"RemotePPI", "2"}};
  for (const auto& [name, text] : fields) EXPECT_EQ(text_of(control(dlg, name)), text) << name;

  // The connection type shows its frame; over PPI the order code is not read.
  const struct {
    int type;
    const char* frame;
  } frames[] = {{4, "TCPFrame1"}, {3, "PPIFrame1"}, {5, "S7OnlineFrame1"}, {1, "MPIFrame1"}};
  for (const auto& f : frames) {
    if (combo_index(types) != f.type) person().choose(types, f.type);
    EXPECT_EQ(combo_index(types), f.type);
    for (const char* frame : {"MPIFrame1", "PPIFrame1", "TCPFrame1", "S7OnlineFrame1"}) {
      EXPECT_EQ(shown(control(dlg, frame)), std::string(frame) == f.frame) << f.type << " " << frame;
    }
    EXPECT_EQ(enabled(control(dlg, "InfoLesenBtn")), f.type != 3) << f.type;
    EXPECT_EQ(enabled(control(dlg, "Memo1")), f.type != 3) << f.type;
  }
  const std::string before = config_file();
  person().click(control(dlg, "CancelBtn"));
  ASSERT_TRUE(closed());
  EXPECT_TRUE(enabled(host().hwnd()));
  EXPECT_EQ(config_file(), before);
}

// The port typed over, the order code read with it from the PLC, a number out of range
// refused, and the tree edited with keys, the menu and the native node editor; OK writes the
// settings and the tree into the configuration file.
TEST_F(ConfigWindow, APersonEditsTheSettingsAndTheTreeAndOkWritesTheFile) {
  const std::unique_ptr<s7sim::Simulator> sim = s7sim::Simulator::start(s7sim::Config{});
  ASSERT_TRUE(sim);
  const std::string sim_port = std::to_string(sim->port());
  open_card(Tree);
  use_e0();
  HWND dlg = open();
  // Into the port field as Tab takes a person there: its text selected, then typed over.
  person().click(control(dlg, "IPAddressEdit"));
  person().press(VK_TAB);
  HWND port = control(dlg, "PortEdit");
  ASSERT_EQ(person().focus(), port);
  person().type(sim_port);
  EXPECT_EQ(text_of(port), sim_port);
  // The order code comes from the PLC at the port shown, not at the card's.
  person().click(control(dlg, "InfoLesenBtn"));
  EXPECT_EQ(text_of(control(dlg, "Memo1")), "Order Code:ZK-S7SIM 000-0AA0");
  EXPECT_EQ(sim->stats().connections, 1u);
  // A right click on the port shows its range; a rack above it is refused as the field is
  // left, which keeps the focus and shows the last number it accepted.
  person().right_click(port, {5, 5});
  person().click(port);
  person().press(VK_TAB);
  HWND rack = control(dlg, "RackEdit");
  ASSERT_EQ(person().focus(), rack);
  person().type("70000");
  person().press(VK_TAB);
  EXPECT_EQ(person().focus(), rack) << name_of(person().focus()) << " " << class_of(person().focus());
  EXPECT_EQ(text_of(rack), "0");

  person().choose_page(control(dlg, "PageControl1"), 1);
  HWND tree = control(dlg, "TreeView1");
  ASSERT_TRUE(shown(tree));
  using Path = std::vector<std::string>;
  auto node = [&](const Path& path) { return tree_item(tree, path); };
  for (const Path& path : {Path{"SPS"}, Path{"SPS", "E"}, Path{"SPS", "DB"}, Path{"SPS", "DB", "1"}}) {
    person().select(tree, node(path));
    person().press(VK_RIGHT);
  }
  auto editor = [&] { return reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)); };

  // Enter edits a free address in place (Escape leaves it as it was); a used one is neither
  // edited nor deleted.
  person().select(tree, node({"SPS", "E", "1"}));
  person().press(VK_RETURN);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(text_of(editor()), "1");
  person().type("5");
  person().press(VK_ESCAPE);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_TRUE(shown(dlg));
  person().select(tree, node({"SPS", "E", "0"}));
  person().press(VK_RETURN);
  EXPECT_EQ(editor(), nullptr);
  person().press(VK_DELETE);
  EXPECT_NE(node({"SPS", "E", "0"}), nullptr);

  // Insert after the address 1 under E: a sibling 2, open in the editor; typed over with 7.
  person().select(tree, node({"SPS", "E", "1"}));
  person().press(VK_INSERT);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(text_of(editor()), "2");
  EXPECT_EQ(person().focus(), editor());
  person().type("7");
  person().press(VK_RETURN);
  EXPECT_EQ(editor(), nullptr);

  // The menu on M adds its first address, 0; typed over with 300, out of its range.
  person().right_click(tree, middle(tree_item_rect(tree, node({"SPS", "M"}), true)));
  person().choose_menu_item(0);
  ASSERT_NE(editor(), nullptr);
  person().type("300");
  // A right click on the root ends the edit with the text typed, then explains that no
  // address goes there; no menu opens.
  person().right_click(tree, middle(tree_item_rect(tree, node({"SPS"}), true)));
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(open_menu(), nullptr);

  // Delete on the data block's first address: the rest of its run is checked again.
  person().select(tree, node({"SPS", "DB", "1", "0"}));
  person().press(VK_DELETE);
  // The tree keeps no selection of its own after the delete, as the dialog has none.
  EXPECT_EQ(tree_selection(tree), nullptr);

  const Texts edited = {
      "SPS",  "\tE",   "\t\t0",  "\t\t1", "\t\t7", "\tM", "\t\t300<-- ung\xFCltig; nur innerhalb [0..255]",
      "\tDB", "\t\t1", "\t\t\t2"};
  EXPECT_EQ(tree_texts(tree), edited);
  person().click(control(dlg, "OKBtn"));
  ASSERT_TRUE(closed());
  // The boxes: the range and the refusal of the numeric edits, without an owner; the tree's
  // explanation, owned by the host's window.
  const auto host_window = reinterpret_cast<std::uintptr_t>(host().hwnd());
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0].caption, "Zul\xE4ssiger Wertebereich");
  EXPECT_EQ(boxes()[0].text, "Zul\xE4ssiger Wertebereich:\n\rvon: 1\n\rbis: 65535");
  EXPECT_EQ(boxes()[0].owner, 0u);
  EXPECT_EQ(boxes()[1].caption, "Fehler");
  EXPECT_EQ(boxes()[1].text, "Zahlenwert zu gro\xDF");
  EXPECT_EQ(boxes()[1].owner, 0u);
  EXPECT_EQ(boxes()[2].caption, "Error");
  EXPECT_EQ(boxes()[2].text, "At this position it is not allowed to add an element!");
  EXPECT_EQ(boxes()[2].owner, host_window);
  EXPECT_NE(config_file().find("\r\nIPPort=" + sim_port + "\r\nRack=0\r\n"), std::string::npos);
  EXPECT_EQ(file_tree(), edited);
}

// The address fields step by their up-down arrows and show the number as plain digits.
TEST_F(ConfigWindow, TheAddressArrowsStepAPlainNumber) {
  open_card(Tree, {{"Connectiontype", "0"}, {"LocalMPI", "999"}});
  HWND dlg = open();
  HWND edit = control(dlg, "LocalMPI");
  HWND arrows = control(dlg, "LocalMPIUpDown");
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(arrows, UDM_GETBUDDY, 0, 0)), edit);
  EXPECT_TRUE(style(arrows) & UDS_NOTHOUSANDS);
  int low = -1, high = -1;
  SendMessageA(arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 30000);
  // The arrows sit at the edit's right edge.
  EXPECT_EQ(bounds(arrows)[0], bounds(edit)[0] + bounds(edit)[2]);
  EXPECT_EQ(text_of(edit), "999");
  RECT r;
  GetClientRect(arrows, &r);
  person().click(arrows, {r.right / 2, r.bottom / 4});
  EXPECT_EQ(text_of(edit), "1000");
  person().click(arrows, {r.right / 2, r.bottom / 4});
  EXPECT_EQ(text_of(edit), "1001");
  person().click(arrows, {r.right / 2, r.bottom * 3 / 4});
  EXPECT_EQ(text_of(edit), "1000");
  person().click(control(dlg, "OKBtn"));
  ASSERT_TRUE(closed());
  EXPECT_NE(config_file().find("\r\nLocalMPI=1000\r\n"), std::string::npos);
  EXPECT_NE(config_file().find("\r\nConnectiontype=0\r\n"), std::string::npos);
}

}  // namespace
