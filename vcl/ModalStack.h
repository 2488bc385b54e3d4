// The modal forms a backend runs, innermost last, and which of them are closing (their
// result is set and their close handlers agreed): input to a closing form is refused.
#pragma once
#include <vector>

class TCustomForm;

namespace vcl {

class ModalStack {
 public:
  void push(TCustomForm& form) { entries_.push_back({&form, false}); }
  void pop() { entries_.pop_back(); }
  bool empty() const { return entries_.empty(); }
  // The innermost modal form running, or nullptr.
  TCustomForm* top() const { return entries_.empty() ? nullptr : entries_.back().form; }
  bool closing(const TCustomForm* form) const;
  void mark_closing(const TCustomForm* form);
  // When the innermost form's result is set: asks its close handlers, and marks it closing
  // when they agree.
  void check_close();

 private:
  struct Entry {
    TCustomForm* form;
    bool closing;
  };
  std::vector<Entry> entries_;
};

}  // namespace vcl
