#pragma once

#include <QFrame>
#include <utility>

namespace velto::toolkit {

// Gives a framed list or tree widget the toolkit's frame: a sunken panel that the theme paints, following the
// pointer and the focus.
template <class Base>
class CExtWFF : public Base {
 public:
  template <class... Args>
  explicit CExtWFF(Args&&... args) : Base(std::forward<Args>(args)...) {
    this->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    this->setAttribute(Qt::WA_Hover, true);
  }
};

}  // namespace velto::toolkit
