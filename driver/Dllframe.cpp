// The exported host interface. Every export runs its card operation behind a guard: no
// exception ever reaches the host. The module's load and unload steps run from its entry
// point (ModuleEntry_win32.cpp or ModuleEntry_posix.cpp, chosen by the build); a test that
// links these exports in-process runs them itself.
#include <cstring>
#include <memory>
#include <string>

#include "driver/Hw_Card.h"
#include "driver/zks7drv.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "vcl/Forms.h"

namespace {

// An exception leaving f would hit the noexcept boundary and end the host process, so the handler
// swallows everything. Whatever f did before throwing stays done.
template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// The same guard for exports with a result: f's value passes through, and fallback replaces it
// after an exception. The callers pass 0, which is also their answer for a null handle, so the
// host sees both cases alike.
template <class F>
std::int32_t guarded_result(std::int32_t fallback, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}

std::string display_name() {
  // The address of an export of this module picks the module whose file is named, rather than the
  // host program. A file zk.dll gives "S7-driver [zk.dll]".
  std::string path = platform::module_file_name(reinterpret_cast<const void*>(&DR_DLL));
  return "S7-driver [" + platform::file_name_part(path) + "]";
}

}  // namespace

extern "C" {

void ZK_DRCALL DR_DLL(ZKWindowHandle AppHandle, char* Name) {
  guarded([&] {
    // Registered before the Name check, so a host that passes no buffer still sets the window that
    // show_error_box uses as owner.
    platform::set_application_window(AppHandle);
    if (!Name) return;
    std::string name = display_name();
    std::memcpy(Name, name.c_str(), name.size() + 1);
  });
}

void ZK_DRCALL DR_OpenHw(ZKCardHandle* Card, const char* Path) {
  guarded([&] {
    if (!Card) return;
    *Card = nullptr;  // stays so when the card cannot be made
    // A null Path is passed on as empty text. The unique_ptr gives up the card only once its
    // constructor has finished; from then on the host owns it through the handle until DR_CloseHw.
    auto card = std::make_unique<TCard>(card_file_path(Path ? Path : ""));
    *Card = card.release();
  });
}
void ZK_DRCALL DR_ConfigHw(ZKCardHandle Card) {
  guarded([&] {
    // The handle is the plain TCard pointer, so the cast restores it; null is ignored here and in
    // the exports below.
    if (Card) static_cast<TCard*>(Card)->ConfigHw(Application);
  });
}
void ZK_DRCALL DR_ConfigBl(ZKCardHandle Card, std::int32_t Block) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->ConfigBl(Application, Block);
  });
}
void ZK_DRCALL DR_TestHw(ZKCardHandle Card, std::int32_t Block) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->TestHw(Application, Block);
  });
}
void ZK_DRCALL DR_CloseHw(ZKCardHandle Card) {
  // Deleting null does nothing, so no check is needed. The handle is dead afterwards and must not
  // reach any export again.
  guarded([&] { delete static_cast<TCard*>(Card); });
}
void ZK_DRCALL DR_BlockClosed(ZKCardHandle Card, std::int32_t Block) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->BlockClosed(Block);
  });
}
void ZK_DRCALL DR_GetBlConfig(ZKCardHandle Card, std::int32_t Block, ZKBlockPins* Pins) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->GetBlConfig(Block, Pins);
  });
}
void ZK_DRCALL DR_GetHintStr(ZKCardHandle Card, std::int32_t Block, std::int32_t IsInput, std::int32_t Pin,
                             std::int32_t Unused, char* Text) {
  guarded([&] {
    // Pin counts from 1 while Position counts from 0: Pin 3 finds the channel at Position 2. Text
    // is read as well as written: "7" on entry becomes "name [type]=7", and without a matching
    // channel it stays as it was.
    if (Card) static_cast<TCard*>(Card)->GetHintStr(Block, IsInput, Pin, Text);
  });
}
void ZK_DRCALL DR_SetSimStepSize(ZKCardHandle Card, long double Step) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->SetSimStepSize(Step);
  });
}
void ZK_DRCALL DR_SetDigLevels(ZKCardHandle Card, long double First, long double Second, long double Third) {
  guarded([&] {
    // The order matters: high level, threshold, low level.
    if (Card) static_cast<TCard*>(Card)->SetDigLevels(First, Second, Third);
  });
}
void ZK_DRCALL DR_SetCCodeParams(ZKCardHandle Card, std::int32_t Unused) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->SetCCodeParams(Unused);
  });
}
std::int32_t ZK_DRCALL DR_ReadFromSysFile(ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, const char* Line,
                                          std::int32_t Unused) {
  return guarded_result(0, [&] { return Card ? static_cast<TCard*>(Card)->ReadFromSysFile(Block, LineNo, Line) : 0; });
}
std::int32_t ZK_DRCALL DR_WriteToSysFile(ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, char* Buf,
                                         std::int32_t BufLen) {
  return guarded_result(
      0, [&] { return Card ? static_cast<TCard*>(Card)->WriteToSysFile(Block, LineNo, Buf, BufLen) : 0; });
}
std::int32_t ZK_DRCALL DR_WriteToDocFile(ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, char* Buf,
                                         std::int32_t BufLen) {
  return guarded_result(
      0, [&] { return Card ? static_cast<TCard*>(Card)->WriteToDocFile(Block, LineNo, Buf, BufLen) : 0; });
}
std::int32_t ZK_DRCALL DR_WriteCFct(ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, char* Buf,
                                    std::int32_t BufLen) {
  return guarded_result(0, [&] { return Card ? static_cast<TCard*>(Card)->WriteCFct(Block, LineNo, Buf, BufLen) : 0; });
}
std::int32_t ZK_DRCALL DR_CanSim(ZKCardHandle Card, std::int32_t Block) {
  return guarded_result(0, [&] { return Card ? static_cast<TCard*>(Card)->CanSim(Block) : 0; });
}
// Starts the span, ended by DR_EndSim, in which the card's Simulating flag is 1 and reported
// errors are no longer shown at once.
void ZK_DRCALL DR_InitSim(ZKCardHandle Card, std::int32_t Block, ZKPinValues* Inputs, ZKPinValues* Outputs) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->InitSim(Block, Inputs, Outputs);
  });
}
void ZK_DRCALL DR_Sim(ZKCardHandle Card, std::int32_t Block, ZKPinValues* Inputs, ZKPinValues* Outputs) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->Sim(Block, Inputs, Outputs);
  });
}
void ZK_DRCALL DR_EndSim(ZKCardHandle Card, std::int32_t Block) {
  guarded([&] {
    if (Card) static_cast<TCard*>(Card)->EndSim(Block);
  });
}

}  // extern "C"
