// The driver's dialogs as a host shows them and a person uses them. The built ZKS7DRV.dll is
// loaded as a host loads it, on a thread of the host's own whose window DR_DLL is handed;
// the dialogs open there through the exports and run modal, while the test's thread is the
// person at the screen (host/ScreenPerson_win32.h): windows found by caption and component
// name, mouse and key messages at the windows' own rectangles, message boxes answered by a
// hook on the host's thread as a person pressing Enter. Afterwards the card is read back
// through the exports and from its configuration file. Nothing here links the widget layer
// or the dialogs: user32 and comctl32 see the windows.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/DriverModule.h"
#include "host/HostWindow_win32.h"
#include "host/ScreenPerson_win32.h"
#include "platform/files.h"
#include "tests/support/message_box_answers.h"
#include "tests/support/pin_names.h"

// The host of the test program: one thread for its whole run, as a host's window thread
// lives as long as the host (the dialogs' windows and the layer's own belong to it).
class HostThread {
 public:
  static HostThread& get() {
    static HostThread host;
    return host;
  }
  ~HostThread() {
    window_->post([] { PostQuitMessage(0); });
    thread_.join();
  }

  DriverModule& driver() { return *driver_; }
  const HostWindow& window() const { return *window_; }
  HWND hwnd() const { return window_->hwnd(); }

