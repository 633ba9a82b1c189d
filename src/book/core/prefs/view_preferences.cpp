#include "book/core/prefs/view_preferences.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/font/config/global_params.h"
#include "platform/ini/ini_file.h"
#include "platform/settings/settings_store.h"

using velto::platform::IniFile;
using velto::platform::SettingsStore;

namespace {

const QString kSection = QStringLiteral("Preferences");
constexpr int kProfileUnset = -999;

// The default bold-glyph steps, used when none is configured.
constexpr ViewPreferences::BoldGlyph kDefaultBoldGlyphs[] = {{8, 200}, {10, 180}, {12, 160}, {14, 120}, {16, 108}};

class StoreReader {
 public:
  explicit StoreReader(const SettingsStore& store) : store_(store) {}
  std::optional<std::uint32_t> number(const char* name) const {
    std::optional<velto::platform::SettingValue> v = store_.value(SettingsKeyPath, name);
    if (!v) return std::nullopt;
    if (const std::uint32_t* n = std::get_if<std::uint32_t>(&*v)) return *n;
    return std::nullopt;
  }
  void readInt(const char* name, int& member) const {
    if (auto n = number(name)) member = static_cast<int>(*n);
  }
  void readBool(const char* name, bool& member) const {
    if (auto n = number(name)) member = *n != 0;
  }
  std::optional<QString> text(const QString& name) const {
    std::optional<velto::platform::SettingValue> v = store_.value(SettingsKeyPath, name);
    if (!v) return std::nullopt;
    const QString* t = std::get_if<QString>(&*v);
    return t ? std::optional<QString>(*t) : std::nullopt;
  }

 private:
  const SettingsStore& store_;
};

std::optional<ViewPreferences::BoldGlyph> parseBoldGlyph(const QString& text) {
  QStringList parts = text.split(',');
  if (parts.size() < 2) return std::nullopt;
  bool okSize = false, okWeight = false;
  int size = parts[0].trimmed().toInt(&okSize);
  int weight = parts[1].trimmed().toInt(&okWeight);
  if (!okSize || !okWeight) return std::nullopt;
  return ViewPreferences::BoldGlyph{size, weight};
}

template <class ReadText>
void loadBoldGlyphs(ViewPreferences& prefs, ReadText readText) {
  prefs.boldGlyphs = {};
  prefs.boldGlyphTableInUse = true;
  if (!prefs.boldSmallGlyph) return;
  bool any = false;
  for (int n = 1; n <= 10; ++n) {
    if (auto entry = parseBoldGlyph(readText(QString("BoldGlyph_%1").arg(n)))) {
      prefs.boldGlyphs[n - 1] = *entry;
      any = true;
    }
  }
  if (!any) std::copy(std::begin(kDefaultBoldGlyphs), std::end(kDefaultBoldGlyphs), prefs.boldGlyphs.begin() + 1);
}

int component(std::uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xff); }

}  // namespace

ViewPreferences& ViewPreferences::instance() {
  static ViewPreferences prefs;
  return prefs;
}

