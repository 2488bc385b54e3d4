#include "card_files.h"

#include <cstdlib>
#include <fstream>

#include "platform/files.h"

namespace cardfix {
namespace {

std::string driver_files_folder() {
  static const std::string folder = [] {
#if defined(ZK_POSIX)
    // A private local application-data folder for this test program.
    std::string base = platform::temp_folder() + "zks7-hostfiles-XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    // Has to come before the `shell_folder` call below, so that the lookup lands in the new
    // folder; `buf` now holds the name `mkdtemp` filled in.
    setenv("XDG_DATA_HOME", buf.data(), 1);
#endif
    std::string appdata = platform::shell_folder(platform::csidl_local_appdata);
    std::string dir = appdata + platform::path_separator + "Zenkaro-Driver-Files";
    if (!platform::directory_exists(dir)) platform::create_directory(dir);
    return dir;
  }();
  return folder;
}

}  // namespace

DriverModule& driver() {
  driver_files_folder();  // before the module reads the environment
  static DriverModule module(DriverModule::default_path());
  return module;
}

std::string host_path_with_tree(const std::string& name, const std::vector<std::string>& tree_lines) {
  std::string dir = driver_files_folder();
  std::ofstream out(dir + platform::path_separator + name + ".CFG", std::ios::binary | std::ios::trunc);
  out << "Connectiontype=4\r\n>ChT<\r\n";
  for (const std::string& line : tree_lines) out << line << "\r\n";
  out << "\r\n>EOT<\r\n";
  return "models" + std::string(1, platform::path_separator) + name + ".mdl";
}

std::vector<std::string> read_lines(ZKCardHandle card, std::int32_t block, bool documentation) {
  auto writer = documentation ? driver().DR_WriteToDocFile : driver().DR_WriteToSysFile;
  std::vector<std::string> lines;
  char buf[512];
  if (writer(card, block, 0, buf, 500) != 1) throw std::runtime_error("line 0 refused");
  for (int k = 1; writer(card, block, k, buf, 500) == 1; ++k) lines.emplace_back(buf);
  return lines;
}

int feed_lines(ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines, bool add_end_marker) {
  int answer = driver().DR_ReadFromSysFile(card, block, 0, "", 0);
  int k = 1;
  for (const std::string& line : lines) {
    answer = driver().DR_ReadFromSysFile(card, block, k++, line.c_str(), 0);
    // An end marker inside `lines` answers 0 and stops here, so no second one is sent.
    if (answer == 0) return answer;
  }
  if (add_end_marker) answer = driver().DR_ReadFromSysFile(card, block, k, "END_OF_HARDWARE_PARAMS", 0);
  return answer;
}

}  // namespace cardfix
