/*
 * Runs eight threads that look up the same two-byte code through the shared settings, then
 * compares their results name by name with those of the first thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "../engine_settings.h"
#include "engine/graphics/font/cmap/cmap.h"

namespace {

// Rendering workers load CMaps and collection maps through the shared settings at once; every one must see the
// same maps, whichever thread loaded them.
TEST(CMapCacheThreads, WorkersShareLoadedMaps) {
  auto settings = fonttest::startupSettings();
  const char* names[] = {"90ms-RKSJ-H", "UniJIS-UCS2-H", "90ms-RKSJ-V", "EUC-H", "Identity-H", "H"};
  constexpr int kThreads = 8;
  std::vector<int> results(kThreads * std::size(names));
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (std::size_t i = 0; i < std::size(names); ++i) {
        // Each thread starts at another name, so different maps are requested at the same time:
        // thread 0 begins at name 0, thread 7 at 7 % 6 = 1.
        const std::size_t n = (i + static_cast<std::size_t>(t)) % std::size(names);
        const auto cmap = globalParams->getCMap("Adobe-Japan1", names[n]);
        const auto toUnicode = globalParams->getCIDToUnicode("Adobe-Japan1");
        std::uint32_t code;
        int used;
        const std::uint8_t bytes[] = {0x88, 0x9F};
        char32_t u[8];
        const int cid = cmap ? cmap->getCID(bytes, code, used) : -1;
        const int count = toUnicode ? toUnicode->mapToUnicode(static_cast<std::uint32_t>(cid), u) : 0;
        // Stored by thread and name, not by order of loading. No two threads write the same
        // element, so the vector needs no lock.
        results[static_cast<std::size_t>(t) * std::size(names) + n] = count == 1 ? static_cast<int>(u[0]) : -cid;
      }
    });
  }
  // The results may be read only after all threads have ended.
  for (std::thread& w : workers) w.join();
  for (int t = 1; t < kThreads; ++t) {
    for (std::size_t n = 0; n < std::size(names); ++n) {
      EXPECT_EQ(results[static_cast<std::size_t>(t) * std::size(names) + n], results[n]) << names[n];
    }
  }
  EXPECT_EQ(results[0], 0x4E9C);  // 88 9F in Shift-JIS is U+4E9C
}

}  // namespace
