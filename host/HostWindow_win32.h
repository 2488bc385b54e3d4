// The window of a host on the thread that runs the driver's dialogs: DR_DLL is handed it as
// the application's window, so the dialogs are owned by it and disable it while they run.
// Other threads wait on it for that thread: when settle() returns, whatever was posted to
// the thread's windows before, and whatever that posted in turn, has been handled, since the
// thread's loops (the dialogs' own, a message box's, a menu's) deliver posted messages in
// order and the window answers only once no other posted message waits.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

class HostWindow {
 public:
  // Creates the window, shown, on the calling thread, which becomes the host's thread.
  explicit HostWindow(const std::string& caption);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  DWORD thread() const { return thread_; }

  // From another thread: waits until the host's thread has handled what was posted to it
  // before the call and has no posted message left; false when not within timeout_ms.
  bool settle(DWORD timeout_ms = 10000) const;
  // From another thread: runs job on the host's thread, at its turn in the queue.
  void post(std::function<void()> job) const;
  // On the host's thread: its message loop, until done is set and a message follows.
  void serve_until(const std::atomic<bool>& done) const;

 private:
  static LRESULT CALLBACK proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
  DWORD thread_ = 0;
  HANDLE handled_event_ = nullptr;
  mutable std::atomic<long> posted_{0};
  std::atomic<long> handled_{0};
};
