/*
 * Finds the data folder and derives the other paths from it, so setting VELTO_TEST_DATA moves all
 * of them.
 */
#include "test_data.h"

#include <cstdlib>

#ifndef VELTO_TEST_DATA_DIR
#error "CMake defines VELTO_TEST_DATA_DIR for this file: the tests' data folder of the checkout"
#endif

std::string testDataFolder() {
  // An empty variable counts as unset.
  if (const char* data = std::getenv("VELTO_TEST_DATA"); data && *data) return data;
  return VELTO_TEST_DATA_DIR;
}

std::string sourceRoot() { return testDataFolder() + "/../.."; }

std::string startupScriptPath() { return sourceRoot() + "/resources/data/startup_script.js"; }
