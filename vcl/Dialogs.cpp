/*
 * Hands the open dialog to the backend and gathers the free message-box functions into one request
 * for the platform layer, whose answer comes back unchanged. The entry points differ just in the
 * owner they pass and in the wide flag.
 */
#include "vcl/Dialogs.h"

#include "vcl/Backend.h"

bool TOpenDialog::Execute() { return vcl::backend().run_open_dialog(*this); }

void TOpenDialog::GetTextProperties(std::vector<TTextProperty>& properties) {
  // A text travels as a one-element list: the setter takes the first element, and an empty list
  // clears the field. The lambdas capture this, so the entry must not outlive the dialog.
  properties.push_back({"Filter", [this] { return std::vector<std::string>{Filter}; },
                        [this](const std::vector<std::string>& v) { Filter = v.empty() ? std::string() : v[0]; }});
  properties.push_back({"Title", [this] { return std::vector<std::string>{Title}; },
                        [this](const std::vector<std::string>& v) { Title = v.empty() ? std::string() : v[0]; }});
}

int message_box_unowned(const std::string& text, const std::string& caption, unsigned flags) {
  return message_box_owned(0, text, caption, flags);
}

namespace {

int show_box(WindowHandle owner, const std::string& text, const std::string& caption, unsigned flags, bool wide) {
  platform::MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.flags = flags;
  request.wide = wide;
  return platform::message_box(request);
}

}  // namespace

int message_box_owned(WindowHandle owner, const std::string& text, const std::string& caption, unsigned flags) {
  return show_box(owner, text, caption, flags, false);
}

int message_box_wide(WindowHandle owner, const std::string& text, const std::string& caption, unsigned flags) {
  return show_box(owner, text, caption, flags, true);
}
