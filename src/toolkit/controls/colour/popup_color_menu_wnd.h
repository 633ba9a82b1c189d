#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

#include "toolkit/controls/colour/color_ref.h"
#include "toolkit/controls/popup_menu/popup_menu_wnd.h"

class QAction;

namespace velto::toolkit {

class ColorGrid;

// The colour popup: an optional default-colour item, the 40 named colours in five rows of eight, and an optional
// custom-colour item. The choice is written to an answer the caller provides and reported to its receiver.
class CExtPopupColorMenuWnd : public CExtPopupMenuWnd {
 public:
  // What the answer holds besides a colour.
  static constexpr std::int64_t kCancelled = -1;
  static constexpr std::int64_t kCustomColor = -2;

  CExtPopupColorMenuWnd();
  ~CExtPopupColorMenuWnd() override;

  // Makes the popup for its receiver and fills it; false without a receiver.
  bool CreatePopupMenu(QWidget* receiver);

  // The items are laid out when the popup is made; set these before.
  QString m_sBtnTextColorDefault;
  bool m_bEnableBtnColorDefault = true;
  std::int64_t m_clrDefault = kCancelled;  // what the default-colour item answers
  QString m_sBtnTextColorCustom;
  bool m_bEnableBtnColorCustom = true;
  QColor m_clrInitial;
  // Where the choice goes: kCancelled until one is made.
  std::int64_t* m_pClrValueFinal = nullptr;
  // Told of every choice (not of cancelling), with the chosen value.
  std::function<void(std::int64_t)> m_onChosen;

  // The cell of a named colour, for callers that need its place (-1: not in the grid).
  QRect ColorCellRect(int index) const;
  QWidget* ColorGridWidget() const;

 private:
  void Choose(std::int64_t value);

  ColorGrid* grid_ = nullptr;
};

}  // namespace velto::toolkit
