// The Win32 backend seen from the native side: what the windows are, read back with user32
// and comctl32 alone (classes, styles, rectangles, texts, states), how a program outside
// the layer finds them, and screenshots of representative forms in the build tree.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "vcl/Clipbrd.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/Grids.h"
#include "vcl/Menus.h"
#include "vcl/ImgList.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"
#include "vcl/WidgetLayer.h"
#include "vcl/win32/Screenshot.h"

namespace {

HWND hwnd(TWinControl* c) { return reinterpret_cast<HWND>(c->Handle()); }

std::string class_of(HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string text_of(HWND w) {
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

void screenshot(TCustomForm& form, const std::string& name) {
  std::filesystem::create_directories(ZK_SCREENSHOT_DIR);
  EXPECT_TRUE(vcl::win32::save_screenshot(form.Handle(), std::string(ZK_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// A control owned by owner on parent, at bounds, with a caption.
template <class T>
T* place(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
         const std::string& caption = "") {
  auto* c = new T(owner);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  if (!caption.empty()) c->SetCaption(caption);
  return c;
}

class Native : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = vcl::make_test_session("win32");
    form = new TForm(Application);
  }
  void TearDown() override { session_.reset(); }
  vcl::UserInput& input() { return session_->input(); }
  TForm* form = nullptr;

 private:
  std::unique_ptr<vcl::TestSession> session_;
};

TEST_F(Native, ADialogShowsItsControls) {
  form->SetBorderStyle(bsDialog);
  form->BorderIcons = biSystemMenu;
  form->Position = poScreenCenter;
  form->SetClientWidth(400);
  form->SetClientHeight(300);
  form->SetCaption("Configuration of the PLC driver");
  auto* ok = place<TButton>(form, form, 310, 10, 75, 23, "OK");
  place<TLabel>(form, form, 10, 14, 100, 13, "Connection to PLC:");
  auto* edit = new TEdit(form);
  edit->Name = "PortEdit";
  edit->SetParent(form);
  edit->SetBounds(120, 10, 100, 21);
  edit->SetText("102");
  auto* box = place<TGroupBox>(form, form, 10, 60, 200, 100, "Simulation protocol");
  auto* check = place<TCheckBox>(form, box, 10, 20, 129, 17, "log errors in:");
  check->SetChecked(true);
  auto* tree = new TTreeView(form);
  tree->Name = "TreeView1";
  tree->SetParent(form);
  tree->SetBounds(220, 60, 170, 200);
  tree->LoadFromText("SPS\n\tE\n\t\t0\n\tDB\n");
  tree->FullExpand();
  form->Show();
  input().process_messages();

  HWND window = hwnd(form);
  EXPECT_EQ(class_of(window), "ZkForm");
  EXPECT_EQ(text_of(window), "Configuration of the PLC driver");
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
  EXPECT_EQ(class_of(hwnd(ok)), "Button");
  EXPECT_EQ(text_of(hwnd(ok)), "OK");
  EXPECT_EQ(class_of(hwnd(edit)), "Edit");
  EXPECT_EQ(text_of(hwnd(edit)), "102");
  EXPECT_EQ(GetParent(hwnd(check)), hwnd(box));
  EXPECT_EQ(SendMessageA(hwnd(check), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(GetWindowLongA(hwnd(check), GWL_STYLE) & BS_TYPEMASK, BS_CHECKBOX);
  EXPECT_EQ(class_of(hwnd(tree)), WC_TREEVIEWA);
  EXPECT_EQ(SendMessageA(hwnd(tree), TVM_GETCOUNT, 0, 0), 4);
  screenshot(*form, "dialog");
}

// The name of a window's component, as a program outside the layer reads it.
std::string name_of(HWND w) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(w, "ZkName")));
  char name[256] = {};
  if (atom) GlobalGetAtomNameA(atom, name, sizeof name);
  return name;
}

struct Search {
  const char* name;
  HWND found;
};

BOOL CALLBACK find_named(HWND w, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  if (name_of(w) == search->name) {
    search->found = w;
    return FALSE;
  }
  return TRUE;
}

// A control of a shown form, found with user32 alone: the form by its class and caption,
// the control by the name in its window property.
HWND find_control(const char* caption, const char* name) {
  HWND form = FindWindowA("ZkForm", caption);
  if (!form) return nullptr;
  Search search{name, nullptr};
  EnumChildWindows(form, find_named, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(Native, ControlsAreFoundByCaptionAndNameAndDrivenByTheirMessages) {
  form->SetCaption("Configuration of the PLC driver");
  form->SetBounds(100, 100, 300, 200);
  auto* edit = new TEdit(form);
  edit->Name = "PortEdit";
  edit->SetParent(form);
  edit->SetBounds(10, 10, 100, 21);
  std::string changed;
  edit->OnChange = [&](TObject*) { changed = edit->Text(); };
  form->Show();
  HWND port = find_control("Configuration of the PLC driver", "PortEdit");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port, hwnd(edit));
  // Keys posted to the window reach the layer as typed text.
  SetFocus(port);
  PostMessageA(port, WM_CHAR, '7', 1);
  input().process_messages();
  EXPECT_EQ(edit->Text(), "7");
  EXPECT_EQ(changed, "7");
}

// Writes of the portable side never come back as the user's: one native change each.
TEST_F(Native, TreeNodesAreNativeItemsChangedOneByOne) {
  auto* tree = place<TTreeView>(form, form, 0, 0, 200, 200);
  auto* images = new TImageList(form);
  images->Add("prohibition", std::vector<std::uint32_t>(256, 0xFFFF0000u));
  images->Add("check", std::vector<std::uint32_t>(256, 0xFF00FF00u));
  tree->SetImages(images);
  tree->LoadFromText("SPS\n\tE\n\t\t0\n\tDB\n");
  tree->FullExpand();
  int changes = 0;
  form->Show();
  tree->OnChange = [&](TObject*, TTreeNode*) { ++changes; };
  HWND t = hwnd(tree);
  auto first = [&] { return reinterpret_cast<HTREEITEM>(SendMessageA(t, TVM_GETNEXTITEM, TVGN_ROOT, 0)); };
  const HTREEITEM root = first();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(SendMessageA(t, TVM_GETIMAGELIST, TVSIL_NORMAL, 0))),
            0);

  TTreeNode* area = tree->Items.Item(1);
  tree->Items.AddChild(area, "1");
  area->GetFirstChild()->SetImageIndex(1);
  EXPECT_EQ(SendMessageA(t, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(first(), root);  // the view was not rebuilt
  TVITEMA item{};
  item.mask = TVIF_HANDLE | TVIF_IMAGE;
  item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(
      t, TVM_GETNEXTITEM, TVGN_CHILD, SendMessageA(t, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root))));
  SendMessageA(t, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 1);
  // A selection written by the layer is shown, and is not reported as the user's.
  tree->SetSelected(area);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(SendMessageA(t, TVM_GETNEXTITEM, TVGN_CARET, 0),
            SendMessageA(t, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
  area->Delete();
  EXPECT_EQ(SendMessageA(t, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(SendMessageA(t, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
}

// The node editor is the native one; the layer's final text is what the item shows.
TEST_F(Native, InPlaceEditingRunsInTheNativeEditor) {
  auto* tree = place<TTreeView>(form, form, 0, 0, 200, 200);
  tree->LoadFromText("SPS\n\tE\n\t\t7\n");
  tree->FullExpand();
  int asked = 0;
  tree->OnEditing = [&](TObject*, TTreeNode*, bool& allow) { ++asked; };
  tree->OnEdited = [](TObject*, TTreeNode*, std::string& s) { s += "<-- ungültig"; };
  form->Show();
  TTreeNode* node = tree->Items.Item(2);
  tree->SetSelected(node);
  ASSERT_TRUE(node->EditText());
  HWND editor = reinterpret_cast<HWND>(SendMessageA(hwnd(tree), TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(asked, 1);  // asked once, though the native control opened its editor
  EXPECT_EQ(text_of(editor), "7");
  input().type(*tree, "w4");
  input().press_key(*tree, vkReturn);
  EXPECT_EQ(SendMessageA(hwnd(tree), TVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_EQ(node->Text(), "w4<-- ungültig");
  char text[64] = {};
  TVITEMA item{};
  item.mask = TVIF_HANDLE | TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_CARET, 0));
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(hwnd(tree), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(std::string(text), "w4<-- ungültig");
}

// A modal form disables its owner (the host's window) and gives it the focus back.
TEST_F(Native, AModalFormDisablesItsOwnerAndGivesItTheFocusBack) {
  auto* host = new TForm(Application);
  host->SetBounds(0, 0, 200, 100);
  platform::set_application_window(host->Handle());
  host->Show();
  auto* dialog = new TForm(Application);
  dialog->SetBounds(0, 0, 300, 200);
  dialog->BorderIcons = 0;
  dialog->SetBorderStyle(bsDialog);
  bool owner_enabled = true;
  HWND owner = nullptr;
  LONG style = 0;
  dialog->OnShow = [&](TObject*) { owner = GetWindow(hwnd(dialog), GW_OWNER); };
  input().push_modal_script([&](TCustomForm& f) {
    owner_enabled = IsWindowEnabled(hwnd(host)) != 0;
    style = GetWindowLongA(hwnd(dialog), GWL_STYLE);
    f.SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  platform::set_application_window(0);
  EXPECT_EQ(owner, hwnd(host));
  EXPECT_FALSE(owner_enabled);
  EXPECT_TRUE(IsWindowEnabled(hwnd(host)));
  EXPECT_EQ(GetActiveWindow(), hwnd(host));
  EXPECT_FALSE(style & WS_SYSMENU);  // no title-bar buttons
  EXPECT_FALSE(IsWindowVisible(hwnd(dialog)));
}

// A modal form whose window is destroyed under it (with its owner's, say) ends with Cancel:
// nothing could end it any more.
TEST_F(Native, AModalFormWhoseWindowIsDestroyedEndsWithCancel) {
  form->SetBounds(0, 0, 200, 100);
  TModalResult after = mrNone;
  input().push_modal_script([&](TCustomForm& f) {
    DestroyWindow(hwnd(form));
    input().process_messages();
    after = f.ModalResult();
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(after, mrCancel);
}

// A tree that drags by itself beside a report list, as the block dialog has them.
std::pair<TTreeView*, TListView*> tree_beside_list(TForm* form) {
  form->SetBounds(0, 0, 500, 300);
  auto* tree = place<TTreeView>(form, form, 0, 0, 200, 200);
  tree->DragMode = dmAutomatic;
  tree->LoadFromText("A\nB\n");
  auto* list = place<TListView>(form, form, 250, 0, 200, 200);
  list->ViewStyle = vsReport;
  return {tree, list};
}

// A drag shows the no-drop cursor where it is refused, and Escape cancels it.
TEST_F(Native, DragCursorsAndEscape) {
  auto [tree, list] = tree_beside_list(form);
  int drops = 0;
  list->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = false; };
  list->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
  form->Show();
  HWND t = hwnd(tree);
  const TPoint a = tree->Items.Item(0)->DisplayRect(true).Center();
  PostMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.X, a.Y));
  PostMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(a.X + 20, a.Y + 20));
  POINT over{10, 10};
  ClientToScreen(hwnd(list), &over);
  ScreenToClient(t, &over);
  PostMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
  input().process_messages();
  ASSERT_EQ(GetCapture(), t);
  EXPECT_EQ(tree->Selected(), tree->Items.Item(0));  // the dragged node is selected first
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));
  list->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  PostMessageA(t, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x + 1, over.y));
  input().process_messages();
  EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_NO));  // the drag cursor where it is accepted
  EXPECT_NE(GetCursor(), nullptr);
  PostMessageA(t, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageA(t, WM_LBUTTONUP, 0, MAKELPARAM(over.x + 1, over.y));
  input().process_messages();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(drops, 0);
}

// The drop highlight is the drop target written through, and ends with the drag.
TEST_F(Native, TheDropHighlightEndsWithTheDrag) {
  auto [tree, list] = tree_beside_list(form);
  for (const char* c : {"X", "Y"}) list->Items.Add()->SetCaption(c);
  UINT during = 0;
  list->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
  list->OnDragDrop = [&](TObject*, TObject*, int, int) {
    during = static_cast<UINT>(SendMessageA(hwnd(list), LVM_GETITEMSTATE, 1, LVIS_DROPHILITED));
  };
  form->Show();
  const TPoint y = list->Items.Item(1)->DisplayRect().Center();
  EXPECT_TRUE(input().drag(*tree, tree->Items.Item(0)->DisplayRect(true).Center(), *list, y));
  EXPECT_EQ(during, static_cast<UINT>(LVIS_DROPHILITED));
  EXPECT_EQ(SendMessageA(hwnd(list), LVM_GETITEMSTATE, 1, LVIS_DROPHILITED), 0);
}

// Grids: the cells are painted by the project's own window class; the cell editor is a
// native edit shown in the current cell.
TEST_F(Native, AGridShowsItsCellEditorInTheCurrentCell) {
  auto* grid = place<TStringGrid>(form, form, 4, 56, 243, 245);
  grid->SetColCount(3);
  grid->SetFixedCols(2);
  grid->SetFixedRows(0);
  grid->SetRowCount(2);
  grid->DefaultColWidth = 80;
  grid->Options |= goEditing | goAlwaysShowEditor;
  grid->SetCells(0, 0, "SPS; A; 0:");
  form->Show();
  EXPECT_EQ(class_of(hwnd(grid)), "ZkStringGrid");
  HWND editor = GetWindow(hwnd(grid), GW_CHILD);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(class_of(editor), "Edit");
  EXPECT_TRUE(IsWindowVisible(editor));
  RECT r;
  GetWindowRect(editor, &r);
  POINT p{r.left, r.top};
  ScreenToClient(hwnd(grid), &p);
  const TRect cell = grid->CellRect(2, 0);
  EXPECT_GE(p.x, cell.Left);
  EXPECT_LT(p.x, cell.Right);
  EXPECT_TRUE(input().edit_cell(*grid, 2, 1, "1.5"));
  EXPECT_EQ(text_of(GetWindow(hwnd(grid), GW_CHILD)), "1.5");
}

// Forms of the kinds the dialogs build, kept as screenshots: a test dialog without
// title-bar buttons (grid with its editor, report list without headers) and a block dialog
// (lists beside a tree, a panel with a lent group box of radio buttons).
TEST_F(Native, RepresentativeFormsAsScreenshots) {
  form->SetBorderStyle(bsDialog);
  form->BorderIcons = 0;
  form->SetCaption("Test dialog");
  form->SetClientWidth(559);
  form->SetClientHeight(309);
  form->Position = poScreenCenter;
  place<TLabel>(form, form, 4, 40, 100, 13, "Outputs of the hardware:");
  auto* grid = place<TStringGrid>(form, form, 4, 56, 243, 245);
  grid->SetColCount(3);
  grid->SetFixedCols(2);
  grid->SetFixedRows(0);
  grid->DefaultColWidth = 80;
  grid->DefaultRowHeight = form->Canvas().TextHeight("\xC4g") + 4;
  grid->Options |= goEditing | goAlwaysShowEditor;
  grid->SetRowCount(2);
  grid->SetCells(0, 0, "SPS; A; 0:");
  grid->SetCells(1, 0, "42");
  grid->SetCells(0, 1, "SPS; M; 2:");
  auto* list = place<TListView>(form, form, 250, 56, 225, 245);
  list->ViewStyle = vsReport;
  list->ShowColumnHeaders = false;
  list->Columns.Add()->Width = 221;
  list->Items.Add()->SetCaption("SPS; E; 0 : 0x0000002A = 42.0000");
  for (auto [caption, top] : {std::pair{"OK", 54}, {"Start", 150}, {"Stop", 178}}) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(480, top, 75, 23);
    button->SetCaption(caption);
  }
  form->Show();
  input().process_messages();
  screenshot(*form, "test_dialog");

  auto* block = new TForm(Application);
  block->SetBorderStyle(bsDialog);
  block->SetCaption("Input/Output configuration of the block");
  block->SetClientWidth(563);
  block->SetClientHeight(434);
  auto* left = place<TListView>(block, block, 4, 24, 140, 270);
  left->ViewStyle = vsReport;
  left->Columns.Add()->Caption = "Channel";
  left->Columns.Items(0)->Width = 135;
  left->Items.Add()->SetCaption("SPS; A; 0");
  auto* tree = place<TTreeView>(block, block, 148, 24, 184, 270);
  TTreeNode* group = tree->Items.Add(nullptr, "Inputs, Outputs, Flags(Maker), DB's");
  tree->Items.AddChild(group, "SPS; E; 2");
  tree->Items.AddChild(group, "SPS; E; 10");
  group->Expand(false);
  auto* panel = place<TPanel>(block, block, 0, 300, 563, 134, "Select input or output channel!");
  auto* box = place<TGroupBox>(block, panel, 2, 2, 419, 107, "DX channel properties [SPS; E; 2]");
  auto* last = place<TRadioButton>(block, box, 10, 20, 150, 17, "&Keep the last value");
  last->SetChecked(true);
  place<TRadioButton>(block, box, 10, 44, 150, 17, "Set to &fixed value:");
  auto* maroon = place<TLabel>(block, box, 200, 20, 200, 40);
  maroon->WordWrap = true;
  maroon->Font.Color = clMaroon;
  maroon->SetCaption("Channels that are used by a hardware block are not allowed to be modified.");
  block->Show();
  input().process_messages();
  screenshot(*block, "block_dialog");
}

// What the controls ask for is what their windows have.
TEST_F(Native, TheWindowsFollowTheControls) {
  form->SetBorderStyle(bsToolWindow);
  form->SetClientWidth(427);
  form->SetClientHeight(135);
  auto* list = place<TListView>(form, form, 0, 0, 150, 100);
  list->ViewStyle = vsReport;
  list->ShowColumnHeaders = false;
  auto* edit = place<TEdit>(form, form, 160, 10, 60, 21);
  auto* up_down = place<TUpDown>(form, form, 0, 0, 17, 21);
  up_down->SetMin(0);
  up_down->SetMax(30000);
  up_down->SetAssociate(edit);
  auto* box = place<TComboBox>(form, form, 160, 40, 100, 21);
  box->SetStyle(csDropDownList);
  for (const char* t : {"COM1", "COM2", "COM3"}) box->Items.Add(t);
  box->SetItemIndex(2);
  auto* pages = place<TPageControl>(form, form, 230, 0, 190, 130);
  auto* sheet = new TTabSheet(form);
  sheet->SetCaption("General properties");
  sheet->SetPageControl(pages);
  auto* panel = place<TPanel>(form, form, 0, 105, 150, 30);
  auto* inner = place<TEdit>(form, panel, 2, 2, 50, 21);
  bool created_before_show = false;
  form->OnShow = [&](TObject*) { created_before_show = inner->HandleAllocated() && IsWindow(hwnd(inner)); };
  form->Show();
  EXPECT_TRUE(created_before_show);

  EXPECT_TRUE(GetWindowLongA(hwnd(form), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT client;
  GetClientRect(hwnd(form), &client);
  EXPECT_EQ(client.right, form->ClientWidth());
  EXPECT_EQ(client.bottom, form->ClientHeight());
  EXPECT_TRUE(GetWindowLongA(hwnd(list), GWL_STYLE) & LVS_NOCOLUMNHEADER);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(hwnd(up_down), UDM_GETBUDDY, 0, 0)), hwnd(edit));
  int low = -1, high = -1;
  SendMessageA(hwnd(up_down), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 30000);
  // Stepping writes the plain number into the buddy (no thousands separator).
  up_down->SetPosition(29999);
  input().step_up_down(*up_down, btNext);
  EXPECT_EQ(text_of(hwnd(edit)), "30000");
  // "MS Sans Serif", 8 point, in every window.
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(hwnd(edit), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(SendMessageA(hwnd(box), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(hwnd(box), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetParent(hwnd(sheet)), hwnd(pages));
  RECT area;
  GetClientRect(hwnd(pages), &area);
  SendMessageA(hwnd(pages), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  RECT shown;
  GetWindowRect(hwnd(sheet), &shown);
  MapWindowPoints(nullptr, hwnd(pages), reinterpret_cast<POINT*>(&shown), 2);
  EXPECT_TRUE(EqualRect(&area, &shown));

  // A window destroyed with its parent's: the control that lives on gets a new one.
  HWND old = hwnd(inner);
  delete panel;
  EXPECT_FALSE(IsWindow(old));
  EXPECT_FALSE(inner->HandleAllocated());
  inner->SetParent(form);
  EXPECT_TRUE(inner->HandleAllocated());
  EXPECT_EQ(GetParent(hwnd(inner)), hwnd(form));
  EXPECT_TRUE(IsWindowVisible(hwnd(inner)));
}

// Typed text lands at the native caret, which stays after it; a selection the layer makes
// is the editor's.
TEST_F(Native, TheNativeCaretStaysWhereTheUserTypesAndTheLayersSelectionIsShown) {
  auto* edit = place<TEdit>(form, form, 0, 0, 100, 21);
  edit->SetText("1234");
  form->Show();
  ASSERT_TRUE(input().focus(*edit));
  input().press_key(*edit, vkHome);
  input().press_key(*edit, vkRight);
  input().press_key(*edit, vkRight);
  input().type(*edit, "xy");
  auto selection = [&] {
    DWORD start = 0, end = 0;
    SendMessageA(hwnd(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  EXPECT_EQ(text_of(hwnd(edit)), "12xy34");
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(4, 4)));
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(1, 3)));
}

// A change that the layer refuses (tree selection, list item state, page) is not made in
// the native control either.
TEST_F(Native, RefusedChangesLeaveTheNativeControlsAsTheyWere) {
  form->SetBounds(0, 0, 500, 400);
  auto* list = place<TListView>(form, form, 0, 0, 150, 100);
  list->ViewStyle = vsReport;
  for (const char* c : {"A", "B"}) list->Items.Add()->SetCaption(c);
  auto* tree = place<TTreeView>(form, form, 160, 0, 150, 100);
  tree->LoadFromText("A\nB\n");
  auto* pages = place<TPageControl>(form, form, 0, 110, 300, 200);
  for (const char* c : {"General properties", "Channels of the PLC"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(c);
    sheet->SetPageControl(pages);
  }
  bool allow = true;
  list->OnChanging = [&](TObject*, TListItem*, TItemChange, bool& allow_change) { allow_change = allow; };
  tree->OnChanging = [&](TObject*, TTreeNode*, bool& allow_change) { allow_change = allow; };
  pages->OnChanging = [&](TObject*, bool& allow_change) { allow_change = allow; };
  form->Show();
  input().click_at(*list, list->Items.Item(0)->DisplayRect().Center());
  input().click_at(*tree, tree->Items.Item(0)->DisplayRect(true).Center());
  allow = false;
  input().click_at(*list, list->Items.Item(1)->DisplayRect().Center());
  input().click_at(*tree, tree->Items.Item(1)->DisplayRect(true).Center());
  input().choose_page(*pages, 1);
  EXPECT_EQ(SendMessageA(hwnd(list), LVM_GETITEMSTATE, 0, LVIS_SELECTED), LVIS_SELECTED);
  EXPECT_EQ(SendMessageA(hwnd(list), LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
  EXPECT_EQ(SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_CARET, 0),
            SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_ROOT, 0));
  EXPECT_EQ(SendMessageA(hwnd(pages), TCM_GETCURSEL, 0, 0), 0);
}

// Sorting puts the native items in the layer's new order (the native index is the layer's).
TEST_F(Native, SortingReordersTheNativeItemsAsTheLayerDoes) {
  auto* list = place<TListView>(form, form, 0, 0, 150, 100);
  list->ViewStyle = vsReport;
  for (const char* c : {"SPS; E; 10", "SPS; E; 2", "SPS; A; 1"}) list->Items.Add()->SetCaption(c);
  auto* tree = place<TTreeView>(form, form, 160, 0, 150, 100);
  tree->LoadFromText("Timer\nInputs\n\tSPS; E; 10\n\tSPS; E; 2\n");
  form->Show();
  list->AlphaSort();
  tree->AlphaSort();
  auto item_text = [&](int index) {
    char text[64] = {};
    LVITEMA item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(hwnd(list), LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return std::string(text);
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(item_text(i), list->Items.Item(i)->Caption());
  auto node_text = [&](LRESULT handle) {
    char text[64] = {};
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(handle);
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(hwnd(tree), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return std::string(text);
  };
  const LRESULT first = SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_ROOT, 0);
  EXPECT_EQ(node_text(first), "Inputs");
  const LRESULT child = SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_CHILD, first);
  EXPECT_EQ(node_text(child), "SPS; E; 10");
  EXPECT_EQ(node_text(SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_NEXT, child)), "SPS; E; 2");
  EXPECT_EQ(node_text(SendMessageA(hwnd(tree), TVM_GETNEXTITEM, TVGN_NEXT, first)), "Timer");
}

// The clipboard is the system's: what the layer puts there a program reads with user32, and
// the other way round.
TEST_F(Native, TheClipboardIsTheSystems) {
  Clipboard()->SetAsText("0.25");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "0.25");
  GlobalUnlock(data);
  EmptyClipboard();
  HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(mine), "1e3", 4);
  GlobalUnlock(mine);
  SetClipboardData(CF_TEXT, mine);
  CloseClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "1e3");
}

// Labels are painted by their parent: aligned, wrapped, in their colour, "&" shown as the
// underline of the access key. Read back from the screen's pixels.
TEST_F(Native, LabelsArePaintedAsTheyAsk) {
  form->SetBounds(0, 0, 420, 200);
  auto label = [&](int top, int height, const std::string& caption) {
    auto* l = place<TLabel>(form, form, 10, top, 200, height, caption);
    l->AutoSize = false;
    return l;
  };
  auto* right = label(10, 13, "Connection to PLC:");
  right->Alignment = taRightJustify;
  auto* centred = label(30, 13, "OK");
  centred->Alignment = taCenter;
  auto* access = label(50, 16, "&Data type:");
  auto* wrapped = label(70, 60, "Channels that are used by a hardware block are not allowed to be modified.");
  wrapped->WordWrap = true;
  wrapped->Font.Color = clMaroon;
  form->Show();
  input().process_messages();
  UpdateWindow(hwnd(form));
  // The columns and rows with ink (not the background) inside a label's bounds.
  HDC screen = GetDC(nullptr);
  const COLORREF background = GetSysColor(COLOR_BTNFACE);
  struct Ink {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool maroon = false;
  };
  auto ink = [&](TLabel* l) {
    Ink found;
    const TPoint origin = l->ClientToScreen({0, 0});
    for (int y = 0; y < l->Height(); ++y) {
      for (int x = 0; x < l->Width(); ++x) {
        const COLORREF c = GetPixel(screen, origin.X + x, origin.Y + y);
        if (c == background) continue;
        found.left = std::min(found.left, x);
        found.right = std::max(found.right, x);
        found.top = std::min(found.top, y);
        found.bottom = std::max(found.bottom, y);
        if (GetRValue(c) > GetGValue(c) + 40 && GetRValue(c) > GetBValue(c) + 40) found.maroon = true;
      }
    }
    return found;
  };
  const Ink r = ink(right), c = ink(centred), a = ink(access), w = ink(wrapped);
  ReleaseDC(nullptr, screen);
  const int right_width = form->Canvas().TextWidth("Connection to PLC:");
  EXPECT_GE(r.left, 200 - right_width - 2);
  EXPECT_GE(r.right, 195);
  const int ok_width = form->Canvas().TextWidth("OK");
  EXPECT_NEAR(c.left, (200 - ok_width) / 2, 3);
  EXPECT_LE(a.right, form->Canvas().TextWidth("Data type:") + 1);    // no "&" shown
  EXPECT_GT(a.bottom, form->Canvas().TextHeight("Data type:") - 3);  // the underline
  EXPECT_GT(w.bottom - w.top, form->Canvas().TextHeight("Ag"));  // two lines or more
  EXPECT_LE(w.right, 200);
  EXPECT_TRUE(w.maroon);
  EXPECT_FALSE(r.maroon);
}

// A control whose window went with its parent's shows all it holds in its new window.
TEST_F(Native, AControlWhoseWindowWentWithItsParentsShowsItsItemsAgain) {
  auto* panel = place<TPanel>(form, form, 0, 0, 400, 300);
  auto* box = place<TComboBox>(form, panel, 0, 0, 100, 21);
  box->SetStyle(csDropDownList);
  for (const char* t : {"COM1", "COM2"}) box->Items.Add(t);
  box->SetItemIndex(1);
  auto* list = place<TListView>(form, panel, 0, 30, 100, 100);
  list->ViewStyle = vsReport;
  list->Columns.Add()->Caption = "Channel";
  list->Items.Add()->SetCaption("SPS; A; 0");
  auto* tree = place<TTreeView>(form, panel, 110, 30, 100, 100);
  auto* images = new TImageList(form);
  images->Add("check", std::vector<std::uint32_t>(256, 0xFF00FF00u));
  tree->SetImages(images);
  tree->LoadFromText("SPS\n\tE\n");
  auto* pages = place<TPageControl>(form, panel, 220, 30, 150, 100);
  auto* sheet = new TTabSheet(form);
  sheet->SetCaption("General properties");
  sheet->SetPageControl(pages);
  form->Show();
  delete panel;
  for (TWinControl* c : std::initializer_list<TWinControl*>{box, list, tree, pages}) c->SetParent(form);

  EXPECT_EQ(SendMessageA(hwnd(box), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(hwnd(box), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(hwnd(list), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_GT(SendMessageA(hwnd(list), LVM_GETCOLUMNWIDTH, 0, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd(tree), TVM_GETCOUNT, 0, 0), 2);
  EXPECT_NE(SendMessageA(hwnd(tree), TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
  EXPECT_EQ(SendMessageA(hwnd(pages), TCM_GETITEMCOUNT, 0, 0), 1);
}

// A control freed by a handler of its own event while its native window is still at work
// on the user's input: the window goes once that work is done.
TEST_F(Native, AControlFreedByItsOwnEventGoesOnceItsWindowIsDone) {
  auto* edit = place<TEdit>(form, form, 0, 0, 60, 21);
  edit->OnChange = [&](TObject*) { delete edit; };
  auto* box = place<TComboBox>(form, form, 0, 30, 100, 21);
  box->SetStyle(csDropDownList);
  for (const char* t : {"COM1", "COM2"}) box->Items.Add(t);
  box->OnChange = [&](TObject*) { delete box; };
  auto* tree = place<TTreeView>(form, form, 110, 0, 100, 100);
  tree->LoadFromText("SPS\nOther\n");
  tree->OnChange = [&](TObject*, TTreeNode*) { delete tree; };
  form->Show();
  const HWND windows[] = {hwnd(edit), hwnd(box), hwnd(tree)};
  const TPoint other = tree->Items.Item(1)->DisplayRect(true).Center();
  input().type(*edit, "7");
  input().choose_item(*box, 1);
  input().click_at(*tree, other);
  input().process_messages();
  EXPECT_EQ(form->ControlCount(), 0);
  for (HWND w : windows) EXPECT_FALSE(IsWindow(w));
}

// The class procedure of edits made while a test watches them: it counts their ends.
WNDPROC edit_class_proc = nullptr;
int edit_ends = 0;
LRESULT CALLBACK watched_edit_proc(HWND w, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCDESTROY) ++edit_ends;
  return CallWindowProcA(edit_class_proc, w, msg, wparam, lparam);
}

// A freed control's window ends in its class's own procedure, which frees what the native
// control holds: freed at once, and freed by a handler of its own event (its window goes
// later).
TEST_F(Native, AFreedControlsWindowEndsInItsNativeProcedure) {
  auto* model = place<TEdit>(form, form, 0, 60, 60, 21);
  form->Show();
  edit_class_proc = reinterpret_cast<WNDPROC>(
      SetClassLongPtrA(hwnd(model), GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watched_edit_proc)));
  auto* at_once = place<TEdit>(form, form, 0, 0, 60, 21);
  auto* by_event = place<TEdit>(form, form, 0, 30, 60, 21);
  by_event->OnChange = [&](TObject*) { delete by_event; };
  input().process_messages();
  edit_ends = 0;
  delete at_once;
  EXPECT_EQ(edit_ends, 1);
  input().type(*by_event, "7");
  input().process_messages();
  EXPECT_EQ(edit_ends, 2);
  SetClassLongPtrA(hwnd(model), GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(edit_class_proc));
}

// The tests' input shortens the desktop's double-click time while it runs, and gives it back.
TEST(Win32Input, GivesTheDoubleClickTimeBack) {
  const UINT before = GetDoubleClickTime();
  SetDoubleClickTime(400);
  {
    auto session = vcl::make_test_session("win32");
    EXPECT_LT(GetDoubleClickTime(), 400u);
  }
  EXPECT_EQ(GetDoubleClickTime(), 400u);
  SetDoubleClickTime(before);
}

// A combo box whose window exists before it becomes a drop-down list (a page control asks
// for its windows early) gets a window of that kind, with its items, choice and name; the
// windows of the project's own classes tell the font they were given, as native ones do.
TEST_F(Native, ABoxThatBecomesADropDownListGetsAWindowOfThatKind) {
  auto* pages = place<TPageControl>(form, form, 0, 0, 300, 200);
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  auto* box = new TComboBox(form);
  box->Name = "ConnectionTypeBox";
  box->SetParent(sheet);
  box->SetBounds(10, 10, 150, 21);
  for (const char* t : {"MPI", "PPI", "ISO over TCP"}) box->Items.Add(t);
  box->SetItemIndex(2);
  ASSERT_TRUE(box->HandleAllocated());
  EXPECT_EQ(GetWindowLongA(hwnd(box), GWL_STYLE) & 3, CBS_DROPDOWN);
  box->SetStyle(csDropDownList);
  form->Show();
  HWND native = hwnd(box);
  EXPECT_EQ(name_of(native), "ConnectionTypeBox");
  EXPECT_EQ(GetWindowLongA(native, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
  EXPECT_EQ(GetParent(native), hwnd(sheet));
  EXPECT_EQ(SendMessageA(native, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(native, CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(IsWindowVisible(native));

  auto* grid = place<TStringGrid>(form, form, 0, 210, 100, 50);
  for (HWND w : {hwnd(form), hwnd(sheet), hwnd(grid)}) {
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)), sizeof font, &font))
        << class_of(w);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif") << class_of(w);
  }
}

// A box without an owner disables the thread's windows while it is open; when it goes, the
// form that was active has the activation and its focus back, as after an owned box, so
// that a person types on where they were (a numeric edit that refused a text keeps it).
TEST_F(Native, AfterABoxWithoutAnOwnerTheFocusIsWhereItWas) {
  form->SetBounds(0, 0, 300, 200);
  auto* first = place<TEdit>(form, form, 10, 10, 100, 21);
  auto* second = place<TEdit>(form, form, 10, 40, 100, 21);
  form->Show();
  ASSERT_TRUE(input().focus(*second));
  ASSERT_TRUE(input().focus(*first));
  for (unsigned flags : {0x2030u, 0x30u}) {  // task-modal, and owned by no window alone
    platform::MessageBoxRequest box;
    box.text = "Zahlenwert zu gro\xDF";
    box.caption = "Fehler";
    box.flags = flags;
    EXPECT_EQ(vcl::backend().message_box(box), platform::id_ok);
    input().process_messages();
    EXPECT_EQ(GetActiveWindow(), hwnd(form)) << flags;
    EXPECT_EQ(GetFocus(), hwnd(first)) << flags;
    EXPECT_TRUE(first->Focused()) << flags;
  }
}

// The backend as the module has it (the build's default), with no test input: timers are
// the system's, and a modal form runs until real input ends it.
class Product : public ::testing::Test {
 protected:
  void SetUp() override { vcl::start_widget_layer(); }
  void TearDown() override { vcl::stop_widget_layer(); }
};

TEST_F(Product, ARealTimerTicksThroughTheLoop) {
  auto* timer = new TTimer(Application);
  timer->SetInterval(10);
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  // Waits for the timer's message, not for a time.
  const DWORD deadline = GetTickCount() + 5000;
  while (ticks < 2 && GetTickCount() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  EXPECT_GE(ticks, 2);
  timer->SetEnabled(false);
}

// The system's timer messages reach their timer while a message box or a popup menu runs
// its own loop; the tick that has seen enough closes them.
TEST_F(Product, ARealTimerTicksWhileAMessageBoxOrAMenuIsOpen) {
  auto* timer = new TTimer(Application);
  timer->SetInterval(10);
  int ticks = 0;
  auto close_at_third_tick = [&](const char* window_class, UINT msg, WPARAM wparam) {
    timer->SetOnTimer([&ticks, window_class, msg, wparam](TObject*) {
      if (++ticks != 3) return;
      if (HWND open = FindWindowA(window_class, nullptr)) PostMessageA(open, msg, wparam, 0);
    });
  };
  close_at_third_tick("#32770", WM_COMMAND, IDOK);
  EXPECT_EQ(message_box_unowned("First you must stop the process", "Info", platform::mb_ok), platform::id_ok);
  EXPECT_GE(ticks, 3);

  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = "&add address (channel)";
  int chosen = 0;
  item->OnClick = [&](TObject*) { ++chosen; };
  menu->Items()->Add(item);
  ticks = 0;
  close_at_third_tick("#32768", WM_KEYDOWN, VK_ESCAPE);
  menu->Popup(50, 50);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(chosen, 0);
  timer->SetEnabled(false);
  delete form;
}

// As the tree editor runs it: a right click on a node opens the tree's menu once, from the
// tree's own handling of the button, and the chosen item adds a node and edits it there.
TEST_F(Product, AMenuChosenOnARightClickInTheTreeStartsAnEditThere) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 300, 250);
  auto* tree = place<TTreeView>(form, form, 0, 0, 200, 200);
  tree->LoadFromText("SPS\n\tE\n");
  tree->FullExpand();
  tree->RightClickSelect = true;
  auto* menu = new TPopupMenu(form);
  menu->AutoPopup = false;
  auto* add = new TMenuItem(form);
  add->Caption = "&add address (channel)";
  menu->Items()->Add(add);
  tree->SetPopupMenu(menu);
  int popups = 0;
  menu->OnPopup = [&](TObject*) {
    ++popups;
    menu->AutoPopup = false;
  };
  tree->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbRight) menu->AutoPopup = true;
  };
  add->OnClick = [&](TObject*) {
    TTreeNode* node = tree->Items.AddChild(tree->Selected(), "0");
    tree->Selected()->Expand(false);
    node->EditText();
  };
  // The person picks the item once the menu is open (the timer's messages reach it there).
  auto* timer = new TTimer(form);
  timer->SetInterval(10);
  timer->SetOnTimer([&](TObject*) {
    if (HWND open = FindWindowA("#32768", nullptr); open && IsWindowVisible(open)) {
      timer->SetEnabled(false);
      PostMessageA(open, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageA(open, WM_KEYDOWN, VK_RETURN, 0);
    }
  });
  form->Show();
  const TPoint area = tree->Items.Item(1)->DisplayRect(true).Center();
  PostMessageA(hwnd(tree), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(area.X, area.Y));
  PostMessageA(hwnd(tree), WM_RBUTTONUP, 0, MAKELPARAM(area.X, area.Y));
  const DWORD deadline = GetTickCount() + 5000;
  while (!tree->IsEditing() && GetTickCount() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  timer->SetEnabled(false);
  EXPECT_EQ(popups, 1);
  ASSERT_TRUE(tree->IsEditing());
  EXPECT_EQ(tree->EditingNode()->Parent()->Text(), "E");
  HWND editor = reinterpret_cast<HWND>(SendMessageA(hwnd(tree), TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(text_of(editor), "0");
  EXPECT_EQ(GetFocus(), editor);
  delete form;
}

TEST_F(Product, AModalFormEndsWithTheButtonAPersonPressed) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 200, 100);
  auto* ok = place<TButton>(form, form, 10, 10, 75, 23, "OK");
  ok->ModalResult = mrOk;
  auto* edit = place<TEdit>(form, form, 10, 40, 75, 21);
  // The presses wait in the queue until the form's loop delivers them.
  PostMessageA(hwnd(edit), WM_CHAR, '5', 1);
  PostMessageA(hwnd(ok), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageA(hwnd(ok), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(edit->Text(), "5");
  delete form;
}

}  // namespace
