// Runs arbitrary content streams through the interpreter on a page whose resources offer a simple font, a Type 3
// font, colour spaces, an extended graphics state and a pattern: drawn glyph by glyph, drawn as whole strings with
// Type 3 glyphs interpreted, extracted as text, and recorded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/text/text_output_dev.h"

namespace {

// The objects of the page, as a file without a cross-reference table: opening rebuilds it.
constexpr const char* kDocument = R"(%PDF-1.7
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /CropBox [10 10 190 190] /Resources 4 0 R >> endobj
4 0 obj << /Font << /F1 5 0 R /T3 6 0 R >> /ExtGState << /G1 << /LW 2 /D [[3 1] 0] /CA 0.5 /Font [5 0 R 12] >> >>
  /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <ff000000ff00>] /CS1 [/Pattern /DeviceRGB] /CS2 [/Separation /Spot
  /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >>] >> /Pattern << /P1 9 0 R /P2 12 0 R >>
  /XObject << /Fm1 10 0 R /Im1 11 0 R >> /Shading << /Sh0 << /ShadingType 3 /ColorSpace /DeviceGray
  /Coords [0 0 0 0 0 50] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >> >> endobj
5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
6 0 obj << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0.0005 0.001 0 0]
  /CharProcs << /a 7 0 R /b 8 0 R >> /Encoding << /Differences [97 /a /b] >> /FirstChar 97 /LastChar 98
  /Widths [1000 500] /Resources 4 0 R >> endobj
7 0 obj << /Length 37 >> stream
1000 0 d0 q 0 0 m 1000 1000 l S Q Q Q
endstream endobj
8 0 obj << /Length 28 >> stream
500 0 d0 BT /T3 1 Tf (ab) Tj
endstream endobj
9 0 obj << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0]
  /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> endobj
10 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Matrix [0.5 0 0 0.5 5 5] /Resources 4 0 R
  /Length 37 >> stream
0 0 m 40 40 l S BT /F1 5 Tf (f) Tj ET
endstream endobj
11 0 obj << /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8
  /Length 12 >> stream
abcdefghijkl
endstream endobj
12 0 obj << /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources 4 0 R
  /Length 12 >> stream
0 0 5 5 re f
endstream endobj
trailer << /Root 1 0 R >>
%%EOF
)";

// Takes every call and draws nothing; asks for whole strings and interprets Type 3 glyphs.
class NullDevice : public OutputDev {
 public:
  bool upsideDown() override { return true; }
  bool useDrawChar() override { return false; }
  // Makes the glyph programs of /T3 run through the interpreter. Code 97 is glyph a, whose one q
  // meets three Q. Code 98 is glyph b, which shows (ab) in /T3 again, so the font calls itself
  // from within its own glyph.
  bool interpretType3Chars() override { return true; }
  bool needCharCount() override { return true; }
};

