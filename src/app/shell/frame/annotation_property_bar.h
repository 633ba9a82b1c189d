#pragma once

#include <QToolBar>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "book/core/notify/book_notification.h"

class QComboBox;
class QFontComboBox;
class QToolButton;

namespace velto::platform {
class CommandRouter;
}
namespace velto::toolkit {
class CExtColorButton;
}

namespace velto::app {

// The frame's "Annotation Properties" tool bar: the font name, text colour, font size, line colour, line width,
// fill colour, no fill and opacity of the one selected annotation. Each control shows what the annotation layer
// announces (codes 0xe01 to 0xe09), sends its change back as a request (codes 0xe11 to 0xe17) or a line-width
// command, and is enabled by the layer's update handler of its id. GUI thread only.
class CAnnotationPropertyBar : public QToolBar {
 public:
  // The colour buttons' colour before any annotation was selected.
  static constexpr std::uint32_t kStartColor = 0x808080;

  // send delivers a request to the page view's layers; the router decides the controls' state and runs the
  // line-width commands.
  CAnnotationPropertyBar(QWidget* parent, platform::CommandRouter& router,
                         std::function<void(BookNotification, const NotifyArg&)> send);

  // What the layer announced about the selected annotation.
  void OnBookNotify(BookNotification code, const NotifyArg& arg);
  // Asks the update handlers again, once the current event is done.
  void RequestUpdate();
  void UpdateControls();
  void setVisible(bool visible) override;

  // The controls are made when the bar first shows or one of them is asked for: the list of installed fonts and
  // the boxes take a while to make, and the bar starts hidden.
  QFontComboBox* fontName() { return ensureControls(), fontName_; }
  QComboBox* fontSize() { return ensureControls(), fontSize_; }
  QComboBox* opacity() { return ensureControls(), opacity_; }
  toolkit::CExtColorButton* textColor() { return ensureControls(), textColor_; }
  toolkit::CExtColorButton* lineColor() { return ensureControls(), lineColor_; }
  toolkit::CExtColorButton* fillColor() { return ensureControls(), fillColor_; }
  QToolButton* lineWidth() { return ensureControls(), lineWidth_; }
  QToolButton* noFill() { return ensureControls(), noFill_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  toolkit::CExtColorButton* makeColorButton(int id, const QString& tip);
  void sendNumberOf(QComboBox* box, BookNotification code);
  void ensureControls();
  std::array<QWidget*, 8> controls() const;

  platform::CommandRouter& router_;
  std::function<void(BookNotification, const NotifyArg&)> send_;
  QFontComboBox* fontName_ = nullptr;
  toolkit::CExtColorButton* textColor_ = nullptr;
  QComboBox* fontSize_ = nullptr;
  toolkit::CExtColorButton* lineColor_ = nullptr;
  QToolButton* lineWidth_ = nullptr;
  toolkit::CExtColorButton* fillColor_ = nullptr;
  QToolButton* noFill_ = nullptr;
  QComboBox* opacity_ = nullptr;
  bool built_ = false;
  // Until the controls are made: the last of each announcement, and the update handlers' answers by control id.
  std::vector<std::pair<BookNotification, NotifyArg>> pendingNotices_;
  std::map<int, bool> decided_;
  bool updatePending_ = false;
  // Set while the update handlers run: what they announce must not start another update.
  bool updating_ = false;
  // Set while a control shows an announced value, so that showing it sends nothing back.
  bool showing_ = false;
};

}  // namespace velto::app
