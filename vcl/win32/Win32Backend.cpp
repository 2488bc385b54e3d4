/*
 * Connects the control layer to real Win32 windows: it keeps one peer per windowed control, runs
 * the message loops and turns layer requests into system calls. Windows are made lazily through
 * start() and create_window(), and later changes pass from control_changed() to the peer's sync. A
 * hidden utility window receives timers, the posted requests to answer boxes and run scripts, and
 * the idle notices of menus. When person_ is set, it supplies the answers to boxes, dialogs, menus
 * and modal forms, which still run as native ones. Peers taken out of use are buried first and
 * swept at fixed points of the message loops.
 */
#include "vcl/win32/Win32Backend.h"

#include <commdlg.h>

#include <algorithm>
#include <tuple>

#include "platform/text.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/detail.h"
#include "vcl/win32/Peer.h"

namespace vcl::win32 {

namespace {

// The Common Controls v6 manifest of the module (resource 2), activated around the calls
// that create windows of comctl32's classes and the system's dialogs.
HANDLE activation_context = INVALID_HANDLE_VALUE;

// Activates the module's context for the length of a scope. If the context could not be created,
// the handle stays INVALID_HANDLE_VALUE and the guard does nothing. It cannot be copied, since a
// second destructor would deactivate the same cookie again.
class Activation {
 public:
  Activation() {
    if (activation_context != INVALID_HANDLE_VALUE) active_ = ActivateActCtx(activation_context, &cookie_);
  }
  ~Activation() {
    if (active_) DeactivateActCtx(0, cookie_);
  }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

 private:
  ULONG_PTR cookie_ = 0;
  BOOL active_ = FALSE;
};

HINSTANCE this_module() {
  HMODULE module = nullptr;
  // Looks the module up by the address of this very function, so the result is the module holding
  // this code even when that is a DLL and not the executable. The reference count is left alone,
  // so no FreeLibrary is owed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&this_module), &module);
  return module;
}

LRESULT CALLBACK utility_wndproc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Messages sent during CreateWindowExA arrive before start() has stored the handle in utility_,
  // so they go to DefWindowProcA.
  if (Win32Backend* b = installed(); b && b->utility_window() == window) return b->utility_proc(msg, wparam, lparam);
  return DefWindowProcA(window, msg, wparam, lparam);
}

// Boxes and dialogs that a person answers: each is answered once, after it is shown, also
// when it is activated again after a box that opened meanwhile (from a timer tick, say) closed.
HHOOK answer_hook = nullptr;
// The dialogs already asked about. The vector is allocated once and not destroyed at exit, so it
// has no destruction order to respect.
std::vector<HWND>& answered() {
  static auto* windows = new std::vector<HWND>;
  return *windows;
}

// A thread hook that notices dialogs as they are activated. It does not answer on the spot, as the
// window is only about to become active; it posts wm_answer_box, which the dialog's own message
// loop then delivers to utility_proc().
LRESULT CALLBACK answer_cbt(int code, WPARAM wparam, LPARAM lparam) {
  auto window = reinterpret_cast<HWND>(wparam);
  std::vector<HWND>& done = answered();
  if (code == HCBT_ACTIVATE) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    Win32Backend* b = installed();
    // "#32770" is the window class of system dialogs, message boxes included. The search in the
    // list keeps a second activation of the same window from posting a second answer.
    if (b && std::string(name) == "#32770" && std::find(done.begin(), done.end(), window) == done.end()) {
      done.push_back(window);
      PostMessageA(b->utility_window(), wm_answer_box, wparam, 0);
    }
  } else if (code == HCBT_DESTROYWND) {
    // Window handles are reused by the system, so a destroyed dialog must leave the list, or a
    // later one with the same handle would go unanswered.
    done.erase(std::remove(done.begin(), done.end(), window), done.end());
  }
  return CallNextHookEx(answer_hook, code, wparam, lparam);
}

// Keeps the hook installed while a box or dialog runs. When they nest, only the outermost guard
// installs it and has mine_ set, so an inner box that closes leaves the hook in place for the
// outer one.
class AnswerHook {
 public:
  explicit AnswerHook(bool on) {
    if (on && !answer_hook) {
      answer_hook = SetWindowsHookExA(WH_CBT, answer_cbt, nullptr, GetCurrentThreadId());
      mine_ = true;
    }
  }
  ~AnswerHook() {
    if (mine_ && answer_hook) {
      UnhookWindowsHookEx(answer_hook);
      answer_hook = nullptr;
      answered().clear();
    }
  }
  AnswerHook(const AnswerHook&) = delete;
  AnswerHook& operator=(const AnswerHook&) = delete;

 private:
  bool mine_ = false;
};

// Collects the shown, enabled windows of the thread other than the first in the list.
BOOL CALLBACK collect_enabled(HWND window, LPARAM list) {
  auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
  // The caller puts the window to leave out at the front of the list before enumerating; front()
  // on an empty vector would be undefined. The callback returns TRUE so that the enumeration goes
  // on.
  if (window != windows->front() && IsWindowVisible(window) && IsWindowEnabled(window)) windows->push_back(window);
  return TRUE;
}

