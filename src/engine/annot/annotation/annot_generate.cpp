/*
 * Connects the annotation record to the appearance generators and offers small writers that append
 * drawing operators to appearBuf_. Each generator call packs the record's state into a request,
 * lets a free function build the form stream, and then makes that stream the record's appearance.
 * The edit context is remembered between calls and decides whether the result belongs to the
 * document or is a memory stream whose text is also copied into appearBuf_.
 */
#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/annot_appearance.h"
#include "engine/annot/field/field_appearance.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"

namespace {

// The content bytes of a generated form, for appearBuf.
GString streamText(const Object& stream) {
  if (!stream.isStream()) return GString();
  Stream* s = stream.getStream();
  std::string text;
  s->reset();
  // The character stays an int until it has been compared with EOF; narrowed to a char first, a
  // 0xFF byte could be taken for the end.
  for (int c; (c = s->getChar()) != EOF;) text.push_back(static_cast<char>(c));
  s->close();
  return GString(text);
}

}  // namespace

bool Annot::generateAppearance(Dict& dict, const Dict* acroForm, bool recomputeRect, XDocEdit* editContext,
                               int pageRotation, std::string_view appearanceName) {
  // Every edit of the dictionary passes here, the opacity's own included, also where the subtype keeps the file's
  // appearance.
  opacity_ = getOpacity(dict);
  // The test comes after the opacity is refreshed, so popups and replies still pick up an edited
  // CA although nothing is generated for them.
  if (!type_ || (flags_ & kFlagNotDrawn)) return false;
  if (editContext) editContext_ = editContext;
  AppearanceRequest request;
  request.acroForm = acroForm;
  request.recomputeRect = recomputeRect;
  request.editContext = editContext_;
  request.pageRotation = pageRotation;
  request.appearanceName = appearanceName;
  request.toggleLayer = (flags_ & kFlagToggleLayer) != 0;
  if (doc_ && doc_->getCatalog()) {
    if (const PDFRectangle* box = doc_->getCatalog()->getPageBox(pageNum_)) {
      // The page box may name its corners in any order, so the request gets them sorted as lower
      // left, upper right.
      request.pageBox = {std::min(box->x1, box->x2), std::min(box->y1, box->y2), std::max(box->x1, box->x2),
                         std::max(box->y1, box->y2)};
    }
  }
  std::optional<GeneratedAppearance> made = generateAnnotAppearance(dict, request);
  if (!made) return false;
  // A memory stream keeps its own copy of the bytes; appearBuf holds the text for callers that read it back.
  appearBuf_ = editContext_ ? GString() : streamText(made->stream);
  appearance_ = Object();
  setAppearance(made->stream);
  // The generator has already written the larger Rect into the dictionary; the record has to
  // follow, because draw places the appearance by these fields.
  if (made->rectChanged) {
    xMin_ = made->rect.xMin;
    yMin_ = made->rect.yMin;
    xMax_ = made->rect.xMax;
    yMax_ = made->rect.yMax;
  }
  return true;
}

bool Annot::generateFieldAppearance(XDocEdit* editContext, const Dict& field, const Dict& annotDict,
                                    const Dict* acroForm, int checkState) {
  if (!isType("Widget")) return false;
  if (editContext) editContext_ = editContext;
  FieldAppearanceRequest request;
  request.acroForm = acroForm;
  request.editContext = editContext_;
  request.checkState = checkState;
  // The value text and its alert reach the generator only through the request. loadActions clears
  // both, so a reload before this call makes the field's own value count again.
  if (valueText_) request.valueText = *valueText_;
  request.valueTextAlert = valueTextAlert_ != 0;
  // The leading :: selects the free function; without it the name would find this member and hide
  // the one meant.
  std::optional<GeneratedAppearance> made = ::generateFieldAppearance(field, annotDict, request);
  if (!made) return false;
  appearBuf_ = editContext_ ? GString() : streamText(made->stream);
  appearance_ = Object();
  setAppearance(made->stream);
  return true;
}

// This writer and the circle writers below build their operators in a fresh AppearanceContent and
// append the text, so calls add up in appearBuf_ in the order they are made.
void Annot::writeColor(bool fill, const Object& colors, int adjust) {
  AppearanceContent content;
  content.writeColor(fill, colors, adjust);
  appearBuf_.append(content.text());
}

void Annot::drawCircle(bool fill, double cx, double cy, double r) {
  AppearanceContent content;
  content.drawCircle(fill, cx, cy, r);
  appearBuf_.append(content.text());
}

void Annot::drawCircleTopLeft(double cx, double cy, double r) {
  AppearanceContent content;
  content.drawCircleTopLeft(cx, cy, r);
  appearBuf_.append(content.text());
}

void Annot::drawCircleBottomRight(double cx, double cy, double r) {
  AppearanceContent content;
  content.drawCircleBottomRight(cx, cy, r);
  appearBuf_.append(content.text());
}

void Annot::drawLineEnding(double x0, double y0, double x1, double y1, bool fill, double lineWidth,
                           std::string_view name) {
  // A line ending can reach beyond the line, so the content starts from the record's rectangle and
  // the possibly enlarged one is copied back afterwards.
  AppearanceContent content({xMin_, yMin_, xMax_, yMax_});
  content.drawLineEnding(x0, y0, x1, y1, fill, lineWidth, name);
  appearBuf_.append(content.text());
  xMin_ = content.rect().xMin;
  yMin_ = content.rect().yMin;
  xMax_ = content.rect().xMax;
  yMax_ = content.rect().yMax;
}
