// Fonts, the colour table with its translated indices, brushes and the re-synchronisation of the classic and XP
// themes.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextLayout>

#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/rect.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_xp.h"

namespace velto::toolkit {

namespace {

// A function-local static, built on first use and shared by all managers. Changing it has no
// effect on fonts already stored until SyncSysFonts runs again.
QString& faceOverride() {
  static QString face;
  return face;
}
// Zero means no height override; the sign of other values is dropped when the height is applied.
int& heightOverride() {
  static int height = 0;
  return height;
}

// Translated indices that the fixed light look answers whatever the scheme says: the product's greys.
std::optional<QColor> fixedColor(int index) {
  // GetColor asks here first, so whatever is mapped or installed for these indices does not show
  // through it. Code that needs the real system value, as the XP colour mixing does, has to call
  // systemColor.
  switch (index) {
    case sys_color::k3dDkShadow:
      return QColor(186, 186, 186);
    case element_color::kFacePushed:
      return QColor(239, 239, 239);
    case xp_color::kHotFill:
      return QColor(205, 205, 205);
    case xp_color::kHotBorder:
      return QColor(150, 150, 150);
    case xp_color::kPushedFill:
      return QColor(212, 212, 212);
    default:
      return std::nullopt;
  }
}

QFont withPixelCap(QFont f, int maxPixels) {
  // QFontInfo gives the pixel size of the resolved font; QFont::pixelSize would return -1 for a
  // font set in points. Smaller fonts keep their size.
  const int pixels = QFontInfo(f).pixelSize();
  if (pixels > maxPixels) f.setPixelSize(maxPixels);
  return f;
}

// Integer division truncates towards zero, so an odd difference leaves the result nearer to a: 0
// to 255 gives 127, while 255 to 0 gives 128.
QColor halfWay(const QColor& a, const QColor& b) {
  return QColor(a.red() + (b.red() - a.red()) / 2, a.green() + (b.green() - a.green()) / 2,
                a.blue() + (b.blue() - a.blue()) / 2);
}

// Moves numerator fifths of the way from a to b. From 200 to 255 with numerator 3, the channel
// becomes 233.
QColor fifths(const QColor& a, const QColor& b, int numerator) {
  return QColor(a.red() + mulDiv(b.red() - a.red(), numerator, 5),
                a.green() + mulDiv(b.green() - a.green(), numerator, 5),
                a.blue() + mulDiv(b.blue() - a.blue(), numerator, 5));
}

// Word-wrapped text that keeps the lines that fit the height, the last of them ending in an ellipsis when text
// remains.
QString wrappedWithEllipsis(const QString& text, const QFont& f, QSize box) {
  const QFontMetrics metrics(f);
  // At least one line is kept, even in a box lower than a line, and the inner maximum prevents a
  // division by zero. A height of 50 with a spacing of 16 keeps 3 lines.
  const int fitting = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
  QTextLayout layout(text, f);
  layout.beginLayout();
  QStringList lines;
  int consumed = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width has to be set before the line's length is read, because setting it is what breaks
    // the text.
    line.setLineWidth(box.width());
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
    consumed = line.textStart() + line.textLength();
    if (lines.size() == fitting) break;
  }
  layout.endLayout();
  // When nothing is left over, the original text goes back untouched and the painter does the
  // wrapping.
  if (consumed >= text.size()) return text;
  // The remaining text is joined to the last kept line so that eliding has something to cut; the
  // kept words alone would fit and get no ellipsis.
  const QString last = lines.takeLast() + QStringLiteral(" ") + text.mid(consumed);
  lines << metrics.elidedText(last.simplified(), Qt::ElideRight, box.width());
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The name is cut to 32 characters because GetDefaultFont compares that many characters of an
// installed family. An empty face turns the override off, height included.
void CExtPaintManager::setFontFaceOverride(const QString& face, int pixelHeight) {
  faceOverride() = face.left(32);
  heightOverride() = pixelHeight;
}

// The palette has 7 x 6 x 6 = 252 entries, and a colour sits at 36 * red + 6 * green + blue,
// counted in levels. Levels 2, 3 and 5 give entry 95, which is (85, 153, 255).
CExtPaintManager::CExtPaintManager() {
  // 7 levels of red outermost, 6 of green and of blue.
  static constexpr int kGreenBlue[6] = {0, 51, 102, 153, 204, 255};
  palette_.reserve(252);
  for (int r = 0; r < 7; ++r)
    for (int g : kGreenBlue)
      for (int b : kGreenBlue) palette_.emplace_back(r * 1530 / 6 / 6, g, b);
}

CExtPaintManager::~CExtPaintManager() = default;

int CExtPaintManager::GetOsThemeKind() const { return g_PaintManager().lunaScheme(); }

void CExtPaintManager::PrepareSync(const void*, qintptr) {}

// Starts from the system's general font and changes family and height when the override names an
// installed family. If no family matches, the height override is ignored as well.
QFont CExtPaintManager::GetDefaultFont() const {
  QFont base = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QString& face = faceOverride();
  if (!face.isEmpty()) {
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
      if (family.left(32).compare(face, Qt::CaseInsensitive) != 0) continue;
      QFont f = base;
      f.setFamily(family);
      if (heightOverride() != 0) f.setPixelSize(std::abs(heightOverride()));
      return f;
    }
  }
  return base;
}

// Theme information is refreshed first, then the fonts are rebuilt, and the system colours are
// reloaded at the end, so a call here updates more than fonts.
void CExtPaintManager::SyncSysFonts() {
  g_PaintManager().SyncOsThemeInfo();
  const QFont normal = GetDefaultFont();
  QFont bold = normal;
  bold.setWeight(QFont::Black);
  const QFont small = withPixelCap(normal, 11);
  const QFont smallBold = withPixelCap(bold, 11);
  // The slots are positional: 0 to 2 normal, 3 to 5 bold, 6 to 8 small, 9 to 11 small bold. The
  // small ones are capped at 11 pixels.
  fonts_ = {normal, normal, normal, bold, bold, bold, small, small, small, smallBold, smallBold, smallBold};
  syncSystemColors();
}

void CExtPaintManager::syncSystemColors() {
  // The table is grown but never shrunk here, so colours installed past the system range survive
  // until clearTranslatedColors.
  if (colors_.size() < sys_color::kCount) colors_.resize(sys_color::kCount);
  if (brushes_.size() < sys_color::kCount) brushes_.resize(sys_color::kCount);
  for (int i = 0; i < sys_color::kCount; ++i) {
    colors_[static_cast<std::size_t>(i)] = systemColor(i);
    brushes_[static_cast<std::size_t>(i)] = QBrush(systemColor(i));
  }
}

// The map and the installed colours must go together, since the map holds positions in colors_ and
// would otherwise point at removed entries.
void CExtPaintManager::clearTranslatedColors() {
  indexMap_.clear();
  // Only the newest installed colours are ever read, so each initialisation starts from the system colours.
  if (colors_.size() > sys_color::kCount) colors_.resize(sys_color::kCount);
}

// Does not consult indexMap_; an index outside the table gives the face brush. The second test
// covers a table that has not been filled yet and asks the system directly.
QBrush CExtPaintManager::GetBrush(int index) const {
  if (index < 0 || index >= static_cast<int>(brushes_.size())) index = sys_color::kBtnFace;
  if (index >= static_cast<int>(brushes_.size())) return QBrush(systemColor(index));
  return brushes_[static_cast<std::size_t>(index)];
}

// Resolves in stages: fixed greys, then the map for translated indices, then the position in
// colors_. An unmapped translated index or a bad position becomes the button face, which is read
// from the system while the table is still empty.
QColor CExtPaintManager::GetColor(int index, const QWidget*, qintptr) const {
  if (auto fixed = fixedColor(index)) return *fixed;
  if (index >= kFirstTranslatedColor) {
    const auto found = indexMap_.find(index);
    index = found == indexMap_.end() ? sys_color::kBtnFace : found->second;
  }
  if (index < 0 || index >= static_cast<int>(colors_.size())) index = sys_color::kBtnFace;
  if (index >= static_cast<int>(colors_.size())) return systemColor(index);
  return colors_[static_cast<std::size_t>(index)];
}

// A position inside the table is overwritten; any other value, negative ones included, appends.
// Callers must keep the returned position, as it is how the colour is found again.
int CExtPaintManager::InstallColor(const QColor& color, int position) {
  if (position >= 0 && position < static_cast<int>(colors_.size())) {
    colors_[static_cast<std::size_t>(position)] = color;
    return position;
  }
  colors_.push_back(color);
  return static_cast<int>(colors_.size()) - 1;
}

// Maps translated indices to system positions without storing new colours. An index missing from
// this list, such as xp_color::kMenuFace, resolves to the button face in GetColor.
void CExtPaintManager::InitTranslatedColors() {
  clearTranslatedColors();
  using namespace sys_color;
  const std::pair<int, int> classic[] = {
      {element_color::kFace, kBtnFace},
      {element_color::kFacePushed, kBtnFace},
      {element_color::kLight, k3dLight},
      {element_color::kLightPushed, k3dLight},
      {element_color::kHighlight, kBtnHighlight},
      {element_color::kHighlightPushed, kBtnHighlight},
      {element_color::kShadow, kBtnShadow},
      {element_color::kShadowPushed, kBtnShadow},
      {element_color::kDarkShadow, k3dDkShadow},
      {element_color::kDarkShadowPushed, k3dDkShadow},
      {element_color::kText, kWindowText},
      {element_color::kTextPushed, kWindowText},
      {xp_color::kBarFace, kBtnFace},
      {xp_color::kSeparator, k3dLight},
      {xp_color::kHotBorder, kBtnHighlight},
      {xp_color::kHotText, kBtnShadow},
      {xp_color::kPlainCaptionFace, k3dDkShadow},
      {xp_color::kFieldFrame, kBtnShadow},
  };
  for (const auto& [translated, position] : classic) mapColor(translated, position);
}

void CExtPaintManagerXP::InitTranslatedColors() {
  iconStyle_ = 128;
  // The base pass has to run first: it empties the map and drops the installed colours, so running
  // it later would wipe out the entries made below.
  CExtPaintManager::InitTranslatedColors();
  using namespace sys_color;
  // Read from the system and not through GetColor, which would answer k3dDkShadow with a fixed
  // grey and carry it into the blends.
  const QColor face = systemColor(kBtnFace), window = systemColor(kWindow), highlight = systemColor(kHighlight),
               shadow = systemColor(kBtnShadow), dark = systemColor(k3dDkShadow), text = systemColor(kBtnText);
  if (stat_GetDisplayBitsPerPixel() > 8) {
    // One quarter dark shadow and three quarters shadow: channel values 100 and 160 give 145.
    const QColor darkBlend((dark.red() + 3 * shadow.red()) / 4, (dark.green() + 3 * shadow.green()) / 4,
                           (dark.blue() + 3 * shadow.blue()) / 4);
    mapNewColor(element_color::kFace, stat_MixColors(window, face, 165));
    mapNewColor(element_color::kFacePushed, stat_MixColors(highlight, window, 30));
    // The loop covers the whole range between the two indices, so an element colour inserted
    // between them would receive the same blend.
    for (int i = element_color::kLight; i <= element_color::kDarkShadowPushed; ++i) mapNewColor(i, darkBlend);
    mapColor(element_color::kText, kWindowText);
    mapNewColor(element_color::kTextPushed, QColor(0, 0, 0));
    // Shares the position of kFace, which must therefore be mapped already; operator[] on a
    // missing key would insert position 0. The two similar lookups below depend on kMenuFace and
    // kSeparator in the same way.
    mapColor(xp_color::kBarFace, indexMap_[element_color::kFace]);
    mapNewColor(xp_color::kMenuFace, stat_MixColors(face, window, 143));
    mapNewColor(xp_color::kSeparator, stat_MixColors(shadow, window, 70));
    mapNewColor(xp_color::kHotFill, stat_MixColors(highlight, window, 50));
    mapColor(xp_color::kHotBorder, kHighlight);
    mapNewColor(xp_color::kShadedFace, stat_MixColors(face, shadow, 90));
    mapColor(xp_color::kHotText, kHighlightText);
    mapNewColor(xp_color::kMenuBorder, stat_MixColors(text, shadow, 20));
    mapColor(xp_color::kPlainCaptionFace, indexMap_[xp_color::kMenuFace]);
    mapNewColor(xp_color::kCaptionFace, GetColor(element_color::kFace));
    mapColor(xp_color::kFieldFrame, kBtnFace);
    mapColor(xp_color::kFieldFrameIdle, indexMap_[xp_color::kSeparator]);
  } else {
    // With 8 bits or fewer, entries point straight at system colours, except kMenuBorder and
    // kCaptionFace, which are stored as new colours.
    mapColor(element_color::kFace, kBtnFace);
    mapColor(element_color::kFacePushed, kBtnFace);
    for (int i = element_color::kLight; i <= element_color::kDarkShadowPushed; ++i) mapColor(i, kBtnShadow);
    mapColor(element_color::kText, kWindowText);
    mapColor(element_color::kTextPushed, kBtnHighlight);
    mapColor(xp_color::kBarFace, kBtnFace);
    mapColor(xp_color::kMenuFace, kWindow);
    mapColor(xp_color::kSeparator, kBtnShadow);
    mapColor(xp_color::kHotFill, kBtnShadow);
    mapColor(xp_color::kHotBorder, kBtnText);
    mapColor(xp_color::kShadedFace, kBtnShadow);
    mapColor(xp_color::kHotText, kHighlightText);
    mapNewColor(xp_color::kMenuBorder, stat_MixColors(text, shadow, 20));
    mapColor(xp_color::kPlainCaptionFace, kWindow);
    mapNewColor(xp_color::kCaptionFace, GetColor(element_color::kFace));
    mapColor(xp_color::kFieldFrame, kBtnFace);
    mapColor(xp_color::kFieldFrameIdle, kBtnShadow);
  }
}

// Must follow InitTranslatedColors and the colour sync, because half of the recipes read the
// theme's colours through GetColor.
void CExtPaintManager::InitHalftoneBrushes() {
  using namespace sys_color;
  const QColor themeFace = GetColor(sys_color::kBtnFace), themeHighlight = GetColor(sys_color::kBtnHighlight),
               themeShadow = GetColor(sys_color::kBtnShadow), themeDark = GetColor(sys_color::k3dDkShadow);
  const QColor sysFace = systemColor(kBtnFace), sysHighlight = systemColor(kBtnHighlight),
               sysShadow = systemColor(kBtnShadow), sysDark = systemColor(k3dDkShadow);
  struct Recipe {
    QColor first, second;
    int fifthsNumerator;  // 0: half way
    int bandMask;
    bool bandIsSecond;
  };
  // Recipes come in pairs, theme colours at the even index and plain system colours at the odd
  // one. From a face of 200 to a highlight of 255, half way gives 227, three fifths 233 and four
  // fifths 244.
  const Recipe recipes[kHalftoneCount] = {
      {themeFace, themeHighlight, 0, 0, false}, {sysFace, sysHighlight, 0, 0, false},
      {themeShadow, themeFace, 0, 0, false},    {sysShadow, sysFace, 0, 0, false},
      {themeFace, themeHighlight, 3, 1, true},  {sysFace, sysHighlight, 3, 1, true},
      {themeShadow, themeFace, 2, 1, false},    {sysShadow, sysFace, 2, 1, false},
      {themeFace, themeHighlight, 4, 2, true},  {sysFace, sysHighlight, 4, 2, true},
      {themeDark, themeShadow, 1, 0, false},    {sysDark, sysShadow, 1, 0, false},
  };
  const bool highColour = stat_GetDisplayBitsPerPixel() > 8;
  for (int i = 0; i < kHalftoneCount; ++i) {
    const Recipe& r = recipes[i];
    // Above 8 bits the brush is one solid mixed colour. Otherwise it is a dither pattern of the
    // two colours, with a band in one of them when the mask is not 0.
    if (highColour) {
      halftone_[static_cast<std::size_t>(i)] =
          QBrush(r.fifthsNumerator == 0 ? halfWay(r.first, r.second) : fifths(r.first, r.second, r.fifthsNumerator));
    } else {
      halftone_[static_cast<std::size_t>(i)] = QBrush(stat_CreateDitherBitmap(
          r.first, r.second, 1, 1, r.bandMask, r.bandMask, r.bandIsSecond ? r.second : r.first));
    }
  }
}

CExtPaintManager::HighlightColorSet CExtPaintManager::GetHighlightColorSet(bool selected, bool hotLook) const {
  // The hot look ignores both the selection and the colour table: it is navy with two lighter
  // tints of it.
  if (hotLook) {
    const QColor navy(0, 0, 128);
    return {navy, navy, QColor(233, 233, 244), QColor(179, 179, 217), navy};
  }
  return {selected ? GetColor(sys_color::kWindow) : GetColor(sys_color::kBtnFace), GetColor(sys_color::kBtnShadow),
          GetColor(sys_color::kBtnFace), GetColor(sys_color::kBtnFace), GetColor(sys_color::kBtnText)};
}

CExtPaintManager::FrameColorSet CExtPaintManager::GetFrameColorSet(bool selected) const {
  const QColor inner = selected ? GetColor(sys_color::kWindow) : GetColor(sys_color::k3dLight);
  return {GetColor(sys_color::kBtnShadow), inner, inner, GetColor(sys_color::kBtnText)};
}

// Adds two pixels to the normal font's height, so the fonts must have been synchronised before.
int CExtPaintManager::GetTextHeight(bool) const { return QFontMetrics(font(FontSlot::Normal)).height() + 2; }

// The order matters: the fonts step also reloads the system colours, the translated colours build
// on those, and the halftone brushes read both.
void CExtPaintManager::resynchronise() {
  PrepareSync(this, 0);
  SyncSysFonts();
  InitTranslatedColors();
  InitHalftoneBrushes();
}

// This and the three handlers below run the same full rebuild, so colours installed from outside
// are lost after any of these events.
void CExtPaintManager::OnSysColorChange() { resynchronise(); }
void CExtPaintManager::OnSettingChange() { resynchronise(); }
void CExtPaintManager::OnDisplayChange() { resynchronise(); }
void CExtPaintManager::OnThemeChanged() { resynchronise(); }

CExtPaintManagerXP::CExtPaintManagerXP() {
  // The array keeps pointers to glyphs it does not own, so they have to outlive this manager; the
  // order of the four is positional.
  expandGlyphs_ = {&themeGlyph(ThemeGlyph::A), &themeGlyph(ThemeGlyph::C), &themeGlyph(ThemeGlyph::E),
                   &themeGlyph(ThemeGlyph::I)};
}

bool CExtPaintManagerXP::IsOsThemeColorsUsed() const {
  const auto& holder = g_PaintManager();
  // Both conditions are needed: a themed application whose scheme is kNone still counts as not
  // using the theme's colours.
  return holder.visualStyleProbe().isAppThemed() && holder.lunaScheme() != style_scheme::kNone;
}

void CExtPaintManager::drawText(QPainter& dc, const QRect& rect, const QString& text, int flags, const QColor& color,
                                const QFont& f, bool endEllipsis) const {
  if (text.isEmpty() || isEmptyRect(rect)) return;
  PainterState state(dc);
  dc.setFont(f);
  dc.setPen(color);
  QString shown = text;
  // Single lines are shortened by width here, while wrapped text is shortened by height in
  // wrappedWithEllipsis.
  if (endEllipsis && !(flags & Qt::TextWordWrap)) {
    const QFontMetrics metrics(f);
    QString plain = text;
    // Mnemonic markers take no space on screen, so they are removed before measuring: "&File"
    // counts as "File", and "A && B" as "A & B".
    if (flags & Qt::TextShowMnemonic) plain.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (metrics.horizontalAdvance(plain) > rect.width()) {
      shown = metrics.elidedText(plain, Qt::ElideRight, rect.width());
      // The shortened text has already lost its markers, so an ampersand still in it is literal
      // and must not be read as a mnemonic.
      flags &= ~Qt::TextShowMnemonic;
    }
  } else if (endEllipsis) {
    shown = wrappedWithEllipsis(text, f, rect.size());
  }
  dc.setClipRect(rect, Qt::IntersectClip);
  dc.drawText(rect, flags, shown);
}

void CExtPaintManager::drawTurnedText(QPainter& dc, const QRect& rect, const QString& text, const QColor& color,
                                      const QFont& f, bool readsUp) const {
  if (text.isEmpty() || isEmptyRect(rect)) return;
  PainterState state(dc);
  dc.setFont(f);
  dc.setPen(color);
  // The origin moves to the middle before the rotation, as the shift would otherwise be turned
  // too. QRect::center rounds down for even sizes, hence the + 1: x 10 with width 20 gives 19 + 1
  // = 20.
  dc.translate(rect.center().x() + 1, rect.center().y() + 1);
  dc.rotate(readsUp ? -90 : 90);
  // Width and height swap places around the new origin: a 20 x 80 rectangle becomes (-40, -10, 80,
  // 20), which covers the original once turned.
  const QRect turned(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
  dc.drawText(turned, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
}

}  // namespace velto::toolkit
