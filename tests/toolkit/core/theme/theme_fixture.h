#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>
#include <string_view>

class QMainWindow;

namespace velto::toolkit::testing {

// Installs the named theme before each test and puts back the default look (XP, 32 bits, no visual style)
// afterwards, so that tests never see each other's theme.
class ThemeTest : public ::testing::Test {
 protected:
  void TearDown() override;
  void install(std::string_view className);
};

// A visual style as a test describes it: the luna scheme by name and seven task-band colours.
void useLunaScheme(int scheme);

// Packs the colour's channels for readable comparisons.
inline std::uint32_t rgb(const QColor& c) { return c.rgb() & 0xFFFFFFu; }
inline std::uint32_t rgb(int r, int g, int b) { return QColor(r, g, b).rgb() & 0xFFFFFFu; }
inline std::uint32_t pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// Sum of the channel differences.
inline int distance(std::uint32_t a, std::uint32_t b) {
  return std::abs(int(a >> 16 & 255) - int(b >> 16 & 255)) + std::abs(int(a >> 8 & 255) - int(b >> 8 & 255)) +
         std::abs(int(a & 255) - int(b & 255));
}

// A white image of the given size that painters draw into.
QImage canvas(int width, int height, qreal ratio = 1.0);

}  // namespace velto::toolkit::testing
