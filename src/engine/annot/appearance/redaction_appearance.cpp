/*
 * Draws a redaction either as marked regions with optional fill and outline, or as opaque filled
 * regions with overlay text on top. The regions come from the quadrilaterals, or from the
 * annotation's rectangle when there is no complete one. All regions are painted and their bounds
 * collected before any text is written, so a later region cannot cover the text of an earlier one.
 * The text of each region is built in a buffer of its own, measured first when it is to be
 * repeated, and then added between q and Q.
 */
#include <algorithm>
#include <cmath>

#include "engine/annot/appearance/appearance_job.h"
#include "engine/annot/appearance/writer_text.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/compose/fontwriter/font_writer.h"

namespace {

// The most copies of a redaction's overlay text; more would only make the stream large.
constexpr int kMaxRepeat = 1000;

// The defaults hold when there is no default appearance: black text of size 10, drawn once and
// unturned.
struct Overlay {
  GString text;
  int quadding = 0;
  bool repeat = false;
  double r = 0, g = 0, b = 0;
  double size = 10;  // 0 or less: fitted to the box
  int rotation = 0;
};

// The overlay of the dictionary, when it has text to show.
std::optional<Overlay> readOverlay(const AppearanceJob& job) {
  const Object text = job.lookup("OverlayText");
  if (!text.isString() || text.getString().empty()) return std::nullopt;
  Overlay overlay;
  overlay.text = text.getString();
  const Object q = job.lookup("Q");
  overlay.quadding = q.isInt() ? q.getInt() : 0;
  overlay.repeat = job.lookup("Repeat").getBool();
  if (const auto da = job.defaultAppearance()) {
    const DefaultAppearance parsed(&*da);
    parsed.getStrokeColor(overlay.r, overlay.g, overlay.b);
    overlay.size = parsed.getFontSize();
  }
  overlay.rotation = rotationOf(job);
  return overlay;
}

// The overlay text repeated to tile the box, measured once at the size that fits; the text unchanged, with
// nothing, when fewer than two copies fit.
std::optional<std::pair<GString, double>> repeatedText(AppearanceJob& job, const Overlay& overlay, double size,
                                                       int measuring, bool byWidth, bool perQuad,
                                                       const AppearanceRect& box) {
  // Passing no buffer measures without drawing.
  const std::optional<WriterTextMeasure> m = drawWriterText(job, nullptr, overlay.text, {}, size, measuring, box);
  // Text that measures nothing cannot tile the box.
  if (!m || !(m->width > 0) || !(m->height > 0)) return std::nullopt;
  const double area = box.width() * box.height();
  // For a copy of 50 by 10 in a box of 200 by 33, the width alone gives 4 copies. The areas give
  // 6600 / 500 = 13.2, which is 14 for a quadrilateral and 13 for the whole rectangle.
  double k = byWidth   ? std::floor(box.width() / m->width)
             : perQuad ? std::ceil(area / (m->width * m->height))
                       : std::floor(area / (m->width * m->height));
  // Limited before the conversion to int, so a tiny copy in a huge box cannot overflow the count.
  k = std::min<double>(k, kMaxRepeat);
  if (k < 2) return std::nullopt;
  // A text string repeated keeps one byte-order mark in front.
  const std::string_view text = overlay.text.view();
  const bool wide = text.starts_with("\xfe\xff");
  GString repeated(wide ? "\xfe\xff" : "");
  for (int i = 0; i < static_cast<int>(k); ++i) repeated.append(text.substr(wide ? 2 : 0));
  // The measured size goes along with the text, so that the copies are drawn at the size they were
  // counted for.
  return std::pair{std::move(repeated), m->size};
}

void drawOverlayText(AppearanceJob& job, XFontWriter& writer, const Overlay& overlay, const AppearanceRect& area,
                     bool perQuad) {
  const double inset = 2 * job.border.width;
  const AppearanceRect box{area.xMin + inset, area.yMin + inset, area.xMax - inset, area.yMax - inset};
  // The inset may use up a small region: a border width of 2 takes 4 from each side, so a region 8
  // high gets no text.
  if (!(box.width() > 0) || !(box.height() > 0)) return;
  GString buffer;
  buffer.appendf("{0:.3f} {1:.3f} {2:.3f} rg\n", overlay.r, overlay.g, overlay.b);
  const bool turned = overlay.rotation == 90 || overlay.rotation == 270;
  // One Q is written below for every rotation, so for the others openTextRotation has to supply
  // the matching q.
  if (overlay.rotation == 0) buffer.append("q\n");
  const AppearanceRect local = openTextRotation(buffer, overlay.rotation, box);
  // Has to live until the last drawWriterText call, so that measuring and drawing run under the
  // same setting.
  const SolidTextScope solid(&writer);
  const bool automatic = !(overlay.size > 0);
  // An automatic size starts at the room across the lines, which for text turned by a quarter is
  // the box's width.
  const double size = automatic ? (turned ? box.width() : box.height()) : overlay.size;
  // Values 1 and 2 serve directly as alignment options; others become 0.
  const int align = overlay.quadding == 1 || overlay.quadding == 2 ? overlay.quadding : 0;
  int options = fieldtext::kFitSize | align;
  if (automatic && perQuad) options |= fieldtext::kSingleLine;
  const int measuring =
      fieldtext::kFitSize | fieldtext::kNoClip | fieldtext::kPastBottom | (automatic ? fieldtext::kSingleLine : 0);
  GString text = overlay.text;
  double drawSize = size;
  if (overlay.repeat) {
    // On a single line only the width limits the number of copies, so the area is not used.
    const bool byWidth = (options & fieldtext::kSingleLine) != 0;
    if (auto repeated = repeatedText(job, overlay, size, measuring, byWidth, perQuad, local)) {
      text = std::move(repeated->first);
      drawSize = repeated->second;
      // The size was settled for one copy; fitting again would shrink the whole repeated text.
      options &= ~fieldtext::kFitSize;
    }
  }
  // The overlay is drawn in the writer's default font.
  drawWriterText(job, &buffer, text, {}, drawSize, options, local);
  buffer.append("Q\n");
  job.addTextProcSet();
  // The outer pair keeps the text's fill colour from reaching whatever is drawn next.
  job.content.put("q\n");
  job.content.text().append(buffer.view());
  job.content.put("Q\n");
}

// Reads eight numbers, so the caller has to pass one complete group.
AppearanceRect boundsOfQuad(std::span<const double> v) {
  AppearanceRect box{v[0], v[1], v[0], v[1]};
  for (std::size_t k = 0; k < 8; k += 2) {
    box.xMin = std::min(box.xMin, v[k]);
    box.xMax = std::max(box.xMax, v[k]);
    box.yMin = std::min(box.yMin, v[k + 1]);
    box.yMax = std::max(box.yMax, v[k + 1]);
  }
  return box;
}

}  // namespace

