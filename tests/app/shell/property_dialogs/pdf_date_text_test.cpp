#include "app/shell/property_dialogs/pdf_date_text.h"

#include <gtest/gtest.h>

// Noon is afternoon and midnight morning; the time zone is ignored, and a text that is not a PDF date stands.
TEST(PdfDateText, ShowsTheHalfOfTheDayAndKeepsOtherTexts) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"D:20150102131415+09'00'", "2015/01/02 PM 01:14:15"},
      {"D:20150102120000", "2015/01/02 PM 12:00:00"},
      {"D:20150102000500Z", "2015/01/02 AM 00:05:00"},
      {"D:20151231235959", "2015/12/31 PM 11:59:59"},
      {"D:2015010212000", "D:2015010212000"},
      {"yesterday", "yesterday"},
      {"D:x0150102120000", "D:x0150102120000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPdfDateForDisplay(c.stored).toStdString(), c.shown) << c.stored;
}
