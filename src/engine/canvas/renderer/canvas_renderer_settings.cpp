/*
 * Holds the one shared settings instance, created on first use.
 */
#include "engine/canvas/renderer/canvas_renderer_settings.h"

CanvasRendererSettings& CanvasRendererSettings::global() {
  static CanvasRendererSettings settings;
  return settings;
}
