/*
 * Sets up the process-wide settings that pages are drawn under, and holds the page-range parsing
 * and failure printing that the verbs share. ProbeSettings finds the resource folder from the
 * running executable, parses a configuration text built around it and publishes the result through
 * globalParams. It has to outlive the drawing that relies on it, and two objects should not
 * overlap, since the first to go clears the pointer for both.
 */
#include "probe_startup.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "engine/render/rasterizer/image/scaled_image.h"

namespace {

// The engine's resource folder of the build the probe belongs to.
std::string resourceDir() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // Two levels up from the executable: /b/bin/probe gives /b/resources.
  return (exe.parent_path().parent_path() / "resources").string();
}

std::string startupText(const std::string& resources) {
  std::string text = "toUnicodeDir\t\"" + resources + "/CMap\"\n";
  for (const char* collection : {"Adobe-Korea1", "Adobe-Japan1", "Dalmori-HWP2002", "Adobe-CNS1", "Adobe-GB1"}) {
    text += std::string("cMapDir\t") + collection + "\t\"" + resources + "/CMap\"\n";
  }
  return text + "minLineWidth\t0.5\n";
}

bool parseInt(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12x" and an empty string both fail.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

ProbeSettings::ProbeSettings() {
  const std::string resources = resourceDir();
  params_ = std::make_unique<GlobalParams>((resources + "/none").c_str());
  params_->parseText(startupText(resources), GString("startup"));
  params_->setupBaseFonts((resources + "/Fonts").c_str());
  globalParams = params_.get();
  ImageScaleLimits::raiseForDesktop();
}

// Cleared before params_ is destroyed, so the global never points at freed settings.
ProbeSettings::~ProbeSettings() { globalParams = nullptr; }

bool probePageRange(const ProbeCommand& command, int numPages, int& first, int& last) {
  first = 1;
  last = numPages;
  const std::string* pages = command.option("pages");
  if (!pages) return true;
  const std::size_t dash = pages->find('-');
  if (dash == std::string::npos) {
    if (!parseInt(*pages, first)) return false;
    last = first;
  } else if (!parseInt(std::string_view(*pages).substr(0, dash), first) ||
             !parseInt(std::string_view(*pages).substr(dash + 1), last)) {
    return false;
  }
  if (first < 1 || last < first) return false;
  // "8-50" on ten pages becomes 8 to 10. A first page past the end still counts as valid: "20"
  // gives 20 to 10, an empty range that the callers' loops pass over.
  if (last > numPages) last = numPages;
  return true;
}

int probeFailure(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}
