// The module's entry points on POSIX: the load and unload steps run as the shared object is
// loaded and unloaded.
#include "driver/ModuleLifecycle.h"

__attribute__((constructor)) static void zk_module_load() { module_start(); }
__attribute__((destructor)) static void zk_module_unload() { module_stop(); }
