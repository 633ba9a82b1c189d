#pragma once

// The settings that the program builds at start-up, over the resource folder that the build assembles, for the
// font tests.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/font/config/global_params.h"

namespace fonttest {

inline std::string resourceDir() { return VELTO_ENGINE_RESOURCES; }

// A path below the resource folder (built with append: GCC 12 warns falsely on some string additions).
inline std::string resourcePath(std::string_view below) {
  std::string path = resourceDir();
  path.append(below);
  return path;
}

// The configuration text the book core writes at start-up.
inline std::string startupText(const std::string& resources) {
  std::string text = "toUnicodeDir\t\"" + resources + "/CMap\"\n";
  for (const char* collection : {"Adobe-Korea1", "Adobe-Japan1", "Dalmori-HWP2002", "Adobe-CNS1", "Adobe-GB1"}) {
    text += std::string("cMapDir\t") + collection + "\t\"" + resources + "/CMap\"\n";
  }
  return text + "minLineWidth\t0.5\n";
}

// A file in a fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/velto-font-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::string path_;
};

// Builds the settings from text and makes them the process's, for the life of the object.
class ScopedSettings {
 public:
  explicit ScopedSettings(const std::string& text) {
    const std::string file = dir_.write("config", text);
    params_ = std::make_unique<GlobalParams>(file.c_str());
    previous_ = globalParams;
    globalParams = params_.get();
  }
  ~ScopedSettings() { globalParams = previous_; }
  GlobalParams& operator*() { return *params_; }
  GlobalParams* operator->() { return params_.get(); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::unique_ptr<GlobalParams> params_;
  GlobalParams* previous_ = nullptr;
};

// The start-up settings with the base-14 fonts set up from the resource folder.
inline std::unique_ptr<ScopedSettings> startupSettings(const std::string& extra = "") {
  std::string text = startupText(resourceDir());
  text.append(extra);
  auto settings = std::make_unique<ScopedSettings>(text);
  (*settings)->setupBaseFonts(resourcePath("/Fonts").c_str());
  return settings;
}

}  // namespace fonttest
