/*
 * Gives the host a window through which other threads reach the thread that made it: post queues a
 * job there, settle waits until that thread has caught up, and proc carries out both. Neither gets
 * anywhere unless the window's thread is fetching messages, in serve_until or in a modal dialog's
 * loop. Called on that thread itself, settle would block the very loop it waits for and time out.
 */
#include "host/HostWindow_win32.h"

#include <memory>
#include <stdexcept>

namespace {

constexpr const char* host_class = "ZkTrialHost";
constexpr UINT wm_settle = WM_APP + 1;  // WPARAM: the number of the settle call
constexpr UINT wm_job = WM_APP + 2;     // LPARAM: a std::function<void()>* to run and free

}  // namespace

HostWindow::HostWindow(const std::string& caption) : thread_(GetCurrentThreadId()) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &HostWindow::proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
  wc.lpszClassName = host_class;
  RegisterClassA(&wc);  // fails harmlessly when a window of the class was made before
  handled_event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // Passing this lets proc store it at WM_NCCREATE; messages that come earlier find a null self.
  hwnd_ = CreateWindowExA(0, host_class, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 120, nullptr,
                          nullptr, wc.hInstance, this);
  if (!hwnd_) throw std::runtime_error("the host's window cannot be created");
}

HostWindow::~HostWindow() {
  DestroyWindow(hwnd_);
  CloseHandle(handled_event_);
}

bool HostWindow::settle(DWORD timeout_ms) const {
  const long number = ++posted_;
  if (!PostMessageA(hwnd_, wm_settle, static_cast<WPARAM>(number), 0)) return false;
  const DWORD deadline = GetTickCount() + timeout_ms;
  // The event may stem from an earlier settle, so the number decides and the wait repeats.
  while (handled_ < number) {
    const DWORD now = GetTickCount();
    // The signed difference stays right when the tick count wraps: deadline 5 and now 4294967290
    // leave 11 ms.
    if (static_cast<LONG>(deadline - now) <= 0) return false;
    WaitForSingleObject(handled_event_, deadline - now);
  }
  return true;
}

void HostWindow::post(std::function<void()> job) const {
  // The message owns the copy once posted, and proc frees it; if posting fails, it is freed here
  // and the job does not run.
  auto* copy = new std::function<void()>(std::move(job));
  if (!PostMessageA(hwnd_, wm_job, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

void HostWindow::serve_until(const std::atomic<bool>& done) const {
  MSG msg;
  // done is tested only between messages, so whoever sets it must then post one to wake
  // GetMessageA, as Shots::run does with an empty job.
  while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

LRESULT CALLBACK HostWindow::proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (msg) {
    case wm_settle:
      // Handled once nothing else waits: what the messages before it posted in turn (a
      // value's refusal, a box's answer) has been handled too.
      if (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) {
        // Posting it again puts it behind the messages now waiting.
        PostMessageA(window, msg, wparam, lparam);
        return 0;
      }
      if (self) {
        // Reposting can reorder settles, so a late 3 must not lower a 4.
        if (static_cast<long>(wparam) > self->handled_) self->handled_ = static_cast<long>(wparam);
        SetEvent(self->handled_event_);
      }
      return 0;
    case wm_job: {
      std::unique_ptr<std::function<void()>> job(reinterpret_cast<std::function<void()>*>(lparam));
      (*job)();
      return 0;
    }
    default:
      return DefWindowProcA(window, msg, wparam, lparam);
  }
}
