#include "fuzz/exports_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/TreeText.h"
#include "driver/ModuleLifecycle.h"

namespace fuzz {
namespace {

// A fresh folder below the temporary folder, removed when the fuzzer ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zkfuzz_XXXXXX";
    if (!mkdtemp(path_.data())) std::abort();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The per-user folder, made on first use, when the module's start-up runs as a host's
// loading of the module would run it.
const std::string& card_folder() {
  static const ScratchFolder scratch;
  static const std::string folder = [] {
    module_start();
    setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
    return scratch.path() + "/Zenkaro-Driver-Files";
  }();
  return folder;
}

}  // namespace

ZKCardHandle open_card_with_config(std::string_view bytes) {
  const std::string path = card_folder() + "/fuzz.CFG";
  char display_name[300];
  DR_DLL(0, display_name);  // the first open creates the folder
  ZKCardHandle card = nullptr;
  DR_OpenHw(&card, "fuzz.mdl");
  DR_CloseHw(card);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  DR_OpenHw(&card, "fuzz.mdl");
  if (!card) std::abort();
  return card;
}

std::vector<std::string> lines_of(std::string_view text) { return split_text_lines(text); }

void hand_back(ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines) {
  DR_ReadFromSysFile(card, block, 0, "", 0);
  std::int32_t line_no = 1;
  for (const std::string& line : lines)
    if (DR_ReadFromSysFile(card, block, line_no++, line.c_str(), 0) == 0) return;
  DR_ReadFromSysFile(card, block, line_no, "END_OF_HARDWARE_PARAMS", 0);
}

void ask_about_block(ZKCardHandle card, std::int32_t block) {
  ZKBlockPins pins;
  std::memset(&pins, 0xEE, sizeof pins);
  DR_GetBlConfig(card, block, &pins);
  if (pins.InCount > 50 || pins.OutCount > 50) __builtin_trap();
  for (int k = 0; k < pins.InCount; ++k)
    if (!std::memchr(pins.InNames[k], 0, sizeof pins.InNames[k])) __builtin_trap();
  for (int k = 0; k < pins.OutCount; ++k)
    if (!std::memchr(pins.OutNames[k], 0, sizeof pins.OutNames[k])) __builtin_trap();
  // A hint is a channel's name and type: the host's buffer is taken large enough for it.
  static std::vector<char> hint(1 << 20);
  for (std::int32_t is_input = 0; is_input <= 1; ++is_input) {
    for (std::int32_t pin = 0; pin <= 51; ++pin) {
      hint[0] = '\0';
      DR_GetHintStr(card, block, is_input, pin, 0, hint.data());
    }
  }
  // The writers deliver at most BufLen characters and a zero, and end with 0.
  constexpr std::int32_t buf_len = 40;
  char buf[buf_len + 2];
  for (auto writer : {DR_WriteToSysFile, DR_WriteToDocFile}) {
    for (std::int32_t line_no = 0;; ++line_no) {
      buf[buf_len + 1] = '\x7F';
      const std::int32_t more = writer(card, block, line_no, buf, buf_len);
      if (buf[buf_len + 1] != '\x7F' || !std::memchr(buf, 0, buf_len + 1)) __builtin_trap();
      if (!more || line_no > 100000) break;
    }
  }
}

}  // namespace fuzz