void LoadViewPreferences(ViewPreferences& prefs, const SettingsStore& store, double screenDpi) {
  StoreReader r(store);
  int rgb[3] = {component(prefs.backgroundColor, 0), component(prefs.backgroundColor, 8),
                component(prefs.backgroundColor, 16)};
  const char* names[3] = {"BKColorR", "BKColorG", "BKColorB"};
  for (int i = 0; i < 3; ++i) {
    r.readInt(names[i], rgb[i]);
    if (rgb[i] < 0 || rgb[i] > 255) rgb[i] = 40;
  }
  prefs.backgroundColor = static_cast<std::uint32_t>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
  r.readInt("PageMargin", prefs.pageMargin);
  prefs.pageMargin = std::clamp(prefs.pageMargin, 0, 100);
  r.readBool("DrawCenterShadow", prefs.drawCenterShadow);
  r.readInt("CenterShadowSize", prefs.centerShadowSize);
  r.readBool("DrawVolumeEffect", prefs.drawVolumeEffect);
  r.readInt("SlideShowInterval", prefs.slideShowInterval);
  prefs.slideShowInterval = std::clamp(prefs.slideShowInterval, 1000, 30000);
  r.readBool("SlideShowRepeat", prefs.slideShowRepeat);
  r.readBool("FullScreenScroller", prefs.fullScreenScroller);
  if (auto type = r.number("DeviceResolutionType")) prefs.deviceResolutionType = *type != 0 ? 1 : 0;
  if (prefs.deviceResolutionType == 0) {
    prefs.deviceResolution = static_cast<float>(screenDpi);
  } else if (auto dpi = r.number("DeviceResolution")) {
    prefs.deviceResolution = static_cast<float>(*dpi);
  }
  prefs.deviceResolution = std::clamp(prefs.deviceResolution, 36.0f, 360.0f);
  if (auto antialias = r.number("Antialias"); antialias && globalParams)
    globalParams->setAntialias(*antialias != 0 ? "yes" : "no");
  r.readInt("DefaultViewMode", prefs.defaultViewMode);
  r.readInt("DefaultPageTurnMode", prefs.defaultPageTurnMode);
  r.readInt("DefaultPageTurnDir", prefs.defaultPageTurnDir);
  r.readInt("AutoPageFace", prefs.autoPageFace);
  r.readInt("StartAtLeft", prefs.startAtLeft);
  r.readInt("ReadingOrder", prefs.readingOrder);
  r.readInt("MaxBitmapGlyph", prefs.maxBitmapGlyph);
  prefs.maxBitmapGlyph = std::clamp(prefs.maxBitmapGlyph, 1, 120);
  r.readBool("DrawBookmarkTags", prefs.drawBookmarkTags);
  r.readBool("ShowSplash", prefs.showSplash);
  r.readBool("ShowPageTurnHandle", prefs.showPageTurnHandle);
  r.readInt("ScrollSize", prefs.scrollSize);
  r.readInt("ScrollDelay", prefs.scrollDelay);
  r.readInt("PageTurnStep", prefs.pageTurnStep);
  r.readBool("PageTurnShowBackSide", prefs.pageTurnShowBackSide);
  r.readInt("PageTurnDrawShadow", prefs.pageTurnDrawShadow);
  r.readInt("PageTurnShadowSize", prefs.pageTurnShadowSize);
  r.readInt("PageTurnStepDelay", prefs.pageTurnStepDelay);
  r.readInt("PageTurnStepTimeout", prefs.pageTurnStepTimeout);
  r.readInt("PageTurnMinMouseMove", prefs.pageTurnMinMouseMove);
  r.readInt("PageTurnMinMouseDist", prefs.pageTurnMinMouseDist);
  r.readBool("BoldSmallGlyph", prefs.boldSmallGlyph);
  loadBoldGlyphs(prefs, [&](const QString& name) { return r.text(name).value_or(QString()); });
  for (auto [name, member] : {std::pair{"TileWidth", &prefs.tileWidth}, std::pair{"TileHeight", &prefs.tileHeight}}) {
    if (auto n = r.number(name); n && *n >= 100 && *n <= 1024) *member = static_cast<int>(*n);
  }
  prefs.maxPageImageSizeMB = 5;
  if (auto n = r.number("MaxPageImageSizeMB"); n && static_cast<int>(*n) >= 1)
    prefs.maxPageImageSizeMB = static_cast<int>(*n);
  auto useDevice = r.number("UseGdiplsDev");
  if (useDevice) prefs.useCanvasDevice = static_cast<int>(*useDevice);
  if (useDevice && *useDevice != 0) r.readInt("GdiplsInterpolationMode", prefs.canvasInterpolationMode);
}

int ReadProfileInt(const IniFile& profile, const QString& section, const QString& key, int fallback) {
  QString text = profile.valueOr(section, key);
  if (text.isEmpty()) return fallback;
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), 0x7fffffff);
  return static_cast<int>(negative ? -value : value);
}

QString ReadProfileString(const IniFile& profile, const QString& section, const QString& key, const QString& fallback) {
  return profile.value(section, key).value_or(fallback);
}

