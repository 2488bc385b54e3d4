// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. The string grid's cells and its cell editor: where the cells lie, a click that makes
// a cell current, and typing into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

namespace {

// The test dialog's grid: a name and a raw value column, fixed, then the value to send; an
// edit beside it to take the focus elsewhere. Its cell edits are logged as "col,row=text".
struct EditedGrid {
  TStringGrid* grid;
  TEdit* other;
  std::vector<std::string> edits;
};

void make_grid(TForm& form, EditedGrid& g) {
  g.other = new TEdit(&form);
  g.other->SetParent(&form);
  g.other->SetBounds(300, 8, 60, 21);
  g.grid = new TStringGrid(&form);
  g.grid->SetParent(&form);
  g.grid->SetBounds(4, 56, 243, 200);
  g.grid->SetColCount(3);
  g.grid->DefaultColWidth = 80;
  g.grid->DefaultRowHeight = 17;
  g.grid->SetFixedCols(2);
  g.grid->SetFixedRows(0);
  g.grid->SetRowCount(3);
  g.grid->Options |= goEditing | goAlwaysShowEditor;
  g.grid->OnSetEditText = [&g](TObject*, int col, int row, const std::string& text) {
    g.edits.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text);
  };
  form.Show();
}

TEST_P(Controls, GridCellsLieSideBySideWithTheirGridLines) {
  EditedGrid g;
  make_grid(*form, g);
  TStringGrid* grid = g.grid;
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

TEST_P(Controls, AClickMakesAGridCellCurrentAndTypingReplacesItsText) {
  EditedGrid g;
  make_grid(*form, g);
  TStringGrid* grid = g.grid;
  std::vector<std::string>& edits = g.edits;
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
  input().focus(*g.other);
  input().focus(*grid);
  input().type(*grid, "3");
  EXPECT_EQ(grid->Cells(2, 1), "3");
}

TEST_P(Controls, FixedCellsAndAGridWithoutEditingTakeNoText) {
  EditedGrid g;
  make_grid(*form, g);
  TStringGrid* grid = g.grid;
  std::vector<std::string>& edits = g.edits;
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
