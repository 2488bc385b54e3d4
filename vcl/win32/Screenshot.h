// Screenshots of the layer's windows for the tests of the Windows build: the pixels a
// window shows on the screen, written to a PNG file by the project's own writer.
#pragma once
#include <string>

#include "vcl/Messages.h"

namespace vcl::win32 {

// Writes what the window shows (its frame included) to png_path; false when the window
// is not shown or the file cannot be written.
bool save_screenshot(WindowHandle window, const std::string& png_path);

}  // namespace vcl::win32