// Takes every recorded operation and keeps nothing.
class NullRecorder : public GfxOpRecorder {
 public:
  Ref getKey() const override { return Ref::none(); }
  // Reports success without sending any operation to the Gfx.
  bool replay(Gfx&) const override { return true; }
  // The record functions have empty bodies, so the paths, fonts, strings and vectors handed over
  // by value are released as each call returns.
  void recordSave() override {}
  void recordRestore() override {}
  void recordConcat(const Matrix&) override {}
  void recordSetDash(std::vector<double>, double) override {}
  void recordSetFlat(int) override {}
  void recordSetLineJoin(int) override {}
  void recordSetLineCap(int) override {}
  void recordSetMiterLimit(double) override {}
  void recordSetLineWidth(double) override {}
  void recordSetExtGState(std::shared_ptr<GfxExtGState>) override {}
  void recordSetGray(bool, const GfxColor&) override {}
  void recordSetRGBColor(bool, const GfxColor&) override {}
  void recordSetCMYKColor(bool, const GfxColor&) override {}
  void recordSetColorSpace(bool, std::shared_ptr<GfxColorSpace>) override {}
  void recordSetColor(bool, const GfxColor&, int) override {}
  void recordSetColorN(bool, const GfxColor&, int, std::shared_ptr<GfxPattern>) override {}
  void recordStroke(std::shared_ptr<const GfxPath>, int) override {}
  void recordFill(std::shared_ptr<const GfxPath>, bool, int) override {}
  void recordFillStroke(std::shared_ptr<const GfxPath>, bool, int) override {}
  void recordClip(std::shared_ptr<const GfxPath>, int) override {}
  void recordShFill(std::shared_ptr<GfxShading>) override {}
  void recordBeginText() override {}
  void recordEndText() override {}
  void recordSetCharSpacing(double) override {}
  void recordSetFont(std::shared_ptr<GfxFont>, double) override {}
  void recordSetTextLeading(double) override {}
  void recordSetTextRender(int) override {}
  void recordSetTextRise(double) override {}
  void recordSetWordSpacing(double) override {}
  void recordSetHorizScaling(double) override {}
  void recordTextMove(double, double) override {}
  void recordTextMoveSet(double, double) override {}
  void recordSetTextMatrix(const Matrix&) override {}
  void recordTextNextLine() override {}
  void recordShowText(GString) override {}
  void recordMoveShowText(GString) override {}
  void recordMoveSetShowText(double, double, GString) override {}
  void recordShowSpaceText(std::vector<double>, std::vector<GString>, std::vector<std::uint8_t>) override {}
  void recordSetCharWidth(double, double) override {}
  void recordSetCacheDevice(const Matrix&) override {}
  void recordXObject(std::shared_ptr<GfxXObject>) override {}
  void recordInlineImage(std::shared_ptr<GfxImageXObject>, std::vector<std::uint8_t>) override {}
  void recordBeginMarkedContent(GfxMarkedContentKind, std::shared_ptr<const OCMembership>,
                                std::vector<char32_t>) override {}
  void recordEndMarkedContent() override {}
};

// Parses kDocument on the first call and hands out the same document from then on, so an input
// costs no reopening. The document is never deleted and lives until the process ends. Whatever a
// run changes in it is there for the next run, which is why the target sets the page's contents
// anew each time.
PDFDoc& document() {
  static PDFDoc* doc = [] {
    // The length is taken up to the terminating null, so the text must hold no null byte of its
    // own.
    const std::string text = kDocument;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
    return new PDFDoc(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::null()));
  }();
  return *doc;
}

}  // namespace

// Puts the input in place as the contents of page 1, then interprets it three times: to a device
// that draws nothing, to the text extractor and to a recorder. The contents must be set before the
// first pass, and all three read that same stream object, so each later pass also starts from a
// stream already read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PDFDoc& doc = document();
  Page* page = doc.getCatalog()->getPage(1);
  if (!page) return 0;
  // The input is copied because the fuzzer's buffer is valid only during this call, while the page
  // of the lasting document holds the stream until the next input replaces it.
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
  // The stream's dictionary is empty, so it names no filter and the operators are read as the
  // input spells them. Names in the input resolve against object 4 of kDocument: /F1, /T3, /G1,
  // /CS0 to /CS2, /P1, /P2, /Fm1, /Im1 and /Sh0. A new kind of resource has to be added there
  // before an input can reach it.
  page->setContents(
      Object::stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(bytes->size()), Object::dict())));

  NullDevice device;
  // Asks for a 100 by 100 slice, smaller than the 180 by 180 crop box, so content can also fall
  // outside what is wanted. The text pass below takes the page unsliced.
  page->displaySlice(&device, 90, 0, 0, 100, 100, false, true, 1, -1, nullptr, 72, 72);
  TextOutputDev text;
  page->display(&text, 0, false, true, 1, -1, nullptr, 72, 72);
  // The text itself is dropped; the call is made to run the code that puts the collected
  // characters together.
  text.takeText();

  // A second device, so that nothing the first pass left behind reaches the recording. It stands
  // outside the block because gfx holds its address and must be gone first.
  NullDevice recordingDevice;
  {
    // Built by hand, since the recording drives a Gfx directly instead of going through the page's
    // display. The page's own resources and crop box are passed on, so names resolve as in the
    // passes above.
    auto resources = GfxResources::create(GfxDocContext::of(doc.getXRef()), page->getAttrs().getResources());
    Gfx gfx(&doc, &recordingDevice, 1, resources, page->getCropBox(), nullptr, 0, 1, nullptr, 72, 72);
    NullRecorder recorder;
    // Interprets the contents once more, with the operations going to the recorder.
    gfx.recordInto(recorder, page->getContents(), nullptr);
  }
  return 0;
}
