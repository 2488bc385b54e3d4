/*
 * Loads the driver DLL and looks up each export of ZK_DR_FUNCTIONS by name while constructing, so
 * an object that exists has all its pointers set until the destructor frees the library.
 */
#include <windows.h>

#include "host/DriverModule.h"

DriverModule::DriverModule(const std::string& path) {
  handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
  if (!handle_) throw std::runtime_error("cannot load " + path + " (error " + std::to_string(GetLastError()) + ")");
#define ZK_DR_RESOLVE(ordinal, result, name, args) name = reinterpret_cast<name##_fn>(resolve(#name));
  ZK_DR_FUNCTIONS(ZK_DR_RESOLVE)
#undef ZK_DR_RESOLVE
}

DriverModule::~DriverModule() {
  if (handle_) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
}

void* DriverModule::resolve(const char* name) {
  void* f = reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
  if (!f) throw std::runtime_error(std::string("the driver has no export ") + name);
  return f;
}

std::string DriverModule::default_path() {
  char buf[MAX_PATH] = {};
  // On failure n is 0, exe stays empty and the result is ".\ZKS7DRV.dll".
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string exe(buf, n);
  std::size_t slash = exe.find_last_of("\\/");
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "\\ZKS7DRV.dll";
}

std::string DriverModule::host_file_path(const std::string& path) {
  if (path.empty()) return path;
  char buf[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buf, nullptr);
  // When the buffer is too small, n is the size needed and buf holds no usable path, so the path
  // goes back as it came. Otherwise "demo/a" in C:\work becomes "C:\work\demo\a".
  return n == 0 || n >= MAX_PATH ? path : std::string(buf, n);
}
