#include <windows.h>

#include <string>

#include "registry_fixture.h"

namespace regfix {
namespace {

// The tests of the registry run beside other test programs that load the module and read the
// product's settings from the same prefix: this program's HKEY_CURRENT_USER is a key of its
// own (below the real one, removed at exit), so that what it writes reaches no other process.
class PrivateCurrentUser {
 public:
  PrivateCurrentUser() {
    path_ = "Software\\ZkTests\\registry-" + std::to_string(GetCurrentProcessId());
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) ==
        ERROR_SUCCESS) {
      RegOverridePredefKey(HKEY_CURRENT_USER, key_);
    }
  }
  ~PrivateCurrentUser() {
    if (!key_) return;
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }

 private:
  std::string path_;
  HKEY key_ = nullptr;
};
const PrivateCurrentUser private_current_user;

HKEY open_settings() {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, settings_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  return key;
}
}  // namespace

void remove_product_key() {
  RegDeleteKeyA(HKEY_CURRENT_USER, settings_path.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, product_path.c_str());
}

void set_text(const std::string& name, const std::string& text) {
  HKEY key = open_settings();
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

void set_dword(const std::string& name, std::uint32_t value) {
  HKEY key = open_settings();
  DWORD v = value;
  RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  RegCloseKey(key);
}

bool key_exists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace regfix
