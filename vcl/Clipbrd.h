// The clipboard's text.
#pragma once
#include <string>

class TClipboard {
 public:
  std::string AsText() const;
  void SetAsText(const std::string& text);
  bool HasText() const { return !AsText().empty(); }
};

// The one clipboard object.
TClipboard* Clipboard();
