// Number formatting of the module: Format with C-style directives, and the module-wide
// decimal separator it writes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// A format and its argument do not fit together.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of Format: an integer, an extended number or a text.
struct TVarRec {
  enum Kind { Integer, Extended, String };
  Kind kind;
  std::int64_t integer = 0;
  long double extended = 0;
  std::string text;

  TVarRec(int v) : kind(Integer), integer(v) {}
  TVarRec(long v) : kind(Integer), integer(v) {}
  TVarRec(long long v) : kind(Integer), integer(v) {}
  TVarRec(unsigned v) : kind(Integer), integer(v) {}
  TVarRec(double v) : kind(Extended), extended(v) {}
  TVarRec(long double v) : kind(Extended), extended(v) {}
  TVarRec(const char* v) : kind(String), text(v) {}
  TVarRec(std::string v) : kind(String), text(std::move(v)) {}
};

// The decimal separator that Format writes for the whole module: the C library's at start,
// "." from the module's start-up on.
extern char DecimalSeparator;

// Fills a format: "%%" is "%"; every directive "%[-][width][.precision]type" takes the next
// argument. Types: d (decimal; the precision is the least number of digits), u (unsigned
// 32-bit), x (upper-case hexadecimal of the 32-bit pattern; precision as for d), s (text;
// the precision cuts it), and e, f, g, n with an extended argument in the scientific, fixed
// and general notations of the product's number texts (n: fixed with "," between groups of
// thousands; default precision 15 for e and g, 2 for f and n). Width and precision may be
// "*", taking an integer argument. The text is right-aligned in the width, left-aligned
// with "-". A directive whose argument is missing or of another kind raises EConvertError.
std::string Format(std::string_view format, std::initializer_list<TVarRec> args);
