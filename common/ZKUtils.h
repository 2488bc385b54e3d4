// The product-wide default number text and the splitting of texts into fields.
#pragma once
#include <string>
#include <string_view>
#include <vector>

using TStringList = std::vector<std::string>;

// Value in the notation, width and precision of the product-wide settings, trimmed.
std::string FloatToStrDefault(long double value);
// The worker of FloatToStrDefault; right-aligned in the settings' width unless trimmed.
std::string FormatFloatOption(bool TrimIt, long double Value);
// The number text for an explicit notation (0 general, 1 scientific, 2 fixed; any other
// gives the empty text), width and precision.
std::string format_float(long double value, int notation, int width, int precision);

// Removes the characters with codes 0 to 32 at both ends.
std::string trim_blanks(std::string_view text);

// Appends the fields of S to List (when given) and returns their number, not counting a
// trailing empty field. Delims gives the delimiter set and the run length of a separator.
int SplitRaw(std::string_view S, TStringList* List, std::string_view Delims, bool QuoteAware);
// SplitRaw, then trims every item of List (also the ones it held before); List's size.
int SplitTrimmed(std::string_view S, TStringList& List, std::string_view Delims, bool QuoteAware);
// Appends the trimmed, non-empty fields of S, unquoted when Unquote; List's size.
int SplitString(std::string_view S, TStringList& List, std::string_view Delims, bool Unquote);
// S trimmed, without enclosing double quotes.
std::string RemoveQuotes(std::string_view S);
