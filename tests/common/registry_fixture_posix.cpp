/*
 * Passes the fixture's calls on to the in-memory registry; a number is stored merely as a value of
 * some other kind, its amount dropped.
 */
#include "platform/registry_posix.h"
#include "registry_fixture.h"

namespace regfix {

void remove_product_key() { platform::registry_posix_clear(); }
void set_text(const std::string& name, const std::string& text) {
  platform::registry_posix_set_text(settings_path, name, text);
}
void set_dword(const std::string& name, std::uint32_t) { platform::registry_posix_set_other(settings_path, name); }
bool key_exists(const std::string& path) { return platform::registry_posix_key_exists(path); }

}  // namespace regfix
