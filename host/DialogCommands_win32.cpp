// The dialog commands of the Windows build: the host's window on the main thread, handed to
// DR_DLL as the application's window; the dialogs run there, modal, until the person at the
// screen closes them. For screenshots the person is a thread of the trial host's own.
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "host/CardSession.h"
#include "host/DialogCommands.h"
#include "host/HostWindow_win32.h"
#include "host/ScreenPerson_win32.h"
#include "vcl/win32/Screenshot.h"

namespace {

ZKWindowHandle handle_of(const HostWindow& host) { return reinterpret_cast<ZKWindowHandle>(host.hwnd()); }

std::string sysfile_option(const Words& w) { return w.has("sysfile") ? w.option("sysfile") : std::string(); }
std::string plc_option(const Words& w) { return w.has("plc") ? w.option("plc") : std::string(); }

void print_section(DriverModule& driver, ZKCardHandle card, std::int32_t block) {
  std::printf("the block's section for the host's system file:\n");
  for (const std::string& line : collect(driver, card, block, false)) std::printf("  %s\n", line.c_str());
}

// ---- screenshots

// Opens every node of a tree that has children, as a person does: a click on its text,
// then the right arrow. The first closed one in pre-order has all above it open.
void open_all(const ScreenPerson& person, HWND tree) {
  for (bool opened = true; opened;) {
    opened = false;
    for (HTREEITEM item : tree_items(tree)) {
      if (tree_item_has_children(tree, item) && !tree_item_expanded(tree, item)) {
        person.select(tree, item);
        person.press(VK_RIGHT);
        opened = true;
        break;
      }
    }
  }
}

class Shots {
 public:
  Shots(const std::string& folder, const HostWindow& host) : folder_(folder), host_(host), person_(host) {}

  const ScreenPerson& person() const { return person_; }

  // The window's pixels, taken on the host's thread once it has painted what it has to:
  // that thread's drawing may not have reached the screen yet for another thread.
  void take(HWND window, const std::string& name) {
    const std::string path = folder_ + "\\" + name + ".png";
    // Held by the job too: a settle that gives up leaves the job queued behind this frame.
    const auto written = std::make_shared<bool>(false);
    host_.post([window, path, written] {
      UpdateWindow(window);
      *written = vcl::win32::save_screenshot(reinterpret_cast<WindowHandle>(window), path);
    });
    person_.settle();
    if (!*written) throw std::runtime_error("cannot write " + path);
    std::printf("%s\n", path.c_str());
  }

  // Runs open on this thread (the host's), while the person acts on a thread of their own;
  // a person who fails closes the dialog, so the host's call returns.
  void run(const std::function<void()>& open, const std::string& caption, const std::function<void(HWND dialog)>& act) {
    std::string failure;
    std::atomic<bool> done{false};
    std::thread person([&] {
      HWND dialog = nullptr;
      try {
        dialog = person_.form(caption);
        act(dialog);
      } catch (const std::exception& e) {
        failure = e.what();
        if (!dialog) dialog = FindWindowA("ZkForm", caption.c_str());
        if (dialog) PostMessageA(dialog, WM_CLOSE, 0, 0);
      }
      done = true;
      host_.post([] {});
    });
    open();
    // Back in the host's loop, as a host is when its dialog has closed.
    host_.serve_until(done);
    person.join();
    if (!failure.empty()) throw std::runtime_error(caption + ": " + failure);
  }

