/*
 * Writes appearance content for built-in icons, image stamps and annotations with an MK
 * dictionary, with an AppearanceJob carrying the content stream, resources, box and matrix. An
 * image is fitted by shrinking the annotation's rectangle and turned by the job's matrix, while
 * the MK face turns its coordinate frame inside the stream. That frame is opened with q after the
 * background and closed with Q before the border, so only icon and caption are turned. The icon is
 * placed before the caption, because fitting it can change the room the caption gets.
 */
#include <algorithm>
#include <cmath>

#include "engine/annot/appearance/annot_icons.h"
#include "engine/annot/appearance/appearance_job.h"
#include "engine/annot/appearance/writer_text.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/compose/fontwriter/font_writer.h"

// The same name must go to both calls, so that the form's box belongs to the artwork just written.
void drawIcon(AppearanceJob& job, std::string_view name) {
  appendIconAppearance(name, job.r, job.g, job.b, job.content.text());
  std::array<double, 4> box;
  getAnnotIconBBox(name, box.data());
  job.bbox = box;
}

// Draws the image in its own pixel units and shrinks the annotation's rectangle to its
// proportions. A 200 by 100 image in a 100 by 100 rectangle gives s = 0.5, so the rectangle
// becomes 100 by 50 and its lower edge moves up by 25.
void drawImageStamp(AppearanceJob& job, const Object& image) {
  job.addResource("XObject", "IMG", image);
  AppearanceRect rect = job.content.rect();
  // A rectangle without width or height counts as one unit, which keeps the scale above zero.
  const double w = rect.width() > 0 ? rect.width() : 1;
  const double h = rect.height() > 0 ? rect.height() : 1;
  const Object dict = image.fetch(job.dict.getXRef());
  auto side = [&](std::string_view key, double fallback) {
    // An image that is no stream, or lacks the key, falls back to the rectangle's side. The cap of
    // 1e7 keeps the conversion to int in range.
    const Object v = dict.isStream() ? dict.streamGetDict()->lookup(key) : Object::null();
    const double size = v.isNum() ? v.getNum() : fallback;
    // A side below one pixel (or none) would make the scale infinite.
    return std::isfinite(size) && size >= 1 ? static_cast<int>(std::min(size, 1e7)) : 1;
  };
  const int iw = side("Width", w), ih = side("Height", h);
  // The result indexes kTurned, so the reduced rotation has to be 0, 90, 180 or 270.
  const int turns = reduceRotation(job.request.pageRotation) / 90;
  // After a quarter turn the image's height lies along the page's x axis, so the sides change
  // places for the fit only; the drawing below keeps iw by ih.
  const double m = turns % 2 == 0 ? iw : ih, n = turns % 2 == 0 ? ih : iw;
  const double s = std::min(w / m, h / n);
  rect.xMin += (w - s * m) / 2;
  rect.yMin += (h - s * n) / 2;
  // Uses the xMin already moved above; centring has to come first.
  rect.xMax = rect.xMin + s * m;
  rect.yMax = rect.yMin + s * n;
  job.content.setRect(rect);
  // An image XObject fills the unit square, so the matrix stretches it to the form's box of iw by
  // ih.
  job.content.put("q {0:d} 0 0 {1:d} 0 0 cm /IMG Do Q\n", iw, ih);
  // Quarter turns counter-clockwise without any translation: a viewer fits the transformed box to
  // the annotation's rectangle, so artwork turned into negative coordinates still lands in place.
  static constexpr std::array<double, 6> kTurned[4] = {
      {1, 0, 0, 1, 0, 0}, {0, 1, -1, 0, 0, 0}, {-1, 0, 0, -1, 0, 0}, {0, -1, 1, 0, 0, 0}};
  job.matrix = kTurned[turns];
  job.bbox = std::array<double, 4>{0, 0, static_cast<double>(iw), static_cast<double>(ih)};
}