// Clicks the real button where the dialog has one with this id. Otherwise it posts the WM_COMMAND
// such a button would have sent.
void press_button(HWND dialog, int id) {
  if (HWND button = GetDlgItem(dialog, id)) {
    SendMessageA(button, BM_CLICK, 0, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
}

// The menu window a popup menu runs in.
HWND menu_window() { return FindWindowA("#32768", nullptr); }

// The cursor of a drag the pointed control accepts: an arrow with a sheet below it, drawn
// here ('#' black, 'o' white, the rest transparent).
HCURSOR drag_cursor(HINSTANCE instance) {
  // Built at the first call and kept for the later ones.
  static HCURSOR cursor = nullptr;
  if (cursor) return cursor;
  static const char* const art[] = {
      "#",
      "##",
      "#o#",
      "#oo#",
      "#ooo#",
      "#oooo#",
      "#ooooo#",
      "#oooooo#",
      "#ooooooo#",
      "#oooo####",
      "#oo#o#",
      "#o# #o#",
      "##  #o#",
      "#    #o#",
      "     #o#",
      "      ##",
      "",
      "  #########",
      "  #ooooooo#",
      "  #o#####o#",
      "  #ooooooo#",
      "  #o#####o#",
      "  #ooooooo#",
      "  #########",
  };
  // A monochrome row of 32 pixels takes 4 bytes. An AND bit of 1 with an XOR bit of 0 leaves the
  // screen as it is, 0 with 0 gives black and 0 with 1 gives white, so the masks start out fully
  // transparent.
  BYTE and_mask[32 * 4], xor_mask[32 * 4];
  std::fill(std::begin(and_mask), std::end(and_mask), 0xFF);
  std::fill(std::begin(xor_mask), std::end(xor_mask), 0x00);
  for (int y = 0; y < static_cast<int>(sizeof art / sizeof art[0]); ++y) {
    for (int x = 0; art[y][x]; ++x) {
      if (art[y][x] == ' ') continue;
      // The leftmost pixel is the highest bit of its byte. For x = 10 and y = 2 this is byte 2 * 4
      // + 1 = 9 and bit 0x80 >> 2 = 0x20. The drawing must stay within 32 by 32 or the index
      // leaves the masks.
      const int byte = y * 4 + x / 8, bit = 0x80 >> (x % 8);
      and_mask[byte] = static_cast<BYTE>(and_mask[byte] & ~bit);
      if (art[y][x] == 'o') xor_mask[byte] = static_cast<BYTE>(xor_mask[byte] | bit);
    }
  }
  cursor = CreateCursor(instance, 0, 0, 32, 32, and_mask, xor_mask);
  return cursor;
}

// Posts a key press and its release with a repeat count of 1; the release also has the
// previous-state and transition bits set. The mark lets dispatch() tell these keys from typed
// ones.
void post_key(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 1 | posted_key_mark);
  PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u) | posted_key_mark);
}

}  // namespace

// Gives null when no backend is installed or when it is of another type, so callers have to test
// the result.
Win32Backend* installed() { return dynamic_cast<Win32Backend*>(detail::installed_backend()); }

Win32Backend::Win32Backend() : instance_(this_module()) {}

// The window classes, the hidden windows and the common controls, at the first use: the
// module's start runs while it is being loaded, where no window should be made yet.
void Win32Backend::start() const {
  if (started_) return;
  // Set before the work is done, so that a call that comes back here while the windows are being
  // made returns at once.
  started_ = true;

  if (activation_context == INVALID_HANDLE_VALUE) {
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.hModule = instance_;
    context.lpResourceName = MAKEINTRESOURCEA(2);
    // The handle is shared by the whole module and is created only while it is still invalid, so a
    // later backend object reuses it.
    activation_context = CreateActCtxA(&context);
  }
  Activation activation;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                     ICC_UPDOWN_CLASS | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  auto register_class = [this](const char* name, WNDPROC proc, UINT style, int background) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background >= 0 ? GetSysColorBrush(background) : nullptr;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  };
  register_class(form_class, DefWindowProcA, CS_DBLCLKS, COLOR_BTNFACE);
  register_class(container_class, DefWindowProcA, CS_DBLCLKS, COLOR_BTNFACE);
  register_class(grid_class, DefWindowProcA, CS_DBLCLKS, COLOR_WINDOW);
  register_class(utility_class, utility_wndproc, 0, -1);
  // Both hidden windows are zero-sized popups that are never shown. The utility window takes
  // messages, and the parking window is the parent of controls that have none of their own.
  utility_ =
      CreateWindowExA(WS_EX_TOOLWINDOW, utility_class, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
  parking_ = CreateWindowExA(WS_EX_TOOLWINDOW, container_class, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_,
                             nullptr);
}

