/*
 * Starts and stops the layer in mirrored order: the backend is installed before the application
 * object and removed after it, and starting first stops whatever is running.
 */
#include "vcl/WidgetLayer.h"

#include "vcl/Forms.h"

namespace vcl {

void start_widget_layer(std::unique_ptr<Backend> backend) {
  stop_widget_layer();
  set_backend(backend ? std::move(backend) : make_default_backend());
  route_platform_boxes(true);
  Application = new TApplication(nullptr);
}

void stop_widget_layer() {
  delete Application;
  Application = nullptr;
  route_platform_boxes(false);
  set_backend(nullptr);
}

}  // namespace vcl

void StartWidgetLayer() { vcl::start_widget_layer(); }
void StopWidgetLayer() { vcl::stop_widget_layer(); }
