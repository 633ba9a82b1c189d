/*
 * Takes every kind of annotation through the full round trip: a PDF is built, opened for editing,
 * given generated appearances, saved, and opened again. The saved file is checked by outside tools
 * where they are installed, by reading each form back, and by rendering the page. Object numbers
 * tie the stages together: objects are numbered in the order they are made, so annotation i is
 * object 7 + i throughout. Adding an object before the annotations, or reordering the list, breaks
 * the numbers used later on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../compose/context/book_fixture.h"
#include "../../graphics/font/engine_settings.h"
#include "engine/annot/appearance/annot_appearance.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/object/array.h"
#include "engine/core/stream/stream.h"
#include "engine/render/device/raster_output_dev.h"

namespace {

// Runs a shell command with its output discarded and tells whether it exited with 0. A tool that
// is not installed gives false, so a version query serves as a probe before the real check.
bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// One annotation of every generated kind, three to a row.
const std::vector<std::string>& annotations() {
  // The order matters: the highlight must come first and the screen at index 18, since both are
  // fetched by number at the end. The references 4 0 R and 5 0 R are the image and the button face
  // made by the test. Entries without a Rect get a placeholder when the file is built.
  static const std::vector<std::string> list = {
      "/Subtype /Highlight /C [1 1 0] /CA 0.5 /QuadPoints [40 760 160 760 40 740 160 740]",
      "/Subtype /Underline /C [0 0 1] /QuadPoints [220 760 340 760 220 740 340 740]",
      "/Subtype /Squiggly /C [1 0 0] /QuadPoints [400 760 520 760 400 740 520 740]",
      "/Subtype /StrikeOut /C [1 0 0] /QuadPoints [40 710 160 710 40 690 160 690]",
      "/Subtype /Line /C [0 0 1] /IC [0 1 1] /BS << /W 2 >> /L [230 700 330 700] /LE [/ClosedArrow /Diamond]",
      "/Subtype /Line /C [0 0 0] /L [410 690 510 710] /LE [/OpenArrow /Circle]",
      "/Subtype /Square /C [1 0 0] /IC [1 0.8 0.8] /BS << /W 3 >> /Rect [40 600 160 660]",
      "/Subtype /Circle /C [0 0.5 0] /BS << /W 2 /S /D /D [4 2] >> /Rect [220 600 340 660]",
      "/Subtype /Polygon /IC [0.5 0.5 1] /Vertices [400 600 520 600 460 660]",
      "/Subtype /PolyLine /C [0 0 0] /Vertices [40 520 80 570 120 520 160 570] /LE [/Square /Slash]",
      "/Subtype /Ink /C [0.6 0 0.6] /BS << /W 2 >> /InkList [[230 520 260 570 300 530 330 570]]",
      "/Subtype /Caret /C [0 0 1] /Rect [400 520 440 560]",
      "/Subtype /FreeText /DA (/Helv 12 Tf 0 0 0 rg) /C [1 1 0.8] /Contents (Free text that wraps over lines.) "
      "/Rect [40 420 160 490]",
      "/Subtype /FreeText /IT /FreeTextTypewriter /DA (/Helv 14 Tf 0 0 1 rg) /Border [0 0 0] "
      "/Contents (Typewriter) /Rect [220 440 240 460]",
      "/Subtype /Redact /OC [1 0 0] /IC [0 0 0] /OverlayText (SECRET) /DA (/Helv 0 Tf 1 1 1 RG) "
      "/Rect [400 420 520 490]",
      "/Subtype /Stamp /Rect [40 330 160 390] /BS << /W 2 >> /MK << /BG [0.9 0.9 1] /BC [0 0 1] /CA (APPROVED) "
      "/TP 0 >> /DA (/Helv 0 Tf 0 0 0.6 rg)",
      "/Subtype /Link /Rect [220 330 340 390] /C [0 0 1] /BS << /W 1 /S /U >>",
      "/Subtype /Stamp /Rect [400 330 520 390] /VELTO_IMAGE 4 0 R",
      "/Subtype /Screen /Rect [540 330 580 390] /Border [0 0 0] /MK << /I 5 0 R /BC [0 0 0] >>",
  };
  return list;
}

TEST(SavedAppearanceTest, EveryKindIsSavedAsAFormOfTheDocument) {
  std::vector<std::string> annots = annotations();
  const char* icons[] = {"Comment",    "Check",        "Circle",       "Cross",   "Help",
                         "Insert",     "Key",          "NewParagraph", "Note",    "Paragraph",
                         "RightArrow", "RightPointer", "Star",         "UpArrow", "UpLeftArrow"};
  for (int i = 0; i < 15; ++i) {
    // Icons are 24 points wide with 12 between them. The fifteenth starts at 40 + 36 * 14 = 544
    // and ends at 568, still on the 612-point page.
    const int x = 40 + 36 * i;
    annots.push_back(std::string("/Subtype /Text /C [1 0.8 0] /Name /") + icons[i] + " /Rect [" + std::to_string(x) +
                     " 250 " + std::to_string(x + 24) + " 280]");
  }
  const char* attachments[] = {"PushPin", "Paperclip", "Graph", "Tag", "Speaker", "Mic", "Ear"};
  for (int i = 0; i < 7; ++i) {
    const int x = 40 + 36 * i;
    annots.push_back(std::string("/Subtype /FileAttachment /C [0.3 0.6 1] /Name /") + attachments[i] + " /Rect [" +
                     std::to_string(x) + " 190 " + std::to_string(x + 24) + " 220]");
  }

  const auto settings = fonttest::startupSettings();
  const std::string path = settings->dir().path() + "/annotations.pdf";
  {
    PdfBuilder pdf;
    // Reserving these two first makes the catalog object 1 and the page tree object 2. The page
    // can then name 2 0 R as its parent, although both are filled in last, once the page's own
    // number is known.
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // Object 4: an image of two pixels, red and blue.
    pdf.stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
               std::string("\xff\0\0\0\0\xff", 6));
    // Object 5: a button face, blue with a red square.
    pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 10 20]", "0 0 1 rg 0 0 10 20 re f 1 0 0 rg 2 2 6 6 re f");
    // This is object 6, the last one before the annotations. Its text lies under the highlight, so
    // that blending can be seen in the rendered page.
    const int contents = pdf.stream("", "BT /F 12 Tf 45 744 Td (Legible under the highlight) Tj ET");
    std::string list;
    for (const std::string& a : annots) {
      // A second Rect key must not be added where the entry has its own. The 1 by 1 placeholder is
      // replaced when the appearance is generated from the quadrilaterals, vertices or points.
      const bool hasRect = a.find("/Rect") != std::string::npos;
      list +=
          std::to_string(pdf.object("<< /Type /Annot " + a + (hasRect ? "" : " /Rect [0 0 1 1]") + " >>")) + " 0 R ";
    }
    const int page =
        pdf.object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(contents) +
                   " 0 R /Resources << /Font << /F " + std::to_string(font) + " 0 R >> >> /Annots [" + list + "] >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    pdf.xrefTable(catalog);
    writeBytes(path, pdf.bytes());
  }
  const GString folder(settings->dir().path());
  {
    // The book lives in its own block so that it is closed before the saved file is checked and
    // reopened.
    OpenBook book(path, folder);
    ASSERT_TRUE(book.ok());
    for (std::size_t i = 0; i < annots.size(); ++i) {
      const int num = 7 + static_cast<int>(i);
      XEditObj* object = book.writer().getObject(num, -1);
      ASSERT_NE(object, nullptr);
      Object dict = Object::dict(book.xref());
      // The entries go into a fresh dictionary, because generation writes the new Rect into the
      // one it is given. That dictionary, with AP added, then replaces the object's value.
      for (const auto& [k, v] : *object->resolvedValue().getDict()) dict.dictAdd(k, v.copy());
      AppearanceRequest request;
      request.editContext = &book.edit();
      request.recomputeRect = true;
      request.pageBox = {0, 0, 612, 792};
      // The redaction shows its overlay, the face it takes once applied.
      if (annots[i].find("/OverlayText") != std::string::npos) request.appearanceName = "RO";
      const auto result = generateAnnotAppearance(*dict.getDict(), request);
      ASSERT_TRUE(result) << annots[i];
      Object ap = Object::dict(book.xref());
      // The stream becomes an object of its own and AP refers to it, since a PDF stream has to be
      // an indirect object.
      ap.dictAdd("N", Object::editObj(book.writer().newObject(result->stream)));
      dict.dictAdd("AP", ap);
      object->setObject(std::move(dict));
      // Marks the replaced annotation as changed, for the update written below.
      object->markModified();
    }
    // Fonts used by the generated text are flushed before the update is written, so that they are
    // part of it.
    book.edit().getFontWriter()->flushFonts();
    ASSERT_EQ(book.edit().writeUpdateInfo(nullptr, false), 1);
  }
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path)) << path;
  }
  if (runs("mutool -v")) {
    EXPECT_TRUE(runs("mutool draw -o /dev/null " + path)) << path;
  }
  PDFDoc doc{GString(path)};
  ASSERT_TRUE(doc.isOk());
  for (std::size_t i = 0; i < annots.size(); ++i) {
    const Object annot = doc.getXRef()->fetch(7 + static_cast<int>(i), 0);
    const Object form = annot.dictLookup("AP").dictLookup("N");
    ASSERT_TRUE(form.isStream()) << annots[i];
    EXPECT_TRUE(form.streamGetDict()->lookup("Subtype").isName("Form"));
    form.getStream()->reset();
    std::uint8_t block[256];
    // One non-empty block is enough to show that the stored stream can be read and has content.
    EXPECT_GT(form.getStream()->getBlock(block), 0) << annots[i];
  }
  // The highlight multiplies: the text under it stays dark on a yellow ground.
  {
    RasterOutputDev dev(rasterModeRGB8, {255, 255, 255}, true, true);
    dev.startDoc(doc.getXRef());
    doc.getCatalog()->getPage(1)->display(&dev, 0, false, true, 1, -1, nullptr, 72, 72);
    const std::unique_ptr<RasterBitmap> page = dev.takeBitmap();
    int dark = 0, yellow = 0;
    // At 72 dots per inch a pixel is a point, with rows counted from the top of the 792-point
    // page. Rows 34 to 49 and columns 45 to 154 lie just inside the highlight, clear of its edges.
    for (int y = 792 - 758; y < 792 - 742; ++y) {
      for (int x = 45; x < 155; ++x) {
        RasterColor c{};
        page->getPixel(x, y, c);
        // With Multiply, black text under yellow stays black. Painted normally at half opacity it
        // would come out near 127 127 0, too light for this test. White paper turns to about 255
        // 255 127, which the yellow test accepts.
        if (c[0] < 90 && c[1] < 90) ++dark;
        if (c[0] > 200 && c[1] > 200 && c[2] < 200) ++yellow;
      }
    }
    EXPECT_GT(dark, 100);
    EXPECT_GT(yellow, 500);
  }
  // The highlight's translucency lives in a wrapper that draws the content as a group.
  const Object highlight = doc.getXRef()->fetch(7, 0).dictLookup("AP").dictLookup("N");
  const Object inner = highlight.streamGetDict()->lookup("Resources").dictLookup("XObject").dictLookup("MWFOForm");
  ASSERT_TRUE(inner.isStream());
  EXPECT_TRUE(inner.streamGetDict()->lookup("Group").dictLookup("S").isName("Transparency"));

  // The screen's face is scaled to fill its height and centred across.
  const Object screen = doc.getXRef()->fetch(7 + 18, 0);
  ASSERT_TRUE(screen.dictLookup("Subtype").isName("Screen"));
  const Object face = screen.dictLookup("AP").dictLookup("N");
  std::string text;
  face.getStream()->reset();
  std::uint8_t block[1024];
  for (int n; (n = face.getStream()->getBlock(block)) > 0;) text.append(reinterpret_cast<const char*>(block), n);
  // The Rect is 40 by 60 and the face 10 by 20. The smaller of 40 / 10 = 4 and 60 / 20 = 3 keeps
  // the face inside, so it becomes 30 wide and is moved (40 - 30) / 2 = 5 to the right.
  EXPECT_NE(text.find("q 3.0000 0 0 3.0000 5.0000 0.0000 cm /FRM Do Q"), std::string::npos) << text;
}

}  // namespace