Win32Backend::~Win32Backend() {
  // The order matters. Timers are killed while their window still exists, peers are detached
  // before they are freed, and fonts go after the peers that used them. The classes come last,
  // because UnregisterClassA fails while a window of the class exists.
  if (!started_) return;
  for (auto& [timer, id] : timer_ids_) KillTimer(utility_, id);
  for (auto& [control, peer] : peers_) peer->detach();
  peers_.clear();
  sweep_peers();
  DestroyWindow(parking_);
  DestroyWindow(utility_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
  for (const char* name : {form_class, container_class, grid_class, utility_class}) UnregisterClassA(name, instance_);
}

// ---- peers and windows

Peer* Win32Backend::peer_of(const TControl* control) const {
  // For a null pointer or a control without a window of its own the cast gives null, which is
  // never a key of the map, so the result is null as well.
  auto it = peers_.find(static_cast<const TWinControl*>(dynamic_cast<const TWinControl*>(control)));
  return it == peers_.end() ? nullptr : it->second.get();
}

// Finds the peer through a property stored on the window; a window without that property gives
// null.
Peer* Win32Backend::peer_of(HWND window) { return static_cast<Peer*>(GetPropA(window, peer_property)); }

// Returns a peer whose window exists, creating it if need be. Handle() has to leave an entry in
// peers_, since at() throws without one.
Peer& Win32Backend::ensure_peer(TWinControl& control) {
  control.Handle();
  if (!peers_.at(&control)->hwnd()) {
    // The window went with its parent's since the control last asked.
    control.notify_window_destroyed();
    control.Handle();
  }
  return *peers_.at(&control);
}

// Returns the control's window, making it and those of its child controls when needed. A second
// call for a control that has its window changes nothing.
WindowHandle Win32Backend::create_window(TWinControl& control) {
  start();
  auto it = peers_.find(&control);
  if (it != peers_.end() && it->second->hwnd()) return reinterpret_cast<WindowHandle>(it->second->hwnd());
  HWND parent;
  if (dynamic_cast<TCustomForm*>(&control)) {
    // A form is owned by the application window, if that still exists, and otherwise has no owner.
    parent = reinterpret_cast<HWND>(platform::application_window());
    if (parent && !IsWindow(parent)) parent = nullptr;
  } else {
    parent = control.Parent() ? reinterpret_cast<HWND>(control.Parent()->Handle()) : parking_window();
  }
  // Asking the parent for its handle can create the parent's window, and the loop at the end of
  // that nested call creates its children, this control among them. The earlier iterator may
  // therefore be out of date, and the peer may already have a window.
  it = peers_.find(&control);
  if (it != peers_.end() && !it->second->hwnd()) {
    // The window went with its parent's, and what the peer wrote to it with it: a new
    // window starts with a new peer, which writes everything again.
    if (drag_source_ == it->second.get()) drag_source_ = nullptr;
    bury_peer(std::move(it->second));
    peers_.erase(it);
    it = peers_.end();
  }
  if (it == peers_.end()) it = peers_.emplace(&control, make_peer(*this, control)).first;
  Peer& peer = *it->second;
  if (!peer.hwnd()) {
    Activation activation;
    peer.create(parent);
  }
  // A control has a window whenever its parent has one.
  for (int i = 0; i < control.ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TWinControl*>(control.Controls(i))) child->Handle();
  }
  return reinterpret_cast<WindowHandle>(peer.hwnd());
}

// Takes the peer out of the map before detaching it, so that a lookup made during the teardown no
// longer finds it. A control without a peer is ignored.
void Win32Backend::destroy_window(TWinControl& control) {
  auto it = peers_.find(&control);
  if (it == peers_.end()) return;
  std::unique_ptr<Peer> peer = std::move(it->second);
  peers_.erase(it);
  if (drag_source_ == peer.get()) drag_source_ = nullptr;
  peer->detach();
  bury_peer(std::move(peer));
}

void Win32Backend::control_changed(TControl& control) {
  auto* w = dynamic_cast<TWinControl*>(&control);
  if (!w) {
    // A label is painted by its parent.
    if (Peer* parent = peer_of(control.Parent()); parent && parent->hwnd())
      InvalidateRect(parent->hwnd(), nullptr, TRUE);
    return;
  }
  Peer* peer = peer_of(w);
  if (!peer || !peer->hwnd()) {
    // A form gets its window once it is visible, any other control as soon as its parent has one.
    // Until then the change needs no work here, as the peer made later starts from the control's
    // state at that time.
    const bool wanted = dynamic_cast<TCustomForm*>(w)
                            ? w->Visible()
                            : (w->Parent() && peer_of(w->Parent()) && peer_of(w->Parent())->hwnd());
    if (!wanted) return;
    peer = &ensure_peer(*w);
  }
  peer->sync();
  // The page control shows its sheets on its tabs, so a change to a sheet has to reach its peer as
  // well.
  if (auto* sheet = dynamic_cast<TTabSheet*>(w); sheet && sheet->PageControl()) {
    if (Peer* pages = peer_of(sheet->PageControl())) pages->sync();
  }
}

void Win32Backend::focus_window(TWinControl& control) {
  Peer& peer = ensure_peer(control);
  // SetFocus on the window that already has the focus sends no WM_SETFOCUS, so the form is told
  // directly.
  if (GetFocus() == peer.hwnd()) {
    if (TCustomForm* form = GetParentForm(&control)) form->SetFocusedControl(&control);
  } else {
    SetFocus(peer.hwnd());
  }
}

