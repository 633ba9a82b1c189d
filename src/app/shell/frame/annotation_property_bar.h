#pragma once

#include <QString>
#include <QToolBar>
#include <functional>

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

  // Made when the bar first shows or is asked for it: the list of installed fonts takes a while to fill.
  QFontComboBox* fontName();
  QComboBox* fontSize() const { return fontSize_; }
  QComboBox* opacity() const { return opacity_; }
  toolkit::CExtColorButton* textColor() const { return textColor_; }
  toolkit::CExtColorButton* lineColor() const { return lineColor_; }
  toolkit::CExtColorButton* fillColor() const { return fillColor_; }
  QToolButton* lineWidth() const { return lineWidth_; }
  QToolButton* noFill() const { return noFill_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  toolkit::CExtColorButton* makeColorButton(int id, const QString& tip);
  void sendNumberOf(QComboBox* box, BookNotification code);
  void showFontName(const QString& text);

  platform::CommandRouter& router_;
  std::function<void(BookNotification, const NotifyArg&)> send_;
  QFontComboBox* fontName_ = nullptr;
  // What the font box shows and whether it is on, kept until it is made.
  QString fontNameText_;
  bool fontNameEnabled_ = true;
  toolkit::CExtColorButton* textColor_ = nullptr;
  QComboBox* fontSize_ = nullptr;
  toolkit::CExtColorButton* lineColor_ = nullptr;
  QToolButton* lineWidth_ = nullptr;
  toolkit::CExtColorButton* fillColor_ = nullptr;
  QToolButton* noFill_ = nullptr;
  QComboBox* opacity_ = nullptr;
  bool updatePending_ = false;
  // Set while the update handlers run: what they announce must not start another update.
  bool updating_ = false;
  // Set while a control shows an announced value, so that showing it sends nothing back.
  bool showing_ = false;
};

}  // namespace velto::app
