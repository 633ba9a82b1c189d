// The editor's load as a user meets it in the program: scrolling pages that carry a thousand annotations each,
// opening a large form beside the same document without its fields, and the libraries that the program holds once
// its first page shows. Every figure comes from a fresh process of this program running the real application (see
// program_run.h) on the offscreen display, unless QT_QPA_PLATFORM names another; the documents are generated here.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child_runs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAnnotatedPages = 12;
constexpr int kAnnotationsPerPage = 1000;
constexpr int kFormPages = 500;
constexpr int kFieldsPerPage = 10;

fs::path workFolder;

// Writes numbered objects one after another and ends with a classic cross-reference table.
class PdfWriter {
 public:
  PdfWriter() { out_ << "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"; }

  int reserve() { return next_++; }
  void object(int number, const std::string& body) {
    if (static_cast<int>(offsets_.size()) <= number) offsets_.resize(number + 1, 0);
    offsets_[number] = static_cast<long>(out_.tellp());
    out_ << number << " 0 obj\n" << body << "\nendobj\n";
  }
  void stream(int number, const std::string& dictionary, const std::string& data) {
    object(number,
           "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  }
  void save(const fs::path& path, int root) {
    const long xref = static_cast<long>(out_.tellp());
    out_ << "xref\n0 " << offsets_.size() << "\n0000000000 65535 f \n";
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
      char entry[24];
      std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets_[number]);
      out_ << entry;
    }
    out_ << "trailer\n<< /Size " << offsets_.size() << " /Root " << root << " 0 R >>\nstartxref\n"
         << xref << "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << out_.str();
  }

 private:
  std::ostringstream out_;
  std::vector<long> offsets_{0};
  int next_ = 1;
};

std::string ref(int number) { return std::to_string(number) + " 0 R"; }

std::string rect(double x1, double y1, double x2, double y2) {
  char text[96];
  std::snprintf(text, sizeof text, "[%.2f %.2f %.2f %.2f]", x1, y1, x2, y2);
  return text;
}

// A page of text lines, as a letter or a report has.
std::string textContent(int page) {
  std::ostringstream content;
  content << "BT /F1 11 Tf 72 720 Td 14 TL\n";
  for (int line = 0; line < 40; ++line)
    content << "(Page " << page + 1 << ", line " << line + 1
            << ": the quick brown fox jumps over the lazy dog and keeps on running) '\n";
  content << "ET\n";
  return content.str();
}

// A document of text pages, each built by `page` from its number, its own object number and the page tree's.
void writePages(const fs::path& path, int pages,
                const std::function<std::string(PdfWriter&, int page, int self)>& pageExtras,
                const std::string& catalogExtras = {}) {
  PdfWriter pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int font = pdf.reserve();
  pdf.object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (int page = 0; page < pages; ++page) {
    const int self = pdf.reserve();
    const int content = pdf.reserve();
    pdf.stream(content, "", textContent(page));
    const std::string extras = pageExtras(pdf, page, self);
    pdf.object(self, "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                         ref(font) + " >> >> /Contents " + ref(content) + extras + " >>");
    kids += ' ' + ref(self);
  }
  pdf.object(tree, "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + " ] >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(tree) + catalogExtras + " >>");
  pdf.save(path, catalog);
}