HFONT Win32Backend::font(const TFont& f) {
  // The reference points into the cache, so the font created below is stored for the next request
  // with the same name, size and style. The cache owns the handle; callers must not delete it.
  HFONT& font = fonts_[{f.Name, f.Size, f.Style}];
  if (!font) {
    HDC dc = GetDC(nullptr);
    // Turns points into pixels, negative so that CreateFontA takes it as the character height and
    // not the cell height. At 96 dots per inch, 8 points give 8 * 96 / 72, rounded to 11, hence
    // -11.
    const int height = -MulDiv(f.Size, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    font = CreateFontA(height, 0, 0, 0, (f.Style & fsBold) ? FW_BOLD : FW_NORMAL, (f.Style & fsItalic) != 0,
                       (f.Style & fsUnderline) != 0, (f.Style & fsStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.Name.c_str());
  }
  return font;
}

// ---- the message loop

void Win32Backend::post_message(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
  PostMessageA(reinterpret_cast<HWND>(window), msg, wparam, lparam);
}

void Win32Backend::dispatch(MSG& msg) {
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  // Key presses carrying the mark of post_key() are not translated, so they produce no WM_CHAR of
  // their own.
  if (!(key && (msg.lParam & posted_key_mark))) TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

// Handles what is waiting in the queue and returns without blocking.
void Win32Backend::pump() {
  sweep_peers();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message is posted again for the loop further out. Leaving at once is essential,
      // because the next PeekMessageA would only fetch the same message again.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    dispatch(msg);
  }
  if (TCustomForm* top = modal_.top()) end_if_window_lost(*top);
  modal_.check_close();
  sweep_peers();
}

void Win32Backend::process_messages() { pump(); }

bool Win32Backend::closing(const TCustomForm* form) const { return modal_.closing(form); }

TCustomForm* Win32Backend::modal_form() const { return modal_.top(); }

void Win32Backend::end_if_window_lost(TCustomForm& form) {
  // The form may have been freed by now, so component_alive() has to come before anything that
  // reads it.
  if (!component_alive(&form) || closing(&form)) return;
  if (Peer* peer = peer_of(&form); peer && peer->hwnd()) return;
  // The window went under the form (with its owner's, or by another program's doing):
  // nothing could end the form any more.
  if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
  modal_.mark_closing(&form);
}

// Shows the form and runs a nested message loop until it closes, is freed, loses its window or the
// thread is told to quit. The windows disabled for it are enabled again on the way out.
void Win32Backend::run_modal(TCustomForm& form) {
  Peer& peer = ensure_peer(form);
  HWND window = peer.hwnd();
  // The owner and every other window of the thread stay disabled while the form runs.
  const HWND owner = GetWindow(window, GW_OWNER);
  std::vector<HWND> others;
  // The form's window goes in first because collect_enabled() skips the front entry; it is removed
  // again afterwards. Windows that were disabled already, by an outer modal form for example, are
  // not collected and so stay disabled at the end.
  others.push_back(window);
  EnumThreadWindows(GetCurrentThreadId(), collect_enabled, reinterpret_cast<LPARAM>(&others));
  others.erase(others.begin());
  // The enumeration covers only visible top-level windows of this thread, so an owner that is
  // hidden or belongs to another thread has to be added by hand.
  if (owner && IsWindowEnabled(owner) && std::find(others.begin(), others.end(), owner) == others.end()) {
    others.push_back(owner);
  }
  for (HWND w : others) EnableWindow(w, FALSE);
  ShowWindow(window, SW_SHOW);
  SetActiveWindow(window);
  if (TWinControl* active = form.ActiveControl(); active && active->CanFocus()) {
    if (Peer* p = peer_of(active); p && p->hwnd() && GetFocus() != p->hwnd()) SetFocus(p->hwnd());
  }
  modal_.push(form);
  // Posted, not called, so that the script runs from inside the loop below, when the form is
  // already on the modal stack.
  if (person_) PostMessageA(utility_window(), wm_run_script, 0, reinterpret_cast<LPARAM>(&form));
  for (;;) {
    sweep_peers();
    // Each dispatched message may have freed the form, so this test is made on every turn before
    // the form is used.
    if (!component_alive(&form)) break;
    end_if_window_lost(form);
    if (closing(&form)) break;
    if (form.ModalResult() != mrNone) {
      // If CloseModal() returns false the form stays open, and its state is looked at afresh
      // before the loop waits for a message.
      if (form.CloseModal()) break;
      continue;
    }
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA returns 0 for WM_QUIT and -1 for an error. Both end the loop, with mrCancel if
    // no result was set, but only the quit is posted on for the outer loop.
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      if (component_alive(&form) && form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
      break;
    }
    dispatch(msg);
  }
  modal_.pop();
  // The other windows are enabled before the form is hidden. With no enabled window left in the
  // thread, hiding it would let the system activate another program's window. Some may have been
  // destroyed meanwhile, hence the test.
  for (auto it = others.rbegin(); it != others.rend(); ++it) {
    if (IsWindow(*it)) EnableWindow(*it, TRUE);
  }
  // The owner gets the focus back.
  if (owner && IsWindow(owner)) {
    if (IsWindow(window)) ShowWindow(window, SW_HIDE);
    SetActiveWindow(owner);
  }
}

// ---- timers

void Win32Backend::timer_changed(TTimer& timer) {
  auto it = timer_ids_.find(&timer);
  if (!timer.Running()) {
    if (it != timer_ids_.end()) {
      if (!virtual_clock_) KillTimer(utility_window(), it->second);
      // KillTimer does not remove a WM_TIMER that is already queued. With the entry gone,
      // utility_proc() finds nothing for it, and as ids are handed out in increasing order a new
      // timer does not inherit it.
      timers_by_id_.erase(it->second);
      timer_ids_.erase(it);
    }
    clock_.timer_changed(timer);
    return;
  }
  if (it == timer_ids_.end()) {
    it = timer_ids_.emplace(&timer, next_timer_id_++).first;
    timers_by_id_[it->second] = &timer;
  }
  if (virtual_clock_) {
    clock_.timer_changed(timer);
  } else {
    // For an id that is already running, SetTimer replaces the timer, so a changed interval starts
    // counting afresh.
    SetTimer(utility_window(), it->second, timer.Interval(), nullptr);
  }
}

void Win32Backend::advance_ms(std::uint64_t ms) {
  // A due timer is sent through the queue as a WM_TIMER, the same path a native one takes, and is
  // handled before the clock goes on. The lookup is needed because an earlier tick may have
  // stopped this timer.
  clock_.advance(ms, [this](TTimer& timer) {
    auto it = timer_ids_.find(&timer);
    if (it == timer_ids_.end()) return;
    PostMessageA(utility_window(), WM_TIMER, it->second, 0);
    pump();
  });
  pump();
}

LRESULT Win32Backend::utility_proc(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_TIMER: {
      auto it = timers_by_id_.find(wparam);
      if (it != timers_by_id_.end()) it->second->notify_timer();
      return 0;
    }
    case wm_run_script: {
      auto* form = reinterpret_cast<TCustomForm*>(lparam);
      // The request was posted, so the form may have gone before it arrives.
      if (!component_alive(form) || !person_) return 0;
      const bool ran = person_->run_modal_script(*form);
      // Lets the messages the script caused be handled before deciding whether the form is still
      // open.
      if (ran) pump();
      // A script that ends with the form open, or no script at all, ends it with mrCancel.
      if (component_alive(form) && !closing(form)) {
        if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
        modal_.mark_closing(form);
      }
      return 0;
    }
    case wm_answer_box: {
      auto window = reinterpret_cast<HWND>(wparam);
      // The box may have closed between the hook's post and this message.
      if (!IsWindow(window)) return 0;
      if (file_dialog_) {
        answer_file_dialog(window);
      } else {
        answer_box(window);
      }
      return 0;
    }
    case WM_ENTERIDLE:
      if (wparam == MSGF_MENU && tracking_ && person_) {
        TPopupMenu* menu = tracking_;
        tracking_ = nullptr;  // asked once per opening
        // With choose_ set, choose_open_menu_item() has already worked out the id; otherwise the
        // person is asked. An id of 0 means no choice and closes the menu with Escape.
        const UINT id = choose_ ? chosen_id_ : person_->choose_in_menu(*menu, tracking_native_);
        HWND shown = menu_window();
        if (!shown) return 0;
        if (id == 0) {
          post_key(shown, VK_ESCAPE);
          return 0;
        }
        // The keys a person presses: Down to the item, then Enter.
        const int count = GetMenuItemCount(tracking_native_);
        // Counts the Down presses needed, leaving out separators because the selection skips them.
        // In a menu of Open, a separator and Close, choosing Close takes two. A freshly opened
        // menu has nothing selected, so the first Down lands on the first item.
        int downs = 0;
        for (int i = 0; i < count; ++i) {
          MENUITEMINFOA info{};
          info.cbSize = sizeof info;
          info.fMask = MIIM_FTYPE | MIIM_ID;
          GetMenuItemInfoA(tracking_native_, static_cast<UINT>(i), TRUE, &info);
          if (info.fType & MFT_SEPARATOR) continue;
          ++downs;
          if (info.wID == id) break;
        }
        for (int i = 0; i < downs; ++i) post_key(shown, VK_DOWN);
        post_key(shown, VK_RETURN);
      }
      return 0;
    default:
      return DefWindowProcA(utility_window(), msg, wparam, lparam);
  }
}

// ---- popup menus

namespace {

// Fills a native menu from the layer's items. Command ids are positions in ids plus one, which
// leaves 0 to mean that nothing was chosen. Hidden items, lines and items with a submenu get no
// id. For Cut, Sort with Name and Size below it, and Paste, the ids are Cut 1, Name 2, Size 3 and
// Paste 4.
void build_menu(HMENU native, TMenuItem& parent, std::vector<TMenuItem*>& ids) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (!item->Visible) continue;
    if (item->IsLine()) {
      AppendMenuA(native, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item->Enabled ? 0 : MF_GRAYED) | (item->Checked ? MF_CHECKED : 0);
    if (item->Count() > 0) {
      HMENU sub = CreatePopupMenu();
      build_menu(sub, *item, ids);
      AppendMenuA(native, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->Caption.c_str());
    } else {
      ids.push_back(item);
      AppendMenuA(native, flags, ids.size(), item->Caption.c_str());
    }
  }
}

}  // namespace

