// Starting and stopping the widget layer: the one place that composes it.
#pragma once
#include <memory>

#include "vcl/Backend.h"

namespace vcl {

// Installs the backend (the build's default when none is given), routes the module's
// message boxes and beeps through it, and creates the application object.
void start_widget_layer(std::unique_ptr<Backend> backend = nullptr);
// Frees the application object with every dialog it still owns, then removes the backend.
void stop_widget_layer();

}  // namespace vcl

// The module's start-up and clean-up steps.
void StartWidgetLayer();
void StopWidgetLayer();