void drawRedaction(AppearanceJob& job, bool overlayAppearance) {
  AppearanceContent& c = job.content;
  // Overlay text needs the edit context's font writer; without it the marks are drawn bare.
  XFontWriter* writer = overlayAppearance ? appearanceFontWriter(job) : nullptr;
  const std::optional<Overlay> overlay = writer ? readOverlay(job) : std::nullopt;
  bool fill = false, stroke = false;
  double width = job.border.width;
  if (overlayAppearance) {
    if (job.hasItems("IC")) {
      c.writeColor(true, job.lookup("IC"), 0);
    } else {
      c.put("1 1 1 rg\n");
    }
    fill = true;
    // Replaces any opacity of the annotation, so that the fill hides what lies under it.
    job.opacity = 1;
  } else {
    if (job.hasItems("AFC")) {
      c.writeColor(true, job.lookup("AFC"), 0);
      fill = true;
    }
    if (job.hasItems("OC")) {
      c.writeColor(false, job.lookup("OC"), 0);
      c.put("2 J {0:.2f} w\n", 1.5);
      // The fixed outline width also replaces the border's width in the inset of the rectangle
      // below.
      width = 1.5;
      stroke = true;
    }
  }
  // Even without any colour the path needs an operator to end it; n does that and paints nothing.
  const char* paint = fill && stroke ? "b\n" : fill ? "f\n" : stroke ? "s\n" : "n\n";
  const std::vector<double> v = readNumbers(job.lookup("QuadPoints"));
  if (v.size() < 8) {
    const AppearanceRect rect = c.rect();
    const double half = width / 2;
    // With a width of 1.5, a rectangle of 100 by 20 is drawn 0.75 further in, as 98.5 by 18.5,
    // which keeps the outline inside.
    c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", rect.xMin + half, rect.yMin + half, rect.width() - width,
          rect.height() - width);
    c.put(paint);
    if (overlay) drawOverlayText(job, *writer, *overlay, rect, false);
    return;
  }
  std::vector<AppearanceRect> boxes;
  for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
    // The corners are taken in the order first, third, fourth, second, because they are stored row
    // by row and would otherwise form a bow tie.
    c.put("{0:.3f} {1:.3f} m\n", v[i], v[i + 1]);
    c.put("{0:.3f} {1:.3f} l\n", v[i + 4], v[i + 5]);
    c.put("{0:.3f} {1:.3f} l\n", v[i + 6], v[i + 7]);
    c.put("{0:.3f} {1:.3f} l\n", v[i + 2], v[i + 3]);
    c.put(paint);
    boxes.push_back(boundsOfQuad(std::span(v).subspan(i, 8)));
  }
  // Only the marks take their rectangle from the quadrilaterals; the overlay appearance keeps the
  // one it was given.
  if (!overlayAppearance) {
    AppearanceRect all = boxes[0];
    for (const AppearanceRect& b : boxes) {
      all = {std::min(all.xMin, b.xMin), std::min(all.yMin, b.yMin), std::max(all.xMax, b.xMax),
             std::max(all.yMax, b.yMax)};
    }
    c.setRect(all);
  }
  if (overlay) {
    for (const AppearanceRect& b : boxes) drawOverlayText(job, *writer, *overlay, b, true);
  }
}
