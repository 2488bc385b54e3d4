// A card against the recording fake: every call of the communication layer, every close of
// a transport handle, every wait after a close and every message box lands in one log.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "driver/HW_ErrorLog.h"
#include "driver/HW_Link.h"
#include "driver/Hw_Card.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/message_box.h"
#include "tests/fakes/fake_nodave.h"

class CardFixture : public testing::Test {
 protected:
  void SetUp() override {
    fake_nodave::reset();
    boxes.clear();
    platform::set_application_window(0x4711);
    platform::set_close_handle_backend([](platform::TransportHandle h) {
      fake_nodave::note("CloseHandle(" + std::to_string(h) + ")");
      return true;
    });
    set_link_close_wait([](unsigned ms) { fake_nodave::note("wait(" + std::to_string(ms) + ")"); });
    platform::set_message_box_backend([this](const platform::MessageBoxRequest& box) {
      boxes.push_back(box);
      fake_nodave::note("MessageBox(" + box.caption + ", " + box.text + ")");
      return platform::id_ok;
    });
    base_ = platform::temp_folder() + "zk_link_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    card = std::make_unique<TCard>(base_ + ".mdl");
    card->ConfigInfo.ProtokollFileName = log_path();
    std::remove(log_path().c_str());
  }

  void TearDown() override {
    card.reset();
    std::remove(log_path().c_str());
    platform::set_close_handle_backend({});
    platform::set_message_box_backend({});
    platform::set_application_window(0);
    set_link_close_wait(nullptr);
    set_error_log_clock(nullptr);
  }

  std::string log_path() const { return base_ + "ErrorLog.TXT"; }

  // Appends the channels of a tree text (one node per line, TAB-indented) to the card.
  void load_tree(std::initializer_list<const char*> lines) {
    TStringList tree(lines.begin(), lines.end());
    card->Channels->LoadFromTree(tree);
  }

  // A channel of the card by name, assigned to block at position, in the direction given,
  // with a data type.
  TChannel& assign(const std::string& name, std::int32_t block, std::int32_t position, bool read,
                   std::uint8_t data_type) {
    TChannel* channel = card->Channels->FindByName(name);
    if (!channel) throw std::runtime_error("no channel " + name);
    channel->Block = block;
    channel->IsFree = 0;
    channel->Position = position;
    channel->IsInput = read ? 1 : 0;
    channel->SetOption(1, data_type);
    return *channel;
  }

  static std::vector<std::string> log() { return fake_nodave::calls(); }

  std::unique_ptr<TCard> card;
  std::vector<platform::MessageBoxRequest> boxes;

 private:
  std::string base_;
};
