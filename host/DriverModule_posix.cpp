/*
 * Loads the driver's shared object with dlopen and fills one function pointer for each entry of
 * ZK_DR_FUNCTIONS, so a missing export fails in the constructor and not at a later call.
 */
#include <dlfcn.h>
#include <unistd.h>

#include "host/DriverModule.h"

DriverModule::DriverModule(const std::string& path) {
  // RTLD_NOW makes unresolved functions fail here; RTLD_LOCAL keeps the module's symbols from
  // serving libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw std::runtime_error("cannot load " + path + ": " + dlerror());
#define ZK_DR_RESOLVE(ordinal, result, name, args) name = reinterpret_cast<name##_fn>(resolve(#name));
  ZK_DR_FUNCTIONS(ZK_DR_RESOLVE)
#undef ZK_DR_RESOLVE
}

DriverModule::~DriverModule() {
  if (handle_) dlclose(handle_);
}

void* DriverModule::resolve(const char* name) {
  void* f = dlsym(handle_, name);
  if (!f) throw std::runtime_error(std::string("the driver has no export ") + name);
  return f;
}

std::string DriverModule::default_path() {
  char buf[4096] = {};
  // readlink adds no terminator, so the length comes from n. On failure the result is
  // "./ZKS7DRV.so".
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  std::size_t slash = exe.find_last_of('/');
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/ZKS7DRV.so";
}

std::string DriverModule::host_file_path(const std::string& path) { return path; }
