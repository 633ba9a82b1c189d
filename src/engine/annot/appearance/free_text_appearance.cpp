#include <algorithm>
#include <cmath>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/appearance_job.h"
#include "engine/annot/appearance/standard_font_text.h"
#include "engine/annot/appearance/writer_text.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/annot/da/rich_text_style.h"
#include "engine/compose/fontwriter/font_writer.h"

namespace {

// The most copies of a redaction's overlay text; more would only make the stream large.
constexpr int kMaxRepeat = 1000;

struct Insets {
  double left, bottom, right, top;
};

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

int rotationOf(const AppearanceJob& job) {
  const Object rotate = job.lookup("Rotate");
  return reduceRotation(rotate.isInt() ? rotate.getInt() : 0);
}

// Opens the frame in which text of that rotation runs along +x from the origin; the box in that frame.
AppearanceRect openRotation(GString& out, int rotation, const AppearanceRect& box) {
  switch (rotation) {
    case 90:
      out.appendf("q 0 1 -1 0 {0:.4f} {1:.4f} cm\n", box.xMax, box.yMin);
      return {0, 0, box.height(), box.width()};
    case 180:
      out.appendf("q -1 0 0 -1 {0:.4f} {1:.4f} cm\n", box.xMax, box.yMax);
      return {0, 0, box.width(), box.height()};
    case 270:
      out.appendf("q 0 -1 1 0 {0:.4f} {1:.4f} cm\n", box.xMin, box.yMax);
      return {0, 0, box.height(), box.width()};
    default:
      return box;
  }
}

bool sameColour(const double a[3], const double b[3]) {
  for (int i = 0; i < 3; ++i) {
    if (static_cast<int>(std::fabs(a[i] - b[i]) * 255) != 0) return false;
  }
  return true;
}

}  // namespace

