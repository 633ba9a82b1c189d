#pragma once

#include <string>

// The folder of the tests' data (tests/data of the checkout the tests were built from): ctest's VELTO_TEST_DATA
// when the environment has it, else the folder that CMake gave the build, so that a test program runs from any
// folder, also started by hand.
std::string testDataFolder();

// The root of that checkout, for its other files (the start-up script, the manual page, the sources).
std::string sourceRoot();

// resources/data/startup_script.js of the checkout: the start-up script the program carries.
std::string startupScriptPath();