void LoadViewPreferencesFromProfile(ViewPreferences& prefs, const IniFile& profile) {
  auto num = [&](const char* key, int fallback = -1) { return ReadProfileInt(profile, kSection, key, fallback); };
  auto nonNegative = [&](const char* key, int& member) {
    if (int v = num(key); v >= 0) member = v;
  };
  auto flag = [&](const char* key, bool& member) {
    if (int v = num(key); v >= 0) member = v > 0;
  };
  auto inRange = [&](const char* key, int& member, int low, int high) {
    if (int v = num(key); v >= low && v <= high) member = v;
  };
  auto unlessUnset = [&](const char* key, int& member) {
    if (int v = num(key, kProfileUnset); v != kProfileUnset) member = v;
  };

  int r = num("BKColorR"), g = num("BKColorG"), b = num("BKColorB");
  if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255)
    prefs.backgroundColor = static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
  inRange("PageMargin", prefs.pageMargin, 0, 100);
  flag("DrawCenterShadow", prefs.drawCenterShadow);
  nonNegative("CenterShadowSize", prefs.centerShadowSize);
  flag("DrawVolumeEffect", prefs.drawVolumeEffect);
  inRange("SlideShowInterval", prefs.slideShowInterval, 1000, 30000);
  flag("SlideShowRepeat", prefs.slideShowRepeat);
  flag("FullScreenScroller", prefs.fullScreenScroller);
  if (int type = num("DeviceResolutionType"); type >= 0) prefs.deviceResolutionType = type > 0 ? 1 : 0;
  if (prefs.deviceResolutionType == 1) {
    if (int dpi = num("DeviceResolution"); dpi >= 36 && dpi <= 360) prefs.deviceResolution = static_cast<float>(dpi);
  }
  unlessUnset("DefaultViewMode", prefs.defaultViewMode);
  nonNegative("DefaultPageTurnMode", prefs.defaultPageTurnMode);
  nonNegative("DefaultPageTurnDir", prefs.defaultPageTurnDir);
  nonNegative("AutoPageFace", prefs.autoPageFace);
  unlessUnset("StartAtLeft", prefs.startAtLeft);
  unlessUnset("ReadingOrder", prefs.readingOrder);
  inRange("MaxBitmapGlyph", prefs.maxBitmapGlyph, 1, 120);
  flag("AutoGlyphFillMode", prefs.autoGlyphFillMode);
  flag("DrawBookmarkTags", prefs.drawBookmarkTags);
  flag("ShowSplash", prefs.showSplash);
  flag("ShowPageTurnHandle", prefs.showPageTurnHandle);
  nonNegative("ScrollSize", prefs.scrollSize);
  nonNegative("ScrollDelay", prefs.scrollDelay);
  nonNegative("PageTurnStep", prefs.pageTurnStep);
  flag("PageTurnShowBackSide", prefs.pageTurnShowBackSide);
  nonNegative("PageTurnDrawShadow", prefs.pageTurnDrawShadow);
  nonNegative("PageTurnShadowSize", prefs.pageTurnShadowSize);
  nonNegative("PageTurnStepDelay", prefs.pageTurnStepDelay);
  nonNegative("PageTurnStepTimeout", prefs.pageTurnStepTimeout);
  nonNegative("PageTurnMinMouseMove", prefs.pageTurnMinMouseMove);
  nonNegative("PageTurnMinMouseDist", prefs.pageTurnMinMouseDist);
  flag("BoldSmallGlyph", prefs.boldSmallGlyph);
  loadBoldGlyphs(prefs, [&](const QString& key) { return ReadProfileString(profile, kSection, key, {}); });
  prefs.useCanvasDevice = num("UseGdiplsDev", prefs.useCanvasDevice);
}

void SaveViewPreferences(ViewPreferences& prefs, SettingsStore& store) {
  auto put = [&](const char* name, int value) {
    store.setValue(SettingsKeyPath, name, static_cast<std::uint32_t>(value));
  };
  put("BKColorR", component(prefs.backgroundColor, 0));
  put("BKColorG", component(prefs.backgroundColor, 8));
  put("BKColorB", component(prefs.backgroundColor, 16));
  put("PageMargin", prefs.pageMargin);
  put("DrawCenterShadow", prefs.drawCenterShadow);
  put("DrawVolumeEffect", prefs.drawVolumeEffect);
  put("ShowPageTurnHandle", prefs.showPageTurnHandle);
  put("SlideShowInterval", prefs.slideShowInterval);
  put("SlideShowRepeat", prefs.slideShowRepeat);
  put("FullScreenScroller", prefs.fullScreenScroller);
  put("DeviceResolutionType", prefs.deviceResolutionType);
  prefs.deviceResolution = std::trunc(prefs.deviceResolution);
  put("DeviceResolution", static_cast<int>(prefs.deviceResolution));
  put("DefaultViewMode", prefs.defaultViewMode);
  put("DefaultPageTurnMode", prefs.defaultPageTurnMode);
  put("DefaultPageTurnDir", prefs.defaultPageTurnDir);
  put("MaxBitmapGlyph", prefs.maxBitmapGlyph);
  put("DrawBookmarkTags", prefs.drawBookmarkTags);
  put("ShowSplash", prefs.showSplash);
  put("BoldSmallGlyph", prefs.boldSmallGlyph);
}

bool CPropertyMap::Lookup(const QString& key, QString& value) const {
  auto it = map_.constFind(key.toLower());
  if (it == map_.constEnd()) return false;
  value = *it;
  return true;
}

int CPropertyMap::GetInt(const QString& key) const {
  QString value;
  return Lookup(key, value) ? value.trimmed().toInt() : 0;
}
