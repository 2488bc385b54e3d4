// String grids: a table of texts with fixed columns and rows and editable cells. The cells
// lie from the top left corner on, DefaultColWidth by DefaultRowHeight each, with grid lines
// of GridLineWidth between them.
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
  int GridLineWidth = 1;
  TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

  // The text of a cell; empty for a cell never written. A cell outside the grid takes no text.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  int Col() const { return col_; }
  int Row() const { return row_; }
  // Where a cell lies in the client area; empty for a cell outside the grid.
  TRect CellRect(int ACol, int ARow) const;
  // The cell at a client point; -1 and -1 when there is none (a grid line, or past the
  // last column or row).
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

  // The cell editor of the current cell. It takes typed text with goEditing, in a cell
  // that is not fixed (with goAlwaysShowEditor it shows as soon as the grid has the focus,
  // otherwise from the first typed character on). Each change of its text is the cell's
  // text at once (OnSetEditText). Its whole text is selected whenever a cell becomes
  // current or the focus enters the grid, so that the first typed character replaces it.
  bool EditorTextSelected() const { return editor_selected_; }
  void SetEditorTextSelected(bool selected) { editor_selected_ = selected; }
  // Whether the cell editor of a cell takes text.
  bool CanEditCell(int ACol, int ARow) const;

  TSetEditEvent OnSetEditText;
  TSelectCellEvent OnSelectCell;

  bool TakesFocusOnClick() const override { return true; }

  // ---- What a backend reports: the user moves to a cell (false when refused or fixed),
  // and the text of a cell's editor changed (false when the cell takes no text).
  bool notify_select_cell(int col, int row);
  bool notify_cell_edited(int col, int row, const std::string& text);

 protected:
  void DoEnter() override;

 private:
  void drop_cells_outside();
  int col_count_ = 5, row_count_ = 5, fixed_cols_ = 1, fixed_rows_ = 1;
  int col_ = 1, row_ = 1;
  bool editor_selected_ = true;
  std::map<std::pair<int, int>, std::string> cells_;
};
