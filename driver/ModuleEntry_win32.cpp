// The module's entry point on Windows: the load and unload steps run as the process attaches
// and detaches the library.
#include <windows.h>

#include "driver/ModuleLifecycle.h"

// The host passes an extended value as three 32-bit argument words: ten bytes of the value
// and two that are ignored. The stdcall exports must take the same room.
static_assert(sizeof(long double) == 12, "an extended argument takes three 32-bit words");

// When the host frees the library, the unload steps run. When the process ends instead
// (reserved is then set), the system takes back windows, classes and libraries itself, and
// the steps are left out: other threads are gone and the loader's lock is held, so calling
// into user32 or freeing a library from here could hang the host on its way out.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) module_start();
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) module_stop();
  return TRUE;
}
