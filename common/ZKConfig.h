// Product-wide settings shared by the product family, read from the current user's
// registry once when the module loads and never written.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct TZKOptions {
  bool AutoInfoOpen = false;
  bool AutoInfoSave = true;
  std::string DefaultUser;
  std::string DefaultDepartment;
  std::string TempPath;
  std::uint8_t DefaultLineWidth = 2;
  std::uint8_t DefaultGridMode = 0;
  std::uint8_t DefaultFloatWidth = 16;
  std::uint8_t DefaultFloatPrecision = 12;
  std::uint8_t DefaultFloatNotation = 0;  // 0 general, 1 scientific, 2 fixed
  bool TooltipHelp = true;
  bool CreateBakFiles = false;
  std::array<std::uint32_t, 16> DefaultColors{};  // red in the lowest byte
};

// Never destroyed: the module's clean-up releases its strings at unload, which on Linux runs
// after the static objects of the module are gone.
extern TZKOptions& ProductOptions;

inline constexpr const char* product_registry_key = "Software\\Dalvenwerk\\Zenkaro 7";
inline constexpr const char* product_settings_subkey = "General Settings";

// Fills every field of ProductOptions from the registry; missing, empty, malformed or
// non-text values give the defaults. Creates the product key, empty, when it is missing.
void LoadOptions();

// Module start-up and clean-up steps.
void InitProductOptions();
void DoneProductOptions();
