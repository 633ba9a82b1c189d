/*
 * Keeps one set of launch options, made on first use.
 */
#include "app/shell/app/launch_options.h"

LaunchOptions& LaunchOptions::instance() {
  static LaunchOptions options;
  return options;
}
