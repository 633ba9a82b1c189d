/*
 * Sets the text of generated appearances with the font writer that belongs to the job's edit
 * context. The settings changed by SolidTextScope live on that shared writer, so the scope object
 * has to stay alive while drawWriterText runs. Drawing selects a font, sets the size, lets the
 * writer lay the text out, then copies the text and the fonts it used into the job. Afterwards the
 * writer is back on its default font, but its fontSize stays at the size passed in.
 */
#include "engine/annot/appearance/writer_text.h"

#include <memory>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/text_string.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"
#include "engine/graphics/resources/gfx_doc_context.h"

XFontWriter* appearanceFontWriter(const AppearanceJob& job) {
  return job.request.editContext ? job.request.editContext->getFontWriter() : nullptr;
}

SolidTextScope::SolidTextScope(XFontWriter* writer) : writer_(writer) {
  if (!writer_) return;
  lineSpacing_ = writer_->lineSpacing;
  mode_ = writer_->mode;
  writer_->lineSpacing = 100;
  writer_->mode = XFontWriter::kModeAny;
}

SolidTextScope::~SolidTextScope() {
  if (!writer_) return;
  writer_->lineSpacing = lineSpacing_;
  writer_->mode = mode_;
}

std::optional<WriterTextMeasure> drawWriterText(AppearanceJob& job, GString* out, const GString& text,
                                                std::string_view fontName, double size, int options,
                                                const AppearanceRect& box) {
  XFontWriter* writer = appearanceFontWriter(job);
  if (!writer) return std::nullopt;
  writer->initDefaultFonts();
  writer->current = -1;
  if (!fontName.empty()) {
    std::unique_ptr<GfxFontDict> drFonts;
    // A non-null writer already proves that editContext is set, so it is dereferenced here without
    // another check.
    PDFDoc* doc = job.request.editContext->getDoc();
    const Object fonts = job.request.acroForm ? job.request.acroForm->lookup("DR").dictLookup("Font") : Object::null();
    if (!writer->hasDefaultEmbedding && doc && fonts.isDict()) {
      XRef* xref = doc->getXRef();
      drFonts = std::make_unique<GfxFontDict>(xref, &GfxDocCaches::of(xref)->fonts, Ref::none(), *fonts.getDict());
    }
    writer->findFont(drFonts.get(), fontName);
  }
  writer->fontSize = size;
  Object used = Object::dict(job.dict.getXRef());
  XBuffer buffer;
  buffer.init(1024, 4096);
  WriterTextMeasure measure;
  writer->drawFieldText(&used, out ? &buffer : nullptr, textStringToWide(text), options, &measure.width,
                        &measure.height, &measure.size, 0, box.xMin, box.yMin, box.xMax, box.yMax);
  writer->current = -1;
  // Without out the call only measures: the writer gets no buffer, and no font joins the job's
  // resources.
  if (out) {
    out->append(buffer.text());
    for (int i = 0; i < used.dictGetLength(); ++i) job.addResource("Font", used.dictGetKey(i), used.dictGetValNF(i));
  }
  return measure;
}
