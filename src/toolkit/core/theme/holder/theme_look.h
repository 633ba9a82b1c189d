#pragma once

#include "toolkit/core/look/installed_look.h"

// What command icons and dialogs ask of the installed theme, answered by whichever theme the holder has installed.
namespace velto::toolkit {

class ThemeLook final : public InstalledLook {
 public:
  QColor color(int index) const override;
  std::optional<QColor> disabledIconColor() const override;
  double disabledIconLightness() const override;
  QFont normalFont() const override;
  bool isBackgroundGradientLook(const QWidget* window) const override;
  void drawDockerBackground(QPainter& painter, const QRect& rect, const QWidget* window) const override;
  bool speaksForFrame(const QWidget* window) const override;
};

}  // namespace velto::toolkit
