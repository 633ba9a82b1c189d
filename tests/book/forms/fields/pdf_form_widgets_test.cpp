/*
 * Exercises the widget side of form fields: icons on push buttons and the redrawing that follows a
 * flag change. Icons arrive in three ways, from an image object in the document, from an encoder
 * queued in the edit context, or as a plain reference, and the tests read the result back from the
 * widget's MK dictionary. Fields of another type must refuse them with 0. The flag test compares
 * appearance streams before and after, then counts the recorded changes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/encode/encoder.h"
#include "form_fixture.h"

namespace {

// go: a push button without a caption position; box: a check box; name: a text field.
FormBook buttonForm() {
  // Object 97 is a 2 x 1 RGB image, so its data is 2 * 3 = 6 bytes. The length is passed
  // explicitly because the bytes include zeros, at which a plain C string would end.
  std::vector<ListBook::Obj> objects = {
      {40, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Btn /Ff 65536 /T (go) /Rect [10 10 50 50] >>"},
      {41,
       "<< /Type /Annot /Subtype /Widget /F 4 /FT /Btn /T (box) /Rect [60 10 80 30] /AS /Off /AP << /N << /Yes "
       "90 0 R /Off 91 0 R >> >> >>"},
      {42, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (name) /V (x) /Rect [10 60 90 80] >>"},
      {97, "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
       std::string("\xFF\x00\x00\x00\x80\x00", 6)},
  };
  for (const ListBook::Obj& look : checkLooks(90, 91)) objects.push_back(look);
  return FormBook(objects, {40, 41, 42}, "40 0 R 41 0 R 42 0 R");
}

// A 1 x 1 red image waiting in the edit context's encoder chain; its id.
int pendingImage(XDocEdit& edit) {
  std::unique_ptr<CEncoder> chain = edit.addImage(1, 1, 24, false, nullptr, 0, 0);
  if (!chain) return 0;
  // One pixel at 24 bits is exactly three bytes.
  const std::array<std::uint8_t, 3> red = {255, 0, 0};
  chain->put(red);
  // release gives up the chain's ownership to the edit context; from here on the image is reached
  // only by the returned id.
  return edit.addEncoder(chain.release());
}

int iconNumber(FormBook& book, int num, const char* key) {
  // The entry is read unresolved because only a reference carries an object number. A missing or
  // direct entry gives 0.
  const Object icon = book.fetch(num).dictLookup("MK").dictLookupNF(key);
  return icon.isIndirect() ? refOf(icon).num : 0;
}

}  // namespace

TEST(FormFieldWidgets, PushButtonsTakeImagesAsIcons) {
  FormBook book = buttonForm();
  CPDFFormFields& form = book.form;
  const int go = book.find("go"), box = book.find("box");
  EXPECT_GT(form.SetButtonIcon(go, 0, 97), 0);
  EXPECT_EQ(book.fetch(40).dictLookup("MK").dictLookup("TP").getInt(), 1);  // icon only
  EXPECT_NE(iconNumber(book, 40, "I"), 0);
  EXPECT_TRUE(book.fetch(40).dictLookup("AP").dictLookup("N").isStream());
  EXPECT_EQ(form.SetButtonIcon(box, 0, 97), 0);

  // A pending image becomes a new object, and the button's icon; a check box takes none and the image is dropped.
  const int first = iconNumber(book, 40, "I");
  EXPECT_GT(form.SetButtonIconFromEncoder(go, 0, pendingImage(book.edit())), 0);
  EXPECT_NE(iconNumber(book, 40, "I"), first);
  const int id = pendingImage(book.edit());
  EXPECT_EQ(form.SetButtonIconFromEncoder(box, 0, id), 0);
  // The refused image must not stay queued: taking its id again yields the empty alternative of
  // the variant.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(book.edit().takeEncoder(id)));
  // No image was queued under this id, so even a push button reports 0.
  EXPECT_EQ(form.SetButtonIconFromEncoder(go, 0, 12345), 0);

  // Here the entry refers to object 97 itself, so the same number can be read back.
  EXPECT_EQ(form.SetButtonIconRef(go, 0, 97, "RI"), 1);
  EXPECT_EQ(iconNumber(book, 40, "RI"), 97);
  EXPECT_EQ(form.GetButtonIconRef(go, "RI"), 97);
  EXPECT_EQ(form.SetButtonIconRef(book.find("name"), 0, 97, "RI"), 0);
}

TEST(FormFieldWidgets, FlagsThatChangeTheLayoutRedrawTheWidgets) {
  FormBook book = buttonForm();
  CPDFFormFields& form = book.form;
  const int name = book.find("name");
  // Taken before the flag is set, as the drawing to compare with.
  const std::string plain = streamText(book.fetch(42).dictLookup("AP").dictLookupNF("N"), book.xref());
  EXPECT_TRUE(form.SetFieldFlags(name, 1 << 13));  // password
  EXPECT_EQ(form.GetFieldFlags(name), 1 << 13);
  EXPECT_EQ(book.fetch(42).dictLookup("Ff").getInt(), 1 << 13);
  const std::string hidden = streamText(book.fetch(42).dictLookup("AP").dictLookupNF("N"), book.xref());
  EXPECT_NE(hidden, plain);
  // Clears the changes recorded by the first flag call, so that the count below covers the second
  // call alone.
  book.list.ResetChanges();
  // The password bit is passed again because the call sets the whole flag value: 8192 | 1 = 8193.
  EXPECT_TRUE(form.SetFieldFlags(name, (1 << 13) | 1));  // read-only only repaints
  EXPECT_EQ(book.list.GetChanges().size(), 1u);
}
