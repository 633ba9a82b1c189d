/*
 * Parses image and form XObjects and graphics state dictionaries from PDF text, then checks their
 * fields, their caching and the messages recorded on the way. GfxXObject::parse has two kinds of
 * failure: an object of kind kNone for a stream it refuses, and a null pointer for something like
 * an integer. Masks and soft mask groups are XObjects that another object refers to, so some tests
 * need chains of two objects. A faulty optional entry is dropped or replaced, while a faulty size
 * or box refuses the whole object.
 */
#include "engine/graphics/resources/gfx_xobject.h"

#include <gtest/gtest.h>

#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/resources/gfx_ext_gstate.h"
#include "engine/graphics/resources/gfx_resources.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

struct Doc {
  TextObjects objects;
  GfxDocCaches caches;
  GfxDocContext context() { return GfxDocContext{&objects, &caches, nullptr, nullptr}; }
};

// The dynamic cast gives null when the parsed object is not a GfxImageXObject, so an ASSERT_TRUE
// on the result checks the kind as well.
std::shared_ptr<GfxImageXObject> image(Doc& doc, int num) {
  return std::dynamic_pointer_cast<GfxImageXObject>(GfxXObject::parse(Object::ref(num, 0), doc.context()));
}

TEST(GfxXObject, ImagesReadTheirParametersAndAreCached) {
  Doc doc;
  // The width is cut to 2, so one row needs 2 x 3 = 6 bytes, as given. The last Matte element is
  // not a number and is left out, which leaves two values.
  doc.objects.set(1, streamText("/Subtype /Image /Width 2.7 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                                "/Matte [0.5 1 x]",
                                "abcdef"));
  auto first = image(doc, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->colorMap->getBits(), 8);
  ASSERT_TRUE(first->hasMatte);
  EXPECT_EQ(first->nMatte, 2);
  // 0.5 gives 127.5, which is cut to 127 and not rounded up.
  EXPECT_EQ(first->matte[0], 127);  // 255 x v, the colour blended with
  EXPECT_EQ(first->matte[1], 255);
  EXPECT_EQ(image(doc, 1), first);
  EXPECT_EQ(doc.objects.fetches(1), 1);
  // Pins the exact size the cache charges for this one image, so a change in that accounting shows
  // up here.
  EXPECT_EQ(doc.caches.xObjects.bytes(), 52);
}

