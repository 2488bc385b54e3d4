#include "vcl/ModalStack.h"

#include "vcl/Forms.h"

namespace vcl {

bool ModalStack::closing(const TCustomForm* form) const {
  for (const Entry& e : entries_) {
    if (e.form == form && e.closing) return true;
  }
  return false;
}

void ModalStack::mark_closing(const TCustomForm* form) {
  for (Entry& e : entries_) {
    if (e.form == form) e.closing = true;
  }
}

void ModalStack::check_close() {
  if (entries_.empty()) return;
  const Entry& top = entries_.back();
  if (top.closing || !component_alive(top.form) || top.form->ModalResult() == mrNone) return;
  TCustomForm* form = top.form;
  // CloseModal may run a nested modal loop: the entry is found again afterwards.
  if (form->CloseModal()) mark_closing(form);
}

}  // namespace vcl
