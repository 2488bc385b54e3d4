// The numbered texts of the numeric edits' test string library (ZKSTRING7.DLL): the POSIX
// build holds them in edit_stringlib_posix.cpp, the Windows build in edit_stringlib.rc.
// Texts 1551 and 1556 are missing on purpose.
#pragma once

namespace edit_texts {
inline constexpr const char* error_caption = "Meldung";             // 1002
inline constexpr const char* range_heading = "Bereich";             // 1011
inline constexpr const char* range_from = "ab ";                    // 1316
inline constexpr const char* range_to = "bis ";                     // 1317
inline constexpr const char* zero_rule = "Null ist nicht erlaubt";  // 1552
inline constexpr const char* no_number =
    "Kein g\xFC"
    "ltiges Zahlenformat";                              // 1553
inline constexpr const char* too_large = "Zu gro\xDF";  // 1554
inline constexpr const char* too_small = "Zu klein";    // 1555
}  // namespace edit_texts
