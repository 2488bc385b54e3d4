// Registry below HKEY_CURRENT_USER: the little the product-wide settings need.
// Key paths use "\" between key names, e.g. "Software\\Dalvenwerk\\Zenkaro 7".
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

#if defined(ZK_POSIX)
// The POSIX stand-in is an in-memory registry that starts empty; tests fill it.
void registry_posix_clear();
void registry_posix_set_text(const std::string& path, const std::string& name, const std::string& text);
// A value of a non-text type (a number, raw bytes).
void registry_posix_set_other(const std::string& path, const std::string& name);
bool registry_posix_key_exists(const std::string& path);
// Makes registry_create_key fail, as a registry that refuses access would.
void registry_posix_fail_create(bool fail);
#endif

}  // namespace platform
