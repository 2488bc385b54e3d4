// The Win32 backend seen from the native side: what the windows are, read back with user32
// and comctl32 alone (classes, styles, rectangles, texts, states), how a program outside
// the layer finds them, and screenshots of representative forms in the build tree.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/UserInput.h"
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
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetBounds(310, 10, 75, 23);
  ok->SetCaption("OK");
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetBounds(10, 14, 100, 13);
  label->SetCaption("Connection to PLC:");
  auto* edit = new TEdit(form);
  edit->Name = "PortEdit";
  edit->SetParent(form);
  edit->SetBounds(120, 10, 100, 21);
  edit->SetText("102");
  auto* box = new TGroupBox(form);
  box->SetParent(form);
  box->SetBounds(10, 60, 200, 100);
  box->SetCaption("Simulation protocol");
  auto* check = new TCheckBox(form);
  check->SetParent(box);
  check->SetBounds(10, 20, 129, 17);
  check->SetCaption("log errors in:");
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

}  // namespace
