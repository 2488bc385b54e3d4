// Folders, paths and the module's own file name.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// "\" on Windows, "/" on POSIX (defined in files_win32.cpp and files_posix.cpp; constant
// initialised, so other files' static objects may use it).
extern const char path_separator;

// The shell folder id of the current user's local application-data folder.
inline constexpr int csidl_local_appdata = 28;

// The file-name part of a path: the text after the last path separator (on Windows after
// the last "\" or ":"); the whole text when it has none.
std::string file_name_part(std::string_view path);

// The folder the system reports for temporary files, with its closing separator, as the
// system reports it (asked with room for 1000 characters); empty when it reports none.
// POSIX: $TMPDIR or /tmp, with a closing "/".
std::string temp_folder();

// The current path of a shell folder, or empty when the shell has none. Only the local
// application-data folder is known to the POSIX stand-in ($XDG_DATA_HOME, else
// $HOME/.local/share).
std::string shell_folder(int csidl);

bool directory_exists(const std::string& path);
// Puts the file at from in the place of the file at to, replacing it in one step when it
// exists; false when that cannot be done (both files are then as they were).
bool replace_file(const std::string& from, const std::string& to);
// Creates one directory level with default security; false when it cannot be created.
bool create_directory(const std::string& path);

// The full path of the loaded module (DLL or shared object) that holds `address`, fetched
// into a buffer of 255 characters on Windows; empty when it cannot be told.
std::string module_file_name(const void* address);

void sleep_ms(unsigned milliseconds);

}  // namespace platform
