// The live test dialog as the host opens it and a person uses it, against the simulator over
// ISO over TCP: what goes out at each tick is checked in the PLC's bytes, what comes back in
// the grid and the list, and the card's link, use count and block roles before and after.
#include <memory>
#include <string>
#include <vector>

#include "s7sim/s7sim.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;
using s7sim::Area;

// Flag byte 2, output byte 0, DB 1 bytes 0, 4 and 8.
const std::vector<std::string> Tree = {"SPS",  "\tM",   "\t\t2",   "\tA",     "\t\t0",
                                       "\tDB", "\t\t1", "\t\t\t0", "\t\t\t4", "\t\t\t8"};
const std::string Stopp = "First you must stop the process by pressing the \"Stopp\" button!";

class TestDialog : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    s7sim::Config config;
    config.dbs = {{1, 64}};
    sim_ = s7sim::Simulator::start(config);
    ASSERT_TRUE(sim_);
    open_card(Tree, sim_->port());
    char name[300];
    DR_DLL(0x4711, name);  // the host's window owns the dialogs and the message boxes
  }
  void TearDown() override {
    char name[300];
    DR_DLL(0, name);
    DialogFixture::TearDown();
    sim_.reset();
  }

  // Block 3 reads the DB double word at 4 and the flag byte, and writes the DB word at 0
  // and the output byte, each at positions that differ from the card's list order; block 4
  // writes the DB word at 8.
  void assign_blocks(int end_value = 0) {
    read_sys_file(3, {{"SPS; DB; 1; 4", 3}, {"SPS; M; 2", 0}},
                  {{"SPS; DB; 1; 0", 1, end_value, "77"}, {"SPS; A; 0", 0}});
    read_sys_file(4, {}, {{"SPS; DB; 1; 8", 1}});
  }

  Bytes plc(Area area, int db, std::size_t offset, std::size_t n) {
    Bytes bytes(n);
    EXPECT_TRUE(sim_->read_area(area, db, offset, bytes.data(), n));
    return bytes;
  }
  void set_plc(Area area, int db, std::size_t offset, Bytes bytes) {
    ASSERT_TRUE(sim_->write_area(area, db, offset, bytes.data(), bytes.size()));
  }
  // Clicks a value cell of the grid and types over its text.
  void type_value(THWTestDlg& dlg, int row, const std::string& text) {
    ASSERT_TRUE(input().click_at(*dlg.StrGrd_Outputs, dlg.StrGrd_Outputs->CellRect(2, row).Center()));
    ASSERT_TRUE(input().type(*dlg.StrGrd_Outputs, text));
  }
  static std::string item(THWTestDlg& dlg, int index) { return dlg.LstV_Inputs->Items.Item(index)->Caption(); }
  void expect_idle_card() {
    EXPECT_EQ(card().UseCount, 0);
    EXPECT_EQ(card().Simulating, 0);
    EXPECT_EQ(card().ReadBlock, 0);
    EXPECT_EQ(card().WriteBlock, 0);
  }

  std::unique_ptr<s7sim::Simulator> sim_;
};

