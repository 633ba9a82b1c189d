#include "book/editing/rewrite/xobj_scan_output_dev.h"

#include <algorithm>
#include <exception>

#include "book/editing/rewrite/content_format.h"
#include "book/editing/rewrite/xobj_scan_areas.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/base/error.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_doc_context.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

constexpr std::int64_t kOutputStep = 4096;
// Forms drawn on one page at most: forms that draw one another several times each multiply the drawings past any
// real page, and every drawing of a form makes a new object.
constexpr int kMaxFormDrawsPerPage = 20000;
// Drivers display pages at this resolution, so that device space is the page's default space in points.
constexpr double kRewriteDpi = 72;

}  // namespace

XObjScanOutputDev::Scope::Scope() { out.init(kOutputStep, kOutputStep); }

// Text-showing and text-positioning operators are dropped: their glyphs come back through drawString. Operators
// that are absent (colour, line, graphics state, cm, gs, Type 3 and compatibility operators) are copied as they are.
const std::vector<XObjScanOutputDev::OperatorRow>& XObjScanOutputDev::operatorRows() {
  static const std::vector<OperatorRow> rows = {
      {"\"", &XObjScanOutputDev::opHandled},
      {"'", &XObjScanOutputDev::opHandled},
      {"B", &XObjScanOutputDev::opFillStroke},
      {"B*", &XObjScanOutputDev::opEoFillStroke},
      {"BDC", &XObjScanOutputDev::opBeginMarked},
      {"BI", &XObjScanOutputDev::opHandled},
      {"BMC", &XObjScanOutputDev::opBeginMarked},
      {"BT", &XObjScanOutputDev::opBeginText},
      {"Do", &XObjScanOutputDev::opDo},
      {"EMC", &XObjScanOutputDev::opEndMarked},
      {"ET", &XObjScanOutputDev::opEndText},
      {"F", &XObjScanOutputDev::opFill},
      {"Q", &XObjScanOutputDev::opRestore},
      {"S", &XObjScanOutputDev::opStroke},
      {"T*", &XObjScanOutputDev::opHandled},
      {"TD", &XObjScanOutputDev::opHandled},
      {"TJ", &XObjScanOutputDev::opHandled},
      // The text state is compared with what the output has when a glyph survives, so these write nothing.
      {"TL", &XObjScanOutputDev::opHandled},
      {"Tc", &XObjScanOutputDev::opHandled},
      {"Td", &XObjScanOutputDev::opHandled},
      {"Tf", &XObjScanOutputDev::opFont},
      {"Tj", &XObjScanOutputDev::opHandled},
      {"Tm", &XObjScanOutputDev::opTextMatrix},
      {"Tr", &XObjScanOutputDev::opHandled},
      {"Ts", &XObjScanOutputDev::opHandled},
      {"Tw", &XObjScanOutputDev::opHandled},
      {"Tz", &XObjScanOutputDev::opHandled},
      {"W", &XObjScanOutputDev::opClip},
      {"W*", &XObjScanOutputDev::opEoClip},
      {"b", &XObjScanOutputDev::opCloseFillStroke},
      {"b*", &XObjScanOutputDev::opCloseEoFillStroke},
      {"c", &XObjScanOutputDev::opHandled},
      {"f", &XObjScanOutputDev::opFill},
      {"f*", &XObjScanOutputDev::opEoFill},
      {"h", &XObjScanOutputDev::opHandled},
      {"l", &XObjScanOutputDev::opHandled},
      {"m", &XObjScanOutputDev::opHandled},
      {"n", &XObjScanOutputDev::opEndPath},
      {"q", &XObjScanOutputDev::opSave},
      {"re", &XObjScanOutputDev::opHandled},
      {"s", &XObjScanOutputDev::opCloseStroke},
      {"sh", &XObjScanOutputDev::opShading},
      {"v", &XObjScanOutputDev::opHandled},
      {"y", &XObjScanOutputDev::opHandled},
  };
  return rows;
}

XObjScanOutputDev::XObjScanOutputDev(XDocEdit& context, XVeltoWriter& writer, XObjScanUsageTable& xobjects,
                                     XObjScanUsageTable& fonts, Options options)
    : context_(context),
      writer_(writer),
      doc_(writer.getDoc()),
      xobjects_(xobjects),
      fonts_(fonts),
      options_(options),
      areas_(std::make_unique<XObjScanAreas>(options.clipTest)),
      valueWriter_(std::make_unique<XEditObj>()) {
  valueWriter_->doc = doc_;
  for (const OperatorRow& row : operatorRows()) operators_.add(row.name, row.handler);
}

