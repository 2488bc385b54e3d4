// Reading and appending files without blocking the host's thread: only regular files are
// read or written, so that a path that names a FIFO, a device or a folder fails at once
// instead of waiting for a peer or reading without end.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// The whole content of the regular file at path. False, with content unspecified, when the
// file is missing, is no regular file, or cannot be opened or read to its end.
bool read_regular_file(const std::string& path, std::string& content);

// Appends n bytes at the end of the regular file at path, which is created when missing and
// never truncated. The file is held exclusively for the moment of the write (Windows: no
// sharing; POSIX: an advisory lock, flock). False, with nothing written, when it can be
// neither opened nor created, is no regular file, or another holder has it exclusively;
// false also when the write stops short.
bool append_exclusively(const std::string& path, const void* data, std::size_t n);

// Makes the file at path hold exactly the n bytes: a regular file, created when missing or
// emptied first. False when it is no regular file (left as it was, never waited on), or
// cannot be created or written whole; a regular file it failed to write whole is removed.
bool write_regular_file(const std::string& path, const void* data, std::size_t n);

}  // namespace platform
