#include "driver/ModuleLifecycle.h"

#include "common/ZKConfig.h"
#include "common/ZKString.h"
#include "numedits/zkcomps.h"
#include "vcl/Translation.h"
#include "vcl/WidgetLayer.h"
#include "platform/message_box.h"

namespace {

// The exit hook: the process detaching the library releases the application's window.
void DllDetach(int Reason) {
  if (Reason == 0) platform::set_application_window(0);
}
void detach_process() { DllDetach(0); }

// Dependency order: the translation catalogue is bound first; settings before the string
// library, both before anything that shows text; the numeric edits (the module's decimal
// separator) after the string library; the widget layer before the exit hook. The exit hook
// is installed last, so at unload it runs first.
constexpr ModuleStep steps[] = {
    {"translation", BindTranslation, nullptr},
    {"product settings", InitProductOptions, DoneProductOptions},
    {"string library", LoadStringLibrary, FreeStringLibrary},
    {"numeric edits", InitNumericEdits, DoneNumericEdits},
    {"widget layer", StartWidgetLayer, StopWidgetLayer},
    {"exit hook", nullptr, detach_process},
};

bool started = false;

}  // namespace

const ModuleStep* module_steps(int* count) {
  *count = static_cast<int>(sizeof steps / sizeof steps[0]);
  return steps;
}

void module_start() {
  if (started) return;
  started = true;
  for (const ModuleStep& step : steps) {
    if (step.start) step.start();
  }
}

void module_stop() {
  if (!started) return;
  started = false;
  for (auto it = std::rbegin(steps); it != std::rend(steps); ++it) {
    if (it->stop) it->stop();
  }
}
