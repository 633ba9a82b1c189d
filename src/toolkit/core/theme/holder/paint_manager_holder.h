#pragma once

#include <QColor>
#include <array>
#include <memory>
#include <string_view>

#include "toolkit/core/theme/holder/visual_style_probe.h"

class QWidget;

// The process-wide holder of the installed theme. Windows never keep a theme of their own: they ask the holder each
// time they measure or paint. GUI thread only; installing must not overlap painting.
namespace velto::toolkit {

class CExtPaintManager;

class CExtPaintManagerHolder {
 public:
  CExtPaintManagerHolder();
  ~CExtPaintManagerHolder();
  CExtPaintManagerHolder(const CExtPaintManagerHolder&) = delete;
  CExtPaintManagerHolder& operator=(const CExtPaintManagerHolder&) = delete;

  CExtPaintManager* operator->() const { return installed_.get(); }
  CExtPaintManager& theme() const { return *installed_; }

  // Installs the theme (null: a fresh XP theme) and builds its fonts, colours and brushes. Installing the theme
  // that is installed already returns true and rebuilds nothing.
  bool ReplacePaintManager(std::unique_ptr<CExtPaintManager> theme);
  bool EnsureInstalled();
  // By class name: "CExtPaintManager", "CExtPaintManagerXP", "CExtPaintManagerOffice2003" or
  // "CExtPaintManagerStudio2005"; an empty name means EnsureInstalled. Another name answers false and keeps the
  // installed theme.
  bool ReplacePaintManagerByClass(std::string_view className);

  // Relays of system changes; only the window that speaks for its frame re-synchronises the theme.
  void OnSysColorChange(QWidget* window);
  void OnSettingChange(QWidget* window);
  void OnDisplayChange(QWidget* window);
  void OnThemeChanged(QWidget* window);
  static bool speaksForFrame(const QWidget* window);

  // The desktop's visual style, re-detected on every re-synchronisation.
  void setVisualStyleProbe(std::unique_ptr<VisualStyleProbe> probe);
  const VisualStyleProbe& visualStyleProbe() const { return *probe_; }
  void SyncOsThemeInfo();
  int lunaScheme() const { return lunaScheme_; }
  bool taskBandColorsValid() const { return taskBandValid_; }
  void invalidateTaskBandColors() { taskBandValid_ = false; }
  QColor taskBandColor(TaskBandColor which) const { return taskBand_[static_cast<std::size_t>(which)]; }

  // Colour depth the themes design for; 32 unless a caller (a test, a remote session) says otherwise.
  int displayBitsPerPixel() const { return bitsPerPixel_; }
  void setDisplayBitsPerPixel(int bits) { bitsPerPixel_ = bits; }

  bool cachedSettingRead() const { return cachedSetting_; }
  void setCachedSettingRead(bool read) { cachedSetting_ = read; }

 private:
  friend CExtPaintManagerHolder& g_PaintManager();

  std::unique_ptr<CExtPaintManager> installed_;
  std::unique_ptr<VisualStyleProbe> probe_;
  int lunaScheme_ = 0;
  bool taskBandValid_ = false;
  std::array<QColor, kTaskBandColorCount> taskBand_{};
  int bitsPerPixel_ = 32;
  bool cachedSetting_ = false;
};

// The holder, built on first use (after the application object exists) with the XP theme installed.
CExtPaintManagerHolder& g_PaintManager();

int stat_GetDisplayBitsPerPixel();

}  // namespace velto::toolkit
