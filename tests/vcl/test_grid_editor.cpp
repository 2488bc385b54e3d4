// Contract tests of the string grid's cells and its cell editor, for every backend the build
// can test: where the cells lie, a click that makes a cell current, and typing into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"

namespace {

class GridEditor : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    session_ = vcl::make_test_session(GetParam());
    form = new TForm(Application);
    form->SetBounds(10, 10, 400, 300);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(300, 8, 60, 21);
    // The test dialog's grid: a name and a raw value column, fixed, then the value to send.
    grid = new TStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(4, 56, 243, 200);
    grid->SetColCount(3);
    grid->DefaultColWidth = 80;
    grid->DefaultRowHeight = 17;
    grid->SetFixedCols(2);
    grid->SetFixedRows(0);
    grid->SetRowCount(3);
    grid->Options |= goEditing | goAlwaysShowEditor;
    grid->OnSetEditText = [this](TObject*, int col, int row, const std::string& text) {
      edits.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text);
    };
    form->Show();
  }
  void TearDown() override { session_.reset(); }
  vcl::UserInput& input() { return session_->input(); }

  TForm* form = nullptr;
  TEdit* other = nullptr;
  TStringGrid* grid = nullptr;
  std::vector<std::string> edits;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

INSTANTIATE_TEST_SUITE_P(Backends, GridEditor, ::testing::ValuesIn(vcl::test_backends()));

TEST_P(GridEditor, CellsLieSideBySideWithTheirGridLines) {
  EXPECT_EQ(grid->CellRect(0, 0), (TRect{0, 0, 80, 17}));
  EXPECT_EQ(grid->CellRect(2, 1), (TRect{162, 18, 242, 35}));
  EXPECT_TRUE(grid->CellRect(3, 0).Empty());
  struct Case {
    TPoint point;
    int col, row;
  } cases[] = {{{0, 0}, 0, 0},    {{79, 16}, 0, 0},    {{80, 5}, -1, -1}, {{81, 17}, -1, -1},
               {{200, 20}, 2, 1}, {{200, 60}, -1, -1}, {{-1, 5}, -1, -1}, {{242, 5}, -1, -1}};
  for (const Case& c : cases) {
    int col = 7, row = 7;
    grid->MouseToCell(c.point.X, c.point.Y, col, row);
    EXPECT_EQ(col, c.col) << c.point.X << "," << c.point.Y;
    EXPECT_EQ(row, c.row) << c.point.X << "," << c.point.Y;
  }
}

TEST_P(GridEditor, AClickMakesTheCellCurrentAndTypingReplacesItsText) {
  grid->SetCells(2, 1, "old");
  EXPECT_TRUE(input().click_at(*grid, grid->CellRect(2, 1).Center()));
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_TRUE(input().type(*grid, "1.5"));
  EXPECT_EQ(grid->Cells(2, 1), "1.5");
  EXPECT_EQ(edits, (std::vector<std::string>{"2,1=1", "2,1=1.", "2,1=1.5"}));
  input().type(*grid, std::string(1, '\b'));
  EXPECT_EQ(grid->Cells(2, 1), "1.");

  // Another cell, by the arrow keys: its text is replaced too; coming back by a click
  // replaces the text typed before.
  input().press_key(*grid, vkUp);
  EXPECT_EQ(grid->Row(), 0);
  input().type(*grid, "7");
  input().click_at(*grid, grid->CellRect(2, 1).Center());
  input().type(*grid, "-2");
  EXPECT_EQ(grid->Cells(2, 0), "7");
  EXPECT_EQ(grid->Cells(2, 1), "-2");

  // Leaving the grid and entering it again selects the editor's text again.
  input().focus(*other);
  input().focus(*grid);
  input().type(*grid, "3");
  EXPECT_EQ(grid->Cells(2, 1), "3");
}

TEST_P(GridEditor, FixedCellsAndAGridWithoutEditingTakeNoText) {
  input().click_at(*grid, grid->CellRect(2, 0).Center());
  grid->SetCells(1, 1, "42");
  input().click_at(*grid, grid->CellRect(1, 1).Center());  // a fixed cell is never current
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 0);
  input().type(*grid, "9");
  EXPECT_EQ(grid->Cells(1, 1), "42");
  EXPECT_EQ(grid->Cells(2, 0), "9");

  grid->Options &= ~goEditing;
  input().type(*grid, "5");
  EXPECT_EQ(grid->Cells(2, 0), "9");
  EXPECT_FALSE(input().edit_cell(*grid, 2, 0, "5"));
  EXPECT_EQ(edits, (std::vector<std::string>{"2,0=9"}));
}

}  // namespace
