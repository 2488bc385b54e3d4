#include <windows.h>

#include <algorithm>

#include "tests/support/message_box_answers.h"

namespace {

HHOOK hook = nullptr;
std::vector<AnsweredBox>* answered = nullptr;
// The boxes answered and not yet gone.
std::vector<HWND>* open_boxes = nullptr;

std::string text_of(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool is_box(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  return std::string(name) == "#32770";
}

// A box is answered when it first becomes active, and read back as it goes, when it has
// surely shown its texts (a box without an owner may become active before it has).
LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam) {
  auto window = reinterpret_cast<HWND>(wparam);
  if (answered && code == HCBT_ACTIVATE && is_box(window) &&
      std::find(open_boxes->begin(), open_boxes->end(), window) == open_boxes->end()) {
    open_boxes->push_back(window);
    const LRESULT id = SendMessageA(window, DM_GETDEFID, 0, 0);
    PostMessageA(window, WM_COMMAND, HIWORD(id) == DC_HASDEFID ? LOWORD(id) : IDOK, 0);
  }
  if (answered && code == HCBT_DESTROYWND) {
    auto it = std::find(open_boxes->begin(), open_boxes->end(), window);
    if (it != open_boxes->end()) {
      open_boxes->erase(it);
      HWND text = GetDlgItem(window, 0xFFFF);
      answered->push_back({text_of(window), text ? text_of(text) : std::string(),
                           reinterpret_cast<std::uintptr_t>(GetWindow(window, GW_OWNER))});
    }
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

}  // namespace

MessageBoxAnswers::MessageBoxAnswers() {
  static std::vector<HWND> boxes;
  boxes.clear();
  open_boxes = &boxes;
  answered = &boxes_;
  hook = SetWindowsHookExA(WH_CBT, on_cbt, nullptr, GetCurrentThreadId());
}

MessageBoxAnswers::~MessageBoxAnswers() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
  answered = nullptr;
}
