/*
 * Writes a one-page PDF form whose fields carry quiz questions, answers, a score and two buttons.
 * The box functions fix the layout, and document uses the same functions, so a test can aim its
 * clicks at the rectangles that were really written. Widgets are added one by one while two lists
 * gather their references; the page and the catalog are written last because they need those lists
 * complete. inputDocument reuses all this with ready-made widgets and no questions.
 */
#include "support/book/quiz_documents.h"

#include <string>

#include "support/pdf_builder.h"

namespace quiztest {

namespace {

std::string Num(double v) {
  // to_string gives six decimals, so 56.000000 becomes 56 and 0.500000 becomes 0.5. The point
  // stops the trimming of zeros, which keeps 340 from shrinking to 34.
  std::string text = std::to_string(v);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Rect(const Box& b) { return "[" + Num(b.x1) + " " + Num(b.y1) + " " + Num(b.x2) + " " + Num(b.y2) + "]"; }

std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// Nothing is escaped, so a caller's backslashes and unbalanced parentheses must already be in PDF
// string form.
std::string Text(const std::string& s) { return "(" + s + ")"; }

}  // namespace

// Rows go down by 60: question 1 spans y 280 to 316. Indexes 0 to 5 stay clear of the bottom row,
// since question 5 starts at y 40, where that row ends.
Box questionBox(int i) { return {20, 340.0 - 60 * i, 56, 376.0 - 60 * i}; }

Box answerBox(int i, int answer) {
  // Answers are 90 wide at steps of 100, so answer 2 runs from x 280 to 370 and is the last that
  // fits the 400-point page.
  const double x = 80 + 100.0 * answer;
  return {x, 340.0 - 60 * i, x + 90, 370.0 - 60 * i};
}

Box resetButtonBox() { return {310, 10, 390, 40}; }
Box submitButtonBox() { return {220, 10, 300, 40}; }

std::string document(const std::vector<Question>& questions, const Options& options) {
  PdfBuilder pdf;
  // The order of creation is part of the contract: three reserved numbers, the font and two
  // appearances take 1 to 6, so that options.streams starts at 7. A new object placed before the
  // streams would shift the references that tests write by hand.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int page = pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const int look = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 36 36]", "0 0 1 rg 4 4 28 28 re f");
  const int off = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 36 36]", "");
  for (const auto& [entries, data] : options.streams) pdf.stream(entries, data);
  const std::string page1 = " /P " + Ref(page);
  std::string fields, annots;
  // Each widget is its own form field, so its reference goes into both the field list and the
  // page's annotations.
  auto add = [&](const std::string& body) {
    const int n = pdf.object(body);
    fields += Ref(n) + " ";
    annots += Ref(n) + " ";
    return n;
  };
  // The state name serves as the key of the on appearance. When on, it is also written to /AS and
  // /V; when off, /AS is /Off and /V is left out.
  auto box = [&](const std::string& name, const std::string& state, bool on, const Box& r, const std::string& more) {
    return add("<< /Type /Annot /Subtype /Widget /FT /Btn /T " + Text(name) + " /Rect " + Rect(r) + " /F 4" + page1 +
               " /AP << /N << /" + state + " " + Ref(look) + " /Off " + Ref(off) + " >> >> /AS /" +
               (on ? state : "Off") + (on ? " /V /" + state : "") + " /MK << /CA (4) >> " + more + " >>");
  };
  // An empty value writes no /V at all, which differs from a field holding an empty string.
  auto text = [&](const std::string& name, const std::string& value, const Box& r, const std::string& more) {
    return add("<< /Type /Annot /Subtype /Widget /FT /Tx /T " + Text(name) + " /Rect " + Rect(r) + " /F 4" + page1 +
               " /DA (/Helv 12 Tf 0 g)" + (value.empty() ? "" : " /V " + Text(value)) + " " + more + " >>");
  };
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const Question& q = questions[i];
    const std::string id = "DADAVUDED_G." + std::to_string(i + 1);
    const std::string kind = q.kind.empty() ? "" : " /DADAVUDED_TYPE /" + q.kind;
    // The question box always starts off; its key shows only as the name of its on appearance. The
    // first question, index 0, becomes DADAVUDED_G.1.Q.
    box(id + ".Q", q.key, false, questionBox(static_cast<int>(i)), kind + " " + q.extra);
    // Only a single text answer gets the plain name ending in .A. A single answer with box states
    // goes through the loop below and is named .A.1.
    if (q.answers.size() == 1 && q.boxStates.empty()) {
      text(id + ".A", q.answers[0], answerBox(static_cast<int>(i)), "");
      continue;
    }
    for (std::size_t a = 0; a < q.answers.size(); ++a) {
      const std::string name = id + ".A." + std::to_string(a + 1);
      const Box r = answerBox(static_cast<int>(i), static_cast<int>(a));
      if (q.boxStates.empty()) {
        text(name, q.answers[a], r, "");
      } else {
        // boxStates needs an entry for each answer, as both are read with the same index. The
        // answer's text only decides on or off, and the box takes a 30-point square at the left of
        // the answer's rectangle.
        box(name, q.boxStates[a], !q.answers[a].empty(), {r.x1, r.y1, r.x1 + 30, r.y1 + 30}, "");
      }
    }
  }
  // The last two characters are cut off as the closing brackets, then the page entry and new
  // brackets are added. A widget string must therefore end in >> with no space after it.
  for (const std::string& widget : options.widgets) add(widget.substr(0, widget.size() - 2) + page1 + " >>");
  text("DADAVUDED_G.SCORE", "", {20, 10, 200, 40}, options.scoreEntries);
  add("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (DADAVUDED_G.SUBMIT) /Rect " + Rect(submitButtonBox()) +
      " /F 4" + page1 + " /A << /S /SubmitForm /F << /FS /URL /F (veltotest:DADAVUDED_G) >> >> >>");
  add("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (DADAVUDED_G.RESET) /Rect " + Rect(resetButtonBox()) +
      " /F 4" + page1 + " /A << /S /ResetForm >> >>");
  pdf.object(page, "<< /Type /Page /Parent " + Ref(pages) + " /MediaBox [0 0 400 400] /Rotate " +
                       std::to_string(options.rotate) + " /Annots [" + annots + "] >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + Ref(page) + "] /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + Ref(pages) + " /AcroForm << /Fields [" + fields +
                          "] /DR << /Font << /Helv " + Ref(font) + " >> >> /DA (/Helv 12 Tf 0 g) " +
                          options.bookEntries + " >> >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

namespace {

constexpr const char* kLineQuestion =
    "<< /Type /Annot /Subtype /Widget /FT /Btn /T (DADAVUDED_L.1.Q) /DADAVUDED_TYPE /Line /Rect [20 100 40 120] /F 4 "
    "/AP << /N << /b 1 0 R /Off 1 0 R >> >> /AS /Off >>";
// The on-state b of the question above names the second of these two options, and the list of
// targets has two rectangles as well.
constexpr const char* kLineAnswer =
    "<< /Type /Annot /Subtype /Widget /FT /Ch /T (DADAVUDED_L.1.A) /DADAVUDED_TYPE /Line /Rect [20 300 60 340] "
    "/F 4 /Opt [(a) (b)] /VELTO_LINE_DESTS [[300 300 340 340] [300 200 340 240]] /C [0 0 1] /BS << /W 3 >> >>";
constexpr const char* kSpotQuestion =
    "<< /Type /Annot /Subtype /Widget /FT /Btn /T (DADAVUDED_S.1.Q) /DADAVUDED_TYPE /SpotDifference "
    "/Rect [200 100 240 140] /F 4 /C [1 0 0] /AP << /N << /found 1 0 R /Off 1 0 R >> >> /AS /Off >>";
// Shares the on-state name found with its question and lies 10 points to the right of it.
constexpr const char* kSpotAnswer =
    "<< /Type /Annot /Subtype /Widget /FT /Btn /T (DADAVUDED_S.1.A) /DADAVUDED_TYPE /SpotDifference "
    "/Rect [250 100 290 140] /F 4 /AP << /N << /found 1 0 R /Off 1 0 R >> >> /AS /Off >>";
constexpr const char* kColoringAnswer =
    "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (DADAVUDED_C.1.A) /DADAVUDED_TYPE /Coloring "
    "/Rect [100 100 180 160] /F 4 /MK << >> >>";
constexpr const char* kColorField =
    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (DADAVUDED_C.1.COLOR) /V (FF0000) /Rect [100 60 180 80] /F 4 >>";

}  // namespace

std::string inputDocument() {
  // With no questions given, the page holds just these six widgets, the score field and the two
  // buttons. The widgets lie between y 60 and 340, above the bottom row.
  Options options;
  options.widgets = {kLineQuestion, kLineAnswer, kSpotQuestion, kSpotAnswer, kColoringAnswer, kColorField};
  return document({}, options);
}

}  // namespace quiztest
