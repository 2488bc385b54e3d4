// What the module does when it is loaded and unloaded: one explicit sequence of steps,
// run in order at load and in reverse order at unload.
#pragma once

struct ModuleStep {
  const char* name;
  void (*start)();  // may be nullptr
  void (*stop)();   // may be nullptr
};

// The steps in load order.
const ModuleStep* module_steps(int* count);

void module_start();
void module_stop();