TEST(GfxXObject, BadImagesGiveAnObjectOfKindNone) {
  ErrorRecorder errors;
  Doc doc;
  doc.objects.set(1, streamText("/Subtype /Image /Width 0 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "a"));
  doc.objects.set(2, streamText("/Subtype /Foo", ""));
  EXPECT_EQ(GfxXObject::parse(Object::ref(1, 0), doc.context())->getKind(), GfxXObject::kNone);
  EXPECT_EQ(GfxXObject::parse(Object::ref(2, 0), doc.context())->getKind(), GfxXObject::kNone);
  EXPECT_EQ(GfxXObject::parse(Object::integer(3), doc.context()), nullptr);
  // The list is compared whole: the integer passed last gave a null pointer but recorded no
  // message.
  auto messages = errors.messages();
  EXPECT_EQ(messages, (std::vector<std::string>{"Bad image parameters", "Unknown XObject subtype 'Foo'"}));

  // Reals that no int holds are refused like any bad size, not turned into one.
  const char* outOfRange[] = {
      "/Width 1000000000000000000000000000000.0 /Height 1",
      "/Width 1 /Height -5000000000.0",
      "/Width 2147483648.0 /Height 1",
  };
  int num = 10;
  for (const char* size : outOfRange) {
    doc.objects.set(
        num, streamText(std::string("/Subtype /Image ") + size + " /BitsPerComponent 8 /ColorSpace /DeviceGray", "a"));
    // Each size gets a number of its own (10, 11, 12), so no parse can be answered with a cached
    // result for an earlier one. The increment leaves 13 for the image below.
    EXPECT_EQ(GfxXObject::parse(Object::ref(num++, 0), doc.context())->getKind(), GfxXObject::kNone) << size;
  }
  // The fraction is cut off before the value is stored, so 2147483647.5 still fits where
  // 2147483648.0 did not. One byte of data is enough here, as parsing does not refuse an image for
  // having too little.
  doc.objects.set(
      num,
      streamText("/Subtype /Image /Width 2147483647.5 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "a"));
  const auto widest = image(doc, num);
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->width, 2147483647) << "the largest int still fits";
}

TEST(GfxXObject, MasksFollowTheirRules) {
  Doc doc;
  const std::string gray8 = "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray ";
  // The two numbers are one low and high pair for the single gray component, hence a count of 1
  // below. In object 2 the value 256 exceeds the 8-bit maximum of 255, which drops the mask but
  // keeps the image.
  doc.objects.set(1, streamText(gray8 + "/Mask [0 255]", "a"));
  doc.objects.set(2, streamText(gray8 + "/Mask [0 256]", "a"));
  doc.objects.set(3, streamText(gray8 + "/SMask 4 0 R", "a"));
  // A soft mask has to be gray. This RGB one is ignored, and the image that names it is still
  // returned.
  doc.objects.set(4,
                  streamText("/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB", "abc"));
  // 5 and 6 name each other as soft masks. Starting from 5, the parse keeps 6 as its mask and must
  // stop there, or it would recurse without end.
  doc.objects.set(5, streamText(gray8 + "/SMask 6 0 R", "a"));
  doc.objects.set(6, streamText(gray8 + "/SMask 5 0 R", "a"));  // leads back to 5
  auto keyed = image(doc, 1);
  ASSERT_TRUE(keyed);
  EXPECT_TRUE(keyed->hasMaskColors);
  EXPECT_EQ(keyed->nMaskColors, 1);
  auto ignored = image(doc, 2);
  ASSERT_TRUE(ignored);
  EXPECT_FALSE(ignored->hasMaskColors);
  auto rgbSoftMask = image(doc, 3);
  ASSERT_TRUE(rgbSoftMask);
  EXPECT_FALSE(rgbSoftMask->hasSMask);
  auto cyclic = image(doc, 5);
  ASSERT_TRUE(cyclic);
  ASSERT_TRUE(cyclic->hasSMask);
  EXPECT_FALSE(cyclic->maskImage->hasSMask);  // the way back to 5 is ignored
}

TEST(GfxXObject, FormsReadBoxMatrixAndGroup) {
  Doc doc;
  // The box has a string as its third element and the matrix has only five numbers, yet the form
  // is accepted. Object 2, with no box at all, is refused.
  doc.objects.set(1, streamText("/Subtype /Form /BBox [0 0 (x) 20] /Matrix [2 0 0 2 5] "
                                "/Group << /S /Transparency /CS /DeviceRGB /I true >> /Resources << >>",
                                "0 0 m"));
  doc.objects.set(2, streamText("/Subtype /Form", ""));
  auto form = std::dynamic_pointer_cast<GfxFormXObject>(GfxXObject::parse(Object::ref(1, 0), doc.context()));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->bbox, (std::array<double, 4>{0, 0, 0, 20}));  // a wrong or missing element counts as 0
  EXPECT_EQ(form->matrix, (std::array<double, 6>{2, 0, 0, 2, 5, 0}));
  EXPECT_TRUE(form->transpGroup);
  EXPECT_TRUE(form->isolated);
  EXPECT_FALSE(form->knockout);
  EXPECT_TRUE(form->blendingColorSpace);
  // Created after the first form was parsed, so the exact comparison below is about object 2
  // alone.
  ErrorRecorder errors;
  EXPECT_EQ(GfxXObject::parse(Object::ref(2, 0), doc.context())->getKind(), GfxXObject::kNone);
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{"Bad form bounding box"}));
}

