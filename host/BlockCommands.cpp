/*
 * Runs the trial host's per-block commands against a loaded driver. Each command parses its words,
 * opens a card for the host path and reads the block number. Stored system-file lines, where
 * given, go to the card before anything is asked, so the printed pins, hint or lines reflect the
 * assignment they carry. Wrong words end a command by exception.
 */
#include "host/BlockCommands.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/CardSession.h"

namespace {

// Without --sysfile this does nothing, and the block is asked about as the freshly opened card has
// it.
void load_sysfile_option(DriverModule& driver, ZKCardHandle card, std::int32_t block, const Words& w) {
  if (w.has("sysfile")) hand_back(driver, card, block, read_file_lines(w.option("sysfile")));
}

}  // namespace

int cmd_pins(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  OpenCard card(driver, w.need_positional(0, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  load_sysfile_option(driver, card.handle(), block, w);
  print_pins(driver, card.handle(), block);
  return 0;
}

int cmd_hint(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  OpenCard card(driver, w.need_positional(0, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  std::string dir = w.option("dir");
  // Any other word must stop here, because the choice below would take it for "out".
  if (dir != "in" && dir != "out") throw std::runtime_error("--dir is in or out");
  load_sysfile_option(driver, card.handle(), block, w);
  // A block's input pin is served by a channel written to the PLC (IsInput 0).
  std::int32_t is_input = dir == "in" ? 0 : 1;
  std::string text = w.has("text") ? w.option("text") : "";
  // The hint is the host's text plus the channel name, its type name and four characters.
  std::vector<char> buf(text.size() + 4096, '\0');
  // The extra byte is the terminating zero: with --text abc, four bytes go into a buffer of 4099.
  std::memcpy(buf.data(), text.c_str(), text.size() + 1);
  driver.DR_GetHintStr(card.handle(), block, is_input, w.integer("pin"), 0, buf.data());
  std::printf("%s\n", buf.data());
  return 0;
}

int cmd_sysfile(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  std::string mode = w.need_positional(0, "write or read");
  OpenCard card(driver, w.need_positional(1, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  if (mode == "write") {
    load_sysfile_option(driver, card.handle(), block, w);
    for (const std::string& line : collect(driver, card.handle(), block, false)) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (mode == "read") {
    // Here the file is a required third word, and --sysfile is not looked at.
    hand_back(driver, card.handle(), block, read_file_lines(w.need_positional(2, "FILE")));
    print_pins(driver, card.handle(), block);
    std::printf("section:\n");
    for (const std::string& line : collect(driver, card.handle(), block, false)) std::printf("  %s\n", line.c_str());
    return 0;
  }
  throw std::runtime_error("sysfile write or sysfile read");
}

int cmd_doc(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  OpenCard card(driver, w.need_positional(0, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  load_sysfile_option(driver, card.handle(), block, w);
  // The last argument picks the writer: true for documentation lines, false for system-file lines.
  for (const std::string& line : collect(driver, card.handle(), block, true)) std::printf("%s\n", line.c_str());
  return 0;
}
