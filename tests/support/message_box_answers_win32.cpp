#include <windows.h>

#include "tests/support/message_box_answers.h"

namespace {

HHOOK hook = nullptr;
std::vector<AnsweredBox>* answered = nullptr;

std::string text_of(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && answered) {
    auto box = reinterpret_cast<HWND>(wparam);
    char name[16] = {};
    GetClassNameA(box, name, sizeof name);
    if (std::string(name) == "#32770") {
      HWND text = GetDlgItem(box, 0xFFFF);
      answered->push_back({text_of(box), text ? text_of(text) : std::string()});
      const LRESULT id = SendMessageA(box, DM_GETDEFID, 0, 0);
      PostMessageA(box, WM_COMMAND, HIWORD(id) == DC_HASDEFID ? LOWORD(id) : IDOK, 0);
    }
  }
  return CallNextHookEx(hook, code, wparam, lparam);
}

}  // namespace

MessageBoxAnswers::MessageBoxAnswers() {
  answered = &boxes_;
  hook = SetWindowsHookExA(WH_CBT, on_cbt, nullptr, GetCurrentThreadId());
}

MessageBoxAnswers::~MessageBoxAnswers() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
  answered = nullptr;
}
