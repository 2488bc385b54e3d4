/*
 * Turns floating-point numbers into text and splits texts into fields. format_float asks for 18
 * significant decimal digits and hands them to one of three layout functions; FormatFloatOption
 * supplies it with the settings in ProductOptions. On the splitting side SplitRaw does the
 * scanning, SplitTrimmed trims its result, and SplitString then drops empty fields and removes
 * quotes.
 */
#include "common/ZKUtils.h"

#include <bitset>

#include "common/DecimalDigits.h"
#include "common/ZKConfig.h"
#include "platform/text.h"

namespace {

constexpr int max_significant = 18;

std::string exponent_text(int e, bool always_sign, int min_digits) {
  std::string digits = std::to_string(e < 0 ? -e : e);
  while (static_cast<int>(digits.size()) < min_digits) digits.insert(digits.begin(), '0');
  if (e < 0) return "-" + digits;
  return always_sign ? "+" + digits : digits;
}

// Here and below the digits stand for 0.DIGITS times ten to the exponent, so 1234.5 has the digits
// 12345 and exponent 4. Exponents from -3 to s give plain notation: 0.0005 stays "0.0005", while
// 0.00005 has exponent -4 and becomes "5E-5".
std::string general_text(DecimalDigits d, int precision) {
  // A precision below 2 counts as 2, one above 18 as 15.
  int s = precision < 2 ? 2 : precision > 18 ? 15 : precision;
  round_half_up(d, s);
  if (d.digits.empty()) return "0";
  std::string sign = d.negative ? "-" : "";
  const std::string& g = d.digits;
  int e = d.exponent;
  if (e >= -3 && e <= s) {
    if (e <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-e), '0') + g;
    std::string out = sign;
    // Fewer digits than integer places: zeros fill up to the point, and no point is written.
    if (static_cast<int>(g.size()) <= e) {
      out += g + std::string(static_cast<std::size_t>(e) - g.size(), '0');
    } else {
      out += g.substr(0, static_cast<std::size_t>(e)) + "." + g.substr(static_cast<std::size_t>(e));
    }
    return out;
  }
  std::string out = sign + g.substr(0, 1);
  if (g.size() > 1) out += "." + g.substr(1);
  return out + "E" + exponent_text(e - 1, false, 1);
}

// The precision counts the significant digits, including the one before the point. With precision
// 6, 1234.5 becomes "1.23450E+003".
std::string scientific_text(DecimalDigits d, int precision) {
  int s = precision < 2 ? 2 : precision > 18 ? 15 : precision;
  round_half_up(d, s);
  bool zero = d.digits.empty();
  std::string g = zero ? "0" : d.digits;
  g.resize(static_cast<std::size_t>(s), '0');
  // Zero takes exponent 1, so that e - 1 prints as "+000".
  int e = zero ? 1 : d.exponent;
  std::string out = (d.negative && !zero) ? "-" : "";
  out += g.substr(0, 1) + "." + g.substr(1);
  return out + "E" + exponent_text(e - 1, true, 3);
}

std::string fixed_text(DecimalDigits d, int precision) {
  int decimals = precision > 18 ? 2 : precision;
  // More than 18 integer places cannot be filled with known digits, so such numbers go to
  // general_text, which writes them with an exponent.
  if (d.exponent > max_significant) return general_text(d, max_significant);
  // The number of significant digits that reach the last decimal: 12.345 with two decimals has
  // exponent 2 and keeps 4. Past the cap of 18, digit_at supplies zeros.
  int keep = d.exponent + decimals;
  if (keep > max_significant) keep = max_significant;
  round_half_up(d, keep);
  // Tested after rounding, so a negative value that rounds away to nothing loses its sign.
  bool zero = d.digits.empty();
  int e = zero ? 0 : d.exponent;
  // Digit at decimal position p (p = 1 is the first digit left of the point, 0 the first right).
  auto digit_at = [&](int index) -> char {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
  };
  std::string out = (d.negative && !zero) ? "-" : "";
  if (e <= 0) {
    out += "0";
  } else {
    for (int i = 0; i < e; ++i) out += digit_at(i);
  }
  if (decimals > 0) {
    out += ".";
    // For 0.05 with two decimals, e is -1: index -1 lies before the digits and gives '0', then
    // index 0 gives '5'.
    for (int i = 0; i < decimals; ++i) out += digit_at(e + i);
  }
  return out;
}

// The cast keeps character codes above 127 from turning negative and counting as blanks where char
// is signed.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The delimiter set and run length that Delims describes.
struct DelimSpec {
  std::bitset<256> set;
  int run = 1;
};