TEST_F(TestDialog, ShowsTheBlocksChannelsInListOrderAndNothingElseUntilStarted) {
  assign_blocks();
  test_hw(3, [&](THWTestDlg& dlg) {
    EXPECT_EQ(dlg.Caption(), "Test dialog");
    EXPECT_EQ(dlg.BorderStyle(), bsDialog);
    EXPECT_EQ(dlg.BorderIcons, 0u);
    EXPECT_EQ(dlg.Position, poScreenCenter);
    EXPECT_EQ(dlg.ClientWidth(), 559);
    EXPECT_EQ(dlg.ClientHeight(), 309);
    EXPECT_EQ(dlg.Font.Name, "MS Sans Serif");
    EXPECT_EQ(dlg.Font.Size, 8);
    EXPECT_EQ(dlg.Label1->Caption(), "Outputs of the hardware:");
    EXPECT_EQ((TPoint{dlg.Label1->Left(), dlg.Label1->Top()}), (TPoint{4, 40}));
    EXPECT_EQ(dlg.Label2->Caption(), "Inputs of the hardware:");
    EXPECT_EQ((TPoint{dlg.Label2->Left(), dlg.Label2->Top()}), (TPoint{254, 40}));
    TStringGrid& grid = *dlg.StrGrd_Outputs;
    EXPECT_EQ(grid.BoundsRect(), (TRect{4, 56, 247, 301}));
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.FixedCols(), 2);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.DefaultColWidth, 80);
    EXPECT_EQ(grid.DefaultRowHeight, dlg.Canvas().TextHeight("\xC4g") + 4);
    const TGridOptions lines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    EXPECT_EQ(grid.Options & (lines | goEditing | goAlwaysShowEditor), lines | goEditing | goAlwaysShowEditor);
    // One row per output channel in the order of the card's list, not by position.
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), "SPS; A; 0:");
    EXPECT_EQ(grid.Cells(0, 1), "SPS; DB; 1; 0:");
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(grid.Cells(1, row), "");
      EXPECT_EQ(grid.Cells(2, row), "");
    }
    TListView& list = *dlg.LstV_Inputs;
    EXPECT_EQ(list.BoundsRect(), (TRect{250, 56, 475, 301}));
    EXPECT_EQ(list.ViewStyle, vsReport);
    EXPECT_FALSE(list.ShowColumnHeaders);
    EXPECT_TRUE(list.ReadOnly);
    ASSERT_EQ(list.Columns.Count(), 1);
    EXPECT_EQ(list.Columns.Items(0)->Caption, "Test");
    EXPECT_EQ(list.Columns.Items(0)->Width, 225 - 4);
    ASSERT_EQ(list.Items.Count(), 2);
    EXPECT_EQ(item(dlg, 0), "");
    struct Button {
      TButton* button;
      const char* caption;
      TRect bounds;
    } buttons[] = {{dlg.Btn_Ok, "OK", {480, 54, 555, 77}},
                   {dlg.Btn_Start, "Start", {480, 150, 555, 173}},
                   {dlg.Btn_Stopp, "Stop", {480, 178, 555, 201}}};
    for (const Button& b : buttons) {
      EXPECT_EQ(b.button->Caption(), b.caption);
      EXPECT_EQ(b.button->BoundsRect(), b.bounds) << b.caption;
    }
    EXPECT_EQ(dlg.Btn_Ok->ModalResult, mrOk);
    EXPECT_FALSE(dlg.Timer1->Enabled());
    EXPECT_EQ(dlg.Timer1->Interval(), 1000u);
    EXPECT_FALSE(input().close(dlg));  // no close box
    input().wait_ms(5000);
    EXPECT_EQ(grid.Cells(1, 0), "");
    input().click(*dlg.Btn_Ok);
  });
  EXPECT_EQ(sim_->stats().connections, 0u);
  expect_idle_card();
}

