/*
 * Builds a PDF in memory, opens it through the real document classes and records what interpreting
 * its page sends to a device. GfxDoc assembles the objects and hands out the page or an
 * interpreter for it. LogDevice puts most calls in log, but keeps glyphs and painted paths in
 * lists with their numbers. A test sets the device's flags first, then draws, then reads the
 * counts and lists.
 */
#pragma once

// A one-page document built from content and resources, interpreted onto a device that logs what it is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace gfxtest {

// Logs the calls of interest as short lines, and keeps what drawing calls saw.
class LogDevice : public OutputDev {
 public:
  struct Glyph {
    std::uint32_t code;
    double x, y, dx, dy;
  };
  struct Paint {
    std::string what;
    // A copy taken during the call, because the state's own matrix goes on changing as the page is
    // drawn.
    std::array<double, 6> ctm;
    int points;
  };

  bool upsideDown() override { return false; }
  // Chooses how text arrives: true fills glyphs through drawChar, false gives drawString lines in
  // log.
  bool useDrawChar() override { return drawChars; }
  bool interpretType3Chars() override { return true; }
  bool needCharCount() override { return countChars; }
  bool wantsOperatorHook() override { return hook; }

  void startPage(int pageNum, GfxState* state) override {
    (void)pageNum;
    // Only startPage sets these two, so startRotate still being -1 means that no page was started.
    startRotate = state->getRotate();
    startCTM = state->getCTM();
  }
  void dump() override { log.push_back("dump"); }
  void endPage() override { log.push_back("endPage"); }
  void updateFont(GfxState* state) override {
    (void)state;
    log.push_back("updateFont");
  }
  void updateFillColor(GfxState* state) override {
    // Logs the first component as stored, not as RGB: "0.5 g" gives "fillColor 32768". Further
    // components of a colour are not shown.
    log.push_back("fillColor " + std::to_string(state->getFillColor().c[0]));
  }
  void updateRender(GfxState* state) override { log.push_back("render " + std::to_string(state->getRender())); }
  void updateTextShift(GfxState* state, double shift) override {
    (void)state;
    // The cast drops the fraction, so a shift of 12.9 is logged as 12.
    log.push_back("shift " + std::to_string(static_cast<int>(shift)));
  }
  void stroke(GfxState* state) override { paint("stroke", state); }
  void fill(GfxState* state) override { paint("fill", state); }
  void eoFill(GfxState* state) override { paint("eoFill", state); }
  void clip(GfxState* state) override { paint("clip", state); }
  void eoClip(GfxState* state) override { paint("eoClip", state); }
  void endTextObject(GfxState* state) override {
    (void)state;
    log.push_back("endTextObject");
  }
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                std::uint32_t code, int nBytes, std::span<const char32_t> u) override {
    (void)state, (void)originX, (void)originY, (void)nBytes, (void)u;
    // Glyphs go only into this list, so log doesn't show where they fell among the other calls.
    glyphs.push_back({code, x, y, dx, dy});
  }
  void drawString(GfxState* state, const GString& s) override {
    (void)state;
    log.push_back("drawString " + std::string(s.view()));
  }
  void incCharCount(int n) override { log.push_back("count " + std::to_string(n)); }
  void operatorHook(GfxState* state, std::string_view op, std::span<const Object> args, bool visible) override {
    (void)state, (void)args, (void)visible;
    log.push_back("hook " + std::string(op));
  }

  // Compares whole lines, unlike the prefix match in CallLogDevice, so "fill" doesn't count
  // "fillColor 32768".
  int count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
  std::vector<Paint> painted(const std::string& what) const {
    std::vector<Paint> out;
    for (const Paint& p : paints) {
      if (p.what == what) out.push_back(p);
    }
    return out;
  }

  int startRotate = -1;
  std::array<double, 6> startCTM{};
  bool drawChars = true;
  bool countChars = false;
  bool hook = false;
  std::vector<std::string> log;
  std::vector<Glyph> glyphs;
  std::vector<Paint> paints;

 private:
  void paint(const std::string& what, GfxState* state) {
    log.push_back(what);
    // Each painting or clipping call adds to both lists, so count and painted agree for the same
    // name. The state must have a path.
    paints.push_back({what, state->getCTM(), state->getPath()->getNumPoints()});
  }
};

// A font of two glyphs, A (65) and B (66), each 500 units wide, and the space (32), 250 wide.
inline constexpr const char* kSimpleFont =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 66 /Widths [250 "
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 500 500] >>";

// A document of one 612 x 792 page with the given resources (the inside of its dictionary) and content, and
// the objects the test adds (numbered from 10).
class GfxDoc {
 public:
  GfxDoc(const std::string& resources, const std::string& content, const std::vector<std::string>& objects = {},
         const std::string& pageEntries = "") {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
                      " >> /Contents 4 0 R " + pageEntries + " >>");
    pdf.stream(4, "", content);
    // Added objects are numbered in the order given, so the first is "10 0 R" in resources and
    // content. Numbers 1 to 4 are taken by the catalog, page tree, page and content.
    int num = 10;
    for (const std::string& body : objects) {
      if (body.starts_with("stream:")) {
        // The first bar ends the dictionary text, and 7 is the length of "stream:". In "stream:/N
        // 1|a|b" the bar is at 11, so the dictionary part is the 4 characters "/N 1" and the data
        // are "a|b". The bar must be there, and the dictionary part can't contain one.
        const std::size_t split = body.find('|');
        pdf.stream(num++, body.substr(7, split - 7), body.substr(split + 1));
      } else {
        pdf.object(num++, body);
      }
    }
    // Comes after the last object, since a cross-reference table lists the byte offsets of the
    // objects.
    pdf.xrefTable(1);
    // Copies the bytes out of the builder, which is gone when the constructor returns, while the
    // document goes on reading them.
    bytes_ = std::make_shared<const std::vector<std::uint8_t>>(pdf.bytes().begin(), pdf.bytes().end());
    doc_ = std::make_unique<PDFDoc>(
        std::make_unique<MemStream>(bytes_, 0, static_cast<std::int64_t>(bytes_->size()), Object::null()));
  }

  PDFDoc& doc() { return *doc_; }
  // Pages are counted from 1. Nothing is checked here, so the document must have opened properly.
  Page& page() { return *doc_->getCatalog()->getPage(1); }

  // The page's resources as the interpreter reads them.
  std::shared_ptr<GfxResources> resources() {
    return GfxResources::create(GfxDocContext::of(doc_->getXRef()), page().getAttrs().getResources());
  }

  // An interpreter over the page, at 72 dpi, not yet run.
  std::unique_ptr<Gfx> makeGfx(OutputDev& out, Gfx::AbortCheck abort = nullptr) {
    // The interpreter gets plain pointers to the document and to out, so both this GfxDoc and the
    // device must outlive it.
    return std::make_unique<Gfx>(doc_.get(), &out, 1, resources(), page().getMediaBox(), nullptr, 0, -1,
                                 std::move(abort), 72, 72);
  }

  // Draws the page on out, interpreting its content directly.
  void display(OutputDev& out) { page().display(&out, 0, false, true, 1, -1, nullptr, 72, 72); }

 private:
  // Declared before doc_, so it is destroyed after the document that reads from it.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::unique_ptr<PDFDoc> doc_;
};

// The messages among reports.
inline bool hasMessage(const ErrorRecorder& errors, const std::string& message) {
  // The list is held in a local so that begin and end belong to the same vector. A message matches
  // only as a whole, not by a part of its text.
  const std::vector<std::string> messages = errors.messages();
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

}  // namespace gfxtest
