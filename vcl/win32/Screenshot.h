// Screenshots of the layer's windows for the tests of the Windows build and the trial host:
// the pixels a window has painted, written to a PNG file by the project's own writer.
#pragma once
#include <string>

#include "vcl/Messages.h"

namespace vcl::win32 {

// Writes what the window has painted (its frame and its child windows included, not the
// windows over it) to png_path; false when the window is not shown or the file cannot be
// written. Call it on the window's thread once it has painted what it has to.
bool save_screenshot(WindowHandle window, const std::string& png_path);

}  // namespace vcl::win32
