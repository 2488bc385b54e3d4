// Translation of the texts the module shows, through GNU gettext. The module binds the text
// domain "default" to the folder "locale" beside itself when it loads; the catalogue is
// <folder>/<language>/LC_MESSAGES/default.mo. Texts come back in the ANSI code page.
// Linux: the language follows the process's locale (and LANGUAGE). Windows: LANG, else the
// user's locale.
#pragma once
#include <string>

#include "vcl/Classes.h"

inline constexpr const char* default_text_domain = "default";

// The module's start-up step: binds the domain to the "locale" folder beside the module.
void BindTranslation();
// Binds the domain to another catalogue folder.
void bind_translation_folder(const std::string& folder);
// The folder the domain is bound to; empty before binding.
std::string translation_folder();

// A single text in the user's language when shown: the catalogue's translation, or the
// text itself when there is none. The empty text stays empty.
std::string _(const char* msgid);
std::string _(const std::string& msgid);

// Excludes a property from TranslateComponent for a class and every class derived from it,
// for the whole module from then on.
void TP_GlobalIgnoreClassProperty(const std::string& IgnClass, const std::string& PropertyName);
// Forgets every exclusion.
void TP_ClearGlobalIgnores();
// Translates every text property of a component and of every component it owns (directly
// or through owned components), each once; empty texts and excluded properties are left.
// TextDomain empty: the default domain.
void TranslateComponent(TComponent* AnObject, const std::string& TextDomain = "");