// Prefers the form of the component the menu was opened for, then the topmost modal form, then the
// utility window. A form without a window is passed over.
HWND Win32Backend::menu_owner(TPopupMenu& menu) const {
  if (auto* control = dynamic_cast<TControl*>(menu.PopupComponent); control && component_alive(control)) {
    if (TCustomForm* form = GetParentForm(control)) {
      if (Peer* p = peer_of(form); p && p->hwnd()) return p->hwnd();
    }
  }
  if (TCustomForm* form = modal_form()) {
    if (Peer* p = peer_of(form); p && p->hwnd()) return p->hwnd();
  }
  return utility_window();
}

UINT Win32Backend::track_menu(TPopupMenu& menu, TPoint screen, std::vector<TMenuItem*>& ids, HMENU& native) {
  native = CreatePopupMenu();
  build_menu(native, *menu.Items(), ids);
  tracking_ = &menu;
  tracking_native_ = native;
  // The menu's window is made the foreground one, or a click elsewhere would not close it.
  HWND owner = menu_owner(menu);
  SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(native, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.X, screen.Y, 0, owner, nullptr));
  tracking_ = nullptr;
  tracking_native_ = nullptr;
  // Destroys the submenus too, as they are attached to this menu. The caller still holds the ids
  // list to find the item by.
  DestroyMenu(native);
  return chosen;
}

