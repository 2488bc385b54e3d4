/*
 * Cuts a path down to its last part, with the separators chosen at compile time.
 */
#include "platform/files.h"

namespace platform {

std::string file_name_part(std::string_view path) {
#if defined(ZK_WIN32)
  std::size_t pos = path.find_last_of("\\:");
#else
  std::size_t pos = path.find_last_of('/');
#endif
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace platform
