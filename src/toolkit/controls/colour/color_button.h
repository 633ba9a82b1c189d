#pragma once

#include <QString>
#include <cstdint>

#include "toolkit/controls/button/ext_button.h"
#include "toolkit/controls/colour/color_ref.h"

namespace velto::toolkit {

class CExtPopupColorMenuWnd;

// A button that shows a colour and drops down the colour popup from its arrow part. A click on the face is an
// ordinary click. When a colour is chosen the button keeps it and tells its parent with the registered message
// "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally" (the colour, or -1 for the automatic entry, and the
// notification id).
class CExtColorButton : public CExtButton {
 public:
  static constexpr std::int64_t kNoColor = -1;

  explicit CExtColorButton(QWidget* parent = nullptr);
  ~CExtColorButton() override;

  ColorRef m_clrSelected = 0;
  // The colour the automatic entry stands for; kNoColor leaves the current colour as it is.
  std::int64_t m_clrDefault = kNoColor;
  int m_nMenuNotifyID = 0;
  QString m_sBtnTextColorDefault;
  bool m_bEnableBtnColorDefault = true;
  bool m_bEnableBtnColorCustom = true;

  void SetColor(ColorRef color);
  // The part of the button that opens the popup.
  QRect DropDownRect() const;
  // Opens the colour popup under the button and waits for the choice.
  bool TrackDropDownMenu() override;
  // The popup while it is open, else null.
  CExtPopupColorMenuWnd* OpenPopup() const { return popup_; }
  // Applies a choice as the popup reports it: a colour, the automatic entry or the custom-colour item.
  void OnColorChosen(std::int64_t value);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The custom-colour item: the colour dialog; none when the user cancels.
  virtual std::optional<ColorRef> AskCustomColor();

 private:
  CExtPopupColorMenuWnd* popup_ = nullptr;
};

}  // namespace velto::toolkit
