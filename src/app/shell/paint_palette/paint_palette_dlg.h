#pragma once

#include <QRgb>
#include <array>
#include <cstdint>

#include "toolkit/core/dialog/res_dlg.h"

class CPaintingToolData;
class PaintPaletteOwner;
class PaintPaletteTool;
class QSlider;

namespace velto::app {
class CHoverButton;
}
namespace velto::toolkit {
class CExtColorCtrl;
}

// The painting tool's palette, a small tool window over the page window: ten colour buttons, the pen-size slider
// and Clear, which erases the pictures of the pages shown. It writes the colour and width into the painting store
// and into the current painting tool; closing it brings the hand tool back. GUI thread only.
class CDlgPaintTool : public velto::toolkit::CExtResDlg {
 public:
  static constexpr const char* kTemplate = "270";
  static constexpr int kColorControl = 1106;
  static constexpr int kDefaultButton = 6016;
  static constexpr int kEraseButton = 6018;
  static constexpr int kSizeSlider = 6019;
  static constexpr int kFirstColorButton = 6021;
  static constexpr int kColorCount = 10;
  // The hover-button style of every button of the palette.
  static constexpr int kButtonStyle = 3;
  // Each slider step is this many points of pen width.
  static constexpr int kWidthStep = 7;
  // The buttons' colours, red in the low byte, from 6021 on.
  static constexpr std::array<std::uint32_t, kColorCount> kColors = {
      0x0000FCFF, 0x00177AE6, 0x00D1994C, 0x0033AE2E, 0x00311EDF,
      0x00A061A9, 0x00FFFFFF, 0x00000000, 0x00959595, 0x00A332EF,
  };

  explicit CDlgPaintTool(QWidget* parent = nullptr);
  ~CDlgPaintTool() override;

  // Set by the owner before Create. None is owned.
  void SetStore(CPaintingToolData* store) { store_ = store; }
  void SetTool(PaintPaletteTool* tool) { tool_ = tool; }
  PaintPaletteTool* Tool() const { return tool_; }
  void SetOwner(PaintPaletteOwner* owner) { owner_ = owner; }

  // Builds the palette from its template as a tool window over the parent; false without the template.
  bool CreatePalette(QWidget* parent);
  bool OnInitDialog() override;

  // The button that shows the colour chosen now; 0 before initialisation.
  int PressedButton() const { return pressed_; }
  QSlider* SizeSlider() const { return slider_; }
  velto::app::CHoverButton* ColorButton(int id) const;
  velto::app::CHoverButton* EraseButton() const { return erase_; }
  // A colour button's click.
  void OnColorButton(int id);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;

 private:
  void PlaceButtons();
  void PlaceSlider();
  void PressButton(int id);
  void ApplyColor(std::uint32_t colorRef);
  void ApplyWidth();
  void OnClose();

  CPaintingToolData* store_ = nullptr;
  PaintPaletteTool* tool_ = nullptr;
  PaintPaletteOwner* owner_ = nullptr;
  velto::toolkit::CExtColorCtrl* color_ = nullptr;
  QSlider* slider_ = nullptr;
  std::array<velto::app::CHoverButton*, kColorCount> buttons_{};
  velto::app::CHoverButton* erase_ = nullptr;
  int pressed_ = 0;
  // Initialised: slider changes are the user's.
  bool ready_ = false;
};
