// String grids: a window class of the project's own that paints the cells, with a cell
// editor (a native edit) in the current cell whenever editing is on and the editor is
// always shown. What is typed there becomes the cell's text at once.
#include <algorithm>
#include <cstring>

#include "vcl/Grids.h"
#include "vcl/win32/GridMessages.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// The editor's window property holding its peer, through which the static editor_subclass finds
// its object.
constexpr const char* editor_peer_property = "ZkGridPeer";

// Two windows work together here: the grid's own, which paints and takes the mouse, and the
// editor, a child laid over the current cell. Keys typed in the editor pass through editor_proc
// first, so that they can move between cells; its changes arrive as WM_COMMAND at the grid's
// window and go on to the control. sync_editor brings the editor in line with the current cell.
class StringGridPeer : public Peer {
 public:
  using Peer::Peer;

  // The editor goes before the grid's window does, with its own procedure back in place:
  // its subclass procedure reads this part of the peer.
  ~StringGridPeer() override {
    if (!editor_) return;
    HWND editor = editor_;
    // Cleared first, so that messages sent during the destruction find no editor to use.
    editor_ = nullptr;
    SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editor_native_));
    RemovePropA(editor, editor_peer_property);
    DestroyWindow(editor);
  }

  // A key is offered to the cell movement, then to the layer's key handling, and reaches the
  // native edit only if neither takes it. Once the control has gone, everything goes straight to
  // the native edit.
  LRESULT editor_proc(HWND editor, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (control_) {
      switch (msg) {
        case WM_KEYDOWN:
          if (move_by_key(wparam)) return 0;
          [[fallthrough]];
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
          LRESULT result = 0;
          if (handle_keys(msg, wparam, lparam, result)) return result;
          break;
        }
        default:
          break;
      }
    }
    return CallWindowProcA(editor_native_, editor, msg, wparam, lparam);
  }

 protected:
  const char* win32_class() const override { return grid_class; }
  bool win32_own_class() const override { return true; }
  // WS_CLIPCHILDREN keeps the grid's painting from drawing over the cell editor.
  DWORD win32_style() const override { return WS_TABSTOP | WS_CLIPCHILDREN; }
  DWORD win32_ex_style() const override { return WS_EX_CLIENTEDGE; }

  void win32_created() override { sync_editor(); }

  void sync_state() override {
    // Changes are not tracked by cell, so the whole grid is painted again.
    InvalidateRect(hwnd_, nullptr, TRUE);
    sync_editor();
  }

  LRESULT win32_wnd_proc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    // The cases below reach the control through grid(), which needs control_ to be set.
    if (!control_) return Peer::win32_wnd_proc(msg, wparam, lparam);
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
      }
      case WM_ERASEBKGND:
        return erase_background(reinterpret_cast<HDC>(wparam));
      case WM_COMMAND:
        // The second test matters while there is no editor: a command without a window has a zero
        // lparam, which would equal the null editor_.
        if (reinterpret_cast<HWND>(lparam) == editor_ && editor_) {
          // sync_editor setting the text raises EN_CHANGE too; the guard keeps that from being
          // reported as typing.
          if (HIWORD(wparam) == EN_CHANGE && !writing()) {
            grid().notify_cell_edited(grid().Col(), grid().Row(), editor_text());
          }
          return 0;
        }
        break;
      case WM_LBUTTONDOWN: {
        // The focus change and the notifications can run handlers that let the control go, so
        // control_ is compared with this copy before it is used again.
        TWinControl* c = control_;
        {
          MouseFocusScope by_mouse;
          // A focus already in the grid or its editor stays put, so that a click within the grid
          // does not make it leave and enter again.
          if (GetFocus() != hwnd_ && !(editor_ && GetFocus() == editor_)) SetFocus(hwnd_);
        }
        if (control_ != c || GetFocus() == nullptr) return 0;
        int col = 0, row = 0;
        // The cell is selected before OnMouseDown, so its handler sees the new current cell. A
        // press outside the cells selects nothing but is still reported.
        if (cell_at(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), col, row)) grid().notify_select_cell(col, row);
        if (control_ != c) return 0;
        focus_editor();
        c->notify_mouse_down(mbLeft, shift_state() | ssLeft, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
      }
      case WM_SETFOCUS: {
        // The focus entering the grid goes on to the cell editor, its text selected.
        const LRESULT result = Peer::win32_wnd_proc(msg, wparam, lparam);
        // The base handling may have let the control go, so it is checked again.
        if (control_) focus_editor();
        return result;
      }
      case WM_KEYDOWN:
        if (move_by_key(wparam)) return 0;
        break;
      case zk_grid_get_size:
        // Columns in the low word, rows in the high one: 5 columns and 3 rows give 0x00030005.
        return MAKELRESULT(grid().ColCount(), grid().RowCount());
      case zk_grid_get_cell_rect: {
        const int col = LOWORD(wparam), row = HIWORD(wparam);
        if (!lparam || col >= grid().ColCount() || row >= grid().RowCount()) return 0;
        *reinterpret_cast<RECT*>(lparam) = cell_rect(col, row);
        return 1;
      }
      // Returns the full length of the text, or -1 for a missing structure or a cell out of range.
      // The copy is cut to the buffer and always terminated: "Hello" with size 4 gives "Hel" and
      // returns 5. With a null text pointer only the length is reported.
      case zk_grid_get_cell_text: {
        const int col = LOWORD(wparam), row = HIWORD(wparam);
        auto* out = reinterpret_cast<ZkGridCellText*>(lparam);
        if (!out || col >= grid().ColCount() || row >= grid().RowCount()) return -1;
        const std::string text = grid().Cells(col, row);
        if (out->text && out->size > 0) {
          const std::size_t n = std::min(text.size(), static_cast<std::size_t>(out->size - 1));
          std::memcpy(out->text, text.data(), n);
          out->text[n] = '\0';
        }
        return static_cast<LRESULT>(text.size());
      }
      default:
        break;
    }
    return Peer::win32_wnd_proc(msg, wparam, lparam);
  }

 private:
  // Valid only while control_ is set.
  TStringGrid& grid() const { return static_cast<TStringGrid&>(*control_); }
  RECT cell_rect(int col, int row) const { return to_rect(grid().CellRect(col, row)); }

  bool cell_at(int x, int y, int& col, int& row) const {
    grid().MouseToCell(x, y, col, row);
    return col >= 0;
  }

  bool fixed(int col, int row) const { return col < grid().FixedCols() || row < grid().FixedRows(); }

  // Both the option and the control's consent for the current cell are needed; paint relies on
  // this too, to choose between editor and highlight.
  bool editor_wanted() const {
    return (grid().Options & goAlwaysShowEditor) && grid().CanEditCell(grid().Col(), grid().Row());
  }

  std::string editor_text() const { return window_text(editor_); }

  // The shown cell editor gets the focus, its text selected.
  void focus_editor() {
    // Without a visible editor the focus stays where it is.
    if (!editor_ || !IsWindowVisible(editor_)) return;
    SetFocus(editor_);
    SendMessageA(editor_, EM_SETSEL, 0, -1);
  }

  // The editor is made the first time a cell wants one, and afterwards only hidden, moved and
  // refilled.
  void sync_editor() {
    if (!editor_wanted()) {
      if (editor_) ShowWindow(editor_, SW_HIDE);
      return;
    }
    Writing guard(*this);
    if (!editor_) {
      editor_ = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd_, nullptr,
                                backend_.instance(), nullptr);
      // The property is set before the procedure is replaced, because editor_subclass needs it
      // from its first message on.
      SetPropA(editor_, editor_peer_property, this);
      editor_native_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StringGridPeer::editor_subclass)));
      SendMessageA(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.font(control_->Font)), FALSE);
    }
    const RECT r = cell_rect(grid().Col(), grid().Row());
    // Leaves two pixels of the cell free on each side: a 64 by 24 cell gets a 60 by 20 editor. The
    // window was created hidden and is shown here.
    SetWindowPos(editor_, HWND_TOP, r.left + 2, r.top + 2, r.right - r.left - 4, r.bottom - r.top - 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    const std::string text = grid().Cells(grid().Col(), grid().Row());
    // Setting the text moves the caret to the start, so text that already matches, as after
    // typing, is left alone.
    if (editor_text() != text) SetWindowTextA(editor_, text.c_str());
  }

  static LRESULT CALLBACK editor_subclass(HWND editor, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* peer = static_cast<StringGridPeer*>(GetPropA(editor, editor_peer_property));
    if (!peer) return DefWindowProcA(editor, msg, wparam, lparam);
    // The last message of the editor, which also comes when it is destroyed along with the grid's
    // window. The native procedure goes back in place and editor_ is cleared, so the destructor
    // will not touch a dead window.
    if (msg == WM_NCDESTROY) {
      WNDPROC native = peer->editor_native_;
      RemovePropA(editor, editor_peer_property);
      SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native));
      if (peer->editor_ == editor) peer->editor_ = nullptr;
      return CallWindowProcA(native, editor, msg, wparam, lparam);
    }
    return peer->editor_proc(editor, msg, wparam, lparam);
  }

  // Arrow keys move between the cells that are not fixed (Tab as well with goTabs).
  bool move_by_key(WPARAM key) {
    int col = grid().Col(), row = grid().Row();
    const bool shift = (shift_state() & ssShift) != 0;
    switch (key) {
      case VK_UP:
        --row;
        break;
      case VK_DOWN:
        ++row;
        break;
      case VK_TAB:
        // Without goTabs the key is left to the layer's own Tab handling.
        if (!(grid().Options & goTabs)) return false;
        col += shift ? -1 : 1;
        break;
      default:
        // Left and Right end here as well, so in the editor they still move the caret.
        return false;
    }
    // A cell beyond the movable ones is refused there: the key is taken all the same.
    if (grid().notify_select_cell(col, row)) focus_editor();
    return true;
  }

  // Draws every cell on each paint; BeginPaint has clipped the context to the part that needs it.
  void paint(HDC dc) {
    TStringGrid& g = grid();
    HGDIOBJ old_font = SelectObject(dc, backend_.font(control_->Font));
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    const int l = g.GridLineWidth;
    for (int row = 0; row < g.RowCount(); ++row) {
      for (int col = 0; col < g.ColCount(); ++col) {
        RECT r = cell_rect(col, row);
        const bool is_fixed = fixed(col, row);
        // The current cell is highlighted only when no editor is wanted there, since the editor
        // marks it otherwise.
        const bool selected = !is_fixed && col == g.Col() && row == g.Row() && !editor_wanted();
        FillRect(dc, &r, GetSysColorBrush(is_fixed ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        if (is_fixed) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = {r.left + 2, r.top, r.right - 2, r.bottom};
        const std::string s = g.Cells(col, row);
        DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (l) {
          const TGridOptions o = g.Options;
          // Lines run along the right and bottom edges, which FillRect leaves out of the cell.
          // LineTo omits its end point, hence the + 1: a cell from 0 to 20 gets a vertical line
          // through 20.
          if (is_fixed ? (o & goFixedVertLine) : (o & goVertLine)) {
            MoveToEx(dc, r.right, r.top, nullptr);
            LineTo(dc, r.right, r.bottom + 1);
          }
          if (is_fixed ? (o & goFixedHorzLine) : (o & goHorzLine)) {
            MoveToEx(dc, r.left, r.bottom, nullptr);
            LineTo(dc, r.right + 1, r.bottom);
          }
        }
      }
    }
    // The pen must be deselected before it is deleted; the font comes from the backend and is only
    // deselected.
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SelectObject(dc, old_font);
  }

  // Null until a cell first wants an editor, and again once that window has gone.
  HWND editor_ = nullptr;
  WNDPROC editor_native_ = nullptr;
};

}  // namespace

std::unique_ptr<Peer> make_string_grid_peer(Win32Backend& backend, TWinControl& control) {
  return std::make_unique<StringGridPeer>(backend, control);
}

}  // namespace vcl::win32
