// A file held the way another program holds the error log while it writes to it: opened
// without sharing on Windows, under an exclusive advisory lock (flock) on POSIX. Released
// when the holder goes.
#pragma once
#include <string>

class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != -1; }

 private:
  long long handle_ = -1;
};
