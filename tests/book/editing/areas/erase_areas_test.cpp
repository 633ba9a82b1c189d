#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "areas_fixture.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"

namespace {

using namespace areastest;

// Where the word to erase sits on a 300 x 200 page: SECRET runs from x 100 to 130 on the baseline 100, between
// KEEP (20 to 40) and AFTER (200 to 225).
const DRect kOverSecret{95, 90, 135, 115};
const std::string kFontRes = "<< /Font << /F1 5 0 R >> >>";

struct Placement {
  const char* name;
  // The page's content, resources, further objects from 10 on, and entries for the catalog and the page tree.
  std::string content;
  std::string resources;
  std::vector<std::pair<int, std::string>> objects;
  std::string catalogExtra;
  std::string pagesExtra;
  bool neighbours = true;
};

std::string formObject(const std::string& content, const std::string& extra = {}) {
  return "<< /Type /XObject /Subtype /Form /BBox [0 0 300 200] " + extra + " /Length " +
         std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

std::string document(const Placement& p) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R " + p.catalogExtra + " >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + p.pagesExtra + " >>");
  const std::string resources = p.resources.empty() ? std::string() : "/Resources " + p.resources;
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R " + resources + " >>");
  pdf.stream(4, "", p.content);
  pdf.object(5, font());
  for (const auto& [num, body] : p.objects) pdf.object(num, body);
  pdf.xrefTable(1);
  return pdf.bytes();
}

std::vector<Placement> placements() {
  const std::string around = word("KEEP", 20) + "%s" + word("AFTER", 200);
  const auto with = [&](const std::string& middle) {
    std::string out = around;
    out.replace(out.find("%s"), 2, middle);
    return out;
  };
  const std::string formRes = "/Resources << /Font << /F1 5 0 R >> /XObject << /Inner 11 0 R >> >>";
  return {
      {"page content", with(word("SECRET", 100)), kFontRes, {}, {}, {}},
      {"nested form",
       with("/Outer Do\n"),
       "<< /Font << /F1 5 0 R >> /XObject << /Outer 10 0 R >> >>",
       {{10, formObject("/Inner Do", formRes)}, {11, formObject(word("SECRET", 100), "/Resources " + kFontRes)}},
       {},
       {}},
      {"transparency group",
       with("/G Do\n"),
       "<< /Font << /F1 5 0 R >> /XObject << /G 10 0 R >> >>",
       {{10, formObject(word("SECRET", 100), "/Group << /S /Transparency >> /Resources " + kFontRes)}},
       {},
       {}},
      {"inherited resources", with(word("SECRET", 100)), {}, {}, {}, "/Resources " + kFontRes},
      {"hidden layer",
       with("/OC /L1 BDC\n" + word("SECRET", 100) + "EMC\n"),
       "<< /Font << /F1 5 0 R >> /Properties << /L1 10 0 R >> >>",
       {{10, "<< /Type /OCG /Name (Layer) >>"}},
       "/OCProperties << /OCGs [10 0 R] /D << /OFF [10 0 R] >> >>",
       {}},
      {"ActualText span",
       with("/Span << /ActualText (SECRET) >> BDC\n" + word("SECRET", 100) + "EMC\n"),
       kFontRes,
       {},
       {},
       {}},
      {"named ActualText span",
       with("/Span /P1 BDC\n" + word("SECRET", 100) + "EMC\n"),
       "<< /Font << /F1 5 0 R >> /Properties << /P1 << /ActualText (SECRET) >> >> >>",
       {},
       {},
       {}},
      {"the page's only content", word("SECRET", 100), kFontRes, {}, {}, {}, false},
  };
}

