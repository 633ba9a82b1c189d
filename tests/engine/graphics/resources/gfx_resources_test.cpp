/*
 * Checks how named resources are found: GfxResources parses an entry when it is looked up by name,
 * and GfxResourceStack searches from the dictionary pushed last outwards. The tests write numbered
 * objects as PDF text into a TextObjects, which counts the fetches of each number, and pass it on
 * through a GfxDocContext. Those counts, together with pointer equality, tell a cached result from
 * a second parse.
 */
#include "engine/graphics/resources/gfx_resources.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/lexer/content_lexer.h"
#include "engine/graphics/resources/gfx_ext_gstate.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

// context() hands out the addresses of both members, so a Doc has to outlive the resources built
// from it, which still fetch at lookup time.
struct Doc {
  TextObjects objects;
  GfxDocCaches caches;
  GfxDocContext context() { return GfxDocContext{&objects, &caches, nullptr, nullptr}; }
};

TEST(GfxResources, EntriesAreParsedAtTheirFirstLookup) {
  Doc doc;
  doc.objects.set(1, "<< /ExtGState << /A 2 0 R /B 3 0 R >> >>");
  doc.objects.set(2, "<< /LW 3 >>");
  doc.objects.set(3, "<< /LW 4 >>");
  GfxResources resources(doc.context(), Object::ref(1, 0));
  EXPECT_EQ(doc.objects.fetches(2) + doc.objects.fetches(3), 0);
  auto a = resources.lookupExtGState("A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->lineWidth, 3);
  // The same pointer, with the fetch count still at 1, means that the second lookup was answered
  // without parsing again.
  EXPECT_EQ(resources.lookupExtGState("A"), a);
  EXPECT_EQ(doc.objects.fetches(2), 1);
  EXPECT_EQ(doc.objects.fetches(3), 0);  // B was never asked for
}

TEST(GfxResources, TheStackSearchesInnerDictionariesFirstAndReportsMisses) {
  ErrorRecorder errors;
  Doc doc;
  doc.objects.set(1,
                  "<< /ExtGState << /G 3 0 R /H 4 0 R >> /ColorSpace << /DeviceRGB /DeviceGray /C /DeviceCMYK >> "
                  "/XObject << /Bad 5 0 R >> >>");
  doc.objects.set(2, "<< /ExtGState << /G 4 0 R >> >>");
  doc.objects.set(3, "<< /LW 3 >>");
  doc.objects.set(4, "<< /LW 4 >>");
  doc.objects.set(5, streamText("/Subtype /Image /Width 0", ""));
  GfxResourceStack stack;
  stack.push(std::make_shared<GfxResources>(doc.context(), Object::ref(1, 0)));
  stack.push(std::make_shared<GfxResources>(doc.context(), Object::ref(2, 0)));
  // Object 2 was pushed last, so its G (object 4, width 4) hides the outer G (object 3, width 3).
  // H exists only in object 1 and is reached by searching outwards.
  EXPECT_EQ(stack.lookupExtGState("G")->lineWidth, 4);
  EXPECT_EQ(stack.lookupExtGState("H")->lineWidth, 4);
  EXPECT_EQ(stack.lookupColorSpace("DeviceRGB"), nullptr);
  ASSERT_TRUE(stack.lookupColorSpace("C"));
  EXPECT_EQ(stack.lookupColorSpace("C")->getNComps(), 4);
  errors.clear();
  EXPECT_EQ(stack.lookupXObject("Bad"), nullptr);
  EXPECT_EQ(stack.lookupShading("S"), nullptr);
  EXPECT_EQ(stack.lookupFont("F1"), nullptr);
  auto messages = errors.messages();
  // Parsing the broken image may record messages of its own before the miss is reported, so the
  // last three are compared, counted from the end. The size check keeps the unsigned subtractions
  // from wrapping.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[messages.size() - 3], "XObject 'Bad' is unknown");
  EXPECT_EQ(messages[messages.size() - 2], "Unknown shading 'S'");
  EXPECT_EQ(messages[messages.size() - 1], "Unknown font tag 'F1'");
}

TEST(GfxResources, InlineImagesFindNamedColourSpacesInOuterDictionaries) {
  Doc doc;
  doc.objects.set(1, "<< /ColorSpace << /Sp [/Indexed /DeviceRGB 1 <000000FFFFFF>] >> >>");
  // One 8-bit sample for a 1 x 1 image. Its value 1 is the highest index of the palette, whose six
  // bytes are two RGB entries.
  doc.objects.set(9, streamText("", "BI /W 1 /H 1 /BPC 8 /CS /Sp ID \x01 EI"));
  GfxResourceStack stack;
  stack.push(std::make_shared<GfxResources>(doc.context(), Object::ref(1, 0)));
  stack.push(std::make_shared<GfxResources>(doc.context(), Object::null()));  // a form without its own
  ContentLexer lexer(&doc.objects, Object::ref(9, 0), true);
  std::array<Object, ContentLexer::kMaxOperands> operands;
  int count = 0;
  ASSERT_STREQ(lexer.getOp(operands, count), "BI");
  auto stream = lexer.buildInlineImageStream();
  ASSERT_TRUE(stream);
  auto image = stack.parseInlineImage(*stream);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->isInline);
  EXPECT_EQ(image->colorMap->getColorSpace()->getMode(), GfxColorSpaceMode::Indexed);
}

TEST(GfxResources, APatternListedInItsOwnResourcesParsesOnce) {
  Doc doc;
  doc.objects.set(1, "<< /Pattern << /P 2 0 R >> >>");
  // The pattern's Resources lead back to object 1, which lists the pattern itself, so the objects
  // form a cycle.
  doc.objects.set(2, streamText("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                                "/Resources 1 0 R",
                                "0 0 1 1 re f"));
  GfxResources resources(doc.context(), Object::ref(1, 0));
  auto pattern = resources.lookupPattern("P");
  ASSERT_TRUE(pattern);
  auto& tiling = static_cast<GfxTilingPattern&>(*pattern);
  EXPECT_EQ(tiling.getResources()->lookupPattern("P"), pattern);  // the cached one, not a new parse
}

}  // namespace

namespace {

TEST(GfxResources, ThreadsLookingUpOneEntryShareOneParse) {
  Doc doc;
  doc.objects.set(1, "<< /ExtGState << /G 2 0 R >> >>");
  doc.objects.set(2, "<< /LW 3 >>");
  auto resources = GfxResources::create(doc.context(), Object::ref(1, 0));
  // The vector has its final size before the threads start, so each thread writes a slot of its
  // own without a lock.
  std::vector<std::shared_ptr<GfxExtGState>> found(4);
  {
    // A jthread joins in its destructor. Leaving this block therefore waits for the four lookups,
    // and the slots may be read afterwards.
    std::vector<std::jthread> threads;
    for (auto& slot : found) threads.emplace_back([&] { slot = resources->lookupExtGState("G"); });
  }
  for (const auto& state : found) EXPECT_EQ(state, found[0]);
  // Four null results would also equal each other, so one is checked for being set.
  EXPECT_TRUE(found[0]);
  EXPECT_EQ(doc.objects.fetches(2), 1);
}

}  // namespace