TEST_F(TestDialog, EachTickSendsTheGridsValuesAndShowsWhatThePlcHolds) {
  assign_blocks();
  set_plc(Area::db, 1, 0, {0x11, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 0x12, 0x34});
  set_plc(Area::flags, 0, 2, {0x07});
  set_plc(Area::outputs, 0, 0, {0x55});
  test_hw(3, [&](THWTestDlg& dlg) {
    TStringGrid& grid = *dlg.StrGrd_Outputs;
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    // The block under test reads and writes for the whole card; the first exchange sends 0
    // for the block's outputs, and block 4's channel goes out with its value too.
    EXPECT_EQ(card().UseCount, 1);
    EXPECT_EQ(card().Simulating, 1);
    EXPECT_EQ(card().ReadBlock, 3);
    EXPECT_EQ(card().WriteBlock, 3);
    EXPECT_TRUE(dlg.Timer1->Enabled());
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, 0x00}));
    EXPECT_EQ(plc(Area::outputs, 0, 0, 1), (Bytes{0x00}));
    EXPECT_EQ(plc(Area::db, 1, 8, 2), (Bytes{0x00, 0x00}));
    EXPECT_EQ(item(dlg, 0), "");  // nothing shown before the first tick

    type_value(dlg, 1, "300");
    type_value(dlg, 0, "abc");
    input().wait_ms(999);
    EXPECT_EQ(grid.Cells(1, 1), "");
    input().wait_ms(1);
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x01, 0x2C}));
    EXPECT_EQ(plc(Area::outputs, 0, 0, 1), (Bytes{0x00}));
    EXPECT_EQ(grid.Cells(2, 0), "0");  // no number: 0 went out
    EXPECT_EQ(grid.Cells(1, 0), "0");
    EXPECT_EQ(grid.Cells(1, 1), "300");
    EXPECT_EQ(item(dlg, 0), "SPS; M; 2 : 0x00000007 = 7.0000");
    EXPECT_EQ(item(dlg, 1), "SPS; DB; 1; 4 : 0x0000002A = 42.0000");

    // A second start while running changes nothing.
    const std::uint64_t connections = sim_->stats().connections;
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    EXPECT_EQ(card().UseCount, 1);
    EXPECT_EQ(sim_->stats().connections, connections);

    set_plc(Area::db, 1, 4, {0xFF, 0xFF, 0xFF, 0xFF});
    set_plc(Area::flags, 0, 2, {0xFE});
    type_value(dlg, 1, "-5");
    type_value(dlg, 0, "2.5");  // a byte rounds halves to even
    input().wait_ms(1000);
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0xFF, 0xFB}));
    EXPECT_EQ(plc(Area::outputs, 0, 0, 1), (Bytes{0x02}));
    EXPECT_EQ(grid.Cells(1, 0), "2");
    EXPECT_EQ(grid.Cells(1, 1), "-5");
    EXPECT_EQ(item(dlg, 0), "SPS; M; 2 : 0x000000FE = 254.0000");
    EXPECT_EQ(item(dlg, 1), "SPS; DB; 1; 4 : 0xFFFFFFFF = -1.0000");

    // The decimal separator is "." whatever the user's settings; a comma is no number.
    type_value(dlg, 1, "1,5");
    type_value(dlg, 0, "");
    input().type(grid, "\b");
    input().wait_ms(1000);
    EXPECT_EQ(grid.Cells(2, 0), "0");
    EXPECT_EQ(grid.Cells(2, 1), "0");
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, 0x00}));

    ASSERT_TRUE(input().click(*dlg.Btn_Stopp));
    expect_idle_card();
    EXPECT_FALSE(dlg.Timer1->Enabled());
    set_plc(Area::db, 1, 4, {0x00, 0x00, 0x00, 0x01});
    input().wait_ms(3000);
    // Stopped: the grid and the list keep their last contents.
    EXPECT_EQ(item(dlg, 1), "SPS; DB; 1; 4 : 0xFFFFFFFF = -1.0000");
    EXPECT_EQ(grid.Cells(1, 0), "0");
    input().click(*dlg.Btn_Ok);
  });
  expect_idle_card();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(TestDialog, OkWhileRunningAsksForStopAndTheTestGoesOn) {
  assign_blocks();
  test_hw(3, [&](THWTestDlg& dlg) {
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    type_value(dlg, 1, "12");
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
    const std::vector<platform::MessageBoxRequest> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].wide);
    EXPECT_EQ(shown[0].owner, 0x4711u);
    EXPECT_EQ(shown[0].text, Stopp);
    EXPECT_EQ(shown[0].caption, "Info");
    EXPECT_EQ(shown[0].flags, platform::mb_ok);  // no icon
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    input().wait_ms(1000);
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, 0x0C}));
    EXPECT_EQ(card().UseCount, 1);
    // Stop, then OK closes: the dialog takes no more input.
    ASSERT_TRUE(input().click(*dlg.Btn_Stopp));
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
    EXPECT_FALSE(input().click(*dlg.Btn_Start));
  });
  EXPECT_EQ(boxes().size(), 1u);
  expect_idle_card();
}

TEST_F(TestDialog, AnUnreachablePlcIsReportedOnceAndTheDialogStaysIdle) {
  close_card();
  const std::uint16_t port = [] {
    std::unique_ptr<s7sim::Simulator> gone = s7sim::Simulator::start({});
    return gone ? gone->port() : std::uint16_t{1};
  }();  // nobody listens there any more
  open_card(Tree, port);
  assign_blocks();
  test_hw(3, [&](THWTestDlg& dlg) {
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Could not open the port " + std::to_string(port));
    EXPECT_FALSE(dlg.Timer1->Enabled());
    EXPECT_EQ(card().UseCount, 0);
    EXPECT_EQ(card().Simulating, 0);
    EXPECT_EQ(card().WriteBlock, 3);  // the connection test made it the write block all the same
    input().wait_ms(3000);
    EXPECT_EQ(boxes().size(), 1u);
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));  // idle: OK closes
  });
  EXPECT_EQ(boxes().size(), 1u);
}

