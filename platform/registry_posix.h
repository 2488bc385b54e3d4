// The POSIX stand-in of the registry is an in-memory registry that starts empty; tests fill
// it through these hooks. Only the POSIX registry fixture of the tests includes this.
#pragma once
#include <string>

namespace platform {

void registry_posix_clear();
void registry_posix_set_text(const std::string& path, const std::string& name, const std::string& text);
// A value of a non-text type (a number, raw bytes).
void registry_posix_set_other(const std::string& path, const std::string& name);
bool registry_posix_key_exists(const std::string& path);
// Makes registry_create_key fail, as a registry that refuses access would.
void registry_posix_fail_create(bool fail);

}  // namespace platform