XObjScanOutputDev::~XObjScanOutputDev() = default;

void XObjScanOutputDev::setEraseQuads(std::vector<TQuad> quads) { areas_->setEraseQuads(std::move(quads)); }
void XObjScanOutputDev::setKeepRects(std::vector<DRect> rects) { areas_->setKeepRects(std::move(rects)); }
void XObjScanOutputDev::setKeepPaths(std::vector<TPath> paths) { areas_->setKeepPaths(std::move(paths)); }

XObjScanOutputDev::PageResult XObjScanOutputDev::rewritePage(int pageNum) {
  lastResult_ = PageResult::Unchanged;
  Page* page = doc_ && doc_->getCatalog() ? doc_->getCatalog()->getPage(pageNum) : nullptr;
  if (!page) {
    lastResult_ = PageResult::Failed;
    failed_ = true;
    return lastResult_;
  }
  // Annotation appearances are drawn (suppressed) so that the fonts they show count as used.
  page->display(this, 0, false, true, 0, -1, {}, kRewriteDpi, kRewriteDpi);
  return lastResult_;
}

void XObjScanOutputDev::fail() { pageFailed_ = true; }

void XObjScanOutputDev::noteFormDraw() {
  if (++formDraws_ != kMaxFormDrawsPerPage + 1) return;
  error(errSyntaxError, -1, "Page {0:d} draws more than {1:d} forms: it is not rewritten", pageNum_,
        kMaxFormDrawsPerPage);
  fail();
}

void XObjScanOutputDev::pushScope() { scopes_.push_back(std::make_unique<Scope>()); }

XObjScanOutputDev::SaveRecord* XObjScanOutputDev::currentSave() {
  // A form's content balances its own blocks: the records of its parent's are not its to change.
  return saves_.size() > (scopes_.empty() ? 0 : scope().saveDepth) ? &saves_.back() : nullptr;
}

void XObjScanOutputDev::addDrawn() {
  if (SaveRecord* record = currentSave()) ++record->drawn;
}

//----- page cycle

void XObjScanOutputDev::startPage(int pageNum, GfxState* state) {
  pageNum_ = pageNum;
  btWritten_ = textMatrixPending_ = false;
  clipPending_ = 0;
  lastTextX_ = lastTextY_ = 0;
  suppressed_ = 0;
  formDraws_ = 0;
  pageFailed_ = false;
  pageForms_.clear();
  sections_.clear();
  // A q left open on the previous page must not truncate this page's output.
  saves_.clear();
  scopes_.clear();
  pushScope();
  Catalog* catalog = doc_ ? doc_->getCatalog() : nullptr;
  Page* page = catalog ? catalog->getPage(pageNum) : nullptr;
  if (page) {
    scope().resources = getPageResourcesDict(*page);
    collectXObjectNames(scope().resources, scope());
  }
  if (state) {
    const PDFRectangle crop = page ? page->getCropBox() : PDFRectangle();
    XRef* xref = doc_ ? doc_->getXRef() : nullptr;
    areas_->startPage(*state, DRect{crop.x1, crop.y1, crop.x2, crop.y2},
                      xref ? GfxDocContext::of(xref).gfxCaches() : nullptr);
  }
}

void XObjScanOutputDev::endPage() {
  const bool whole = scopes_.size() == 1;
  if (std::uncaught_exceptions() > 0) {
    // The drawing was broken off by a failure (memory ran out) that unwinds through here: what was written is only
    // part of the page, and nothing more may be allocated on the way out.
    lastResult_ = PageResult::Failed;
  } else if (!whole) {
    // The drawing was cut short inside a form: the page keeps what it has.
    lastResult_ = PageResult::Unchanged;
  } else {
    if (!pageFailed_) closeOpenBlocks();
    if (pageFailed_ || out().error() != 0 || !replacePageContent()) {
      lastResult_ = PageResult::Failed;
    } else {
      lastResult_ = PageResult::Rewritten;
      // Annotations are tested while the areas still hold the page's keep mask, so that one inside a free-form
      // area's bounds but outside the area goes too.
      if (options_.pruneAnnots) pruneAnnotations();
    }
  }
  areas_->endPage();
  if (lastResult_ != PageResult::Rewritten) {
    // Forms made for a page that keeps its old content would only be clutter in the file.
    for (XEditObj* form : pageForms_) writer_.deleteObject(form->num, form->gen);
    if (lastResult_ == PageResult::Failed) failed_ = true;
  }
  pageForms_.clear();
  scopes_.clear();
  saves_.clear();
  sections_.clear();
}

