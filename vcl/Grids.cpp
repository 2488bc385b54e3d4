#include "vcl/Grids.h"

#include <algorithm>

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  Color = clWindow;
}

void TStringGrid::drop_cells_outside() {
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it->first.first >= col_count_ || it->first.second >= row_count_) {
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  col_ = std::clamp(col_, fixed_cols_, std::max(col_count_ - 1, fixed_cols_));
  row_ = std::clamp(row_, fixed_rows_, std::max(row_count_ - 1, fixed_rows_));
}

void TStringGrid::SetColCount(int count) {
  count = std::max(count, 1);
  if (count <= fixed_cols_) fixed_cols_ = count - 1;
  col_count_ = count;
  drop_cells_outside();
  changed();
}

void TStringGrid::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count <= fixed_rows_) fixed_rows_ = count - 1;
  row_count_ = count;
  drop_cells_outside();
  changed();
}

void TStringGrid::SetFixedCols(int count) {
  if (count < 0 || count >= col_count_) throw EInvalidOperation("Fixed column count must be less than column count");
  fixed_cols_ = count;
  drop_cells_outside();
  changed();
}

void TStringGrid::SetFixedRows(int count) {
  if (count < 0 || count >= row_count_) throw EInvalidOperation("Fixed row count must be less than row count");
  fixed_rows_ = count;
  drop_cells_outside();
  changed();
}

std::string TStringGrid::Cells(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? std::string() : it->second;
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= col_count_ || row >= row_count_) return;
  if (text.empty()) {
    cells_.erase({col, row});
  } else {
    cells_[{col, row}] = text;
  }
  changed();
}

bool TStringGrid::notify_select_cell(int col, int row) {
  if (col < fixed_cols_ || row < fixed_rows_ || col >= col_count_ || row >= row_count_) return false;
  bool can_select = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can_select);
  if (!can_select) return false;
  col_ = col;
  row_ = row;
  changed();
  return true;
}

bool TStringGrid::notify_cell_edited(int col, int row, const std::string& text) {
  if (!(Options & goEditing) || col < fixed_cols_ || row < fixed_rows_ || col >= col_count_ || row >= row_count_) {
    return false;
  }
  SetCells(col, row, text);
  if (OnSetEditText) OnSetEditText(this, col, row, text);
  return true;
}
