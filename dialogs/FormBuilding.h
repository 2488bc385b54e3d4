// Building a form in code as its description would: every control owned by the form, named,
// placed on its parent at its bounds.
#pragma once
#include <string>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

// Owner: the form, or the frame that builds its own controls.
template <class T>
T* create_control(TComponent& owner, TWinControl* parent, const std::string& name, int left, int top, int width,
                  int height) {
  auto* control = new T(&owner);
  control->Name = name;
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// A drop-down list: a combo box whose text is always one of its items.
inline TComboBox* create_list(TComponent& owner, TWinControl* parent, const std::string& name, int left, int top,
                              int width, int height) {
  TComboBox* box = create_control<TComboBox>(owner, parent, name, left, top, width, height);
  box->SetStyle(csDropDownList);
  return box;
}

// A label that takes the size of its caption in the form's font.
inline TLabel* create_label(TCustomForm& form, TWinControl* parent, const std::string& name, int left, int top,
                            const std::string& caption) {
  TLabel* label = create_control<TLabel>(form, parent, name, left, top, form.Canvas().TextWidth(caption),
                                         form.Canvas().TextHeight(caption));
  label->SetCaption(caption);
  return label;
}