namespace {

// A box in the turned frame of drawFromMK, with its origin at that frame's lower left corner.
struct Area {
  double x0, y0, x1, y1;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

// The icon's form, scaled to fit the area and centred in it; narrows the areas beside it for captions.
void drawMKIcon(AppearanceJob& job, std::string_view subtype, const Object& iconRef, int tp, Area& icon,
                Area& caption) {
  const Object form = iconRef.fetch(job.dict.getXRef());
  // Both areas stay as they came, so a caption beside the missing icon keeps its half of the
  // width.
  if (!form.isStream()) return;
  // Streams are indirect objects in PDF, so the resource gets the reference and not the fetched
  // form.
  job.addResource("XObject", "FRM", iconRef);
  Dict* formDict = form.streamGetDict();
  double bbox[4] = {0, 0, 100, 100};
  if (const Object b = formDict->lookup("BBox"); b.isArray() && b.arrayGetLength() == 4) {
    for (int i = 0; i < 4; ++i) bbox[i] = b.arrayGet(i).getNum();
  }
  double mat[6] = {1, 0, 0, 1, 0, 0};
  if (const Object m = formDict->lookup("Matrix"); m.isArray() && m.arrayGetLength() == 6) {
    for (int i = 0; i < 6; ++i) mat[i] = m.arrayGet(i).getNum();
  }
  // Do applies the form's Matrix before the cm written here, so the icon has to be measured after
  // that matrix.
  auto through = [&](double x, double y, double& ox, double& oy) {
    ox = mat[0] * x + mat[2] * y + mat[4];
    oy = mat[1] * x + mat[3] * y + mat[5];
  };
  double xs[4], ys[4];
  through(bbox[0], bbox[1], xs[0], ys[0]);
  through(bbox[2], bbox[3], xs[1], ys[1]);
  xs[2] = xs[0], ys[2] = ys[1], xs[3] = xs[1], ys[3] = ys[0];
  double angle = 0;
  if (subtype == "Stamp") {
    // The remainder keeps its sign: -90 stays -90, which sine and cosine accept. The sum is formed
    // in long long so that two large angles cannot overflow.
    const Object rotate = job.lookup("Rotate");
    angle = static_cast<double>(
        ((rotate.isInt() ? rotate.getInt() : 0) + static_cast<long long>(job.request.pageRotation)) % 360);
  }
  const double rad = angle * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
  if (angle != 0) {
    for (int i = 0; i < 4; ++i) {
      const double x = xs[i], y = ys[i];
      xs[i] = cs * x - sn * y;
      ys[i] = sn * x + cs * y;
    }
  }
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  const double iconW = maxX - minX, iconH = maxY - minY;
  // A form without extent in one direction gets scale 1 there, which avoids a division by zero.
  const double sx = iconW > 0 ? icon.width() / iconW : 1, sy = iconH > 0 ? icon.height() / iconH : 1;
  const double s = std::min(sx, sy);
  // Beside a caption the icon gives up its unused width. With W = 200, H = 50 and a 100 by 100
  // form, s is 0.5: for 4 the icon ends at 50 and the caption starts one border width later, for 5
  // the icon starts at 150 and the caption ends one border width before it.
  if (tp == 4) {
    icon.x1 = icon.x0 + s * iconW;
    caption.x0 = icon.x1 + job.border.width;
  } else if (tp == 5) {
    icon.x0 = icon.x1 - s * iconW;
    caption.x1 = icon.x0 - job.border.width;
  }
  // Half the spare room centres the icon, and s * minX cancels the form's own offset. A form from
  // 10 to 110 scaled by 2 into an area from 0 to 200 gives tx = -20, which puts its left edge at
  // 0.
  const double tx = icon.x0 + (icon.width() - s * iconW) / 2 - s * minX;
  const double ty = icon.y0 + (icon.height() - s * iconH) / 2 - s * minY;
  if (angle != 0) {
    job.content.put("q {0:.4f} {1:.4f} {2:.4f} {3:.4f} {4:.4f} {5:.4f} cm /FRM Do Q\n", s * cs, s * sn, -s * sn, s * cs,
                    tx, ty);
  } else {
    job.content.put("q {0:.4f} 0 0 {1:.4f} {2:.4f} {3:.4f} cm /FRM Do Q\n", s, s, tx, ty);
  }
}

}  // namespace

void drawFromMK(AppearanceJob& job, std::string_view subtype, const Object& mk) {
  AppearanceContent& c = job.content;
  const AppearanceRect rect = c.rect();
  const double half = job.border.width / 2;
  // A stroke is centred on its path, so half the border width on each side keeps the border within
  // the rectangle.
  const AppearanceRect inner{rect.xMin + half, rect.yMin + half, rect.xMax - half, rect.yMax - half};
  if (const Object bg = mk.dictLookup("BG"); bg.arrayGetLength() > 0) {
    c.writeColor(true, bg, 0);
    c.put("{0:.2f} {1:.2f} {2:.2f} {3:.2f} re f\n", rect.xMin, rect.yMin, rect.width(), rect.height());
  }
  const Object mkRotation = mk.dictLookup("R");
  const int n =
      reduceRotation(static_cast<long long>(job.request.pageRotation) + (mkRotation.isInt() ? mkRotation.getInt() : 0));
  double W = inner.width(), H = inner.height();
  // W runs along the caption's line. An inner box of 100 by 40 turned by 90 gives W = 40 and H =
  // 100.
  if (n == 90 || n == 270) std::swap(W, H);
  if (n == 90) {
    // Maps (x, y) to (xMax - y, yMin + x): the frame starts at the lower right corner and its x
    // axis runs upwards.
    c.put("q 0 1 -1 0 {0:.4f} {1:.4f} cm\n", inner.xMax, inner.yMin);
  } else if (n == 180) {
    c.put("q -1 0 0 -1 {0:.4f} {1:.4f} cm\n", inner.xMax, inner.yMax);
  } else if (n == 270) {
    c.put("q 0 -1 1 0 {0:.4f} {1:.4f} cm\n", inner.xMin, inner.yMax);
  } else {
    c.put("q 1 0 0 1 {0:.4f} {1:.4f} cm\n", inner.xMin, inner.yMin);
  }
  const Object tpObj = mk.dictLookup("TP");
  // Without a TP entry a Screen shows its icon only and other subtypes their caption only.
  const int tp = tpObj.isInt() ? tpObj.getInt() : subtype == "Screen" ? 1 : 0;
  double fs = 0, tr = 0, tg = 0, tb = 0;
  GString fontName;
  if (tp != 1) {
    if (const auto da = job.defaultAppearance()) {
      const DefaultAppearance parsed(&*da);
      fs = std::max(0.0, parsed.getFontSize());
      parsed.getFillColor(tr, tg, tb);
      if (const std::optional<GString> name = parsed.getFontName(); name && job.request.acroForm) fontName = *name;
    }
  }
  Area icon{0, 0, W, H}, caption{0, 0, W, H};
  // The caption's strip is one font size high, or a third of the face when no size is given. With
  // H = 60 and no size, 2 puts the caption in 0 to 20 and the icon in 20 to 60. Codes without a
  // line below leave both on the whole face, so a caption is then written over the icon.
  const double band = fs > 0 ? fs : H / 3;
  if (tp == 2) icon.y0 = caption.y1 = band;
  if (tp == 3) icon.y1 = caption.y0 = H - band;
  if (tp == 4) icon.x1 = caption.x0 = W / 2;
  if (tp == 5) icon.x0 = caption.x1 = W / 2;
  if (tp >= 1) {
    const Object iconRef = mk.dictLookupNF("I");
    if (iconRef.isIndirect()) drawMKIcon(job, subtype, iconRef, tp, icon, caption);
  }
  const Object text = tp != 1 ? mk.dictLookup("CA") : Object::null();
  // A caption needs the edit context's font writer; without it the face keeps its icon and border.
  if (appearanceFontWriter(job) && text.isString() && !text.getString().empty() && caption.width() > 0 &&
      caption.height() > 0) {
    GString out;
    out.appendf("{0:.3f} {1:.3f} {2:.3f} rg\n", tr, tg, tb);
    // A single centred line, shrunk to fit; without a DA size it starts at the caption area's height.
    const int options = fieldtext::kFitSize | fieldtext::kNoClip | fieldtext::kMiddle | fieldtext::kCentre |
                        (fs > 0 ? 0 : fieldtext::kSingleLine);
    drawWriterText(job, &out, text.getString(), fontName.view(), fs > 0 ? fs : caption.height(), options,
                   AppearanceRect{caption.x0, caption.y0, caption.x1, caption.y1});
    c.text().append(out.view());
    job.addTextProcSet();
  }
  c.put("Q\n");
  // Drawn last, so that the border lies over background, icon and caption.
  if (const Object bc = mk.dictLookup("BC"); bc.arrayGetLength() > 0) {
    appendBorderStyle(job.border, c.text());
    c.writeColor(false, bc, 0);
    c.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", inner.xMin, inner.yMin, inner.width(), inner.height());
    c.put("s\n");
  }
}
