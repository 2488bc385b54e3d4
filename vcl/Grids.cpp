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
  const int col = std::clamp(col_, fixed_cols_, std::max(col_count_ - 1, fixed_cols_));
  const int row = std::clamp(row_, fixed_rows_, std::max(row_count_ - 1, fixed_rows_));
  if (col != col_ || row != row_) editor_selected_ = true;
  col_ = col;
  row_ = row;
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

TRect TStringGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= col_count_ || ARow >= row_count_) return {};
  const int left = ACol * (DefaultColWidth + GridLineWidth), top = ARow * (DefaultRowHeight + GridLineWidth);
  return {left, top, left + DefaultColWidth, top + DefaultRowHeight};
}

void TStringGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  ACol = ARow = -1;
  const int col_pitch = DefaultColWidth + GridLineWidth, row_pitch = DefaultRowHeight + GridLineWidth;
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight() || col_pitch <= 0 || row_pitch <= 0) return;
  const int col = X / col_pitch, row = Y / row_pitch;
  if (col >= col_count_ || row >= row_count_ || X % col_pitch >= DefaultColWidth || Y % row_pitch >= DefaultRowHeight)
    return;
  ACol = col;
  ARow = row;
}

bool TStringGrid::CanEditCell(int ACol, int ARow) const {
  return (Options & goEditing) && ACol >= fixed_cols_ && ARow >= fixed_rows_ && ACol < col_count_ && ARow < row_count_;
}

void TStringGrid::DoEnter() {
  editor_selected_ = true;
  TWinControl::DoEnter();
}

bool TStringGrid::notify_select_cell(int col, int row) {
  if (col < fixed_cols_ || row < fixed_rows_ || col >= col_count_ || row >= row_count_) return false;
  bool can_select = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can_select);
  if (!can_select) return false;
  if (col != col_ || row != row_) editor_selected_ = true;
  col_ = col;
  row_ = row;
  changed();
  return true;
}

bool TStringGrid::notify_cell_edited(int col, int row, const std::string& text) {
  if (!CanEditCell(col, row)) return false;
  SetCells(col, row, text);
  if (OnSetEditText) OnSetEditText(this, col, row, text);
  return true;
}
