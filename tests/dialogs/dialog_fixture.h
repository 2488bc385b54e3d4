// A card opened through the exports as the host opens it, from a configuration file in a
// per-user folder of the test's own, and the headless backend on which its dialogs run: the
// person's actions are the modal script, message boxes are answered with OK and recorded,
// timers tick on the virtual clock. The host's view of the card (pins, system-file lines,
// hints) comes from the exports the host calls.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numedits/zkcomps.h"
#include "dialogs/HW_Testdlg.h"
#include "dialogs/SimpleBlockConfigDlg.h"
#include "driver/Hw_Card.h"
#include "driver/zks7drv.h"
#include "platform/files.h"
#include "tests/common/test_local_appdata.h"
#include "tests/support/pin_names.h"
#include "vcl/Forms.h"
#include "vcl/UserInput.h"

class DialogFixture : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    name_ = "zkdlg_" + std::to_string(random() % 1000000000u);
    scratch_ = platform::temp_folder() + name_;
    ASSERT_TRUE(platform::create_directory(scratch_));
    const std::string appdata = use_test_local_appdata(scratch_);
    ASSERT_FALSE(appdata.empty());
    folder_ = appdata + sep() + DriverFilesFolder;
    if (!platform::directory_exists(folder_)) platform::create_directory(folder_);
    session_ = vcl::make_test_session("headless");
    InitNumericEdits();
    input().set_message_box_responder([](const platform::MessageBoxRequest&) { return platform::id_ok; });
  }

  void TearDown() override {
    close_card();
    DoneNumericEdits();
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove(folder_ + sep() + name_ + ".CFG", ignored);
    std::filesystem::remove_all(scratch_, ignored);
  }

  static std::string sep() { return std::string(1, platform::path_separator); }
  vcl::UserInput& input() { return session_->input(); }
  std::vector<platform::MessageBoxRequest> boxes() { return input().message_boxes(); }

  // ---- the card as the host opens it

  // Writes the card's configuration file (ISO over TCP to 127.0.0.1 at port) with the tree
  // lines and opens the card for a host file of the test's own.
  void open_card(const std::vector<std::string>& tree, int port = 102) {
    std::string text =
        "WriteProtocol=0\r\nProtokollFileName=\r\nComport=2\r\nConnectiontype=4\r\nBaudrate=0\r\nLocalMPI=0\r\n"
        "LocalPPI=0\r\nRemoteMPI=2\r\nRemotePPI=2\r\nProfibusSpeedIndex=2\r\nIPAddress=127.0.0.1\r\nIPPort=" +
        std::to_string(port) + "\r\nRack=0\r\nSlot=2\r\n>ChT<\r\n";
    for (const std::string& line : tree) text += line + "\r\n";
    text += "\r\n>EOT<\r\n";
    std::ofstream(folder_ + sep() + name_ + ".CFG", std::ios::binary) << text;
    DR_OpenHw(&card_, (scratch_ + sep() + name_ + ".mdl").c_str());
    ASSERT_NE(card_, nullptr);
  }
  void close_card() {
    DR_CloseHw(card_);
    card_ = nullptr;
  }
  // The card behind the handle, for what the host cannot see: the link's use count, the
  // block roles, the channels' fields.
  TCard& card() { return *static_cast<TCard*>(card_); }
  TChannel& channel(const std::string& name) {
    TChannel* c = card().Channels->FindByName(name);
    if (!c) throw std::runtime_error("no channel " + name);
    return *c;
  }

  // The host hands a block's stored section back: the channels read from the PLC, then those
  // written to it, each in pin order, with the data-type code, options byte 0 and value.
  struct Stored {
    std::string name;
    int type = 1;
    int option0 = 0;
    std::string fixed = "0";
  };
  void read_sys_file(std::int32_t block, const std::vector<Stored>& reads, const std::vector<Stored>& writes) {
    std::vector<std::string> lines{"Inputs=" + std::to_string(reads.size())};
    auto triple = [&](const Stored& s) {
      lines.push_back(s.name);
      lines.push_back(std::to_string((s.type << 8) | s.option0));
      lines.push_back(s.fixed);
    };
    for (const Stored& s : reads) triple(s);
    lines.push_back("Outputs=" + std::to_string(writes.size()));
    for (const Stored& s : writes) triple(s);
    lines.push_back("END_OF_HARDWARE_PARAMS");
    DR_ReadFromSysFile(card_, block, 0, "", 0);
    int n = 1;
    for (const std::string& line : lines) DR_ReadFromSysFile(card_, block, n++, line.c_str(), 0);
  }
  // A card whose area (one letter) holds the addresses 0..count-1; the first `assigned` of
  // them are the hardware's outputs of block, in address order.
  void open_card_with_full_block(const char* area, int count, int assigned, std::int32_t block) {
    std::vector<std::string> tree{"SPS", std::string("\t") + area};
    std::vector<Stored> outputs;
    for (int i = 0; i < count; ++i) {
      tree.push_back("\t\t" + std::to_string(i));
      if (i < assigned) outputs.push_back({std::string("SPS; ") + area + "; " + std::to_string(i)});
    }
    open_card(tree);
    read_sys_file(block, {}, outputs);
  }
  // The block's section for the host's system file, line by line.
  std::vector<std::string> sys_file(std::int32_t block) {
    std::vector<std::string> lines;
    char buf[256];
    DR_WriteToSysFile(card_, block, 0, buf, 255);
    for (int n = 1; DR_WriteToSysFile(card_, block, n, buf, 255) == 1; ++n) lines.push_back(buf);
    return lines;
  }
  // The block's pin names (tests/support/pin_names.h).
  std::vector<std::string> pins(std::int32_t block) {
    ZKBlockPins record{};
    DR_GetBlConfig(card_, block, &record);
    return pin_names(record);
  }
  std::string hint(std::int32_t block, int is_input, int pin) {
    char text[256] = "";
    DR_GetHintStr(card_, block, is_input, pin, 0, text);
    return text;
  }

  // ---- the dialogs as the host opens them

  // Each runs the script as the person's actions while the dialog is shown.
  void config_bl(std::int32_t block, const std::function<void(TBlockConfigDlg&)>& script) {
    show(DR_ConfigBl, block, script);
  }
  void test_hw(std::int32_t block, const std::function<void(THWTestDlg&)>& script) { show(DR_TestHw, block, script); }
  template <class Dialog>
  void show(DR_ConfigBl_fn open, std::int32_t block, const std::function<void(Dialog&)>& script) {
    bool ran = false;
    input().push_modal_script([&](TCustomForm& form) {
      ran = true;
      script(dynamic_cast<Dialog&>(form));
    });
    open(card_, block);
    EXPECT_TRUE(ran);
  }

  // ---- what a person does in the block dialog

  static TTreeNode* node(TTreeView& tree, const std::string& text) {
    for (TTreeNode* n = tree.Items.GetFirstNode(); n; n = n->GetNext()) {
      if (n->Text() == text) return n;
    }
    return nullptr;
  }
  // Opens every group of the tree, as a click on it and the right arrow do.
  void open_groups(TTreeView& tree) {
    for (int r = 0; r < tree.Items.RootCount(); ++r) {
      TTreeNode* group = tree.Items.Root(r);
      ASSERT_TRUE(input().click_at(tree, group->DisplayRect(false).Center()));
      input().press_key(tree, vkRight);
    }
  }
  static TPoint on(const TTreeNode* n) { return n->DisplayRect(false).Center(); }
  static TPoint on(const TListItem* item) { return item->DisplayRect().Center(); }
  static TPoint on(const TListView& list, int index) { return on(list.Items.Item(index)); }
  // A point of the list below its last item.
  static TPoint below(const TListView& list) {
    const int count = list.Items.Count();
    return {20, count ? list.Items.Item(count - 1)->DisplayRect().Bottom + 8 : 40};
  }
  // Drags a node of the tree (by its text) onto a point of a list.
  bool drag_node(TBlockConfigDlg& dlg, const std::string& text, TListView& list, TPoint to) {
    TTreeNode* n = node(*dlg.TRV_Channels, text);
    if (!n) throw std::runtime_error("no node " + text);
    return input().drag(*dlg.TRV_Channels, on(n), list, to);
  }

  static std::vector<std::string> captions(const TListView& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Items.Count(); ++i) out.push_back(list.Items.Item(i)->Caption());
    return out;
  }
  // The tree's texts in pre-order, a TAB per level before each.
  static std::vector<std::string> tree_texts(const TTreeView& tree) {
    std::vector<std::string> out;
    for (TTreeNode* n = tree.Items.GetFirstNode(); n; n = n->GetNext()) {
      out.push_back(std::string(static_cast<std::size_t>(n->Level()), '\t') + n->Text());
    }
    return out;
  }

 private:
  std::unique_ptr<vcl::TestSession> session_;
  ZKCardHandle card_ = nullptr;
  std::string name_, scratch_, folder_;
};
