// The driver module as a host sees it: loaded at run time by path, its exports looked up
// by name.
#pragma once
#include <stdexcept>
#include <string>

#include "driver/zks7drv.h"

class DriverModule {
 public:
  // Loads the module; throws std::runtime_error when it or one of its exports is missing.
  explicit DriverModule(const std::string& path);
  ~DriverModule();
  DriverModule(const DriverModule&) = delete;
  DriverModule& operator=(const DriverModule&) = delete;

#define ZK_DR_MEMBER(ordinal, result, name, args) name##_fn name = nullptr;
  ZK_DR_FUNCTIONS(ZK_DR_MEMBER)
#undef ZK_DR_MEMBER

  // The default module beside the running program (ZKS7DRV.dll / ZKS7DRV.so).
  static std::string default_path();

  // A host file path as a host hands it to the module: on Windows the full path, with "\"
  // as the separator (a relative path written with "/" is resolved against the current
  // folder); on POSIX the path as it is.
  static std::string host_file_path(const std::string& path);

 private:
  void* resolve(const char* name);
  void* handle_ = nullptr;
};
