#include <gtest/gtest.h>

// Keeps the engine's test program alive until the first engine code lands with its tests.
TEST(Build, EngineTestProgramRuns) { SUCCEED(); }