//----- the operator hook

void XObjScanOutputDev::operatorHook(GfxState* state, std::string_view op, std::span<const Object> args, bool visible) {
  (void)visible;  // optional content counts as visible while rewriting: what shows only under other layer states stays
  if (suppressed_ > 0 || scopes_.empty()) return;
  if (const Handler* handler = operators_.find(op)) {
    if ((this->*(*handler))(state, args)) return;
  }
  writeVerbatim(op, args);
}

void XObjScanOutputDev::noteName(std::string_view category, std::string_view name) {
  if (options_.pruneUnnamedResources) scope().named[std::string(category)].insert(std::string(name));
}

// The resources an operator copied into the output names.
void XObjScanOutputDev::noteNamesOf(std::string_view op, std::span<const Object> args) {
  if (!options_.pruneUnnamedResources || args.empty()) return;
  if (op == "gs" && args[0].isName()) {
    noteName("ExtGState", args[0].getName());
  } else if (op == "sh" && args[0].isName()) {
    noteName("Shading", args[0].getName());
  } else if ((op == "scn" || op == "SCN") && args.back().isName()) {
    noteName("Pattern", args.back().getName());
  } else if ((op == "BDC" || op == "DP") && args.size() == 2 && args[1].isName()) {
    noteName("Properties", args[1].getName());
  }
}

void XObjScanOutputDev::writeVerbatim(std::string_view op, std::span<const Object> args) {
  noteNamesOf(op, args);
  XBuffer& buffer = out();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) buffer.putChar(' ');
    valueWriter_->writeValue(buffer, args[i], false);
  }
  if (!args.empty()) buffer.putChar(' ');
  buffer.putString(op);
  buffer.putChar('\n');
}

//----- paths

bool XObjScanOutputDev::writePath(GfxState* state, PathUse use, bool skipLoneMoves) {
  const GfxPath* path = state->getPath().get();
  // A clip applies even a path of one point (it clips everything away); painting needs a segment.
  if (!path || path->getNumPoints() < (use == PathUse::Clip ? 1 : 2)) return false;
  if (use != PathUse::Clip &&
      !isRectVisible(path->getXMin(), path->getYMin(), path->getXMax(), path->getYMax(),
                     use == PathUse::Fill ? RectKind::Fill : RectKind::Stroke, nullptr, state)) {
    return false;
  }
  XBuffer& buffer = out();
  const int n = path->getNumPoints();
  bool wrote = false;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t flags = path->getFlags(i);
    if (skipLoneMoves && (flags & GfxPath::firstFlag) && (flags & GfxPath::lastFlag)) continue;
    wrote = true;
    if (flags & GfxPath::firstFlag) {
      writeContentNumber(buffer, path->getX(i));
      buffer.putChar(' ');
      writeContentNumber(buffer, path->getY(i));
      buffer.putString(" m\n");
    } else if ((flags & GfxPath::curveFlag) && i + 2 < n) {
      for (int k = 0; k < 3; ++k) {
        if (k > 0) buffer.putChar(' ');
        writeContentNumber(buffer, path->getX(i + k));
        buffer.putChar(' ');
        writeContentNumber(buffer, path->getY(i + k));
      }
      buffer.putString(" c\n");
      i += 2;
    } else {
      writeContentNumber(buffer, path->getX(i));
      buffer.putChar(' ');
      writeContentNumber(buffer, path->getY(i));
      buffer.putString(" l\n");
    }
    const std::uint8_t last = path->getFlags(i);
    if ((last & GfxPath::lastFlag) && (last & GfxPath::closedFlag)) buffer.putString("h\n");
  }
  return wrote;
}