void drawFreeText(AppearanceJob& job) {
  AppearanceContent& c = job.content;
  const Insets in = freeTextInsets(job);
  AppearanceRect rect = c.rect();
  AppearanceRect inner{rect.xMin + in.left, rect.yMin + in.bottom, rect.xMax - in.right, rect.yMax - in.top};
  const Object q = job.lookup("Q");
  int quadding = q.isInt() ? q.getInt() : 0;

  c.put("q\n");
  double text[3] = {0, 0, 0};
  double size = 10;
  GString fontName;
  if (const auto da = job.defaultAppearance()) {
    const DefaultAppearance parsed(&*da);
    parsed.getFillColor(text[0], text[1], text[2]);
    if (const std::optional<GString> name = parsed.getFontName()) fontName = *name;
    if (parsed.getFontSize() > 0) size = parsed.getFontSize();
  }
  const double borderColour[3] = {text[0], text[1], text[2]};
  if (const Object ds = job.lookup("DS"); ds.isString()) {
    RichTextStyle style(&ds.getString());
    style.getColor(text[0], text[1], text[2]);
    if (style.getTextAlign() >= 0) quadding = style.getTextAlign();
    if (style.getFontSize() > 0) size = style.getFontSize();
  }
  const bool background = job.hasItems("C");
  if (background) {
    double bg[3] = {0, 0, 0};
    annotColorToRGB(job.lookup("C"), bg[0], bg[1], bg[2]);
    c.put("{0:.3f} {1:.3f} {2:.3f} rg\n", bg[0], bg[1], bg[2]);
    if (sameColour(text, bg)) {
      const double white = bg[0] == 0 && bg[1] == 0 && bg[2] == 0 ? 1 : 0;
      text[0] = text[1] = text[2] = white;
    }
  }
  const bool bordered = job.border.width > 0;
  if (bordered) {
    c.put("{0:.3f} {1:.3f} {2:.3f} RG\n", borderColour[0], borderColour[1], borderColour[2]);
    appendBorderStyle(job.border, c.text());
  }
  const int rotation = rotationOf(job);
  GString buffer;
  const Object contents = job.lookup("Contents");
  if (contents.isString() && !contents.getString().empty()) {
    const Object it = job.lookup("IT");
    const bool typewriter = it.isName("FreeTextTypewriter") || it.isName("FreeTextTypeWriter");
    const bool grow = job.request.recomputeRect;
    job.addTextProcSet();
    buffer.appendf("{0:.3f} {1:.3f} {2:.3f} rg\n", text[0], text[1], text[2]);
    const double w = job.border.width > 0 ? job.border.width : 1;
    AppearanceRect box{inner.xMin + 1.5 * w, inner.yMin + 1.5 * w, inner.xMax - 1.5 * w, inner.yMax - 1.5 * w};
    const AppearanceRect& page = job.request.pageBox;
    if (grow && typewriter && page.width() > 0) {
      if (rotation == 0) box.xMax = std::max(box.xMax, page.xMax);
      if (rotation == 90) box.yMax = std::max(box.yMax, page.yMax);
      if (rotation == 180) box.xMin = std::min(box.xMin, page.xMin);
      if (rotation == 270) box.yMin = std::min(box.yMin, page.yMin);
    }
    AppearanceRect local = openRotation(buffer, rotation, box);
    // Text that may grow the box is laid out without a bottom, so all of it is measured and drawn.
    if (grow) local.yMin = local.yMax - std::max(local.height(), 1e5);
    const int align = quadding == 1 || quadding == 2 ? quadding : 0;
    StandardFontText::Measure measure;
    if (appearanceFontWriter(job)) {
      const int options = align | (grow ? fieldtext::kNoClip | fieldtext::kPastBottom : 0);
      const std::optional<WriterTextMeasure> m =
          drawWriterText(job, &buffer, contents.getString(), fontName.view(), size, options, local);
      measure = {m->width, m->height, m->size};
    } else {
      // An edit context without a font writer: the standard font stands in.
      StandardFontText::Layout layout;
      layout.size = size;
      layout.quadding = align;
      layout.wrap = !typewriter;
      measure = StandardFontText::draw(&buffer, contents.getString().view(), layout, local);
      job.addResource("Font", StandardFontText::kResourceName, StandardFontText::fontResource(job.dict.getXRef()));
    }
    if (rotation != 0) buffer.append("Q\n");
    if (grow) {
      const double across = measure.height + 3 * w + (rotation % 180 == 0 ? in.bottom + in.top : in.left + in.right);
      const double along = measure.width + 3 * w + (rotation % 180 == 0 ? in.left + in.right : in.bottom + in.top);
      const double height = rect.height(), width = rect.width();
      if (rotation == 0 && across > height) rect.yMin = rect.yMax - across;
      if (rotation == 90 && across > width) rect.xMax = rect.xMin + across;
      if (rotation == 180 && across > height) rect.yMax = rect.yMin + across;
      if (rotation == 270 && across > width) rect.xMin = rect.xMax - across;
      if (typewriter) {
        if (rotation == 0) rect.xMax = rect.xMin + along;
        if (rotation == 90) rect.yMax = rect.yMin + along;
        if (rotation == 180) rect.xMin = rect.xMax - along;
        if (rotation == 270) rect.yMin = rect.yMax - along;
      }
      inner = {rect.xMin + in.left, rect.yMin + in.bottom, rect.xMax - in.right, rect.yMax - in.top};
      c.setRect(rect);
    }
  }
  if (bordered || background) {
    c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re", inner.xMin, inner.yMin, inner.width(), inner.height());
    c.put(bordered && background ? " b\n" : bordered ? " s\n" : " f\n");
  }
  c.text().append(buffer.view());
  c.put("Q\n");
}