TEST(GfxExtGState, ReadsTheFlaggedEntries) {
  Doc doc;
  doc.objects.set(1, "<< /LW 2 /D [[] 0] /BM [/Foo /Multiply] /ca 1.5 /OP true /FL 2.7 /Font [5 0 R 12] >>");
  doc.objects.set(2, "<< /D [[3 (x)] 1] /BM [/Foo 3 /Multiply] /TR /Identity >>");
  auto state = GfxExtGState::parse(Object::ref(1, 0), doc.context());
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->has(GfxExtGState::kLineWidth));
  EXPECT_EQ(state->lineWidth, 2);
  EXPECT_TRUE(state->has(GfxExtGState::kDash));  // an empty array: a solid line
  EXPECT_TRUE(state->dash.empty());
  // The array is searched for the first known name: Foo is passed over and Multiply gives 1. In
  // object 2 the number between the names makes the whole entry count as absent.
  EXPECT_EQ(state->blendMode, 1);
  // 1.5 is clamped to the largest opacity, 1.
  EXPECT_EQ(state->fillOpacity, 1);
  // Only OP is given. Without a separate op entry it sets the overprint for filling as well as for
  // stroking.
  EXPECT_TRUE(state->fillOverprint && state->strokeOverprint);
  EXPECT_TRUE(state->has(GfxExtGState::kFillOverprint));
  EXPECT_EQ(state->flatness, 2);
  // The font stays an unresolved reference: object 5 does not exist in this document, and the
  // state parses all the same.
  EXPECT_EQ(state->fontRef.getRef(), (Ref{5, 0}));
  EXPECT_FALSE(state->has(GfxExtGState::kLineCap));
  EXPECT_EQ(GfxExtGState::parse(Object::ref(1, 0), doc.context()), state);

  auto other = GfxExtGState::parse(Object::ref(2, 0), doc.context());
  ASSERT_TRUE(other);
  // The string in the dash array counts as 0, so the array keeps its length of two.
  EXPECT_EQ(other->dash, (std::vector<double>{3, 0}));
  EXPECT_FALSE(other->has(GfxExtGState::kBlendMode));
  EXPECT_TRUE(other->has(GfxExtGState::kTransfer));
  // Identity sets the flag but leaves the first function empty, which tells it apart from a
  // dictionary without the entry.
  EXPECT_FALSE(other->transfer[0]);
}

TEST(GfxExtGState, SoftMasksNeedATransparencyGroup) {
  ErrorRecorder errors;
  Doc doc;
  doc.objects.set(1, "<< /SMask << /S /Alpha /G 2 0 R >> >>");
  doc.objects.set(2, streamText("/Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency /CS /DeviceCMYK >>", ""));
  doc.objects.set(3, "<< /SMask << /S /Luminosity /G 4 0 R >> >>");
  doc.objects.set(4, streamText("/Subtype /Form /BBox [0 0 1 1]", ""));
  auto state = GfxExtGState::parse(Object::ref(1, 0), doc.context());
  ASSERT_TRUE(state && state->softMaskGroup);
  EXPECT_TRUE(state->softMaskAlpha);
  // The soft mask gives no backdrop of its own, so the value comes from the group's colour space.
  // 0x10000 is 1.0 in 16.16 fixed point, here full black ink.
  EXPECT_EQ(state->backdrop.c[3], 0x10000);  // CMYK's default colour is black
  auto missing = GfxExtGState::parse(Object::ref(3, 0), doc.context());
  ASSERT_TRUE(missing);
  // The flag is set even though no group was kept, so code that reads the state has to check
  // softMaskGroup as well as the flag.
  EXPECT_TRUE(missing->has(GfxExtGState::kSoftMask));
  EXPECT_FALSE(missing->softMaskGroup);
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{"Invalid soft mask in ExtGState - missing group"}));
}

}  // namespace
