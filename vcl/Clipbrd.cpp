/*
 * Hands clipboard text straight to the installed backend; this class keeps no copy itself.
 */
#include "vcl/Clipbrd.h"

#include "vcl/Backend.h"

std::string TClipboard::AsText() const { return vcl::backend().clipboard_text(); }

void TClipboard::SetAsText(const std::string& text) { vcl::backend().set_clipboard_text(text); }

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
