/*
 * Lays out a free text annotation: an optional background and border, and the contents set inside
 * them in one of four rotations. The style is read first, then the text is drawn into a separate
 * buffer, because measuring it may change the Rect. Only after that is the box written to the
 * content, with the buffer appended behind it, so the text paints over the background. The
 * rotation helpers are shared through the job header, and their q must be matched by the caller.
 */
#include <algorithm>
#include <cmath>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/appearance_job.h"
#include "engine/annot/appearance/writer_text.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/annot/da/rich_text_style.h"
#include "engine/compose/fontwriter/font_writer.h"

namespace {

struct Insets {
  double left, bottom, right, top;
};

// Distances from the Rect to the drawn box, per side: half the border width, so that the stroke
// stays inside the Rect, plus the RD entry in the order left, bottom, right, top. A border of 2
// with RD [5 5 5 5] gives 6 on each side. A short RD or a non-number leaves that side at half the
// width.
Insets freeTextInsets(const AppearanceJob& job) {
  const double half = job.border.width / 2;
  Insets in{half, half, half, half};
  if (const Object rd = job.lookup("RD"); rd.isArray()) {
    double* sides[4] = {&in.left, &in.bottom, &in.right, &in.top};
    for (int i = 0; i < 4 && i < rd.arrayGetLength(); ++i) {
      if (const Object v = rd.arrayGet(i); v.isNum()) *sides[i] += v.getNum();
    }
  }
  return in;
}

bool sameColour(const double a[3], const double b[3]) {
  for (int i = 0; i < 3; ++i) {
    // The cast truncates, so components less than 1/255 apart count as equal: a difference of
    // 0.003 gives 0.765 and passes, 0.004 gives 1.02 and does not.
    if (static_cast<int>(std::fabs(a[i] - b[i]) * 255) != 0) return false;
  }
  return true;
}

// How the text is set: DA gives colour, size and font, and DS, when given, overrides each of them.
struct FreeTextStyle {
  double colour[3] = {0, 0, 0};
  double border[3] = {0, 0, 0};  // DA's fill colour, whatever DS says
  double size = 10;
  int quadding = 0;
  GString fontName;
};

FreeTextStyle readStyle(const AppearanceJob& job) {
  FreeTextStyle style;
  const Object q = job.lookup("Q");
  style.quadding = q.isInt() ? q.getInt() : 0;
  if (const auto da = job.defaultAppearance()) {
    const DefaultAppearance parsed(&*da);
    parsed.getFillColor(style.colour[0], style.colour[1], style.colour[2]);
    if (const std::optional<GString> name = parsed.getFontName()) style.fontName = *name;
    if (parsed.getFontSize() > 0) style.size = parsed.getFontSize();
  }
  // This copy has to come before DS is read, so that DS recolours the text but not the border.
  std::copy(style.colour, style.colour + 3, style.border);
  if (const Object ds = job.lookup("DS"); ds.isString()) {
    RichTextStyle rich(&ds.getString());
    rich.getColor(style.colour[0], style.colour[1], style.colour[2]);
    // A negative alignment means DS names none, and Q's value stands.
    if (rich.getTextAlign() >= 0) style.quadding = rich.getTextAlign();
    if (rich.getFontSize() > 0) style.size = rich.getFontSize();
    if (std::optional<GString> family = rich.getFont()) style.fontName = std::move(*family);
  }
  return style;
}

// The Rect grown to the measured text: across the text always when it needs more room, along it only for a
// typewriter, which fits its box to what was typed.
AppearanceRect grownRect(AppearanceRect rect, const WriterTextMeasure& measure, const Insets& in, double w,
                         int rotation, bool typewriter) {
  const bool upright = rotation % 180 == 0;
  // The 3 * w is the padding of 1.5 * w that drawFreeText leaves on both sides of the text. With a
  // text height of 30, w = 1 and insets of 0.5, across is 34.
  const double across = measure.height + 3 * w + (upright ? in.bottom + in.top : in.left + in.right);
  const double along = measure.width + 3 * w + (upright ? in.left + in.right : in.bottom + in.top);
  const double height = rect.height(), width = rect.width();
  // The edge where the first line sits stays put and the opposite one moves: the top stays at 0
  // degrees, the left at 90, the bottom at 180 and the right at 270.
  if (rotation == 0 && across > height) rect.yMin = rect.yMax - across;
  if (rotation == 90 && across > width) rect.xMax = rect.xMin + across;
  if (rotation == 180 && across > height) rect.yMax = rect.yMin + across;
  if (rotation == 270 && across > width) rect.xMin = rect.xMax - across;
  // Along the text the edge where lines begin is kept. There is no size test here, so the box may
  // also shrink.
  if (typewriter) {
    if (rotation == 0) rect.xMax = rect.xMin + along;
    if (rotation == 90) rect.yMax = rect.yMin + along;
    if (rotation == 180) rect.xMin = rect.xMax - along;
    if (rotation == 270) rect.yMin = rect.yMax - along;
  }
  return rect;
}

}  // namespace

int rotationOf(const AppearanceJob& job) {
  const Object rotate = job.lookup("Rotate");
  // A Rotate that is not an integer counts as 0.
  return reduceRotation(rotate.isInt() ? rotate.getInt() : 0);
}

