/*
 * Translates component texts through gettext, with one bound folder and one exclusion list shared
 * by the whole module. TranslateComponent walks the ownership tree, looks up the values of each
 * text property and writes back what changed. Properties that the exclusion list names for the
 * component's class or a base of it are skipped.
 */
#include "vcl/Translation.h"

#include <libintl.h>

#include <utility>
#include <vector>

#include "common/AsciiText.h"
#include "platform/files.h"

// Build-specific: the character set the catalogue's texts are asked for.
void bind_translation_codeset(const char* domain);

namespace {

// Allocated once and never freed, so it stays usable while static objects are constructed or
// destroyed.
std::string& bound_folder() {
  static auto* folder = new std::string;
  return *folder;
}

std::vector<std::pair<std::string, std::string>>& ignores() {
  static auto* list = new std::vector<std::pair<std::string, std::string>>;
  return *list;
}

bool ignored(const TComponent& component, const std::string& property) {
  for (const auto& [cls, name] : ignores()) {
    if (same_text(name, property) && component.InheritsFrom(cls)) return true;
  }
  return false;
}

std::string translate(const char* domain, const std::string& text) {
  // gettext answers the empty msgid with the catalogue's header entry, so empty text must not
  // reach it.
  if (text.empty()) return text;
  return dgettext(domain, text.c_str());
}

void translate_tree(TComponent& component, const char* domain) {
  std::vector<TTextProperty> properties;
  component.GetTextProperties(properties);
  for (TTextProperty& p : properties) {
    if (ignored(component, p.Name)) continue;
    std::vector<std::string> values = p.Get();
    bool changed = false;
    for (std::string& v : values) {
      std::string t = translate(domain, v);
      if (t != v) {
        v = std::move(t);
        changed = true;
      }
    }
    // The setter runs only when at least one value differs, so a property without a translation is
    // left untouched.
    if (changed) p.Set(values);
  }
  for (int i = 0; i < component.ComponentCount(); ++i) translate_tree(*component.Components(i), domain);
}

}  // namespace

void BindTranslation() {
  const std::string module = platform::module_file_name(reinterpret_cast<const void*>(&BindTranslation));
  // Cuts off the file name but keeps the separator: /app/mod.so gives /app/, and then /app/locale.
  const std::string folder = module.substr(0, module.size() - platform::file_name_part(module).size());
  bind_translation_folder(folder + "locale");
}

void bind_translation_folder(const std::string& folder) {
  bound_folder() = folder;
  bindtextdomain(default_text_domain, folder.c_str());
  bind_translation_codeset(default_text_domain);
}

std::string translation_folder() { return bound_folder(); }

std::string _(const char* msgid) { return msgid ? translate(default_text_domain, msgid) : std::string(); }

std::string _(const std::string& msgid) { return translate(default_text_domain, msgid); }

void TP_GlobalIgnoreClassProperty(const std::string& IgnClass, const std::string& PropertyName) {
  // A pair already listed is not added again, so repeated calls do not lengthen the scan in
  // ignored.
  for (const auto& [cls, name] : ignores()) {
    if (same_text(cls, IgnClass) && same_text(name, PropertyName)) return;
  }
  ignores().emplace_back(IgnClass, PropertyName);
}

void TP_ClearGlobalIgnores() { ignores().clear(); }

void TranslateComponent(TComponent* AnObject, const std::string& TextDomain) {
  if (!AnObject) return;
  const std::string domain = TextDomain.empty() ? default_text_domain : TextDomain;
  translate_tree(*AnObject, domain.c_str());
}
