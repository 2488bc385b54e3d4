// A card with a configuration file of its own in the per-user folder (natively a fresh
// folder per test), opened, configured and closed through the exports as the host does,
// with the module's steps run once for the test program, and a person at the headless
// backend: the modal script is what the person does while the dialog is shown, and every
// message box is recorded and answered with OK. The card handle is the card itself, so a
// test looks at its settings and channels directly.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dialogs/NoDave_ConfigDlg.h"
#include "driver/Hw_Card.h"
#include "driver/ModuleLifecycle.h"
#include "driver/zks7drv.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "tests/common/test_local_appdata.h"
#include "tests/support/files.h"
#include "vcl/UserInput.h"

class ConfigFixture : public testing::Test {
 protected:
  static constexpr platform::WindowHandle host_window = 0x4711;
  const std::string sep = std::string(1, platform::path_separator);

  // The module's load and unload steps, as its entry point runs them.
  static void SetUpTestSuite() { module_start(); }
  static void TearDownTestSuite() { module_stop(); }

  void SetUp() override {
    session_ = vcl::make_test_session("headless");
    input().set_message_box_responder([this](const platform::MessageBoxRequest& box) {
      boxes.push_back(box);
      return platform::id_ok;
    });
    char name[300] = {};
    DR_DLL(host_window, name);
    std::random_device random;
    name_ = "zkdlg_" + std::to_string(random() % 1000000000u);
    scratch = platform::temp_folder() + name_;
    ASSERT_TRUE(platform::create_directory(scratch));
    const std::string appdata = use_test_local_appdata(scratch);
    ASSERT_FALSE(appdata.empty());
    folder = appdata + sep + DriverFilesFolder;
    if (!platform::directory_exists(folder)) platform::create_directory(folder);
    config_path = folder + sep + name_ + ".CFG";
  }

  void TearDown() override {
    close_card();
    session_.reset();
    platform::set_application_window(0);
    std::error_code ignored;
    std::filesystem::remove(config_path, ignored);
    std::filesystem::remove_all(scratch, ignored);
  }

  vcl::UserInput& input() { return session_->input(); }

  // The host file of the card (in the scratch folder; its configuration file lies in the
  // per-user folder).
  std::string host_path() const { return scratch + sep + name_ + ".mdl"; }

  // The fourteen key lines of a configuration file, the defaults with the given lines in
  // place of their keys' (a line of a key not yet there is appended).
  static std::vector<std::string> keys(std::vector<std::string> changes = {}) {
    std::vector<std::string> lines = {"WriteProtocol=0",
                                      "ProtokollFileName=log.TXT",
                                      "Comport=2",
                                      "Connectiontype=4",
                                      "Baudrate=0",
                                      "LocalMPI=0",
                                      "LocalPPI=0",
                                      "RemoteMPI=2",
                                      "RemotePPI=2",
                                      "ProfibusSpeedIndex=2",
                                      "IPAddress=127.0.0.1",
                                      "IPPort=102",
                                      "Rack=0",
                                      "Slot=2"};
    for (const std::string& change : changes) {
      const std::string key = change.substr(0, change.find('=') + 1);
      bool found = false;
      for (std::string& line : lines) {
        if (line.rfind(key, 0) == 0) line = change, found = true;
      }
      if (!found) lines.push_back(change);
    }
    return lines;
  }

  // The bytes a saved configuration file holds: key lines, ">ChT<", the tree lines, an
  // empty line and ">EOT<", each ended by CR LF.
  static std::string file_text(const std::vector<std::string>& key_lines, const std::vector<std::string>& tree) {
    std::string text;
    for (const std::string& line : key_lines) text += line + "\r\n";
    text += ">ChT<\r\n";
    for (const std::string& line : tree) text += line + "\r\n";
    return text + "\r\n>EOT<\r\n";
  }

  void write_config(const std::vector<std::string>& key_lines, const std::vector<std::string>& tree) {
    ASSERT_TRUE(test_support::write_bytes(config_path, file_text(key_lines, tree))) << config_path;
  }

  std::string config_bytes() const { return test_support::read_bytes(config_path); }

  // Opens the card as the host does.
  TCard& open_card() {
    close_card();
    DR_OpenHw(&card_, host_path().c_str());
    if (!card_) throw std::runtime_error("no card for " + host_path());
    return card();
  }
  void close_card() {
    DR_CloseHw(card_);
    card_ = nullptr;
  }
  TCard& card() { return *static_cast<TCard*>(card_); }

  // Opens the configuration dialog as the host does; script is what the person does while
  // it is shown. False when no dialog was shown.
  bool configure(std::function<void(TConfigDlg&)> script) {
    bool shown = false;
    auto armed = std::make_shared<bool>(true);
    input().push_modal_script([&, armed](TCustomForm& form) {
      if (!*armed) return;
      shown = true;
      auto* dialog = dynamic_cast<TConfigDlg*>(&form);
      ASSERT_NE(dialog, nullptr);
      script(*dialog);
    });
    DR_ConfigHw(card_);
    *armed = false;
    if (!shown) {
      // No dialog took the script: a form of no account takes it, so the next one does not.
      TForm spare(nullptr);
      spare.ShowModal();
    }
    return shown;
  }

  // A block's use of a channel, as the block dialog or the host's system file sets it.
  void assign(const std::string& name, std::int32_t block, std::int32_t position, bool read) {
    TChannel* channel = card().Channels->FindByName(name);
    ASSERT_NE(channel, nullptr) << name;
    channel->Block = block;
    channel->IsFree = 0;
    channel->Position = position;
    channel->IsInput = read ? 1 : 0;
  }

  const TLstChannels& card_channels() const { return *static_cast<TCard*>(card_)->Channels; }

  std::vector<std::string> channel_names() const {
    std::vector<std::string> names;
    for (int i = 0; i < card_channels().Count(); ++i) names.push_back(card_channels().GetChannel(i)->Name);
    return names;
  }

  // Sets (nullptr: removes) a variable of the process's environment.
  static void set_env(const char* name, const char* value) {
#if defined(ZK_POSIX)
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
#else
    _putenv_s(name, value ? value : "");
#endif
  }

  std::vector<platform::MessageBoxRequest> boxes;
  std::string scratch;
  std::string folder;
  std::string config_path;

 private:
  std::unique_ptr<vcl::TestSession> session_;
  std::string name_;
  ZKCardHandle card_ = nullptr;
};