AppearanceRect openTextRotation(GString& out, int rotation, const AppearanceRect& box) {
  switch (rotation) {
    case 90:
      // Local +x runs up the page and local +y to the left, so width and height swap. A box from
      // (10, 20) to (110, 50) becomes 30 wide and 100 high, its origin at (110, 20) and its top on
      // the left edge.
      out.appendf("q 0 1 -1 0 {0:.4f} {1:.4f} cm\n", box.xMax, box.yMin);
      return {0, 0, box.height(), box.width()};
    case 180:
      out.appendf("q -1 0 0 -1 {0:.4f} {1:.4f} cm\n", box.xMax, box.yMax);
      return {0, 0, box.width(), box.height()};
    case 270:
      out.appendf("q 0 -1 1 0 {0:.4f} {1:.4f} cm\n", box.xMin, box.yMax);
      return {0, 0, box.height(), box.width()};
    default:
      // No q is written here and the box keeps its page coordinates, so the caller must add Q only
      // for the other rotations.
      return box;
  }
}

void drawFreeText(AppearanceJob& job) {
  AppearanceContent& c = job.content;
  const Insets in = freeTextInsets(job);
  AppearanceRect rect = c.rect();
  AppearanceRect inner{rect.xMin + in.left, rect.yMin + in.bottom, rect.xMax - in.right, rect.yMax - in.top};
  FreeTextStyle style = readStyle(job);

  c.put("q\n");
  const bool background = job.hasItems("C");
  if (background) {
    double bg[3] = {0, 0, 0};
    annotColorToRGB(job.lookup("C"), bg[0], bg[1], bg[2]);
    c.put("{0:.3f} {1:.3f} {2:.3f} rg\n", bg[0], bg[1], bg[2]);
    // Text in the background's colour would vanish.
    if (sameColour(style.colour, bg)) {
      // White on pure black, black on any other background. The border keeps its own colour.
      const double contrast = bg[0] == 0 && bg[1] == 0 && bg[2] == 0 ? 1 : 0;
      std::fill(style.colour, style.colour + 3, contrast);
    }
  }
  const bool bordered = job.border.width > 0;
  if (bordered) {
    c.put("{0:.3f} {1:.3f} {2:.3f} RG\n", style.border[0], style.border[1], style.border[2]);
    appendBorderStyle(job.border, c.text());
  }
  const int rotation = rotationOf(job);
  GString buffer;
  XFontWriter* writer = appearanceFontWriter(job);
  const Object contents = job.lookup("Contents");
  // Without the edit context's font writer the box is drawn without its text.
  if (writer && contents.isString() && !contents.getString().empty()) {
    const Object it = job.lookup("IT");
    const bool typewriter = it.isName("FreeTextTypewriter") || it.isName("FreeTextTypeWriter");
    const bool grow = job.request.recomputeRect;
    job.addTextProcSet();
    // The text needs its own fill colour, since the background's rg would still be in force when
    // the buffer is appended.
    buffer.appendf("{0:.3f} {1:.3f} {2:.3f} rg\n", style.colour[0], style.colour[1], style.colour[2]);
    const double w = job.border.width > 0 ? job.border.width : 1;
    AppearanceRect box{inner.xMin + 1.5 * w, inner.yMin + 1.5 * w, inner.xMax - 1.5 * w, inner.yMax - 1.5 * w};
    const AppearanceRect& page = job.request.pageBox;
    // Typewriter text is laid out in a box that reaches the page's edge in the writing direction,
    // not one held to the old Rect; grownRect then fits the Rect to the measured length.
    if (grow && typewriter && page.width() > 0) {
      if (rotation == 0) box.xMax = std::max(box.xMax, page.xMax);
      if (rotation == 90) box.yMax = std::max(box.yMax, page.yMax);
      if (rotation == 180) box.xMin = std::min(box.xMin, page.xMin);
      if (rotation == 270) box.yMin = std::min(box.yMin, page.yMin);
    }
    const AppearanceRect local = openTextRotation(buffer, rotation, box);
    // Quadding other than 1 (centred) or 2 (right) falls back to 0, left, which also keeps stray
    // bits out of the options.
    const int align = style.quadding == 1 || style.quadding == 2 ? style.quadding : 0;
    const int options = align | (grow ? fieldtext::kNoClip | fieldtext::kPastBottom : 0);
    std::optional<WriterTextMeasure> measure;
    {
      const SolidTextScope solid(writer);
      measure = drawWriterText(job, &buffer, contents.getString(), style.fontName.view(), style.size, options, local);
    }
    if (rotation != 0) buffer.append("Q\n");
    // Without a measure the original Rect and inner box stay in use.
    if (grow && measure) {
      rect = grownRect(rect, *measure, in, w, rotation, typewriter);
      // Recomputed from the new Rect, because the rectangle below is drawn from inner.
      inner = {rect.xMin + in.left, rect.yMin + in.bottom, rect.xMax - in.right, rect.yMax - in.top};
      c.setRect(rect);
    }
  }
  if (bordered || background) {
    c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re", inner.xMin, inner.yMin, inner.width(), inner.height());
    // "b" fills and strokes, "s" only strokes and "f" only fills; with neither border nor
    // background no path is written at all.
    c.put(bordered && background ? " b\n" : bordered ? " s\n" : " f\n");
  }
  c.text().append(buffer.view());
  c.put("Q\n");
}
