#include "theme_fixture.h"

#include <QApplication>

#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::toolkit::testing {

namespace {

// The widget tests need one application object for the whole program; a main() of the layer's own may make it
// first. It lives until the process ends, after the theme holder and Qt's own statics are gone.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "test_toolkit";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

class LunaProbe final : public VisualStyleProbe {
 public:
  explicit LunaProbe(int scheme) : scheme_(scheme) {}
  bool isAppThemed() const override { return true; }
  std::optional<ThemeName> currentThemeName() const override {
    static const char* const kNames[] = {"", "NormalColor", "HomeStead", "Metallic"};
    return ThemeName{QStringLiteral("/styles/luna/Luna.msstyles"), QString::fromLatin1(kNames[scheme_])};
  }
  std::optional<QColor> taskBandColor(TaskBandColor which) const override {
    // Blue-ish, olive-ish or silver-ish bands, enough to give each scheme its own base and accent.
    static const QColor kBands[4][7] = {
        {},
        {{120, 160, 230}, {180, 200, 240}, {40, 80, 170}, {20, 40, 100}, {90, 130, 210}, {70, 120, 220}, {0, 70, 200}},
        {{190, 200, 150},
         {220, 225, 190},
         {110, 125, 80},
         {60, 70, 40},
         {150, 165, 110},
         {140, 160, 100},
         {120, 140, 70}},
        {{210, 210, 225},
         {235, 235, 245},
         {140, 140, 165},
         {90, 90, 110},
         {180, 180, 200},
         {170, 170, 195},
         {120, 120, 160}},
    };
    return kBands[scheme_][static_cast<int>(which)];
  }

 private:
  int scheme_;
};

}  // namespace

void ThemeTest::TearDown() {
  auto& holder = g_PaintManager();
  holder.setVisualStyleProbe(nullptr);
  holder.setDisplayBitsPerPixel(32);
  holder.ReplacePaintManagerByClass("CExtPaintManagerXP");
  if (dynamic_cast<ThemeStyle*>(QApplication::style()) != nullptr) QApplication::setStyle(QStringLiteral("Fusion"));
}

void ThemeTest::install(std::string_view className) {
  ASSERT_TRUE(g_PaintManager().ReplacePaintManagerByClass(className));
}

void useLunaScheme(int scheme) { g_PaintManager().setVisualStyleProbe(std::make_unique<LunaProbe>(scheme)); }

QImage canvas(int width, int height, qreal ratio) {
  QImage image(QSize(width, height) * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  return image;
}

}  // namespace velto::toolkit::testing
