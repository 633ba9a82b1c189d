#include "app/shell/program/launch_options.h"

LaunchOptions& LaunchOptions::instance() {
  static LaunchOptions options;
  return options;
}
