#pragma once

#include "engine/graphics/font/config/global_params.h"

// The process's engine settings at their defaults (annotations drawn), for the life of the object.
struct DefaultEngineSettings {
  DefaultEngineSettings() : params("/nonexistent/config"), previous(globalParams) { globalParams = &params; }
  ~DefaultEngineSettings() { globalParams = previous; }
  DefaultEngineSettings(const DefaultEngineSettings&) = delete;
  DefaultEngineSettings& operator=(const DefaultEngineSettings&) = delete;

  GlobalParams params;
  GlobalParams* previous;
};
