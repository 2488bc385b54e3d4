// Message boxes that the module under test shows on its own (through the exports there is
// no layer to ask): while one of these exists, every message box of the thread is read
// back from its window and answered with its default button, as a person pressing Enter.
// On POSIX the module prints its boxes and answers them itself; nothing is recorded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AnsweredBox {
  std::string caption;
  std::string text;
  std::uintptr_t owner = 0;  // the box's owner window, 0 for none
};

class MessageBoxAnswers {
 public:
  MessageBoxAnswers();
  ~MessageBoxAnswers();
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

  // The boxes answered so far, oldest first.
  const std::vector<AnsweredBox>& boxes() const { return boxes_; }

 private:
  std::vector<AnsweredBox> boxes_;
};