TEST(EraseAreas, AnErasedWordLeavesTheCompactedCopyWhereverItWasPlaced) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  for (const Placement& placement : placements()) {
    SCOPED_TRACE(placement.name);
    Folder folder;
    Edited book(folder, document(placement));
    ASSERT_TRUE(book.ok());
    OCGs* layers = book.doc().getOptionalContent();
    const GString statesBefore = layers ? layers->getStateBits() : GString();
    const DRect areas[] = {kOverSecret};
    ASSERT_EQ(book.session().eraseRects(areas, 1, true, false), 1);
    if (layers) {
      EXPECT_EQ(layers->getStateBits().str(), statesBefore.str());
    }

    const std::string copy = folder.file("copy.pdf");
    ASSERT_EQ(book.session().saveCompactedCopy(GString(copy)), 1);
    EXPECT_FALSE(folder.holds("_compacted_"));
    const auto [check, status] = outsidetools::run("qpdf --check " + quoted(copy));
    EXPECT_EQ(status, 0) << check;

    const std::string text = outsideText(copy);
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_EQ(decodedBytes(copy, folder.file("clean.pdf")).find("SECRET"), std::string::npos);
    if (!placement.neighbours) continue;
    EXPECT_NE(text.find("KEEP"), std::string::npos) << text;
    EXPECT_NE(text.find("AFTER"), std::string::npos) << text;
    // The neighbours stay where they were, pixel for pixel.
    const Gray before = render(book.path(), folder.file("before.pgm"));
    const Gray after = render(copy, folder.file("after.pgm"));
    ASSERT_EQ(before.width, 300);
    ASSERT_EQ(after.width, 300);
    int differing = 0;
    for (int y = 0; y < before.height; ++y) {
      for (int x = 0; x < before.width; ++x) {
        if ((x < 90 || x > 140) && before.at(x, y) != after.at(x, y)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// Three words, each 15 points wide: W1 at x 20, W2 at 100, W3 at 200.
std::string threeWords() {
  return document({"three words", word("WWW", 20) + word("XXX", 100) + word("YYY", 200), kFontRes, {}, {}, {}});
}

// The corners of a box round the word at x, upper left, upper right, lower left, lower right.
std::vector<DPoint> cornersAround(double x) { return {{x - 3, 112}, {x + 18, 112}, {x - 3, 95}, {x + 18, 95}}; }

TEST(EraseAreas, QuadrilateralPointsGoInGroupsOfFour) {
  struct Case {
    const char* name;
    std::vector<DPoint> points;
    int page;
    int result;
    std::string words;
  };
  std::vector<DPoint> eight = cornersAround(20);
  for (const DPoint& p : cornersAround(100)) eight.push_back(p);
  std::vector<DPoint> seven = eight;
  seven.pop_back();
  const std::vector<Case> cases = {
      {"eight points make two areas", eight, 1, 1, "YYY"},
      {"seven make one", seven, 1, 1, "XXX YYY"},
      {"three are refused", {eight.begin(), eight.begin() + 3}, 1, 0, "WWW XXX YYY"},
      {"page 0 is refused", eight, 0, 0, "WWW XXX YYY"},
      {"a page past the last is refused", eight, 2, 0, "WWW XXX YYY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    Edited book(folder, threeWords());
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book.session().eraseQuads(c.points, c.page), c.result);
    EXPECT_EQ(wordsOf(book.doc(), 1), c.words);
  }
}

TEST(EraseAreas, AFreeHandOutlineErasesItsInsideOnly) {
  Folder folder;
  Edited book(folder, threeWords());
  ASSERT_TRUE(book.ok());
  // A U whose arms hold WWW and YYY; XXX sits in the notch between them, outside the outline.
  const std::vector<DPoint> outline = {{10, 60},  {250, 60}, {250, 130}, {190, 130},
                                       {190, 80}, {60, 80},  {60, 130},  {10, 130}};
  EXPECT_EQ(book.session().eraseOutline(std::span(outline).first(3), 1), 0);
  ASSERT_EQ(book.session().eraseOutline(outline, 1), 1);
  EXPECT_EQ(wordsOf(book.doc(), 1), "XXX");
}

TEST(EraseAreas, ALongFreeHandOutlineIsCutOutAsOnePath) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  // Loops round XXX over a black bar from x 60 to 160 that they only partly cover: a wobbly one of a thousand
  // points, and a spiral whose end overshoots its start, so that the outline crosses itself and a sliver right of
  // the word (about x 137 to 143) lies inside it twice.
  struct Case {
    const char* name;
    std::vector<DPoint> outline;
    std::vector<std::pair<int, int>> white;
  };
  std::vector<DPoint> wobbly, spiral;
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * M_PI * i / 1000;
    wobbly.push_back({107 + 30 * std::cos(a) + 0.3 * std::sin(7 * a), 103 + 15 * std::sin(a)});
  }
  for (int i = 0; i < 300; ++i) {
    const double a = -0.3 + (2 * M_PI + 0.6) * i / 299;
    const double r = 1 + 0.2 * i / 299;
    spiral.push_back({107 + 30 * r * std::cos(a), 103 + 15 * r * std::sin(a)});
  }
  const std::vector<Case> cases = {
      {"a thousand points", wobbly, {{107, 103}}},
      {"an overshooting spiral", spiral, {{107, 103}, {140, 103}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    Edited book(folder, document({"bar", "0 g 60 80 100 40 re f\n" + word("XXX", 100), kFontRes, {}, {}, {}}));
    ASSERT_TRUE(book.ok());
    ASSERT_EQ(book.session().eraseOutline(c.outline, 1), 1);
    EXPECT_EQ(wordsOf(book.doc(), 1), "");
    ASSERT_EQ(book.session().context()->writeUpdateInfo(nullptr, false), 1);
    const auto [check, status] = outsidetools::run("qpdf --check " + quoted(book.path()));
    EXPECT_EQ(status, 0) << check;
    const std::string bytes = decodedBytes(book.path(), folder.file("clean.pdf"));
    int clips = 0;
    for (std::size_t at = bytes.find("W n"); at != std::string::npos; at = bytes.find("W n", at + 1)) ++clips;
    EXPECT_EQ(clips, 1);
    const Gray page = render(book.path(), folder.file("page.pgm"));
    ASSERT_EQ(page.height, 200);
    for (const auto& [x, y] : c.white) EXPECT_GE(page.at(x, 199 - y), 250) << x << ", " << y;
    EXPECT_LE(page.at(65, 199 - 100), 5) << "left of the loop";
    EXPECT_LE(page.at(155, 199 - 100), 5) << "right of it";
  }
}

TEST(EraseAreas, ContentRemovalOnlyLeavesTheImageAndAddsNoClip) {
  // An 8 x 8 grey photograph under the whole page; with (0, 1) it stays whole and no clip wraps the content.
  Placement p{"image",
              "q 300 0 0 200 0 0 cm /Im Do Q\n" + word("SECRET", 100),
              "<< /Font << /F1 5 0 R >> /XObject << /Im 10 0 R >> >>",
              {{10,
                "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                "/BitsPerComponent 8 /Length 64 >>\nstream\n" +
                    std::string(64, '\x40') + "\nendstream"}},
              {},
              {}};
  Folder folder;
  Edited book(folder, document(p));
  ASSERT_TRUE(book.ok());
  const DRect areas[] = {kOverSecret};
  ASSERT_EQ(book.session().eraseRects(areas, 1, false, true), 1);
  EXPECT_EQ(wordsOf(book.doc(), 1), "");
  XVeltoWriter& writer = *book.session().writer();
  XEditObj* image = writer.findObject(10);
  EXPECT_TRUE(!image || image->state == XEditObj::kUnchanged);
  const Object contents = book.doc().getCatalog()->getPage(1)->getContents().fetch(book.doc().getXRef());
  EXPECT_TRUE(contents.isStream()) << "a clip would have added streams around the content";
}

TEST(EraseAreas, FullErasingHidesWhatStaysUnderTheAreasBehindAClipHole) {
  if (!haveTools()) GTEST_SKIP() << "needs qpdf and mutool";
  // A black bar from x 60 to 160 only partly under the areas: its path stays in the content, and only a hole in
  // the clip keeps it from showing there. Two overlapping areas are cut out as their union.
  struct Case {
    const char* name;
    std::vector<DRect> areas;
    bool fully;
    std::vector<std::pair<int, int>> white, black;
  };
  const std::vector<Case> cases = {
      {"one area", {kOverSecret}, true, {{115, 100}}, {{70, 100}, {150, 100}}},
      {"two overlapping areas", {kOverSecret, {120, 85, 150, 110}}, true, {{115, 100}, {145, 88}}, {{70, 100}}},
      {"content removal only", {kOverSecret}, false, {}, {{115, 100}, {70, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    Edited book(folder, document({"bar", "0 g 60 80 100 40 re f\n", kFontRes, {}, {}, {}}));
    ASSERT_TRUE(book.ok());
    ASSERT_EQ(book.session().eraseRects(c.areas, 1, c.fully, !c.fully), 1);
    ASSERT_EQ(book.session().context()->writeUpdateInfo(nullptr, false), 1);
    const auto [check, status] = outsidetools::run("qpdf --check " + quoted(book.path()));
    EXPECT_EQ(status, 0) << check;
    const Gray page = render(book.path(), folder.file("page.pgm"));
    ASSERT_EQ(page.height, 200);
    // Page points, y up.
    for (const auto& [x, y] : c.white) EXPECT_GE(page.at(x, 199 - y), 250) << x << ", " << y;
    for (const auto& [x, y] : c.black) EXPECT_LE(page.at(x, 199 - y), 5) << x << ", " << y;
  }
}

// The bytes of the page's content as the engine draws it, streams one after another.
std::string contentBytes(PDFDoc& doc, int pageNum) {
  const Object contents = doc.getCatalog()->getPage(pageNum)->getContents().fetch(doc.getXRef());
  std::vector<Object> streams;
  if (contents.isArray()) {
    for (int i = 0; i < contents.arrayGetLength(); ++i) streams.push_back(contents.arrayGet(i));
  } else {
    streams.push_back(contents.copy());
  }
  std::string out;
  for (const Object& stream : streams) {
    if (!stream.isStream()) return "not a stream";
    Stream* s = stream.getStream();
    s->reset();
    for (int c; (c = s->getChar()) != EOF;) out += static_cast<char>(c);
    s->close();
  }
  return out;
}

// Retyping replaces a word by a form in one edit: the word goes and the form, drawn where it stood, stays. When the
// form cannot be placed the erase is undone, and the page's content is what it was, byte for byte.
TEST(EraseAreas, ReplacingByAFormIsAllOrNothing) {
  Placement p{"replace",
              word("KEEP", 20) + word("SECRET", 100) + word("AFTER", 200),
              "<< /Font << /F1 5 0 R >> >>",
              {{10, formObject(word("NEW", 0, 0), "/Resources " + kFontRes)}},
              {},
              {}};
  const DRect areas[] = {kOverSecret};
  {
    Folder folder;
    Edited book(folder, document(p));
    ASSERT_TRUE(book.ok());
    const std::string before = contentBytes(book.doc(), 1);
    const Object contentsBefore = book.doc().getCatalog()->getPage(1)->getContents();
    // A font is no form, and object 99 does not exist: the page refuses both.
    for (const int refused : {5, 99}) {
      SCOPED_TRACE(refused);
      EXPECT_EQ(book.session().replaceRects(areas, 1, {refused, 0, 100, 100}), 0);
      EXPECT_EQ(wordsOf(book.doc(), 1), "KEEP SECRET AFTER");
      EXPECT_EQ(contentBytes(book.doc(), 1), before);
      const Object contents = book.doc().getCatalog()->getPage(1)->getContents();
      ASSERT_TRUE(contents.isRef());
      EXPECT_EQ(contents.getRefNum(), contentsBefore.getRefNum());
      const Ref ref = book.doc().getCatalog()->getPageRef(1);
      const Object stored = book.session().writer()->getObject(ref.num, ref.gen)->currentValue();
      EXPECT_EQ(stored.dictLookupNF("Contents").getRefNum(), contentsBefore.getRefNum());
    }
  }
  Folder folder;
  Edited book(folder, document(p));
  ASSERT_TRUE(book.ok());
  ASSERT_EQ(book.session().replaceRects(areas, 1, {10, 0, 100, 100}), 1);
  EXPECT_EQ(wordsOf(book.doc(), 1), "KEEP NEW AFTER");
  if (!haveTools()) return;
  ASSERT_EQ(book.session().context()->writeUpdateInfo(nullptr, false), 1);
  const auto [check, status] = outsidetools::run("qpdf --check " + quoted(book.path()));
  EXPECT_EQ(status, 0) << check;
  const std::string text = outsideText(book.path());
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  EXPECT_NE(text.find("NEW"), std::string::npos) << text;
}

TEST(EraseAreas, AFailedWriteLeavesThePageAsItWas) {
  // A photograph too large for memory under the word, whose blanked copy cannot be spilled: the scratch folder is
  // missing. The erase answers 0, and the page keeps its content, its resources and its image.
  std::string noise(1200 * 1200, '\0');
  unsigned state = 777;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  Placement p{"photo",
              "q 300 0 0 200 0 0 cm /Im Do Q\n" + word("SECRET", 100),
              "<< /Font << /F1 5 0 R >> /XObject << /Im 10 0 R >> >>",
              {{10,
                "<< /Type /XObject /Subtype /Image /Width 1200 /Height 1200 /ColorSpace /DeviceGray "
                "/BitsPerComponent 8 /Length " +
                    std::to_string(noise.size()) + " >>\nstream\n" + noise + "\nendstream"}},
              {},
              {}};
  Folder folder;
  Edited book(folder, document(p), "book.pdf", folder.file("missing"));
  ASSERT_TRUE(book.ok());
  Page& page = *book.doc().getCatalog()->getPage(1);
  const Object contentsBefore = page.getContents();
  const DRect areas[] = {kOverSecret};
  EXPECT_EQ(book.session().eraseRects(areas, 1, true, false), 0);
  EXPECT_EQ(wordsOf(book.doc(), 1), "SECRET");
  EXPECT_TRUE(page.getContents().isRef());
  EXPECT_EQ(page.getContents().getRefNum(), contentsBefore.getRefNum());
  // The image holds its own samples still, not a blanked copy.
  XEditObj* image = book.session().writer()->findObject(10);
  if (image && image->hasValue()) {
    const Object value = image->currentValue();
    ASSERT_TRUE(value.isStream());
    EXPECT_FALSE(value.streamGetDict()->lookup("Filter").isName());
  }
}

}  // namespace
