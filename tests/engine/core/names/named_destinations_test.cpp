/*
 * Looks names up in a NamedDestinations built from a destinations dictionary, a name tree or both,
 * over objects served by BuilderTable. The dictionary is asked before the tree, and the tree is
 * searched by the limits of its kids. A lookup gives the destination array, or null together with
 * a reported warning.
 */
#include "engine/core/names/named_destinations.h"

#include <gtest/gtest.h>

#include <string>

#include "support/builder_table.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

// Comparing the printed form checks the whole array at once, with its page reference unresolved.
std::string printed(const Object& obj) {
  std::string out;
  obj.print(out);
  return out;
}

constexpr std::string_view kBadValue = "Bad named destination value";

// "both" exists in each source with different pages, so page object 3 shows that the dictionary
// won. "tree" has its array wrapped in a dictionary, and find() returns the contents of /D.
TEST(NamedDestinations, PrefersTheDestsDictionaryOverTheNameTree) {
  PdfBuilder pdf;
  const int tree = pdf.object("<< /Names [(both) [1 0 R /Fit] (tree) << /D [2 0 R /FitH 700] >>] >>");
  const int dests = pdf.object("<< /both [3 0 R /XYZ 0 0 0] /gone null >>");
  BuilderTable table(pdf);
  const NamedDestinations names(table.fetch(dests), table.fetch(tree), &table);

  EXPECT_EQ(printed(names.find("both")), "[3 0 R /XYZ 0 0 0]");
  EXPECT_EQ(printed(names.find("tree")), "[2 0 R /FitH 700]");
}

TEST(NamedDestinations, AnythingButADestinationIsReported) {
  PdfBuilder pdf;
  const int tree = pdf.object("<< /Names [(dict) << /S /GoTo >> (name) /Fit] >>");
  BuilderTable table(pdf);
  const NamedDestinations names(Object::null(), table.fetch(tree), &table);
  for (const char* name : {"dict", "name", "absent"}) {
    // A recorder for each name ties the single expected report to that lookup. A missing name is
    // reported just like a value of the wrong kind.
    ErrorRecorder errors;
    EXPECT_TRUE(names.find(name).isNull()) << name;
    ASSERT_EQ(errors.reports().size(), 1u) << name;
    EXPECT_EQ(errors.reports()[0].category, errSyntaxWarning);
    EXPECT_EQ(errors.reports()[0].position, -1);
    EXPECT_EQ(errors.messages()[0], kBadValue);
  }
}

// "pear" lies past the first kid's limits, and "melon" sits right on one, so both ends of a range
// count as inside. The UTF-16 key holds zero bytes, hence its explicit length: 2 for the byte
// order mark and 5 times 2 for the letters.
TEST(NamedDestinations, SearchesKidsByTheirLimits) {
  PdfBuilder pdf;
  const int low = pdf.object("<< /Limits [(apple) (melon)] /Names [(apple) [1 0 R /Fit] (melon) [2 0 R /Fit]] >>");
  const int high = pdf.object("<< /Limits [(pear) (pear)] /Names [(pear) [3 0 R /Fit]] >>");
  const int root = pdf.object("<< /Kids [" + ref(low) + " " + ref(high) + "] >>");
  BuilderTable table(pdf);
  const NamedDestinations names(Object::null(), table.fetch(root), &table);

  EXPECT_EQ(printed(names.find("pear")), "[3 0 R /Fit]");
  EXPECT_EQ(printed(names.find("melon")), "[2 0 R /Fit]");
  // A key in UTF-16 equals the same characters in bytes.
  EXPECT_EQ(printed(names.find(GString(std::string_view("\xfe\xff\0a\0p\0p\0l\0e", 12)))), "[1 0 R /Fit]");
}

// Trees sorted by bytes put UTF-16 keys after every byte key, so a kid whose limits seem to hold a key may not
// have it; the search goes on in the other kids.
TEST(NamedDestinations, GoesOnAfterAMissInAKidWhoseLimitsFit) {
  PdfBuilder pdf;
  // "C" lies between A and Z, but this kid holds only B and Y.
  const int bytes = pdf.object("<< /Limits [(A) (Z)] /Names [(B) [1 0 R /Fit] (Y) [2 0 R /Fit]] >>");
  // FEFF0043 is "C" in UTF-16, so the key is found here once the first kid has missed.
  const int wide = pdf.object("<< /Limits [<FEFF0043> <FEFF0044>] /Names [<FEFF0043> [3 0 R /Fit]] >>");
  const int root = pdf.object("<< /Kids [" + ref(bytes) + " " + ref(wide) + "] >>");
  BuilderTable table(pdf);
  const NamedDestinations names(Object::null(), table.fetch(root), &table);
  EXPECT_EQ(printed(names.find("C")), "[3 0 R /Fit]");
}

TEST(NamedDestinations, ACyclicTreeEndsTheSearch) {
  PdfBuilder pdf;
  // Both numbers are needed before either body is written, since the nodes name each other and b
  // also names itself.
  const int a = pdf.reserve(), b = pdf.reserve();
  pdf.object(a, "<< /Kids [" + ref(b) + "] >>");
  pdf.object(b, "<< /Kids [" + ref(a) + " " + ref(b) + "] >>");
  BuilderTable table(pdf);
  const NamedDestinations names(Object::null(), table.fetch(a), &table);
  ErrorRecorder errors;
  EXPECT_TRUE(names.find("x").isNull());
  // A bound on fetches shows that the cycle is cut early, not merely that the search ends at some
  // point.
  EXPECT_LT(table.fetches, 10);
}

}  // namespace
