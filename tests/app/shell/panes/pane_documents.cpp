/*
 * Builds small PDF files in memory and opens them in a book for the pane tests. Object numbers are
 * reserved before the bodies are written, since pages and their tree, parents and children, and
 * neighbouring outline entries all refer to each other. Each builder writes a body for every
 * number it reserved, then the cross-reference table with the catalog's number, and takes the
 * bytes last. OpenBook stores such bytes in a file, connects fake prompts and a fake window, and
 * undoes that in its destructor.
 */
#include "pane_documents.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "book/core/facade/pdf_book.h"
#include "support/pdf_builder.h"

namespace panetest {

namespace {

std::string ref(int number) { return std::to_string(number) + " 0 R"; }

// Holds object numbers, not contents; pages[0] is the object of page 1.
struct Pages {
  int catalog;
  int tree;
  std::vector<int> pages;
};

Pages reservePages(PdfBuilder& pdf, int pageCount) {
  // A braced list is evaluated from left to right, so the catalog gets the lower number and the
  // tree the next.
  Pages p{pdf.reserve(), pdf.reserve(), {}};
  for (int i = 0; i < pageCount; ++i) p.pages.push_back(pdf.reserve());
  return p;
}

// pageEntries is raw dictionary text that goes into each page unchanged, for example its contents
// and resources.
void writePages(PdfBuilder& pdf, const Pages& p, const std::string& pageEntries = "") {
  std::string kids;
  for (int page : p.pages) {
    pdf.object(page, "<< /Type /Page /Parent " + ref(p.tree) + " /MediaBox [0 0 612 792] " + pageEntries + " >>");
    kids += ref(page) + " ";
  }
  pdf.object(p.tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(p.pages.size()) + " >>");
}

// Writes one level of entries under parent and answers their numbers.
std::vector<int> writeEntries(PdfBuilder& pdf, const Pages& p, const std::vector<Entry>& entries, int parent) {
  std::vector<int> numbers;
  // The whole level is reserved first because /Next names the following entry, whose body does not
  // exist yet.
  for (std::size_t i = 0; i < entries.size(); ++i) numbers.push_back(pdf.reserve());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // Titles go into the PDF string as they are, so a parenthesis or backslash in one would have
    // to arrive already escaped.
    std::string body = "<< /Title (" + e.title + ") /Parent " + ref(parent);
    // Entry pages count from 1, so page 3 refers to p.pages[2]. Page 0 writes no destination at
    // all.
    if (e.page > 0) body += " /Dest [" + ref(p.pages[e.page - 1]) + " /Fit]";
    if (i > 0) body += " /Prev " + ref(numbers[i - 1]);
    if (i + 1 < entries.size()) body += " /Next " + ref(numbers[i + 1]);
    if (!e.kids.empty()) {
      // The children are written before their parent's body is closed, because /First and /Last
      // need their numbers. The list is not empty here, so front() and back() are valid.
      const std::vector<int> kids = writeEntries(pdf, p, e.kids, numbers[i]);
      // The sign of /Count carries the open state: an open entry with two children gets 2, a
      // closed one with a single child gets -1.
      const int count = static_cast<int>(e.kids.size());
      body += " /First " + ref(kids.front()) + " /Last " + ref(kids.back()) + " /Count " +
              std::to_string(e.open ? count : -count);
    }
    pdf.object(numbers[i], body + " >>");
  }
  return numbers;
}

}  // namespace

std::string outlineDocument(int pageCount, const std::vector<Entry>& outline) {
  PdfBuilder pdf;
  const Pages p = reservePages(pdf, pageCount);
  writePages(pdf, p);
  std::string catalog = "<< /Type /Catalog /Pages " + ref(p.tree);
  // Without entries the catalog gets no /Outlines key, and front() and back() are never called on
  // an empty list.
  if (!outline.empty()) {
    const int outlines = pdf.reserve();
    const std::vector<int> top = writeEntries(pdf, p, outline, outlines);
    pdf.object(outlines, "<< /Type /Outlines /First " + ref(top.front()) + " /Last " + ref(top.back()) + " /Count " +
                             std::to_string(top.size()) + " >>");
    catalog += " /Outlines " + ref(outlines);
  }
  pdf.object(p.catalog, catalog + " >>");
  pdf.xrefTable(p.catalog);
  return pdf.bytes();
}