 private:
  std::string folder_;
  const HostWindow& host_;
  ScreenPerson person_;
};

void config_shots(Shots& shots, DriverModule& driver, ZKCardHandle card) {
  const ScreenPerson& p = shots.person();
  shots.run([&] { driver.DR_ConfigHw(card); }, "Configuration of the PLC driver",
            [&](HWND dialog) {
              HWND types = ScreenPerson::control(dialog, "ConnectionTypeBox");
              const std::pair<int, const char*> frames[] = {
                  {0, "config_mpi"}, {3, "config_ppi"}, {4, "config_tcp"}, {5, "config_s7online"}};
              for (const auto& [type, name] : frames) {
                p.choose(types, type);
                shots.take(dialog, name);
              }
              p.choose_page(ScreenPerson::control(dialog, "PageControl1"), 1);
              open_all(p, ScreenPerson::control(dialog, "TreeView1"));
              shots.take(dialog, "config_channels");
              p.click(ScreenPerson::control(dialog, "CancelBtn"));
            });
}

void block_shots(Shots& shots, DriverModule& driver, ZKCardHandle card, std::int32_t block) {
  const ScreenPerson& p = shots.person();
  shots.run([&] { driver.DR_ConfigBl(card, block); }, "Input/Output configuration of the block",
            [&](HWND dialog) {
              open_all(p, ScreenPerson::control(dialog, "TRV_Channels"));
              p.click(ScreenPerson::control(dialog, "BtnParameter"));
              // The pane shows the channel of the item clicked: the first of the block's channels.
              HWND list = ScreenPerson::control(dialog, "LstV_Outputs");
              if (list_texts(list).empty()) list = ScreenPerson::control(dialog, "LstV_Inputs");
              if (list_texts(list).empty())
                throw std::runtime_error("the block has no channels; name one with --sysfile");
              p.click(list, middle(list_item_rect(list, 0)));
              shots.take(dialog, "block_pane");
              p.click(ScreenPerson::control(dialog, "Btn_Cancel"));
            });
}

void test_shots(Shots& shots, DriverModule& driver, ZKCardHandle card, std::int32_t block) {
  const ScreenPerson& p = shots.person();
  shots.run([&] { driver.DR_TestHw(card, block); }, "Test dialog",
            [&](HWND dialog) {
              HWND grid = ScreenPerson::control(dialog, "StrGrd_Outputs");
              HWND inputs = ScreenPerson::control(dialog, "LstV_Inputs");
              const bool outputs = !grid_cell_text(grid, 0, 0).empty();
              if (outputs) {
                p.click(grid, middle(grid_cell_rect(grid, 2, 0)));
                p.type("42");
              }
              p.click(ScreenPerson::control(dialog, "Btn_Start"));
              // A tick of the test's timer shows what the PLC holds; where the value sent comes back
              // (as in the example, whose block reads what it writes), the tick after shows it.
              auto readout = [&] {
                const std::vector<std::string> items = list_texts(inputs);
                return items.empty() ? std::string() : items[0];
              };
              if (!p.wait_until([&] { return !grid_cell_text(grid, 1, 0).empty() || !readout().empty(); })) {
                throw std::runtime_error("the test did not tick");
              }
              if (outputs) p.wait_until([&] { return readout().find("= 42.0000") != std::string::npos; }, 2500);
              shots.take(dialog, "test_running");
              p.click(ScreenPerson::control(dialog, "Btn_Stopp"));
              p.click(ScreenPerson::control(dialog, "Btn_Ok"));
            });
}

}  // namespace

int cmd_config(DriverModule& driver, const std::vector<std::string>& args) {
  const Words w(args);
  const std::string host_path = w.need_positional(0, "HOSTPATH");
  {
    const HostWindow host("zkhost: " + host_path);
    const OpenCard card(driver, host_path, handle_of(host));
    driver.DR_ConfigHw(card.handle());
  }
  print_configuration(host_path);
  return 0;
}

int cmd_block(DriverModule& driver, const std::vector<std::string>& args) {
  const Words w(args);
  const std::string host_path = w.need_positional(0, "HOSTPATH");
  const std::int32_t block = w.integer("block");
  const CardForRun setup(host_path, "", false);
  const HostWindow host("zkhost: " + host_path);
  const OpenCard card(driver, host_path, handle_of(host));
  hand_back(driver, card.handle(), block, stored_section(host_path, sysfile_option(w)));
  driver.DR_ConfigBl(card.handle(), block);
  print_section(driver, card.handle(), block);
  return 0;
}

int cmd_test(DriverModule& driver, const std::vector<std::string>& args) {
  const Words w(args);
  const std::string host_path = w.need_positional(0, "HOSTPATH");
  const std::int32_t block = w.integer("block");
  const CardForRun setup(host_path, plc_option(w), true);
  const HostWindow host("zkhost: " + host_path);
  const OpenCard card(driver, host_path, handle_of(host));
  hand_back(driver, card.handle(), block, stored_section(host_path, sysfile_option(w)));
  driver.DR_TestHw(card.handle(), block);
  return 0;
}

int cmd_shots(DriverModule& driver, const std::vector<std::string>& args) {
  const Words w(args);
  const std::string folder = w.need_positional(0, "OUTDIR");
  const std::string host_path = w.need_positional(1, "HOSTPATH");
  const std::int32_t block = w.integer("block");
  std::filesystem::create_directories(folder);
  const HostWindow host("zkhost: " + host_path);
  Shots shots(folder, host);
  const std::vector<std::string> section = stored_section(host_path, sysfile_option(w));
  {
    // The configuration as it is stored.
    const CardForRun setup(host_path, "", false);
    const OpenCard card(driver, host_path, handle_of(host));
    hand_back(driver, card.handle(), block, section);
    config_shots(shots, driver, card.handle());
    block_shots(shots, driver, card.handle(), block);
  }
  // The live test against a PLC.
  const CardForRun setup(host_path, plc_option(w), true);
  const OpenCard card(driver, host_path, handle_of(host));
  hand_back(driver, card.handle(), block, section);
  test_shots(shots, driver, card.handle(), block);
  return 0;
}
