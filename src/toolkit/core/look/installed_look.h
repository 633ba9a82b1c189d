#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

namespace velto::toolkit {

// What command icons and dialogs ask of the installed theme. The theme in force installs its own answers; until one
// does, the classic answers below hold (system colours of the fixed light table, no tinted disabled icons).
class InstalledLook {
 public:
  virtual ~InstalledLook() = default;

  // The colour of a colour index: 0 to 49 the system colours, 1000 and up the theme's own.
  virtual QColor color(int index) const;
  // The tint of disabled command icons, or none for the one-colour look; and their lightness factor.
  virtual std::optional<QColor> disabledIconColor() const { return std::nullopt; }
  virtual double disabledIconLightness() const { return 1.4; }
  // The font of dialogs and bars.
  virtual QFont normalFont() const;
  // Whether the theme paints a window's background itself, and the painting.
  virtual bool isBackgroundGradientLook(const QWidget*) const { return false; }
  virtual void drawDockerBackground(QPainter&, const QRect&, const QWidget*) const {}
  // Whether this window passes a change of the desktop's look on for its frame, so that the frame hears of it once.
  virtual bool speaksForFrame(const QWidget* window) const { return window == nullptr || window->isWindow(); }

  static const InstalledLook& current();
  // Installs a look (null: the classic answers); the previous one is deleted.
  static void install(std::unique_ptr<InstalledLook> look);
};

// The system colour numbers that the toolkit core asks for.
namespace sys_color {
inline constexpr int kButtonFace = 15;
inline constexpr int kButtonShadow = 16;
inline constexpr int kButtonHighlight = 20;
inline constexpr int kLight3D = 22;
}  // namespace sys_color

}  // namespace velto::toolkit