// Characters join the set until one repeats; a digit right after the repeated one is the run
// length, and the rest is ignored. ";,;2" means two consecutive delimiters out of semicolon and
// comma. Without a digit the run length stays 1, and 0 turns splitting off.
DelimSpec parse_delims(std::string_view delims) {
  DelimSpec spec;
  for (std::size_t i = 0; i < delims.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(delims[i]);
    if (spec.set.test(c)) {
      if (i + 1 < delims.size() && delims[i + 1] >= '0' && delims[i + 1] <= '9') spec.run = delims[i + 1] - '0';
      break;
    }
    spec.set.set(c);
  }
  return spec;
}

}  // namespace

std::string format_float(long double value, int notation, int width, int precision) {
  if (notation < 0 || notation > 2) return {};
  DecimalDigits d = decimal_digits(value, max_significant);
  std::string text;
  if (d.kind != DecimalDigits::Finite) {
    text = std::string(d.negative ? "-" : "") + (d.kind == DecimalDigits::Infinite ? "INF" : "NAN");
  } else if (notation == 0) {
    text = general_text(d, precision);
  } else if (notation == 1) {
    text = scientific_text(d, precision);
  } else {
    text = fixed_text(d, precision);
  }
  // Pads on the left only; a text longer than width is not cut.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string FormatFloatOption(bool TrimIt, long double Value) {
  std::string text = format_float(Value, ProductOptions.DefaultFloatNotation, ProductOptions.DefaultFloatWidth,
                                  ProductOptions.DefaultFloatPrecision);
  return TrimIt ? trim_blanks(text) : text;
}

std::string FloatToStrDefault(long double value) { return FormatFloatOption(true, value); }

std::string trim_blanks(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

// With ";" as Delims, "a;b;" appends "a", "b" and an empty field but returns 2. An empty S appends
// nothing and returns 0. A null List just counts.
int SplitRaw(std::string_view S, TStringList* List, std::string_view Delims, bool QuoteAware) {
  const DelimSpec spec = parse_delims(Delims);
  auto is_delim = [&](std::size_t i) { return spec.set.test(static_cast<unsigned char>(S[i])); };
  // Advances by whole characters, so a later byte of a multi-byte character is not mistaken for a
  // delimiter or a quote.
  auto step = [&](std::size_t i) { return i + platform::ansi_char_length(S, i); };

  int count = 0;
  bool trailing_empty = false;
  std::size_t pos = 0;
  while (pos < S.size()) {
    // The field ends at the first of N consecutive delimiters (outside quotes).
    std::size_t end = S.size();
    if (spec.run > 0) {
      int run = 0;
      std::size_t run_start = pos;
      bool quoted = false;
      for (std::size_t i = pos; i < S.size(); i = step(i)) {
        if (is_delim(i) && !(QuoteAware && quoted)) {
          if (run == 0) run_start = i;
          if (++run == spec.run) {
            end = run_start;
            break;
          }
        } else {
          // Another character breaks the run: with a run length of 2, "a;b;;c" splits into "a;b"
          // and "c". The quote itself stays in the field, and a quote left open carries the field
          // to the end of S.
          run = 0;
          if (QuoteAware && S[i] == '"') quoted = !quoted;
        }
      }
    }
    ++count;
    if (List) List->emplace_back(S.substr(pos, end - pos));

    // Consume the separator: N consecutive delimiters, quotes not considered.
    std::size_t next = end;
    int consumed = 0;
    while (next < S.size() && consumed < spec.run) {
      consumed = is_delim(next) ? consumed + 1 : 0;
      next = step(next);
    }
    trailing_empty = spec.run > 0 && consumed == spec.run;
    pos = next;
  }
  if (trailing_empty && List) List->emplace_back();
  return count;
}

int SplitTrimmed(std::string_view S, TStringList& List, std::string_view Delims, bool QuoteAware) {
  SplitRaw(S, &List, Delims, QuoteAware);
  for (auto& item : List) item = trim_blanks(item);
  return static_cast<int>(List.size());
}

int SplitString(std::string_view S, TStringList& List, std::string_view Delims, bool Unquote) {
  // Items from before the call start below i, so they are neither erased nor unquoted, although
  // SplitTrimmed does trim them.
  std::size_t i = List.size();
  SplitTrimmed(S, List, Delims, Unquote);
  while (i < List.size()) {
    if (List[i].empty()) {
      List.erase(List.begin() + static_cast<std::ptrdiff_t>(i));
      // The next item has moved into position i, so i must not advance.
      continue;
    }
    // Runs after the test for empty items, so a field written as two quotes stays in the list as
    // an empty text.
    if (Unquote) List[i] = RemoveQuotes(List[i]);
    ++i;
  }
  return static_cast<int>(List.size());
}

std::string RemoveQuotes(std::string_view S) {
  std::string t = trim_blanks(S);
  if (!t.empty() && t.front() == '"' && t.back() == '"') {
    // A lone quote is both front and back, and size() - 2 would wrap around for it.
    if (t.size() == 1) return {};
    return trim_blanks(std::string_view(t).substr(1, t.size() - 2));
  }
  return t;
}
