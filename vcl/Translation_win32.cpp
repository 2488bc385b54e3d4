// The Windows build's libintl has no character-set conversion: its catalogue is compiled in
// the ANSI code page (CP1252) and its texts come back as they are.
void bind_translation_codeset(const char*) {}
