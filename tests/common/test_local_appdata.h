// The local application-data folder a test's cards see, below which the driver keeps its
// per-user folder: natively a fresh folder "appdata" in the test's scratch folder, named by
// the environment (XDG_DATA_HOME); on Windows the user's own (under wine the prefix's).
#pragma once
#include <cstdlib>
#include <string>

#include "platform/files.h"

// The folder; empty when it cannot be had.
inline std::string use_test_local_appdata(const std::string& scratch) {
#if defined(ZK_POSIX)
  const std::string appdata = scratch + platform::path_separator + "appdata";
  if (!platform::create_directory(appdata)) return "";
  setenv("XDG_DATA_HOME", appdata.c_str(), 1);
  return appdata;
#else
  return platform::shell_folder(platform::csidl_local_appdata);
#endif
}