// A pending clip is written with the path it applies to, once, then the painting operator when the path survives
// and n when it does not, so the clip is never left open. Otherwise the path and its operator are written only
// when the path survives.
bool XObjScanOutputDev::paint(GfxState* state, PathUse use, bool skipLoneMoves, std::string_view op) {
  const GfxPath* path = state->getPath().get();
  if (clipPending_ != 0) {
    // Without a path the interpreter paints and clips nothing, and the clip stays pending.
    if (!path || path->getNumPoints() < 1) return true;
    const bool shown = path->getNumPoints() >= 2 &&
                       isRectVisible(path->getXMin(), path->getYMin(), path->getXMax(), path->getYMax(),
                                     use == PathUse::Fill ? RectKind::Fill : RectKind::Stroke, nullptr, state);
    writePath(state, PathUse::Clip, false);
    out().putString(clipPending_ == 2 ? "W* " : "W ");
    clipPending_ = 0;
    out().putString(shown ? op : std::string_view("n"));
    out().putChar('\n');
    if (shown) addDrawn();
    return true;
  }
  if (writePath(state, use, skipLoneMoves)) {
    out().putString(op);
    out().putChar('\n');
    addDrawn();
  }
  return true;
}

bool XObjScanOutputDev::opStroke(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Stroke, false, "S");
}
bool XObjScanOutputDev::opCloseStroke(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Stroke, true, "s");
}
bool XObjScanOutputDev::opFill(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Fill, true, "f");
}
bool XObjScanOutputDev::opEoFill(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Fill, true, "f*");
}
bool XObjScanOutputDev::opFillStroke(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Stroke, true, "B");
}
bool XObjScanOutputDev::opEoFillStroke(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Stroke, true, "B*");
}
bool XObjScanOutputDev::opCloseFillStroke(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Stroke, true, "b");
}
bool XObjScanOutputDev::opCloseEoFillStroke(GfxState* state, std::span<const Object>) {
  return paint(state, PathUse::Stroke, true, "b*");
}

bool XObjScanOutputDev::opClip(GfxState*, std::span<const Object>) {
  clipPending_ = 1;
  return true;
}
bool XObjScanOutputDev::opEoClip(GfxState*, std::span<const Object>) {
  clipPending_ = 2;
  return true;
}
// n applies a pending clip; otherwise it only drops a path that was never written.
bool XObjScanOutputDev::opEndPath(GfxState* state, std::span<const Object>) {
  if (clipPending_ != 0 && writePath(state, PathUse::Clip, false)) {
    out().putString(clipPending_ == 2 ? "W* n\n" : "W n\n");
  }
  clipPending_ = 0;
  return true;
}

bool XObjScanOutputDev::opShading(GfxState* state, std::span<const Object>) {
  const DRect clip = state->getUserClipBBox();
  if (!isRectVisible(clip.x1, clip.y1, clip.x2, clip.y2, RectKind::Fill, nullptr, state)) return true;
  addDrawn();
  return false;
}

void XObjScanOutputDev::setInShading(bool inShading) {
  // The interpreter decomposes a shading itself; its pieces must not be written.
  suppressed_ += inShading ? 1 : -1;
  suppressed_ = std::max(suppressed_, 0);
}

bool XObjScanOutputDev::isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                                      GfxState* state) {
  if (pageFailed_) return false;
  if (suppressed_ > 0) return true;
  return areas_->isRectVisible(x0, y0, x1, y1, kind, matrix, state, getDefCTM());
}

//----- save blocks

bool XObjScanOutputDev::opSave(GfxState*, std::span<const Object>) {
  SaveRecord record;
  record.position = out().size();
  record.written = scope().written;
  record.fontName = scope().fontName;
  saves_.push_back(record);
  out().putString("q\n");
  return true;
}

bool XObjScanOutputDev::opRestore(GfxState*, std::span<const Object>) {
  // The interpreter ignores a Q without its q (in a form, without a q of the form's own); writing it would pop the
  // clip that hides the erased areas.
  if (saves_.size() <= scope().saveDepth) return true;
  const SaveRecord record = saves_.back();
  saves_.pop_back();
  SaveRecord* parent = currentSave();
  Scope& current = scope();
  // After the Q the output has the text state it had at the q.
  current.written = record.written;
  current.fontName = record.fontName;
  XBuffer& buffer = out();
  const bool drewNothing = record.drawn == 0;
  if (drewNothing && record.openSections == 0) {
    buffer.truncate(record.position);
  } else if (parent && drewNothing && record.openSections < 0) {
    buffer.truncate(record.position);
    parent->openSections += record.openSections;
    for (int i = 0; i < record.outerEmcs; ++i) buffer.putString("EMC\n");
  } else if (parent && drewNothing && record.openSections > 0) {
    // Sections opened inside the block and closed after it keep their opening lines, in order.
    std::string kept;
    const std::size_t open = std::min<std::size_t>(static_cast<std::size_t>(record.openSections), sections_.size());
    const std::string_view text = buffer.text();
    for (std::size_t i = sections_.size() - open; i < sections_.size(); ++i) {
      MarkedSection& section = sections_[i];
      const auto from = static_cast<std::size_t>(std::clamp<std::int64_t>(section.position, 0, buffer.size()));
      const auto end = static_cast<std::size_t>(std::clamp<std::int64_t>(section.end, 0, buffer.size()));
      section.position = record.position + static_cast<std::int64_t>(kept.size());
      kept.append(text.substr(from, end - std::min(from, end)));
      section.end = record.position + static_cast<std::int64_t>(kept.size());
    }
    buffer.truncate(record.position);
    buffer.putString(kept);
  } else {
    if (parent) {
      parent->openSections += record.openSections;
      ++parent->drawn;
    }
    buffer.putString("Q\n");
  }
  return true;
}