void Win32Backend::popup_menu(TPopupMenu& menu, TPoint screen) {
  std::vector<TMenuItem*> ids;
  HMENU native = nullptr;
  open_popup_ = nullptr;
  const UINT chosen = track_menu(menu, screen, ids, native);
  if (chosen > 0 && chosen <= ids.size()) {
    TMenuItem* item = ids[chosen - 1];
    // The menu ran a message loop, during which the item may have been freed.
    if (component_alive(item)) item->Click();
    return;
  }
  // A person who let the menu go keeps it in mind to choose from later.
  if (person_ && component_alive(&menu)) {
    open_popup_ = &menu;
    open_popup_point_ = screen;
  }
}

TPopupMenu* Win32Backend::open_popup() const { return component_alive(open_popup_) ? open_popup_ : nullptr; }

bool Win32Backend::choose_open_menu_item(TMenuItem& item) {
  TPopupMenu* menu = open_popup();
  if (!menu || !component_alive(&item) || !menu->can_choose(item)) return false;
  std::vector<TMenuItem*> ids;
  HMENU native = nullptr;
  // The menu opens again where it was, and the person picks the item.
  choose_ = &item;
  chosen_id_ = 0;
  {
    // Builds a throwaway menu just to learn the item's id before anything opens. This works
    // because track_menu() numbers the items by the same walk. An item found at index 2 gets id 3;
    // one that is hidden or has a submenu is not in the list, and the call fails with the open
    // menu still remembered.
    std::vector<TMenuItem*> probe;
    HMENU probe_menu = CreatePopupMenu();
    build_menu(probe_menu, *menu->Items(), probe);
    DestroyMenu(probe_menu);
    auto at = std::find(probe.begin(), probe.end(), &item);
    if (at == probe.end()) {
      choose_ = nullptr;
      return false;
    }
    chosen_id_ = static_cast<UINT>(at - probe.begin()) + 1;
  }
  open_popup_ = nullptr;
  const UINT chosen = track_menu(*menu, open_popup_point_, ids, native);
  // Cleared before Click(), so that a menu opened by the click handler asks the person again.
  choose_ = nullptr;
  // The item is clicked only if the native menu really returned it.
  if (chosen == 0 || chosen > ids.size() || ids[chosen - 1] != &item) return false;
  item.Click();
  return true;
}

// ---- message boxes, the file dialog, the clipboard

int Win32Backend::message_box(const platform::MessageBoxRequest& request) {
  AnswerHook hook(person_ != nullptr);
  // Kept for answer_box(), which cannot read the flags back from the window.
  box_request_ = request;
  // A task-modal box disables the thread's windows while it runs and leaves none active
  // when it goes: the window that was active gets the activation and its focus back, as
  // after an owned box.
  const HWND active = GetActiveWindow(), focus = GetFocus();
  int result;
  {
    Activation activation;
    if (request.wide) {
      // The converted strings are named locals because the box uses their buffers until it
      // returns. The casts rely on wchar_t having 16 bits, as it does on Windows.
      const std::u16string text = platform::ansi_to_utf16(request.text);
      const std::u16string caption = platform::ansi_to_utf16(request.caption);
      result = MessageBoxW(reinterpret_cast<HWND>(request.owner), reinterpret_cast<const wchar_t*>(text.c_str()),
                           reinterpret_cast<const wchar_t*>(caption.c_str()), request.flags);
    } else {
      result = MessageBoxA(reinterpret_cast<HWND>(request.owner), request.text.c_str(), request.caption.c_str(),
                           request.flags);
    }
  }
  // Restores only what is missing: a window that became active or got the focus in the meantime
  // keeps it. The old window must also still exist and be enabled.
  if (!GetActiveWindow() && active && IsWindow(active) && IsWindowEnabled(active)) SetActiveWindow(active);
  if (!GetFocus() && focus && IsWindow(focus) && IsWindowVisible(focus) && IsWindowEnabled(focus)) SetFocus(focus);
  return result;
}

void Win32Backend::answer_box(HWND box) {
  // What the box shows, read back from its window.
  platform::MessageBoxRequest shown;
  shown.owner = reinterpret_cast<WindowHandle>(GetWindow(box, GW_OWNER));
  shown.caption = window_text(box);
  if (HWND text = GetDlgItem(box, 0xFFFF)) shown.text = window_text(text);
  // The flags and the kind of box are what was asked for (a box does not show them).
  shown.flags = box_request_.flags;
  shown.wide = box_request_.wide;
  // Keeps the record at 1000 boxes at most by dropping the oldest.
  if (boxes_.size() >= 1000) boxes_.erase(boxes_.begin());
  boxes_.push_back(shown);
  const int id = person_ ? person_->answer_box(shown) : IDOK;
  // Working out the answer may itself have closed the box.
  if (IsWindow(box)) press_button(box, id);
}

