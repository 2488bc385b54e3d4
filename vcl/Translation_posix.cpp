// glibc converts the catalogue's texts to the character set asked for: the module's texts
// are Windows-1252, as everywhere on POSIX.
#include <libintl.h>

void bind_translation_codeset(const char* domain) { bind_textdomain_codeset(domain, "CP1252"); }
