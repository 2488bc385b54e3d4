#include <vector>

#include "platform/compare_string.h"

namespace platform {

namespace {

// What one Windows-1252 character weighs at each level.
struct Weights {
  bool ignored;     // a hyphen or an apostrophe: weighs only at level 4
  int primary;      // punctuation < digits < letters, without case and accents
  int accent;       // 0 for a plain character
  bool upper_case;  // level 3
};

// The letters of Windows-1252 beyond ASCII: their base letter (lower case; 0: not a letter).
char accented_base(unsigned char c, bool& upper) {
  upper = false;
  switch (c) {
    case 0x83:
      return 'f';
    case 0x8A:
      upper = true;
      return 's';
    case 0x9A:
      return 's';
    case 0x8C:
      upper = true;
      return 'o';
    case 0x9C:
      return 'o';
    case 0x8E:
      upper = true;
      return 'z';
    case 0x9E:
      return 'z';
    case 0x9F:
      upper = true;
      return 'y';
    case 0xDF:
      return 's';
    case 0xFF:
      return 'y';
    case 0xD7:
    case 0xF7:
      return 0;  // the multiplication and division signs
    default:
      break;
  }
  if (c < 0xC0) return 0;
  upper = c < 0xE0;
  // 0xC0..0xDF upper case, 0xE0..0xFF lower case, letter by letter in the same order.
  static const char bases[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyts";
  return bases[(c - 0xC0) & 0x1F];
}

Weights weigh(unsigned char c) {
  if (c == '-' || c == '\'' || c == 0xAD) return {true, 0, 0, false};
  if (c >= '0' && c <= '9') return {false, 300 + (c - '0'), 0, false};
  if (c >= 'a' && c <= 'z') return {false, 400 + (c - 'a'), 0, false};
  if (c >= 'A' && c <= 'Z') return {false, 400 + (c - 'A'), 0, true};
  bool upper = false;
  if (const char base = accented_base(c, upper)) return {false, 400 + (base - 'a'), c, upper};
  return {false, 1 + c, 0, false};
}

struct Key {
  std::vector<int> primary, accent, letter_case;
  std::vector<std::pair<std::size_t, unsigned char>> ignored;
};

Key key_of(std::string_view text) {
  Key key;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const Weights w = weigh(c);
    if (w.ignored) {
      key.ignored.emplace_back(i, c);
      continue;
    }
    key.primary.push_back(w.primary);
    key.accent.push_back(w.accent);
    key.letter_case.push_back(w.upper_case ? 1 : 0);
  }
  return key;
}

template <class T>
int compare_level(const std::vector<T>& a, const std::vector<T>& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

int compare_string(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  const Key ka = key_of(a), kb = key_of(b);
  if (int r = compare_level(ka.primary, kb.primary)) return r;
  if (int r = compare_level(ka.accent, kb.accent)) return r;
  if (int r = compare_level(ka.letter_case, kb.letter_case)) return r;
  if (ka.ignored.size() != kb.ignored.size()) return ka.ignored.size() < kb.ignored.size() ? -1 : 1;
  if (int r = compare_level(ka.ignored, kb.ignored)) return r;
  return a < b ? -1 : 1;
}

}  // namespace platform
