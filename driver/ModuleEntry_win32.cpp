// The module's entry point on Windows: the load and unload steps run as the process attaches
// and detaches the library.
#include <windows.h>

#include "driver/ModuleLifecycle.h"

// The host passes an extended value as three 32-bit argument words: ten bytes of the value
// and two that are ignored. The stdcall exports must take the same room.
static_assert(sizeof(long double) == 12, "an extended argument takes three 32-bit words");

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) module_start();
  if (reason == DLL_PROCESS_DETACH) module_stop();
  return TRUE;
}