void Win32Backend::beep() {
  ++beeps_;
  MessageBeep(MB_OK);
}

bool Win32Backend::run_open_dialog(TOpenDialog& dialog) {
  std::string filter = dialog.Filter;
  // The dialog expects NUL-separated pairs ended by a double NUL, so "Text|*.txt" becomes "Text",
  // NUL, "*.txt" and two NULs. An empty filter has size 2 after the append and is passed as null
  // further down.
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.append(2, '\0');
  std::vector<char> file(MAX_PATH * 4, '\0');
  // Copies at most one character less than the buffer holds, so the name stays NUL-terminated.
  dialog.FileName.copy(file.data(), std::min(dialog.FileName.size(), file.size() - 1));
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  if (TCustomForm* form = modal_form()) {
    if (Peer* p = peer_of(form)) ofn.hwndOwner = p->hwnd();
  }
  ofn.lpstrFilter = filter.size() > 2 ? filter.c_str() : nullptr;
  ofn.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = dialog.InitialDir.empty() ? nullptr : dialog.InitialDir.c_str();
  ofn.lpstrTitle = dialog.Title.empty() ? nullptr : dialog.Title.c_str();
  ofn.lpstrDefExt = dialog.DefaultExt.empty() ? nullptr : dialog.DefaultExt.c_str();
  ofn.Flags = OFN_EXPLORER;
  if (dialog.Options & ofHideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (dialog.Options & ofFileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (dialog.Options & ofPathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
  if (dialog.Options & ofNoChangeDir) ofn.Flags |= OFN_NOCHANGEDIR;
  if (dialog.Options & ofEnableSizing) ofn.Flags |= OFN_ENABLESIZING;
  AnswerHook hook(person_ != nullptr);
  // While this is set, utility_proc() sends answer requests to answer_file_dialog() and not to
  // answer_box().
  file_dialog_ = &dialog;
  BOOL ok;
  {
    Activation activation;
    ok = GetOpenFileNameA(&ofn);
  }
  file_dialog_ = nullptr;
  // On cancel or failure the dialog object keeps its earlier file name and filter index.
  if (!ok) return false;
  dialog.FileName = file.data();
  dialog.FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

void Win32Backend::answer_file_dialog(HWND window) {
  TOpenDialog* dialog = file_dialog_;
  // No person, or a person who chooses no file, cancels the dialog.
  std::optional<std::string> chosen = person_ ? person_->choose_file(*dialog) : std::nullopt;
  if (!chosen) {
    press_button(window, IDCANCEL);
    return;
  }
  // The file name box of the dialog (a combo box, or an edit in older layouts).
  for (int id : {0x47C, 0x480}) {
    if (HWND box = GetDlgItem(window, id)) SetWindowTextA(box, chosen->c_str());
  }
  press_button(window, IDOK);
}

// Returns an empty string if the clipboard cannot be opened or holds no text. The handle stays the
// clipboard's property, so it is unlocked but not freed, and the text is copied before the
// clipboard closes.
std::string Win32Backend::clipboard_text() {
  std::string text;
  if (!OpenClipboard(utility_window())) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Win32Backend::set_clipboard_text(const std::string& text) {
  if (!OpenClipboard(utility_window())) return;
  EmptyClipboard();
  if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (char* p = static_cast<char*>(GlobalLock(data))) {
      std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
      GlobalUnlock(data);
      // On success the system owns the memory and it must not be freed here; on failure it is
      // still ours.
      if (!SetClipboardData(CF_TEXT, data)) GlobalFree(data);
    }
  }
  CloseClipboard();
}

// ---- measurements

int Win32Backend::system_metric(int index) { return GetSystemMetrics(index); }

TPoint Win32Backend::text_extent(const TFont& f, std::string_view text) {
  HDC dc = GetDC(nullptr);
  // The old font is selected back before the device context is released, so the cached font does
  // not stay selected in it.
  HGDIOBJ old = SelectObject(dc, font(f));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {size.cx, size.cy};
}

TPoint Win32Backend::caption_extent(const TFont& f, std::string_view caption, int wrap_width) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font(f));
  RECT r{0, 0, wrap_width > 0 ? wrap_width : 0, 0};
  const UINT flags = DT_CALCRECT | DT_EXPANDTABS | (wrap_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  if (caption.empty()) {
    // An empty caption is measured as one space to get the height of a line. The width is then set
    // to the wrap width, or to 0 without wrapping.
    DrawTextA(dc, " ", 1, &r, flags);
    r.right = r.left + (wrap_width > 0 ? wrap_width : 0);
  } else {
    DrawTextA(dc, caption.data(), static_cast<int>(caption.size()), &r, flags);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {r.right - r.left, r.bottom - r.top};
}

// ---- the notices of tree and list views, edits and page controls

TTreeNode* Win32Backend::tree_node_at(TTreeView& tree, int x, int y) { return ensure_peer(tree).node_at(x, y); }
TRect Win32Backend::tree_node_rect(TTreeView& tree, TTreeNode& node, bool text_only) {
  return ensure_peer(tree).node_rect(node, text_only);
}
TListItem* Win32Backend::list_item_at(TListView& list, int x, int y) { return ensure_peer(list).item_at(x, y); }
TRect Win32Backend::list_item_rect(TListView& list, TListItem& item) { return ensure_peer(list).item_rect(item); }
TRect Win32Backend::page_rect(TPageControl& pages) { return ensure_peer(pages).page_rect(); }

bool Win32Backend::client_origin(const TControl& control, TPoint& origin) {
  const bool windowed = dynamic_cast<const TWinControl*>(&control) != nullptr;
  Peer* peer = peer_of(windowed ? &control : control.Parent());
  if (!peer || !peer->hwnd()) return false;
  // A control without a window is placed by its Left and Top within its parent's client area, so
  // the parent's window is used to convert them. Without a window origin is left untouched and the
  // result is false.
  POINT p = windowed ? POINT{0, 0} : POINT{control.Left(), control.Top()};
  ClientToScreen(peer->hwnd(), &p);
  origin = {p.x, p.y};
  return true;
}

namespace {
// Passes a notice on only if the control has a window, and never creates one for it. Nothing is
// lost by dropping it, since a new peer writes everything again.
template <class F>
void with_peer(Win32Backend& b, const TControl& control, F&& f) {
  if (Peer* p = b.peer_of(&control); p && p->hwnd()) f(*p);
}
}  // namespace

void Win32Backend::tree_node_added(TTreeView& tree, TTreeNode& node) {
  with_peer(*this, tree, [&](Peer& p) { p.on_node_added(node); });
}
void Win32Backend::tree_node_deleting(TTreeView& tree, TTreeNode& node) {
  with_peer(*this, tree, [&](Peer& p) { p.on_node_deleting(node); });
}
void Win32Backend::tree_node_changed(TTreeView& tree, TTreeNode& node) {
  with_peer(*this, tree, [&](Peer& p) { p.on_node_changed(node); });
}
void Win32Backend::tree_sorted(TTreeView& tree, TTreeNode* parent, bool recurse) {
  with_peer(*this, tree, [&](Peer& p) { p.on_sorted(parent, recurse); });
}
void Win32Backend::tree_repaint(TTreeView& tree) {
  with_peer(*this, tree, [&](Peer& p) { InvalidateRect(p.hwnd(), nullptr, TRUE); });
}
void Win32Backend::tree_edit_begun(TTreeView& tree, TTreeNode& node) {
  with_peer(*this, tree, [&](Peer& p) { p.on_edit_begun(node); });
}
void Win32Backend::tree_edit_ending(TTreeView& tree) {
  with_peer(*this, tree, [&](Peer& p) { p.on_edit_ending(); });
}
void Win32Backend::list_item_added(TListView& list, TListItem& item) {
  with_peer(*this, list, [&](Peer& p) { p.on_item_added(item); });
}
void Win32Backend::list_item_deleting(TListView& list, TListItem& item) {
  with_peer(*this, list, [&](Peer& p) { p.on_item_deleting(item); });
}
void Win32Backend::list_item_changed(TListView& list, TListItem& item) {
  with_peer(*this, list, [&](Peer& p) { p.on_item_changed(item); });
}
void Win32Backend::list_sorted(TListView& list) {
  with_peer(*this, list, [&](Peer& p) { p.on_sorted(nullptr, false); });
}
void Win32Backend::edit_selection_changed(TCustomEdit& edit) {
  with_peer(*this, edit, [&](Peer& p) { p.on_selection_changed(); });
}

// ---- drag and drop

void Win32Backend::begin_drag(Peer& source) {
  // Reset first, so that an earlier drop is not reported for a drag that fails to start.
  last_dropped_ = false;
  if (!source.control()) return;
  drag_begin(*source.control());
  drag_source_ = &source;
  // With the mouse captured, the source window gets the moves and the release even when the
  // pointer is over other windows.
  SetCapture(source.hwnd());
}

void Win32Backend::drag_moved(POINT screen) {
  if (!drag_source_) return;
  // The control under the pointer: the window there, or the nearest of its parents that
  // is one of the layer's.
  HWND window = WindowFromPoint(screen);
  Peer* target = nullptr;
  // Climbs past windows that have no peer, or whose peer no longer has a control. The coordinates
  // below are therefore taken relative to the target found, not to the window under the pointer.
  for (HWND w = window; w && !target; w = GetParent(w)) {
    Peer* p = peer_of(w);
    if (p && p->control()) target = p;
  }
  TControl* control = target ? target->control() : nullptr;
  TPoint client{};
  if (target) {
    POINT p = screen;
    ScreenToClient(target->hwnd(), &p);
    client = {p.x, p.y};
  }
  const bool accepted = drag_move(control, client);
  SetCursor(accepted ? drag_cursor(instance_) : LoadCursor(nullptr, IDC_NO));
}

void Win32Backend::drag_ended(bool cancelled) {
  if (!drag_source_) return;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
  // once. If that leads back here, the nested call returns at the test above and the drag ends
  // only once.
  drag_source_ = nullptr;
  if (GetCapture()) ReleaseCapture();
  last_dropped_ = drag_end(cancelled);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace vcl::win32