// Pages with a grid of a thousand annotations each, of every kind the editor draws: shapes, lines, ink, text
// markup, notes and text boxes, every other one with an appearance of its own and the rest drawn from their
// entries.
void writeAnnotatedPages(const fs::path& path) {
  constexpr int kColumns = 25;
  constexpr int kRows = kAnnotationsPerPage / kColumns;
  constexpr double kWidth = 540.0 / kColumns;
  constexpr double kHeight = 720.0 / kRows;
  writePages(path, kAnnotatedPages, [&](PdfWriter& pdf, int page, int self) {
    std::string annots;
    for (int index = 0; index < kAnnotationsPerPage; ++index) {
      const double x1 = 36 + (index % kColumns) * kWidth + 1;
      const double y1 = 36 + (index / kColumns) * kHeight + 1;
      const double x2 = x1 + kWidth - 2;
      const double y2 = y1 + kHeight - 2;
      const std::string box = rect(x1, y1, x2, y2);
      char points[160];
      std::string entries;
      switch ((index + page) % 8) {
        case 0:
          entries = "/Subtype /Square /C [1 0 0] /IC [1 0.9 0.9] /BS << /W 1 >>";
          break;
        case 1:
          entries = "/Subtype /Circle /C [0 0 1] /BS << /W 1.5 >>";
          break;
        case 2:
          std::snprintf(points, sizeof points, "/Subtype /Line /C [0 0.5 0] /L [%.2f %.2f %.2f %.2f]", x1, y1, x2, y2);
          entries = points;
          break;
        case 3:
          std::snprintf(points, sizeof points,
                        "/Subtype /Ink /C [0.5 0 0.5] /InkList [[%.2f %.2f %.2f %.2f %.2f %.2f]]", x1, y1,
                        (x1 + x2) / 2, y2, x2, y1);
          entries = points;
          break;
        case 4:
          std::snprintf(points, sizeof points,
                        "/Subtype /Highlight /C [1 1 0] /QuadPoints [%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f]", x1, y2,
                        x2, y2, x1, y1, x2, y1);
          entries = points;
          break;
        case 5:
          entries = "/Subtype /Text /Name /Comment /C [1 0.8 0] /Contents (A note on the grid)";
          break;
        case 6:
          entries = "/Subtype /FreeText /DA (0 0 0 rg /Helv 6 Tf) /Contents (Box)";
          break;
        default:
          std::snprintf(points, sizeof points,
                        "/Subtype /Underline /C [0 0 1] /QuadPoints [%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f]", x1, y2,
                        x2, y2, x1, y1, x2, y1);
          entries = points;
          break;
      }
      std::string appearance;
      if (index % 2 == 0) {
        const int stream = pdf.reserve();
        char drawing[160];
        std::snprintf(drawing, sizeof drawing, "q 0.2 0.4 0.8 RG 1 w 0.5 0.5 %.2f %.2f re S Q", x2 - x1 - 1,
                      y2 - y1 - 1);
        pdf.stream(stream, "/Type /XObject /Subtype /Form /BBox " + rect(0, 0, x2 - x1, y2 - y1), drawing);
        appearance = " /AP << /N " + ref(stream) + " >>";
      }
      const int annot = pdf.reserve();
      pdf.object(annot, "<< /Type /Annot " + entries + " /Rect " + box + " /P " + ref(self) +
                            " /T (Reviewer) /M (D:20260101120000Z) /F 4" + appearance + " >>");
      annots += ' ' + ref(annot);
    }
    return " /Annots [" + annots + " ]";
  });
}

// The same text pages, with a form of ten fields on each (eight text fields and two check boxes, each with its
// value and appearance), or without any.
void writeForm(const fs::path& path, bool withFields) {
  constexpr int kFont = 3;  // the third object written below
  std::vector<int> fields;
  const auto extras = [&](PdfWriter& pdf, int page, int self) -> std::string {
    if (!withFields) return {};
    std::string annots;
    for (int index = 0; index < kFieldsPerPage; ++index) {
      const double y1 = 690 - index * 64.0;
      const bool check = index >= 8;
      const double x1 = check ? 500 : 320;
      const double x2 = check ? 516 : 560;
      const double y2 = y1 + (check ? 16 : 20);
      const std::string name = "p" + std::to_string(page + 1) + "f" + std::to_string(index + 1);
      const int on = pdf.reserve();
      std::string field;
      if (check) {
        const int off = pdf.reserve();
        pdf.stream(on, "/Type /XObject /Subtype /Form /BBox [0 0 16 16]",
                   "q 0 0 0 RG 0.5 0.5 15 15 re S 3 8 m 7 3 l 13 13 l S Q");
        pdf.stream(off, "/Type /XObject /Subtype /Form /BBox [0 0 16 16]", "q 0 0 0 RG 0.5 0.5 15 15 re S Q");
        const bool ticked = (page + index) % 2 == 0;
        field = "/FT /Btn /V /" + std::string(ticked ? "Yes" : "Off") + " /AS /" + (ticked ? "Yes" : "Off") +
                " /AP << /N << /Yes " + ref(on) + " /Off " + ref(off) + " >> >> /MK << /CA (4) >> /DA (/ZaDb 0 Tf 0 g)";
      } else {
        const std::string value = "Answer " + std::to_string(page * kFieldsPerPage + index + 1);
        pdf.stream(
            on,
            "/Type /XObject /Subtype /Form /BBox [0 0 240 20] /Resources << /Font << /Helv " + ref(kFont) + " >> >>",
            "/Tx BMC q BT /Helv 10 Tf 0 g 2 6 Td (" + value + ") Tj ET Q EMC");
        field = "/FT /Tx /V (" + value + ") /DA (/Helv 10 Tf 0 g) /MaxLen 64 /AP << /N " + ref(on) + " >>";
      }
      const int widget = pdf.reserve();
      pdf.object(widget, "<< /Type /Annot /Subtype /Widget /T (" + name + ") " + field + " /Rect " +
                             rect(x1, y1, x2, y2) + " /P " + ref(self) + " /F 4 >>");
      fields.push_back(widget);
      annots += ' ' + ref(widget);
    }
    return " /Annots [" + annots + " ]";
  };
  // The form's dictionary is written after the pages, so it goes in through an object of its own.
  PdfWriter pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  const int font = pdf.reserve();
  static_assert(kFont == 3);
  const int form = withFields ? pdf.reserve() : 0;
  pdf.object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (int page = 0; page < kFormPages; ++page) {
    const int self = pdf.reserve();
    const int content = pdf.reserve();
    pdf.stream(content, "", textContent(page));
    const std::string annots = extras(pdf, page, self);
    pdf.object(self, "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                         ref(font) + " >> >> /Contents " + ref(content) + annots + " >>");
    kids += ' ' + ref(self);
  }
  pdf.object(tree, "<< /Type /Pages /Count " + std::to_string(kFormPages) + " /Kids [" + kids + " ] >>");
  std::string acroForm;
  if (withFields) {
    std::string list;
    for (const int field : fields) list += ' ' + ref(field);
    pdf.object(form,
               "<< /Fields [" + list + " ] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv " + ref(font) + " >> >> >>");
    acroForm = " /AcroForm " + ref(form);
  }
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(tree) + acroForm + " >>");
  pdf.save(path, catalog);
}