// However the dialog goes while the test runs, the test is stopped first: the end-of-run
// values go out and the link is released.
TEST_F(TestDialog, AnyOtherCloseWhileRunningStopsTheTestFirst) {
  assign_blocks(1);  // the DB word goes to 77 when the run ends
  struct Case {
    const char* how;
    bool close;  // the form's close; otherwise the dialog is freed with the script's end
  } cases[] = {{"closed", true}, {"freed", false}};
  for (const Case& c : cases) {
    test_hw(3, [&](THWTestDlg& dlg) {
      ASSERT_TRUE(input().click(*dlg.Btn_Start));
      type_value(dlg, 1, "5");
      input().wait_ms(1000);
      EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, 0x05}));
      if (!c.close) return;
      dlg.Close();
      input().process_messages();
      expect_idle_card();  // stopped as the dialog closes, before it is freed
      EXPECT_FALSE(dlg.Timer1->Enabled());
    });
    expect_idle_card();
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, 0x4D})) << c.how;
    set_plc(Area::db, 1, 0, {0x00, 0x00});
  }
  EXPECT_TRUE(boxes().empty());
}

// The host may change the card while the dialog is open: here it assigns a further channel
// of each direction to the block under test, the written one before the others in the
// card's list. The dialog goes on with the rows and items it has; no value goes to a channel
// other than the one its row names.
TEST_F(TestDialog, ChannelsAssignedWhileTheDialogIsOpenHaveNoRowAndTakeNoValue) {
  close_card();
  open_card({"SPS", "\tM", "\t\t2", "\t\t3", "\tA", "\t\t0", "\tDB", "\t\t1", "\t\t\t0", "\t\t\t4", "\t\t\t8"},
            sim_->port());
  read_sys_file(3, {{"SPS; DB; 1; 4", 3}, {"SPS; M; 2", 0}}, {{"SPS; DB; 1; 0", 1}, {"SPS; A; 0", 0}});
  bool went_on = false;
  test_hw(3, [&](THWTestDlg& dlg) {
    TStringGrid& grid = *dlg.StrGrd_Outputs;
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    read_sys_file(3, {{"SPS; DB; 1; 8", 3}}, {{"SPS; M; 3", 0}});
    set_plc(Area::db, 1, 8, {0x00, 0x00, 0x00, 0x63});
    type_value(dlg, 0, "9");
    type_value(dlg, 1, "5");
    input().wait_ms(1000);
    EXPECT_EQ(plc(Area::outputs, 0, 0, 1), (Bytes{0x09}));
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, 0x05}));
    EXPECT_EQ(channel("SPS; M; 3").Value, 0.0L);
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(1, 0), "9");
    EXPECT_EQ(grid.Cells(1, 1), "5");
    ASSERT_EQ(dlg.LstV_Inputs->Items.Count(), 2);
    EXPECT_EQ(item(dlg, 0), "SPS; M; 2 : 0x00000000 = 0.0000");
    went_on = dlg.Timer1->Enabled();
    ASSERT_TRUE(input().click(*dlg.Btn_Stopp));
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
  });
  EXPECT_TRUE(went_on);
  expect_idle_card();
}

TEST_F(TestDialog, BlocksWithoutOutputsOrWithoutChannelsKeepOneEmptyRow) {
  read_sys_file(5, {{"SPS; M; 2", 0}}, {});
  set_plc(Area::flags, 0, 2, {0x09});
  test_hw(5, [&](THWTestDlg& dlg) {
    TStringGrid& grid = *dlg.StrGrd_Outputs;
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), "");
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    input().wait_ms(1000);
    EXPECT_EQ(grid.Cells(1, 0), "");  // never read or written
    EXPECT_EQ(grid.Cells(2, 0), "");
    EXPECT_EQ(item(dlg, 0), "SPS; M; 2 : 0x00000009 = 9.0000");
    ASSERT_TRUE(input().click(*dlg.Btn_Stopp));
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
  });
  test_hw(6, [&](THWTestDlg& dlg) {
    EXPECT_EQ(dlg.StrGrd_Outputs->RowCount(), 1);
    EXPECT_EQ(dlg.LstV_Inputs->Items.Count(), 0);
    // Start still tests the link and starts a run; Stop while idle still ends one.
    ASSERT_TRUE(input().click(*dlg.Btn_Start));
    EXPECT_EQ(card().UseCount, 1);
    ASSERT_TRUE(input().click(*dlg.Btn_Stopp));
    expect_idle_card();
    card().ReadBlock = card().WriteBlock = 9;
    ASSERT_TRUE(input().click(*dlg.Btn_Stopp));
    expect_idle_card();
    ASSERT_TRUE(input().click(*dlg.Btn_Ok));
  });
}

}  // namespace
