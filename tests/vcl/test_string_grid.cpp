// Contract tests of the widget layer, through vcl::UserInput on every backend the build can
// test. String grids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vcl/controls_fixture.h"
#include "vcl/Grids.h"

namespace {

TEST_P(Controls, StringGridCellsCountsAndEditing) {
  auto* grid = add<TStringGrid>();
  grid->SetBounds(0, 0, 250, 150);  // every column shows
  grid->SetColCount(3);
  grid->SetFixedCols(2);
  grid->SetFixedRows(0);
  grid->SetRowCount(1);
  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 1);  // a grid keeps one row
  grid->SetRowCount(3);
  grid->SetCells(0, 2, "SPS; E; 0:");
  EXPECT_EQ(grid->Cells(0, 2), "SPS; E; 0:");
  EXPECT_EQ(grid->Cells(2, 2), "");
  EXPECT_THROW(grid->SetFixedCols(3), EInvalidOperation);
  form->Show();
  EXPECT_FALSE(input().edit_cell(*grid, 2, 1, "1.5"));  // editing is off
  grid->Options |= goEditing | goAlwaysShowEditor;
  EXPECT_TRUE(input().edit_cell(*grid, 2, 1, "1.5"));
  EXPECT_FALSE(input().edit_cell(*grid, 1, 1, "x"));  // a fixed column
  EXPECT_EQ(grid->Cells(2, 1), "1.5");
  grid->SetRowCount(2);
  EXPECT_EQ(grid->Cells(0, 2), "");
}

}  // namespace