namespace {

struct Overlay {
  GString text;
  int quadding = 0;
  bool repeat = false;
  double r = 0, g = 0, b = 0;
  double size = 10;  // 0 or less: fitted to the box
  int rotation = 0;
};

void drawOverlayText(AppearanceJob& job, const Overlay& overlay, const AppearanceRect& area, bool perQuad) {
  const double inset = 2 * job.border.width;
  const AppearanceRect box{area.xMin + inset, area.yMin + inset, area.xMax - inset, area.yMax - inset};
  if (!(box.width() > 0) || !(box.height() > 0)) return;
  GString buffer;
  buffer.appendf("{0:.3f} {1:.3f} {2:.3f} rg\n", overlay.r, overlay.g, overlay.b);
  const bool turned = overlay.rotation == 90 || overlay.rotation == 270;
  if (overlay.rotation == 0) buffer.append("q\n");
  const AppearanceRect local = openRotation(buffer, overlay.rotation, box);
  if (XFontWriter* writer = appearanceFontWriter(job)) {
    // The overlay is drawn in the writer's default font.
    writer->mode = XFontWriter::kModeAny;
    const bool automatic = !(overlay.size > 0);
    const double size = automatic ? (turned ? box.width() : box.height()) : overlay.size;
    const int align = overlay.quadding == 1 || overlay.quadding == 2 ? overlay.quadding : 0;
    int options = fieldtext::kFitSize | align;
    if (automatic && perQuad) options |= fieldtext::kSingleLine;
    const int measuring =
        fieldtext::kFitSize | fieldtext::kNoClip | fieldtext::kPastBottom | (automatic ? fieldtext::kSingleLine : 0);
    GString text = overlay.text;
    double drawSize = size;
    if (overlay.repeat) {
      const std::optional<WriterTextMeasure> m = drawWriterText(job, nullptr, text, {}, size, measuring, local);
      // Text that measures nothing cannot tile the box.
      if (m && m->width > 0 && m->height > 0) {
        const double area2 = local.width() * local.height();
        double k = (options & fieldtext::kSingleLine) ? std::floor(local.width() / m->width)
                   : perQuad                          ? std::ceil(area2 / (m->width * m->height))
                                                      : std::floor(area2 / (m->width * m->height));
        k = std::min<double>(k, kMaxRepeat);
        if (k >= 2) {
          GString repeated;
          // A text string repeated keeps one byte-order mark in front.
          const bool wide = text.view().starts_with("\xfe\xff");
          if (wide) repeated.append("\xfe\xff");
          for (int i = 0; i < static_cast<int>(k); ++i) repeated.append(text.view().substr(wide ? 2 : 0));
          text = std::move(repeated);
          drawSize = m->size;
          options &= ~fieldtext::kFitSize;
        }
      }
    }
    drawWriterText(job, &buffer, text, {}, drawSize, options, local);
    buffer.append("Q\n");
    job.addTextProcSet();
    job.content.put("q\n");
    job.content.text().append(buffer.view());
    job.content.put("Q\n");
    return;
  }
  StandardFontText::Layout layout;
  layout.quadding = overlay.quadding == 1 || overlay.quadding == 2 ? overlay.quadding : 0;
  layout.centreVertically = true;
  const bool automatic = !(overlay.size > 0);
  layout.size = automatic ? (turned ? box.width() : box.height()) : overlay.size;
  layout.fitSize = automatic;
  layout.wrap = !automatic;
  GString text = overlay.text;
  if (overlay.repeat) {
    StandardFontText::Layout once = layout;
    once.wrap = false;
    const StandardFontText::Measure m = StandardFontText::draw(nullptr, text.view(), once, local);
    // Text that measures nothing cannot tile the box.
    if (m.width > 0 && m.height > 0) {
      const double area2 = local.width() * local.height();
      double k = perQuad && automatic ? std::floor(local.width() / m.width)
                 : perQuad            ? std::ceil(area2 / (m.width * m.height))
                                      : std::floor(area2 / (m.width * m.height));
      k = std::min<double>(k, kMaxRepeat);
      if (k >= 2) {
        GString repeated;
        for (int i = 0; i < static_cast<int>(k); ++i) repeated.append(text.view());
        text = std::move(repeated);
        layout.size = m.size;
        layout.fitSize = false;
        layout.wrap = true;
      }
    }
  }
  StandardFontText::draw(&buffer, text.view(), layout, local);
  buffer.append("Q\n");
  job.content.put("q\n");
  job.content.text().append(buffer.view());
  job.content.put("Q\n");
}

}  // namespace

