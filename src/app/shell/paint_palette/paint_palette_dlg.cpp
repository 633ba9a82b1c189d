/*
 * Swaps the template's placeholder controls for hover buttons and a slider, then carries the
 * user's choices to the painting store and the current painting tool. A colour arrives by a button
 * click or a toolkit message and ends in ApplyColor; a width ends in ApplyWidth. The store, tool
 * and owner are borrowed pointers, each tested for null before use, and the store has to be set
 * before OnInitDialog, which reads the starting colour and width from it. Closing drops the tool,
 * so a new one must be set before later choices can reach a page window.
 */
#include "app/shell/paint_palette/paint_palette_dlg.h"

#include <QSlider>
#include <algorithm>

#include "app/shell/buttons/hover_button.h"
#include "app/shell/paint_palette/paint_palette_client.h"
#include "app/shell/paint_palette/paint_palette_strips.h"
#include "app/shell/painting/color_ref_to_argb.h"
#include "app/shell/painting/painting_store.h"
#include "toolkit/controls/colour/color_ctrl.h"
#include "toolkit/controls/window/toolkit_message.h"

using velto::app::CHoverButton;
using velto::toolkit::ToolkitMessage;

CDlgPaintTool::CDlgPaintTool(QWidget* parent) : CExtResDlg(QString::fromLatin1(kTemplate), parent) {}

CDlgPaintTool::~CDlgPaintTool() = default;

bool CDlgPaintTool::CreatePalette(QWidget* parent) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  return Create(QString::fromLatin1(kTemplate), parent);
}

// Null for an id outside 6021 to 6030, and also for a valid id until PlaceButtons has filled the
// array.
CHoverButton* CDlgPaintTool::ColorButton(int id) const {
  const int index = id - kFirstColorButton;
  return index >= 0 && index < kColorCount ? buttons_[index] : nullptr;
}

// The order matters: the controls must exist before the store's values go into them, and ready_
// turns true last so that none of this setup counts as the user's change.
bool CDlgPaintTool::OnInitDialog() {
  CExtResDlg::OnInitDialog();
  // The colour control carries the colour and says when it changes; the palette keeps it out of sight.
  color_ = new velto::toolkit::CExtColorCtrl(this, kColorControl);
  if (QWidget* place = GetDlgItem(kColorControl)) color_->setGeometry(place->geometry());
  color_->hide();
  PlaceButtons();
  PlaceSlider();
  if (QWidget* defaults = GetDlgItem(kDefaultButton)) defaults->hide();
  if (store_) {
    color_->SetColor(store_->GetColor());
    if (tool_) tool_->SetPenColor(colorRefToArgb(store_->GetColor()));
    // The default width 21 gives step 3. The division drops any remainder, but as ready_ is still
    // false the rounded value is not written back: a stored 24 also shows step 3 and stays 24.
    slider_->setValue(store_->GetWidth() / kWidthStep);
    store_->SetPaletteOpen(1);
  }
  // A colour that no button shows becomes the first button's.
  const std::uint32_t current = store_ ? store_->GetColor() : kColors[0];
  const auto found = std::find(kColors.begin(), kColors.end(), current);
  // This writes to the store as well as pressing a button. A stored 0x00311EDF is at index 4 and
  // presses 6025; the store's default 0x000E0EFF is not in the table, so 6021 is pressed and the
  // stored colour becomes 0x0000FCFF.
  OnColorButton(kFirstColorButton + (found == kColors.end() ? 0 : static_cast<int>(found - kColors.begin())));
  ready_ = true;
  return true;
}

void CDlgPaintTool::PlaceButtons() {
  for (int i = 0; i < kColorCount; ++i) {
    const int id = kFirstColorButton + i;
    auto* button = new CHoverButton(this);
    button->SetStyle(kButtonStyle);
    // The table has red in the low byte while the strip wants ARGB, so 0x00177AE6 becomes
    // 0xFFE67A17.
    button->LoadBitmap(paint_palette_strips::ColorStrip(colorRefToArgb(kColors[i])));
    if (QWidget* place = GetDlgItem(id)) {
      button->move(place->pos());
      place->hide();
    }
    button->setFocusPolicy(Qt::TabFocus);
    button->show();
    // The id is captured by value, since it differs for each button and is gone when the loop step
    // ends.
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnColorButton(id); });
    buttons_[i] = button;
  }
  erase_ = new CHoverButton(this);
  erase_->SetStyle(kButtonStyle);
  erase_->LoadBitmap(paint_palette_strips::EraserStrip());
  if (QWidget* place = GetDlgItem(kEraseButton)) {
    erase_->move(place->pos());
    erase_->setToolTip(qobject_cast<QAbstractButton*>(place) ? qobject_cast<QAbstractButton*>(place)->text()
                                                             : QString());
    place->hide();
  }
  erase_->show();
  // The tool is looked up at click time, so SetTool takes effect without connecting again, and a
  // click with no tool does nothing.
  connect(erase_, &QAbstractButton::clicked, this, [this] {
    if (tool_) tool_->EraseVisiblePages();
  });
}

