// Registry below HKEY_CURRENT_USER: the little the product-wide settings need.
// Key paths use "\" between key names, e.g. "Software\\Dalvenwerk\\Zenkaro 7". The POSIX
// stand-in is an in-memory registry that tests fill (registry_posix.h).
#pragma once
#include <optional>
#include <string>

namespace platform {

// Opens HKCU\path with full access, creating it (empty) when it is missing, and closes it
// again. False when it can neither be opened nor created.
bool registry_create_key(const std::string& path);

// The text of value `name` in the existing key HKCU\path, opened for reading just for this
// look-up. nullopt when the key or the value is missing or the value is not a text
// (REG_SZ or REG_EXPAND_SZ; expandable texts come back unexpanded). An existing empty text
// gives an empty string.
std::optional<std::string> registry_read_text(const std::string& path, const std::string& name);

}  // namespace platform
