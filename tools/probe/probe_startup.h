#pragma once

#include <memory>
#include <string>

#include "engine/graphics/font/config/global_params.h"
#include "probe_options.h"

// The settings that the program's start-up builds, over the build folder's resources: CMap and Unicode folders, the
// minimum line width and the base-14 fonts, which are the process's for the life of the object, and the desktop's
// bounds of scaled images, which stay raised after it.
class ProbeSettings {
 public:
  ProbeSettings();
  ~ProbeSettings();
  ProbeSettings(const ProbeSettings&) = delete;
  ProbeSettings& operator=(const ProbeSettings&) = delete;

 private:
  std::unique_ptr<GlobalParams> params_;
};

// The pages asked for with --pages, cut to the document; false for a malformed range.
bool probePageRange(const ProbeCommand& command, int numPages, int& first, int& last);

// Prints message as the one line on standard error and answers the failure status.
int probeFailure(const std::string& message);