void CDlgPaintTool::PlaceSlider() {
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(1, 5);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  if (QWidget* place = GetDlgItem(kSizeSlider)) {
    slider_->setGeometry(place->geometry());
    place->hide();
  }
  slider_->show();
  // The width is taken once a change is finished: when a drag lets go, or at once for keys, clicks and the wheel.
  connect(slider_, &QSlider::sliderReleased, this, [this] { ApplyWidth(); });
  connect(slider_, &QSlider::valueChanged, this, [this] {
    if (ready_ && !slider_->isSliderDown()) ApplyWidth();
  });
}

void CDlgPaintTool::OnColorButton(int id) {
  const int index = id - kFirstColorButton;
  if (index < 0 || index >= kColorCount) return;
  if (color_) color_->SetColor(kColors[index]);
  ApplyColor(kColors[index]);
  PressButton(id);
}

// Clears the look of every button before marking one, so at most one colour shows as chosen.
// Before PlaceButtons the entries are null and only the id is recorded.
void CDlgPaintTool::PressButton(int id) {
  for (CHoverButton* button : buttons_) {
    if (!button) continue;
    button->ResetState();
  }
  if (CHoverButton* pressed = ColorButton(id)) {
    // Frame 2 is the sunk cell of the strip. It is forced because the button is also disabled,
    // which keeps the chosen colour from being clicked again.
    pressed->SetForcedFrame(2);
    pressed->setEnabled(false);
  }
  pressed_ = id;
}

void CDlgPaintTool::ApplyColor(std::uint32_t colorRef) {
  if (store_) store_->SetColor(colorRef);
  if (tool_) tool_->SetPenColor(colorRefToArgb(colorRef));
}

// Steps 1 to 5 give pen widths of 7 to 35 points.
void CDlgPaintTool::ApplyWidth() {
  const int width = slider_->value() * kWidthStep;
  if (store_) store_->SetWidth(width);
  if (tool_) tool_->SetPenWidth(static_cast<float>(width));
}

bool CDlgPaintTool::event(QEvent* event) {
  // The colour control's own change, and a colour chosen from a colour popup for the control's id.
  const bool changed = ToolkitMessage::Is(event, "CExtColorCtrl::g_nMsgColorChanged");
  const bool chosen = ToolkitMessage::Is(event, "CExtPopupColorMenuWnd::g_nMsgNotifyColorChangedFinally");
  if (changed || chosen) {
    const auto* message = static_cast<ToolkitMessage*>(event);
    // The message must name this palette's colour control, and a negative value is not taken as a
    // colour. The mask keeps the three colour bytes and drops the top one. Either kind of message
    // is consumed, even when it names another control.
    if (message->lParam() == kColorControl && message->wParam() >= 0)
      ApplyColor(static_cast<std::uint32_t>(message->wParam()) & 0xFFFFFF);
    return true;
  }
  return CExtResDlg::event(event);
}

void CDlgPaintTool::OnClose() {
  if (store_) store_->SetPaletteOpen(0);
  // Cleared before the owner is told, so nothing the owner does in reply can reach the old tool
  // through this palette.
  tool_ = nullptr;
  if (owner_) owner_->PaletteClosed();
}

void CDlgPaintTool::showEvent(QShowEvent* event) {
  // Shown again for the next painting tool, the palette serves the store once more.
  if (store_) store_->SetPaletteOpen(1);
  CExtResDlg::showEvent(event);
}

void CDlgPaintTool::hideEvent(QHideEvent* event) {
  if (store_) store_->SetPaletteOpen(0);
  CExtResDlg::hideEvent(event);
}

// The window's close button and Escape both come here.
void CDlgPaintTool::reject() {
  OnClose();
  hide();
}
