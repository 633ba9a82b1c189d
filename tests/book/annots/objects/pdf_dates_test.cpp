/*
 * Checks that PDF date strings and the compact form convert to and from seconds since 1970 the
 * same way whatever zone the machine is in. Parsing runs over one table of texts under three
 * zones, and writing is compared with literal strings and then read back. The zone is process-wide
 * state, so each block sets it before it converts.
 */
#include "book/annots/objects/pdf_dates.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

namespace {

// Each case runs under a zone given as a rule, so that no zone files are needed.
class PdfDatesTest : public ::testing::Test {
 protected:
  static void useZone(const char* zone) { TimeZoneScope::use(zone); }

 private:
  TimeZoneScope zone_;
};

// In these rules the number is what must be added to local time to reach UTC, so -9 means nine
// hours ahead of it.
constexpr const char* kSeoul = "KST-9";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(PdfDatesTest, ADateIsTheSameInstantInEveryZone) {
  struct Case {
    const char* text;
    std::int64_t instant;
  };
  const Case cases[] = {
      {"D:20150301093000+09'00'", 1425169800},  // 2015-03-01 00:30 UTC
      {"D:20150701093000+09'00'", 1435710600},  // 2015-07-01 00:30 UTC, summer in the west
      {"D:20150301093000Z", 1425202200},        // 09:30 UTC
      {"D:20150301093000", 1425202200},         // no offset counts as UTC
      {"D:2015", 1420070400},                   // 2015-01-01 00:00 UTC
      {"D:201503", 1425168000},                 // the day is 1
      {"D:20150301093000+05'30", 1425182400},   // no closing apostrophe: 04:00 UTC
      {"D:20150301093000-05'00'", 1425220200},  // 14:30 UTC
      {"D:20400101000000Z", 2208988800},        // beyond 2038
      {"D:", 0},
      {"20150301093000Z", 0},
      {"D:20151301000000Z", 0},
  };
  for (const char* zone : {kSeoul, kNewYork, kBerlin}) {
    useZone(zone);
    for (const Case& c : cases) EXPECT_EQ(ParsePDFDate(c.text), c.instant) << c.text << " in " << zone;
  }
}

TEST_F(PdfDatesTest, WritingUsesTheOffsetInForceAndReadsBack) {
  useZone(kSeoul);
  EXPECT_EQ(FormatPDFDate(1425169800), "D:20150301093000+09'00'");
  useZone(kBerlin);
  // July is summer time in this zone: 00:30 UTC becomes 02:30 with +02'00', while the March
  // instant below gets +01'00'.
  EXPECT_EQ(FormatPDFDate(1435710600), "D:20150701023000+02'00'");
  EXPECT_EQ(FormatPDFDate(1425169800), "D:20150301013000+01'00'");
  useZone("UTC0");
  EXPECT_EQ(FormatPDFDate(1425169800), "D:20150301003000-00'00'");
  for (const char* zone : {kSeoul, kNewYork, kBerlin}) {
    useZone(zone);
    for (std::int64_t t : {std::int64_t{1425169800}, std::int64_t{1435710600}, std::int64_t{2208988800}}) {
      EXPECT_EQ(ParsePDFDate(FormatPDFDate(t).view()), t) << zone;
      EXPECT_EQ(ParseCompactDate(FormatCompactDate(t).view()), t) << zone;
    }
  }
  useZone(kSeoul);
  EXPECT_EQ(FormatCompactDate(1425169800), "20150301093000000");
  // Thirteen digits end in the middle of the seconds, and such a text gives 0.
  EXPECT_EQ(ParseCompactDate("2015030109300"), 0);
}

}  // namespace