void benchAnnotatedScroll() {
  const fs::path file = workFolder / "annotations.pdf";
  writeAnnotatedPages(file);
  const char* title = "scroll, 1,000 annotations a page";
  const appbench::ChildRun run = appbench::runChild({"--child", "scroll", file.string()});
  if (!run.ok) return appbench::failed(title);
  const double paints = run.values.at("scroll_paints");
  const double slow = run.values.at("scroll_slow");
  std::printf("%-44s %5.0f paints over %.0f pages, %.0f of 16 ms or more, worst %.1f ms (goal: none)", title, paints,
              run.values.at("pages"), slow, run.values.at("scroll_worst"));
  appbench::verdict(paints > 0 && slow == 0);
  // Again once every page's annotations are read, so that every paint draws all of them.
  const double annotations = run.values.at("annotations");
  const double rescrollPaints = run.values.at("rescroll_paints");
  const double rescrollSlow = run.values.at("rescroll_slow");
  std::printf("%-44s %5.0f paints with %.0f annotations read, %.0f of 16 ms or more, worst %.1f ms (goal: none)",
              "  again, every annotation read", rescrollPaints, annotations, rescrollSlow,
              run.values.at("rescroll_worst"));
  appbench::verdict(rescrollPaints > 0 && annotations >= kAnnotationsPerPage * run.values.at("pages") &&
                    rescrollSlow == 0);
  // Each zoom step lays the pages out anew; the appearances at the new scale come from the workers.
  const double zoomPaints = run.values.at("zoom_paints");
  const double zoomSlow = run.values.at("zoom_slow");
  const double zoomGap = run.values.at("zoom_gap");
  std::printf("%-44s %5.0f paints, %.0f of 16 ms or more, worst %.1f ms, longest loop gap %.1f ms (goal: none, 50 ms)",
              "  zoom afterwards", zoomPaints, zoomSlow, run.values.at("zoom_worst"), zoomGap);
  appbench::verdict(zoomPaints > 0 && zoomSlow == 0 && zoomGap <= 50);
  std::printf("  %-42s %5.1f ms\n", "longest loop gap over the whole run", run.values.at("gap"));
}

void benchFormOpen() {
  const fs::path bare = workFolder / "form-none.pdf";
  const fs::path form = workFolder / "form-5000.pdf";
  writeForm(bare, false);
  writeForm(form, true);
  const auto withoutFields = appbench::medianStart({"--child", "start", bare.string()});
  const auto withFields = appbench::medianStart({"--child", "start", form.string()});
  const char* title = "open, 500 pages with 5,000 fields";
  if (!withoutFields || !withFields) return appbench::failed(title);
  std::printf("%-44s %8.1f ms   without fields %8.1f ms   %.2fx (goal <= 1.5x)", title, *withFields, *withoutFields,
              *withFields / *withoutFields);
  appbench::verdict(*withFields <= 1.5 * *withoutFields);
}

// The libraries of sound, video and web pages stay out of the process until a clip needs them.
void benchLibraries() {
  const fs::path file = workFolder / "form-none.pdf";
  const appbench::ChildRun run = appbench::runChild({"--child", "start", file.string()});
  const char* title = "media libraries at the first page";
  if (!run.ok || !run.values.count("media_libraries")) return appbench::failed(title);
  const double loaded = run.values.at("media_libraries");
  std::printf("%-44s %8.0f loaded (goal: none)", title, loaded);
  appbench::verdict(loaded == 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--child") == 0) return appbench::childMain(argc, argv);
  if (!appbench::benchmarkSelected(argc, argv, "editor")) return 0;
  workFolder = appbench::prepareWorkFolder("velto-bench-editor");
  benchAnnotatedScroll();
  benchFormOpen();
  benchLibraries();
  appbench::removeWorkFolder();
  return 0;
}
