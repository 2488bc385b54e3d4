/*
 * Keeps the product settings in one global record and fills it from registry texts. A small reader
 * turns each text into a string, number, flag or colour and falls back to the given default when
 * there is no usable value. Loading builds a complete new record and then replaces the global one.
 * The record is never destroyed, so the clean-up step empties its strings instead.
 */
#include "common/ZKConfig.h"

#include <optional>

#include "common/IntText.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace {
// Constant-initialised storage without a destructor, so the record is ready before the
// module start-up reads the settings and still there when its clean-up runs.
union OptionsStorage {
  // A union does not destroy its members by itself, so the empty destructor leaves options alive
  // at exit.
  constexpr OptionsStorage() : options() {}
  ~OptionsStorage() {}
  TZKOptions options;
};
// clang (the fuzzing build) cannot evaluate libstdc++'s string constructor at compile time;
// there the record is made first of all the start-up work of the program instead.
#if defined(__clang__)
__attribute__((init_priority(101))) OptionsStorage options_storage;
#else
// constinit makes the build fail if this ever needs run-time initialisation, which would bring
// back a dependence on start-up order.
constinit OptionsStorage options_storage;
#endif
}  // namespace

TZKOptions& ProductOptions = options_storage.options;

namespace {

// Red is the lowest byte, so rgb(0, 0, 255), blue, is 0xFF0000.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

constexpr std::array<std::uint32_t, 16> default_colors = {
    rgb(0, 0, 0),     rgb(0, 0, 255),   rgb(128, 0, 128),   rgb(0, 128, 0),    rgb(0, 128, 128),   rgb(128, 0, 0),
    rgb(255, 0, 0),   rgb(128, 128, 0), rgb(255, 255, 0),   rgb(0, 0, 128),    rgb(128, 128, 128), rgb(0, 255, 0),
    rgb(0, 255, 255), rgb(255, 0, 255), rgb(192, 192, 192), rgb(255, 255, 255)};

class SettingsReader {
 public:
  SettingsReader(bool key_available)
      : available_(key_available), path_(std::string(product_registry_key) + "\\" + product_settings_subkey) {}

  std::string text(const char* name, const std::string& fallback) const {
    auto value = read(name);
    return value ? *value : fallback;
  }
  // Numbers are stored as text and follow parse_int, so "$10" reads as 16.
  std::optional<std::int32_t> integer(const char* name) const {
    auto value = read(name);
    return value ? parse_int(*value) : std::nullopt;
  }
  std::uint8_t byte(const char* name, std::uint8_t fallback) const {
    auto value = integer(name);
    // A number outside 0 to 255 is cut to its low byte, not replaced by the default: 258 gives 2
    // and -1 gives 255.
    return value ? static_cast<std::uint8_t>(static_cast<std::uint32_t>(*value) & 0xFF) : fallback;
  }
  bool flag(const char* name, bool fallback) const {
    auto value = integer(name);
    // Any number but 0 means true; text that is no number gives the default, not false.
    return value ? *value != 0 : fallback;
  }
  std::uint32_t color(const char* name, std::uint32_t fallback) const {
    auto value = integer(name);
    return value ? static_cast<std::uint32_t>(*value) : fallback;
  }

 private:
  std::optional<std::string> read(const char* name) const {
    // If the product key could not be opened or created, every setting takes its default without a
    // registry read.
    if (!available_) return std::nullopt;
    return platform::registry_read_text(path_, name);
  }
  bool available_;
  std::string path_;
};

}  // namespace

void LoadOptions() {
  // Filled apart from the global record, so an exception on the way leaves ProductOptions as it
  // was.
  TZKOptions o;
  const std::string temp = platform::temp_folder();
  const SettingsReader r(platform::registry_create_key(product_registry_key));
  o.AutoInfoOpen = r.flag("Auto Info Open", false);
  o.AutoInfoSave = r.flag("Auto Info Save", true);
  o.CreateBakFiles = r.flag("Create Bak Files", false);
  o.TooltipHelp = r.flag("Tooltip Help", true);
  o.DefaultUser = r.text("Default User", "");
  o.DefaultDepartment = r.text("Default Department", "");
  o.TempPath = r.text("Temp Path", temp);
  o.DefaultLineWidth = r.byte("Default Line Width", 2);
  o.DefaultGridMode = r.byte("Default Grid Mode", 0);
  o.DefaultFloatWidth = r.byte("Default Float Width", 16);
  o.DefaultFloatPrecision = r.byte("Default Float Precision", 12);
  o.DefaultFloatNotation = r.byte("Default Float Notation", 0);
  for (std::size_t i = 0; i < o.DefaultColors.size(); ++i) {
    // The value names run from "Default Color 0" to "Default Color 15", each with its own default.
    o.DefaultColors[i] = r.color(("Default Color " + std::to_string(i)).c_str(), default_colors[i]);
  }
  ProductOptions = std::move(o);
}

void InitProductOptions() { LoadOptions(); }

// Numbers and flags keep their values; only the strings are emptied.
void DoneProductOptions() {
  ProductOptions.DefaultUser.clear();
  ProductOptions.DefaultDepartment.clear();
  ProductOptions.TempPath.clear();
}
