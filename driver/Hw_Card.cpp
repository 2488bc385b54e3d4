#include "driver/Hw_Card.h"

#include <cstdio>

#include "common/TreeText.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "vcl/Translation.h"

const char* const BaudRates[BaudRateCount] = {"9600", "19200", "38400", "57600", "115200"};

const char* baud_rate(std::int32_t index) { return index >= 0 && index < BaudRateCount ? BaudRates[index] : nullptr; }

std::string card_file_path(std::string_view HostPath, const std::string& LocalAppData) {
  if (LocalAppData.empty()) return std::string(HostPath);
  const std::string dir = LocalAppData + platform::path_separator + DriverFilesFolder;
  if (!platform::directory_exists(dir) && !platform::create_directory(dir)) return std::string(HostPath);
  return dir + platform::path_separator + platform::file_name_part(HostPath);
}

std::string card_file_path(std::string_view HostPath) {
  return card_file_path(HostPath, platform::shell_folder(platform::csidl_local_appdata));
}

std::string config_file_path(std::string_view CardPath) { return change_file_ext(CardPath, ".CFG"); }

TStringList config_file_lines(const TConfigInfo& Settings, const TStringList& Tree) {
  TStringList lines;
  Settings.SaveTo(lines);
  lines.push_back(ConfigTreeStart);
  lines.insert(lines.end(), Tree.begin(), Tree.end());
  lines.push_back(std::string());
  lines.push_back(ConfigTreeEnd);
  return lines;
}

TStringList config_tree_lines(const TStringList& Lines) {
  TStringList tree;
  std::size_t i = 0;
  while (i < Lines.size() && !same_text(Lines[i], ConfigTreeStart)) ++i;
  if (i == Lines.size()) return tree;
  for (++i; i < Lines.size() && Lines[i] != ConfigTreeEnd; ++i) tree.push_back(Lines[i]);
  return tree;
}

namespace {

// Replaces the file at path with data; false when it cannot be created or written whole.
// The data goes into a file beside it first, which then takes the old file's place, so a
// write that fails halfway (a full disk) leaves the old file as it was.
bool write_file(const std::string& path, const std::string& data) {
  const std::string temporary = path + ".tmp";
  if (!platform::write_regular_file(temporary, data.data(), data.size())) return false;
  if (platform::replace_file(temporary, path)) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

TCard::TCard(const std::string& Path)
    : TCardIF(config_file_path(Path)), Channels(std::make_unique<TLstChannels>(this)) {
  LoadConfig();
  Channels->LoadFromTree(TreeText);
}

TCard::~TCard() = default;

void TCard::LoadConfig() {
  const std::string& path = ConfigInfo.FileName;
  std::string content;
  if (!platform::read_regular_file(path, content)) {
    // Missing, unreadable or no regular file (a FIFO, a device, a folder, which are never
    // waited on): the card runs with the defaults and no tree.
    ConfigInfo.SetDefaults();
    TreeText.clear();
    return;
  }
  Lines = split_text_lines(content);
  ConfigInfo.LoadFrom(Lines);
  TreeText = config_tree_lines(Lines);
}

bool TCard::SaveConfig() {
  Lines = config_file_lines(ConfigInfo, TreeText);
  if (write_file(ConfigInfo.FileName, join_lines_crlf(Lines))) return true;

  std::string text =
      _("Could not write the configuration file \"%s\".\r\nThe settings and the channel tree stay in use "
        "until the card is closed, but they are not saved.");
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, ConfigInfo.FileName);
  show_error_box(text);
  return false;
}
