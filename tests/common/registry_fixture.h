// Puts values into the product's settings key the way a user's registry would hold them:
// the in-memory stand-in natively, the real registry of the wine prefix on Windows.
#pragma once
#include <cstdint>
#include <string>

namespace regfix {

inline const std::string settings_path = "Software\\Dalvenwerk\\Zenkaro 7\\General Settings";
inline const std::string product_path = "Software\\Dalvenwerk\\Zenkaro 7";

// Removes the product key with everything below it.
void remove_product_key();
void set_text(const std::string& name, const std::string& text);
void set_dword(const std::string& name, std::uint32_t value);
bool key_exists(const std::string& path);

}  // namespace regfix