void drawRedaction(AppearanceJob& job, bool overlayAppearance) {
  AppearanceContent& c = job.content;
  Overlay overlay;
  bool withText = false;
  if (overlayAppearance) {
    const Object text = job.lookup("OverlayText");
    if (text.isString() && !text.getString().empty()) {
      withText = true;
      overlay.text = text.getString();
      const Object q = job.lookup("Q");
      overlay.quadding = q.isInt() ? q.getInt() : 0;
      const Object repeat = job.lookup("Repeat");
      overlay.repeat = repeat.getBool();
      if (const auto da = job.defaultAppearance()) {
        const DefaultAppearance parsed(&*da);
        parsed.getStrokeColor(overlay.r, overlay.g, overlay.b);
        overlay.size = parsed.getFontSize();
      }
      overlay.rotation = rotationOf(job);
      job.addTextProcSet();
    }
  }
  bool fill = false, stroke = false;
  double width = job.border.width;
  if (overlayAppearance) {
    if (job.hasItems("IC")) {
      c.writeColor(true, job.lookup("IC"), 0);
    } else {
      c.put("1 1 1 rg\n");
    }
    fill = true;
    job.opacity = 1;
  } else {
    if (job.hasItems("AFC")) {
      c.writeColor(true, job.lookup("AFC"), 0);
      fill = true;
    }
    if (job.hasItems("OC")) {
      c.writeColor(false, job.lookup("OC"), 0);
      c.put("2 J {0:.2f} w\n", 1.5);
      width = 1.5;
      stroke = true;
    }
  }
  const char* paint = fill && stroke ? "b\n" : fill ? "f\n" : stroke ? "s\n" : "n\n";
  const std::vector<double> v = readNumbers(job.lookup("QuadPoints"));
  if (v.size() < 8) {
    const AppearanceRect rect = c.rect();
    const double half = width / 2;
    c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", rect.xMin + half, rect.yMin + half, rect.width() - width,
          rect.height() - width);
    c.put(paint);
    if (withText) drawOverlayText(job, overlay, rect, false);
  } else {
    std::vector<AppearanceRect> boxes;
    for (std::size_t i = 0; i + 8 <= v.size(); i += 8) {
      c.put("{0:.3f} {1:.3f} m\n", v[i], v[i + 1]);
      c.put("{0:.3f} {1:.3f} l\n", v[i + 4], v[i + 5]);
      c.put("{0:.3f} {1:.3f} l\n", v[i + 6], v[i + 7]);
      c.put("{0:.3f} {1:.3f} l\n", v[i + 2], v[i + 3]);
      c.put(paint);
      AppearanceRect box{v[i], v[i + 1], v[i], v[i + 1]};
      for (std::size_t k = i; k < i + 8; k += 2) {
        box.xMin = std::min(box.xMin, v[k]);
        box.xMax = std::max(box.xMax, v[k]);
        box.yMin = std::min(box.yMin, v[k + 1]);
        box.yMax = std::max(box.yMax, v[k + 1]);
      }
      boxes.push_back(box);
    }
    if (!overlayAppearance) {
      AppearanceRect all = boxes[0];
      for (const AppearanceRect& b : boxes) {
        all = {std::min(all.xMin, b.xMin), std::min(all.yMin, b.yMin), std::max(all.xMax, b.xMax),
               std::max(all.yMax, b.yMax)};
      }
      c.setRect(all);
    }
    if (withText) {
      for (const AppearanceRect& b : boxes) drawOverlayText(job, overlay, b, true);
    }
  }
  if (withText) {
    job.addResource("Font", StandardFontText::kResourceName, StandardFontText::fontResource(job.dict.getXRef()));
  }
}
