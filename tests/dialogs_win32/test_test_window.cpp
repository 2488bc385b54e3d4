// The live test dialog in its real windows (DR_TestHw) against the simulator over ISO over
// TCP: the windows as built, read back with user32 and comctl32 (the grid through its own
// messages), and a person's run of a test, checked in the PLC's bytes.
#include <memory>
#include <string>
#include <vector>

#include "s7sim/s7sim.h"
#include "tests/dialogs_win32/real_dialogs.h"

namespace {

using Texts = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

const char* const Caption = "Test dialog";

class TestWindow : public RealDialogs {
 protected:
  void SetUp() override {
    RealDialogs::SetUp();
    s7sim::Config config;
    config.dbs = {{1, 256}};
    sim_ = s7sim::Simulator::start(config);
    ASSERT_TRUE(sim_);
    open_card({"SPS", "\tA", "\t\t0", "\tE", "\t\t0", "\tDB", "\t\t1", "\t\t\t0"},
              {{"IPPort", std::to_string(sim_->port())}});
    // Block 2 reads E 0 and writes A 0 (a BYTE) and DB 1 at 0 (an INT).
    hand_back(2, {"Inputs=1", "SPS; E; 0", "0", "0", "Outputs=2", "SPS; A; 0", "0", "0", "SPS; DB; 1; 0", "256", "0",
                  "END_OF_HARDWARE_PARAMS"});
  }
  void TearDown() override {
    RealDialogs::TearDown();
    sim_.reset();
  }
  HWND open() {
    return show([](DriverModule& d, ZKCardHandle card) { d.DR_TestHw(card, 2); }, Caption);
  }
  Bytes plc(s7sim::Area area, int db, std::size_t offset, std::size_t n) {
    Bytes bytes(n);
    EXPECT_TRUE(sim_->read_area(area, db, offset, bytes.data(), n));
    return bytes;
  }
  std::unique_ptr<s7sim::Simulator> sim_;
};

TEST_F(TestWindow, TheWindowsAreTheFormAsBuilt) {
  HWND dlg = open();
  EXPECT_EQ(text_of(dlg), Caption);
  EXPECT_EQ(client_size(dlg).cx, 559);
  EXPECT_EQ(client_size(dlg).cy, 309);
  // A dialog frame without title-bar buttons.
  expect_dialog_frame(dlg, false);
  expect_built(dlg, {
                        {"StrGrd_Outputs", "ZkStringGrid", "", {4, 56, 243, 245}, "HWTestDlg"},
                        {"LstV_Inputs", "SysListView32", "", {250, 56, 225, 245}, "HWTestDlg"},
                        {"Btn_Ok", "Button", "OK", {480, 54, 75, 23}, "HWTestDlg"},
                        {"Btn_Start", "Button", "Start", {480, 150, 75, 23}, "HWTestDlg"},
                        {"Btn_Stopp", "Button", "Stop", {480, 178, 75, 23}, "HWTestDlg"},
                    });
  // The grid: a row per written channel, three columns of 80 with lines between them, each
  // row as high as "Äg" in the font plus 4; the cell editor in the value cell.
  HWND grid = control(dlg, "StrGrd_Outputs");
  EXPECT_EQ(grid_size(grid).cx, 3);
  EXPECT_EQ(grid_size(grid).cy, 2);
  const LONG row = text_size(grid, "\xC4g").cy + 4;
  EXPECT_EQ(grid_cell_rect(grid, 0, 0).right - grid_cell_rect(grid, 0, 0).left, 80);
  EXPECT_EQ(grid_cell_rect(grid, 0, 0).bottom - grid_cell_rect(grid, 0, 0).top, row);
  EXPECT_EQ(grid_cell_rect(grid, 1, 0).left, 81);
  EXPECT_EQ(grid_cell_rect(grid, 2, 1).top, row + 1);
  EXPECT_EQ(grid_cell_text(grid, 0, 0), "SPS; A; 0:");
  EXPECT_EQ(grid_cell_text(grid, 0, 1), "SPS; DB; 1; 0:");
  EXPECT_EQ(grid_cell_text(grid, 1, 0), "");
  HWND editor = GetWindow(grid, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(class_of(editor), "Edit");
  EXPECT_TRUE(shown(editor));
  const RECT value_cell = grid_cell_rect(grid, 2, 0);
  EXPECT_TRUE(PtInRect(&value_cell, middle(bounds_in_parent(editor))));
  // The list: report view without headers, one column four pixels narrower than the list,
  // one empty item per read channel.
  HWND list = control(dlg, "LstV_Inputs");
  EXPECT_EQ(style(list) & (LVS_TYPEMASK | LVS_NOCOLUMNHEADER), LVS_REPORT | LVS_NOCOLUMNHEADER);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 225 - 4);
  EXPECT_EQ(list_texts(list), (Texts{""}));
  person().click(control(dlg, "Btn_Ok"));
  ASSERT_TRUE(closed());
}

// Values typed into the grid go to the PLC at the first tick, what the PLC holds comes back
// into the list; OK asks for Stop while the test runs.
TEST_F(TestWindow, APersonStartsATestSeesATickStopsAndCloses) {
  const unsigned char forty_two = 0x2A;
  ASSERT_TRUE(sim_->write_area(s7sim::Area::inputs, 0, 0, &forty_two, 1));
  HWND dlg = open();
  HWND grid = control(dlg, "StrGrd_Outputs");
  HWND list = control(dlg, "LstV_Inputs");
  person().click(grid, middle(grid_cell_rect(grid, 2, 0)));
  person().type("7");
  person().click(grid, middle(grid_cell_rect(grid, 2, 1)));
  person().type("-300");
  EXPECT_EQ(grid_cell_text(grid, 2, 0), "7");
  EXPECT_EQ(grid_cell_text(grid, 2, 1), "-300");

  person().click(control(dlg, "Btn_Start"));
  ASSERT_TRUE(person().wait_until([&] { return !list_texts(list)[0].empty(); }));
  EXPECT_EQ(list_texts(list), (Texts{"SPS; E; 0 : 0x0000002A = 42.0000"}));
  EXPECT_EQ(grid_cell_text(grid, 1, 0), "7");
  EXPECT_EQ(grid_cell_text(grid, 1, 1), "-300");
  EXPECT_EQ(plc(s7sim::Area::outputs, 0, 0, 1), (Bytes{7}));
  EXPECT_EQ(plc(s7sim::Area::db, 1, 0, 2), (Bytes{0xFE, 0xD4}));

  // OK while it runs: the message, and the dialog stays.
  person().click(control(dlg, "Btn_Ok"));
  EXPECT_TRUE(shown(dlg));
  person().click(control(dlg, "Btn_Stopp"));
  person().click(control(dlg, "Btn_Ok"));
  ASSERT_TRUE(closed());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Info");
  EXPECT_EQ(boxes()[0].text, "First you must stop the process by pressing the \"Stopp\" button!");
  EXPECT_EQ(boxes()[0].owner, reinterpret_cast<std::uintptr_t>(host().hwnd()));
}

}  // namespace
