// Comparison of texts in the sort order of the user's regional settings.
#pragma once
#include <string_view>

namespace platform {

// Compares two 8-bit texts in the ANSI code page as the user's locale sorts them, without
// flags (letter case and accents count): negative when a sorts first, 0 when the two sort
// alike, positive when b sorts first. Windows: CompareStringA with LOCALE_USER_DEFAULT and
// no flags, minus 2 (so -1, 0 or 1; -2 when the system fails).
//
// POSIX stand-in: an approximation of that word sort on Windows-1252 texts. Level by level,
// the first difference decides: (1) the characters without letter case and accents, where
// blanks and punctuation come before digits and digits before letters, and hyphens and
// apostrophes are passed over; (2) the accents (a plain letter before its accented forms);
// (3) the letter case, lower before upper; (4) the hyphens and apostrophes (fewer first);
// (5) the bytes. Ligatures and the sharp s sort as their first letter; so 0 only for equal
// texts.
int compare_string(std::string_view a, std::string_view b);

}  // namespace platform