  // Runs f on the host's thread and waits until it has.
  void call(const std::function<void()>& f) {
    std::promise<void> done;
    window_->post([&] {
      f();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  HostThread() {
    std::promise<void> ready;
    thread_ = std::thread([&] {
      HostWindow window("The host");
      DriverModule driver(DriverModule::default_path());
      char name[512] = {};
      driver.DR_DLL(reinterpret_cast<ZKWindowHandle>(window.hwnd()), name);
      window_ = &window;
      driver_ = &driver;
      ready.set_value();
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      // The module goes first, on the thread its windows belong to.
    });
    ready.get_future().wait();
  }

  std::thread thread_;
  const HostWindow* window_ = nullptr;
  DriverModule* driver_ = nullptr;
};

class RealDialogs : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    name_ = "zkwin_" + std::to_string(random() % 1000000000u);
    scratch_ = platform::temp_folder() + name_;
    ASSERT_TRUE(platform::create_directory(scratch_));
    folder_ = platform::shell_folder(platform::csidl_local_appdata) + "\\Zenkaro-Driver-Files";
    if (!platform::directory_exists(folder_)) platform::create_directory(folder_);
    person_ = std::make_unique<ScreenPerson>(host().window());
  }

  void TearDown() override {
    // A test that failed halfway leaves its dialog open: the person closes it.
    if (running_) {
      for (int attempt = 0;
           attempt < 20 && running_->wait_for(std::chrono::milliseconds(250)) != std::future_status::ready; ++attempt) {
        EnumThreadWindows(host().window().thread(), close_forms, 0);
      }
      running_.reset();
    }
    if (card_) host().call([&] { driver().DR_CloseHw(card_); });
    card_ = nullptr;
    std::remove(config_path().c_str());
    std::remove((scratch_ + "\\" + name_ + ".mdl").c_str());
    RemoveDirectoryA(scratch_.c_str());
  }

  static HostThread& host() { return HostThread::get(); }
  static DriverModule& driver() { return host().driver(); }
  const ScreenPerson& person() const { return *person_; }
  ZKCardHandle card() const { return card_; }

  // ---- the card

  // The card's configuration file, in the per-user folder.
  std::string config_path() const { return folder_ + "\\" + name_ + ".CFG"; }

  // Settings of the configuration file that differ from the defaults below, by key.
  using Settings = std::vector<std::pair<std::string, std::string>>;

  // Writes the card's configuration file (ISO over TCP to 127.0.0.1, port 102, unless the
  // changes say otherwise) with the tree lines and opens the card for a host file of the
  // test's own.
  void open_card(const std::vector<std::string>& tree, const Settings& changes = {}) {
    Settings keys = {{"WriteProtocol", "0"},
                     {"ProtokollFileName", ""},
                     {"Comport", "2"},
                     {"Connectiontype", "4"},
                     {"Baudrate", "0"},
                     {"LocalMPI", "0"},
                     {"LocalPPI", "0"},
                     {"RemoteMPI", "2"},
                     {"RemotePPI", "2"},
                     {"ProfibusSpeedIndex", "2"},
                     {"IPAddress", "127.0.0.1"},
                     {"IPPort", "102"},
                     {"Rack", "0"},
                     {"Slot", "2"}};
    for (const auto& [key, value] : changes) {
      for (auto& setting : keys) {
        if (setting.first == key) setting.second = value;
      }
    }
    std::string text;
    for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
    text += ">ChT<\r\n";
    for (const std::string& line : tree) text += line + "\r\n";
    text += "\r\n>EOT<\r\n";
    std::ofstream(config_path(), std::ios::binary) << text;
    host().call([&] { driver().DR_OpenHw(&card_, (scratch_ + "\\" + name_ + ".mdl").c_str()); });
    ASSERT_NE(card_, nullptr);
  }

  std::string config_file() const {
    std::ifstream in(config_path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The host hands a block's stored section back (DR_ReadFromSysFile, line by line).
  void hand_back(std::int32_t block, const std::vector<std::string>& lines) {
    host().call([&] {
      driver().DR_ReadFromSysFile(card_, block, 0, "", 0);
      int n = 1;
      for (const std::string& line : lines) driver().DR_ReadFromSysFile(card_, block, n++, line.c_str(), 0);
    });
  }
  // The block's section for the host's system file (DR_WriteToSysFile).
  std::vector<std::string> sys_file(std::int32_t block) {
    std::vector<std::string> lines;
    host().call([&] {
      char buf[256];
      driver().DR_WriteToSysFile(card_, block, 0, buf, 255);
      for (int n = 1; driver().DR_WriteToSysFile(card_, block, n, buf, 255) == 1; ++n) lines.push_back(buf);
    });
    return lines;
  }
  // The block's pin names (DR_GetBlConfig; tests/support/pin_names.h).
  std::vector<std::string> pins(std::int32_t block) {
    ZKBlockPins record{};
    host().call([&] { driver().DR_GetBlConfig(card_, block, &record); });
    return pin_names(record);
  }
  std::string hint(std::int32_t block, int is_input, int pin) {
    char text[256] = "";
    host().call([&] { driver().DR_GetHintStr(card_, block, is_input, pin, 0, text); });
    return text;
  }

  // ---- the dialogs

  // Opens a dialog through its export on the host's thread, as the host's menu would, and
  // returns the dialog's window once it shows.
  HWND show(const std::function<void(DriverModule&, ZKCardHandle)>& open, const std::string& caption) {
    auto done = std::make_shared<std::promise<void>>();
    running_ = std::make_unique<std::future<void>>(done->get_future());
    boxes_.clear();
    host().window().post([this, open, done] {
      MessageBoxAnswers answers;
      open(driver(), card_);
      boxes_ = answers.boxes();
      done->set_value();
    });
    return person().form(caption);
  }
  // Whether the dialog's export has returned (within a few seconds).
  bool closed() {
    if (!running_) return true;
    if (running_->wait_for(std::chrono::seconds(5)) != std::future_status::ready) return false;
    running_.reset();
    return true;
  }
  // The message boxes the last dialog showed, once its export has returned.
  const std::vector<AnsweredBox>& boxes() const { return boxes_; }

  // ---- what the windows show

  static HWND control(HWND form, const std::string& name) { return ScreenPerson::control(form, name); }

  // A window of a form as built: its class, text, bounds in its parent (named), and the
  // form's font, MS Sans Serif of 8 points.
  struct Built {
    const char* name;
    const char* cls;
    const char* text;
    std::vector<LONG> bounds;
    const char* parent;
  };
  static void expect_built(HWND form, const std::vector<Built>& windows) {
    for (const Built& b : windows) {
      HWND w = control(form, b.name);
      EXPECT_EQ(class_of(w), b.cls) << b.name;
      EXPECT_EQ(text_of(w), b.text) << b.name;
      EXPECT_EQ(bounds(w), b.bounds) << b.name;
      EXPECT_EQ(name_of(GetParent(w)), b.parent) << b.name;
      EXPECT_STREQ(font_of(w).lfFaceName, "MS Sans Serif") << b.name;
      EXPECT_EQ(font_of(w).lfHeight, eight_points()) << b.name;
    }
  }
  // A dialog's frame, with the close box or without title-bar buttons, owned by the host's
  // window and centred on the screen.
  void expect_dialog_frame(HWND form, bool close_box) {
    EXPECT_EQ(class_of(form), "ZkForm");
    EXPECT_EQ(style(form) & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              WS_CAPTION | (close_box ? WS_SYSMENU : 0));
    EXPECT_TRUE(ex_style(form) & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(GetWindow(form, GW_OWNER), host().hwnd());
    RECT outer;
    GetWindowRect(form, &outer);
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
  }
  static LONG style(HWND window) { return GetWindowLongA(window, GWL_STYLE); }
  static LONG ex_style(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }
  static SIZE client_size(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return {r.right, r.bottom};
  }
  // Left, top, width and height in the parent's client area.
  static std::vector<LONG> bounds(HWND window) {
    const RECT r = bounds_in_parent(window);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  static LOGFONTA font_of(HWND window) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
  }
  // The size of a text in the window's font.
  static SIZE text_size(HWND window, const std::string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
  }
  // 8 points on this screen, as a font's height in pixels (negative: the character height).
  static LONG eight_points() {
    HDC dc = GetDC(nullptr);
    const LONG height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    return height;
  }
  static std::vector<std::string> combo_items(HWND combo) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  static int combo_index(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }
  static bool checked(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static bool shown(HWND window) { return IsWindowVisible(window) != 0; }
  static bool enabled(HWND window) { return IsWindowEnabled(window) != 0; }

 private:
  static BOOL CALLBACK close_forms(HWND window, LPARAM) {
    if (class_of(window) == "ZkForm" && IsWindowVisible(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
  }

  std::unique_ptr<ScreenPerson> person_;
  std::unique_ptr<std::future<void>> running_;
  std::vector<AnsweredBox> boxes_;
  ZKCardHandle card_ = nullptr;
  std::string name_, scratch_, folder_;
};
