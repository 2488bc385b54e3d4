// Texts of the layer's result codes.
#pragma once

namespace nodave {

// A static text for every code; "no message defined ..." for a code that is none of ours.
const char* error_text(int code);

}  // namespace nodave
