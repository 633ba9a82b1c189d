/*
 * Holds the one look in force and supplies the classic answers for colours and font. The holder
 * starts with a default look and install never leaves it empty, so current can dereference it
 * unchecked.
 */
#include "toolkit/core/look/installed_look.h"

#include <QApplication>

namespace velto::toolkit {

namespace {

std::unique_ptr<InstalledLook>& installed() {
  static std::unique_ptr<InstalledLook> look = std::make_unique<InstalledLook>();
  return look;
}

}  // namespace

QColor InstalledLook::color(int index) const {
  switch (index) {
    case sys_color::kButtonFace:
      return QColor(240, 240, 240);
    case sys_color::kButtonShadow:
      return QColor(160, 160, 160);
    case sys_color::kButtonHighlight:
      return QColor(255, 255, 255);
    case sys_color::kLight3D:
      return QColor(227, 227, 227);
    // Any index without a case above, the theme's own included, comes out black.
    default:
      return QColor(0, 0, 0);
  }
}

QFont InstalledLook::normalFont() const { return QApplication::font(); }

const InstalledLook& InstalledLook::current() { return *installed(); }

// Replacing the look deletes the old one, so a reference from current must not be kept across this
// call.
void InstalledLook::install(std::unique_ptr<InstalledLook> look) {
  installed() = look ? std::move(look) : std::make_unique<InstalledLook>();
}

}  // namespace velto::toolkit