//----- marked content

XObjScanOutputDev::SectionKind XObjScanOutputDev::classifySection(std::span<const Object> args,
                                                                  std::string& propertyName) const {
  if (args.size() != 2 || !args[0].isName()) return SectionKind::Other;
  if (args[0].isName("OC") && args[1].isName()) return SectionKind::OptionalContent;
  if (!args[0].isName("Span")) return SectionKind::Other;
  Object properties = args[1];
  if (properties.isName()) {
    // A named property list lives in the content's Properties resources.
    propertyName = std::string(properties.getName());
    const Object& resources = scopes_.back()->resources;
    const Object table = resources.isDict() ? resources.dictLookup("Properties") : Object::null();
    properties = table.isDict() ? table.dictLookup(propertyName) : Object::null();
  }
  if (properties.isDict() && properties.dictLookup("ActualText").isString()) return SectionKind::ActualText;
  propertyName.clear();
  return SectionKind::Other;
}

bool XObjScanOutputDev::opBeginMarked(GfxState*, std::span<const Object> args) {
  if (SaveRecord* record = currentSave()) ++record->openSections;
  MarkedSection section;
  section.kind = classifySection(args, section.propertyName);
  section.position = out().size();
  writeVerbatim(args.size() == 2 ? "BDC" : "BMC", args);
  section.end = out().size();
  section.scopeDepth = scopes_.size();
  sections_.push_back(std::move(section));
  return true;
}

bool XObjScanOutputDev::opEndMarked(GfxState*, std::span<const Object>) {
  // A content stream closes only the sections it opened itself: the offsets of the others are in another output.
  if (sections_.empty() || sections_.back().scopeDepth != scopes_.size()) {
    error(errSyntaxWarning, -1, "Mismatched EMC operator");
    return true;
  }
  closeSection();
  return true;
}

void XObjScanOutputDev::closeSection() {
  if (SaveRecord* record = currentSave()) --record->openSections;
  const MarkedSection section = sections_.back();
  sections_.pop_back();
  Scope& current = scope();
  XBuffer& buffer = out();
  if (options_.neutraliseActualText && section.kind == SectionKind::ActualText &&
      (section.removedGlyphs > 0 || section.writtenGlyphs == 0)) {
    // Both ends become comments, so the replacement text of words that went cannot be read back. Every line of
    // the opening operator is one, should its property list span several.
    std::span<std::uint8_t> bytes = buffer.mutableBytes();
    const std::size_t end = static_cast<std::size_t>(std::clamp<std::int64_t>(section.end, 0, buffer.size()));
    for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(section.position, 0)); i < end; ++i) {
      if (bytes[i] != '\n') bytes[i] = '%';
    }
    buffer.putChar('%');
    if (!section.propertyName.empty()) current.droppedProperties.push_back(section.propertyName);
  } else {
    if (SaveRecord* record = currentSave(); record && record->openSections < 0) ++record->outerEmcs;
    if (!section.propertyName.empty()) current.keptProperties.push_back(section.propertyName);
  }
  buffer.putString("EMC\n");
}

void XObjScanOutputDev::closeOpenBlocks() {
  // A text object left open is inside every block still open.
  opEndText(nullptr, {});
  for (;;) {
    const bool section = !sections_.empty() && sections_.back().scopeDepth == scopes_.size();
    const bool save = saves_.size() > scope().saveDepth;
    if (!section && !save) return;
    // Whichever opened later is the inner one.
    if (section && (!save || sections_.back().position >= saves_.back().position)) {
      closeSection();
    } else {
      opRestore(nullptr, {});
    }
  }
}
