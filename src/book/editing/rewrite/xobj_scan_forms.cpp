// Forms in the content rewriter: each form drawn by Do is rewritten into a scope of its own and becomes a new form
// XObject, which the parent then draws in place of the old one.
#include <string>

#include "book/editing/rewrite/content_format.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/state/gfx_state.h"

bool XObjScanOutputDev::opDo(GfxState*, std::span<const Object> args) {
  if (!args.empty() && args[0].isName()) scope().doName = GString(args[0].getName());
  return true;
}

void XObjScanOutputDev::beginForm(GfxState* state, const Object& form, const Matrix& matrix, const BBox& bbox,
                                  FormKind kind) {
  (void)matrix, (void)bbox;
  noteFormDraw();
  // Annotation appearances and soft masks are not part of the page's content: they are run only to count fonts.
  if (kind == FormKind::AppearanceOrSoftMask) ++suppressed_;
  if (kind == FormKind::AppearanceOrSoftMask || suppressed_ > 0 || scopes_.empty()) return;
  Scope& parent = scope();
  auto child = std::make_unique<Scope>();
  child->saveDepth = saves_.size();
  child->btWritten = btWritten_;
  child->textMatrixPending = textMatrixPending_;
  child->clipPending = clipPending_;
  child->lastTextX = lastTextX_;
  child->lastTextY = lastTextY_;
  // The form's content goes on from the text state its parent's output has at the Do.
  child->written = parent.written;
  if (state) {
    child->inherited.font = state->getFont().get();
    child->inherited.fontSize = state->getFontSize();
  }
  child->inheritedFontName = parent.fontName;
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  const Object fetched = form.fetch(xref);
  const Object own = fetched.isStream() ? fetched.streamGetDict()->lookup("Resources") : Object::null();
  child->resources = own.isDict() ? own : parent.resources;
  collectXObjectNames(child->resources, *child);
  scopes_.push_back(std::move(child));
  btWritten_ = textMatrixPending_ = false;
  clipPending_ = 0;
  lastTextX_ = lastTextY_ = 0;
}

void XObjScanOutputDev::endForm(GfxState* state, const Object& form, FormKind kind) {
  (void)state;
  const int formNum = indirectNum(form);
  XObjScanUsage* original = formNum > 0 ? xobjects_.lookup(formNum) : nullptr;
  if (kind == FormKind::AppearanceOrSoftMask) {
    if (suppressed_ > 0) --suppressed_;
    if (original) ++original->useCount;
    return;
  }
  if (suppressed_ > 0 || scopes_.size() < 2) {
    // Drawn where nothing is written: the original stays in use.
    if (original) ++original->useCount;
    return;
  }
  // The new form's content is balanced: what the form left open is closed at its end, as drawing it does.
  closeOpenBlocks();
  // Once the page has failed nothing more is made for it.
  XEditObj* made = pageFailed_ ? nullptr : makeForm(form);
  std::unique_ptr<Scope> child = std::move(scopes_.back());
  scopes_.pop_back();
  // A q the form left open belongs to the form.
  if (saves_.size() > child->saveDepth) saves_.resize(child->saveDepth);
  btWritten_ = child->btWritten;
  textMatrixPending_ = child->textMatrixPending;
  clipPending_ = child->clipPending;
  lastTextX_ = child->lastTextX;
  lastTextY_ = child->lastTextY;

  Scope& parent = scope();
  if (made) {
    nameForm(made);
  } else {
    // The old form stays, erased content and all: the page must not pass for rewritten.
    fail();
    if (original) ++original->useCount;
  }
  if (child->usesInheritedText && !parent.fontName.empty() && child->inherited.font) {
    // The form shows the font it inherits: the parent's output must select it before the form is drawn.
    if (XObjScanUsage* usage = fonts_.lookup(child->inherited.font->getID().num)) ++usage->useCount;
    noteName("Font", parent.fontName.view());
    out().putName(parent.fontName.view());
    out().putChar(' ');
    writeContentScale(out(), child->inherited.fontSize);
    out().putString(" Tf\n");
    parent.written.font = child->inherited.font;
    parent.written.fontSize = child->inherited.fontSize;
  }
  writeDo(parent.doName);
  addDrawn();
}

// The new form: the old one's dictionary without its filters, holding the scope's output, with pruned resources.
XEditObj* XObjScanOutputDev::makeForm(const Object& form) {
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  const Object fetched = form.fetch(xref);
  if (!fetched.isStream() || out().error() != 0) return nullptr;
  const Dict* old = fetched.streamGetDict();
  Object dict = Object::dict(xref);
  for (int i = 0; i < old->getLength(); ++i) {
    const std::string_view key = old->getKey(i);
    if (key == "Filter" || key == "DecodeParms" || key == "Length") continue;
    dict.dictAdd(key, old->getValNF(i));
  }
  pruneResources(dict, scopes_[scopes_.size() - 2]->resources);
  std::unique_ptr<CEncoder> chain = context_.createCacheWriter(std::move(dict), true);
  if (!chain) return nullptr;
  const std::span<const std::uint8_t> bytes = out().bytes();
  if (chain->put(bytes) < static_cast<std::int64_t>(bytes.size())) {
    CEncoder::discardChain(std::move(chain));
    return nullptr;
  }
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &context_);
  if (!stream) return nullptr;
  return writer_.newObject(Object::stream(std::move(stream)));
}

// Registers the new form, drawn once, and gives it a name that its parent's resources do not use yet.
void XObjScanOutputDev::nameForm(XEditObj* made) {
  Scope& parent = scope();
  auto usage = std::make_unique<XObjScanUsage>(made->num, made->gen, false);
  usage->useCount = 1;
  xobjects_.add(made->num, std::move(usage));
  pageForms_.push_back(made);
  parent.doName = nameNewXObject("Fm", made);
}

GString XObjScanOutputDev::nameNewXObject(const char* prefix, XEditObj* made) {
  Scope& target = scope();
  const std::string base = prefix + std::to_string(made->num);
  GString name(base);
  for (int counter = 1; target.xobjectNames.contains(name.view()); ++counter) {
    name = GString(base + "_" + std::to_string(counter));
  }
  target.xobjectNames.add(name.view(), made->num);
  target.newForms.add(name.view(), made);
  return name;
}
