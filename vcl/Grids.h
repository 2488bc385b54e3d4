// String grids: a table of texts with fixed columns and rows and editable cells.
#pragma once
#include <map>
#include <string>
#include <utility>

#include "vcl/Controls.h"

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goEditing = 1u << 10,
  goTabs = 1u << 11,
  goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13,
};
using TGridOptions = unsigned;

using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

class TStringGrid : public TWinControl {
  VCL_CLASS(TStringGrid, TWinControl)
 public:
  explicit TStringGrid(TComponent* AOwner);

  int ColCount() const { return col_count_; }
  // At least 1; fixed columns beyond the new count become fewer. Cells outside the grid go.
  void SetColCount(int count);
  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int FixedCols() const { return fixed_cols_; }
  // Raises EInvalidOperation unless below ColCount.
  void SetFixedCols(int count);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);
  int DefaultColWidth = 64;
  int DefaultRowHeight = 24;
  TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

  // The text of a cell; empty for a cell never written. A cell outside the grid takes no text.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  int Col() const { return col_; }
  int Row() const { return row_; }

  TSetEditEvent OnSetEditText;
  TSelectCellEvent OnSelectCell;

  bool TakesFocusOnClick() const override { return true; }

  // ---- What a backend reports: the user moves to a cell (false when refused or fixed),
  // and typed a cell's text in its editor. The editor takes text only with goEditing and
  // only in cells that are not fixed.
  bool notify_select_cell(int col, int row);
  bool notify_cell_edited(int col, int row, const std::string& text);

 private:
  void drop_cells_outside();
  int col_count_ = 5, row_count_ = 5, fixed_cols_ = 1, fixed_rows_ = 1;
  int col_ = 1, row_ = 1;
  std::map<std::pair<int, int>, std::string> cells_;
};