std::string cyclicOutlineDocument() {
  PdfBuilder pdf;
  const Pages p = reservePages(pdf, 2);
  writePages(pdf, p);
  // All three numbers are needed up front, since Loop and Inner name each other.
  const int outlines = pdf.reserve(), loop = pdf.reserve(), inner = pdf.reserve();
  pdf.object(outlines, "<< /Type /Outlines /First " + ref(loop) + " /Last " + ref(loop) + " /Count 2 >>");
  pdf.object(loop, "<< /Title (Loop) /Parent " + ref(outlines) + " /Dest [" + ref(p.pages[1]) + " /Fit] /First " +
                       ref(inner) + " /Last " + ref(inner) + " /Count 1 >>");
  // The child's children are its own parent.
  pdf.object(inner, "<< /Title (Inner) /Parent " + ref(loop) + " /Dest [" + ref(p.pages[0]) + " /Fit] /First " +
                        ref(loop) + " /Last " + ref(loop) + " /Count 1 >>");
  pdf.object(p.catalog, "<< /Type /Catalog /Pages " + ref(p.tree) + " /Outlines " + ref(outlines) + " >>");
  pdf.xrefTable(p.catalog);
  return pdf.bytes();
}

std::string tinyPageDocument() {
  PdfBuilder pdf;
  const int catalog = pdf.reserve(), tree = pdf.reserve();
  // PDF coordinates grow upwards from the bottom left, so the blue square from y 692 to 792
  // touches the top edge of the page.
  const int content = pdf.stream("", "1 0 0 rg 100 100 412 592 re f 0 0 1 rg 0 692 100 100 re f\n");
  const int normal =
      pdf.object("<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 612 792] /Contents " + ref(content) + " >>");
  const int tiny = pdf.object("<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 0.2 0.2] >>");
  pdf.object(tree, "<< /Type /Pages /Kids [" + ref(normal) + " " + ref(tiny) + "] /Count 2 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

std::string layersDocument() {
  PdfBuilder pdf;
  const Pages p = reservePages(pdf, 1);
  const int parent = pdf.object("<< /Type /OCG /Name (Parent) >>");
  const int child = pdf.object("<< /Type /OCG /Name (Child) >>");
  const int other = pdf.object("<< /Type /OCG /Name (Other) >>");
  // The names /P and /C are resolved by the page's /Properties below, which tie each square to its
  // group. Nothing is drawn for Other, so switching it would not alter the page.
  const int content = pdf.stream("",
                                 "/OC /P BDC 1 0 0 rg 100 400 200 200 re f EMC\n"
                                 "/OC /C BDC 0 0 1 rg 350 400 200 200 re f EMC\n");
  writePages(
      pdf, p,
      "/Contents " + ref(content) + " /Resources << /Properties << /P " + ref(parent) + " /C " + ref(child) + " >> >>");
  // In /Order an array that follows a group holds that group's children, while an array that
  // begins with a string is a heading with its entries. That gives Parent over Child and Labels
  // over Other.
  pdf.object(p.catalog, "<< /Type /Catalog /Pages " + ref(p.tree) + " /OCProperties << /OCGs [" + ref(parent) + " " +
                            ref(child) + " " + ref(other) + "] /D << /Order [" + ref(parent) + " [" + ref(child) +
                            "] [(Labels) " + ref(other) + "]] >> >> >>");
  pdf.xrefTable(p.catalog);
  return pdf.bytes();
}

void saveShot(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("VELTO_SHOTS");
  // The result of the save is not checked, so a missing picture never fails a test.
  if (!folder.isEmpty()) widget.grab().save(folder + "/" + name + ".png");
}

// The path comes from surroundings_, which is declared before file_ and therefore already built.
// Failures are reported with EXPECT because ASSERT returns from the function, which a constructor
// does not allow.
OpenBook::OpenBook(const std::string& bytes, const QString& name) : file_(surroundings_.path(name)) {
  EXPECT_TRUE(booktest::writeFile(file_, bytes));
  book_ = CPDFBook::Create(nullptr);
  // Prompts, view and window are connected before the file is opened, so that whatever opening
  // asks or announces meets the fakes.
  book_->SetPrompts(&prompts_);
  book_->AttachView(nullptr, 1);
  book_->GetView()->SetWindow(&window_);
  EXPECT_NE(book_->OpenFile(file_), 0);
}

// Background work is stopped before the document it may be using is closed. The window is detached
// last, while it still exists; book_ is the last member and so is destroyed before the window and
// the prompts.
OpenBook::~OpenBook() {
  book_->StopBackgroundWork();
  book_->CloseDocument();
  book_->GetView()->SetWindow(nullptr);
}

int OpenBook::deliver(const std::function<void(const FakeBookWindow::Call&)>& handler) {
  return window_.deliverPosted(handler);
}

}  // namespace panetest
