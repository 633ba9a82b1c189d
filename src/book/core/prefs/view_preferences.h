#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>

namespace velto::platform {
class SettingsStore;
class IniFile;
}  // namespace velto::platform

// The settings key under which the library keeps its own values, the view preferences among them.
inline const QString SettingsKeyPath = QStringLiteral("Settings");

// How books are shown, for the whole process: background, margins, shadows, slide show, resolution, page turning,
// tiles and the page image budget. Written on the GUI thread (start-up, the preferences dialog, exit) and read by
// workers too, which only read single aligned values.
struct ViewPreferences {
  struct BoldGlyph {
    int size = 0;    // glyphs up to this height in pixels...
    int weight = 0;  // ...get their coverage multiplied by weight / 100; inactive below 1
  };

  std::uint32_t backgroundColor = 0x282828;  // red in the low byte
  int pageMargin = 4;
  bool drawCenterShadow = true;
  int centerShadowSize = 40;
  bool drawVolumeEffect = true;
  int slideShowInterval = 5000;
  bool slideShowRepeat = true;
  bool fullScreenScroller = true;
  int deviceResolutionType = 1;
  float deviceResolution = 96.0f;
  int defaultViewMode = 0;
  int defaultPageTurnMode = 2;
  int defaultPageTurnDir = 0;
  int autoPageFace = 0;
  int startAtLeft = 2;
  int readingOrder = 2;
  int maxBitmapGlyph = 48;
  bool autoGlyphFillMode = false;
  bool drawBookmarkTags = true;
  bool showSplash = true;
  bool showPageTurnHandle = true;
  int scrollSize = 20;
  int scrollDelay = 100;
  int pageTurnStep = 5;
  bool pageTurnShowBackSide = true;
  int pageTurnDrawShadow = 1;
  int pageTurnShadowSize = 40;
  int pageTurnStepDelay = 100;
  int pageTurnStepTimeout = 1000;
  int pageTurnMinMouseMove = 2;
  int pageTurnMinMouseDist = 8;
  bool boldSmallGlyph = false;
  bool boldGlyphTableInUse = false;
  std::array<BoldGlyph, 10> boldGlyphs{};
  int tileWidth = 600;
  int tileHeight = 400;
  int maxPageImageSizeMB = 5;
  int useCanvasDevice = 0;
  int canvasInterpolationMode = 7;
  // The highlight fill of page drawing.
  std::uint32_t highlightColor = 0xff0000;  // blue
  int highlightOpacity = 50;

  // The process's block.
  static ViewPreferences& instance();
};

// Reads the stored values of the library's settings key into the block. screenDpi is the screen's horizontal
// resolution, used when the resolution follows the screen.
void LoadViewPreferences(ViewPreferences& prefs, const velto::platform::SettingsStore& store, double screenDpi);
// Applies the "Preferences" section of a skin's settings file.
void LoadViewPreferencesFromProfile(ViewPreferences& prefs, const velto::platform::IniFile& profile);
// Writes back the values that the user changes in the program.
void SaveViewPreferences(ViewPreferences& prefs, velto::platform::SettingsStore& store);

// A private-profile number: the leading decimal digits of the value (0 without any), or the fallback when the value
// is missing or empty.
int ReadProfileInt(const velto::platform::IniFile& profile, const QString& section, const QString& key, int fallback);
QString ReadProfileString(const velto::platform::IniFile& profile, const QString& section, const QString& key,
                          const QString& fallback);

// A book's properties: the page windows ask it which features to offer. Lookups fold the key they are given to lower
// case, so a key is found only when it was stored in lower case.
class CPropertyMap {
 public:
  virtual ~CPropertyMap() = default;
  void Set(const QString& key, const QString& value) { map_.insert(key, value); }
  bool Lookup(const QString& key, QString& value) const;
  bool HasKey(const QString& key) const { return map_.contains(key.toLower()); }
  // The value as a decimal number; 0 when absent.
  int GetInt(const QString& key) const;

 private:
  QHash<QString, QString> map_;
};
