/*
 * Builds small PDF books from text and drives a real view over them for the exercise tests.
 * ExerciseBook collects annotations per page, and bytes() ties them into a complete PDF.
 * ExerciseView opens those bytes, waits until the annotations of the shown pages are read, then
 * sends mouse events and reads annotations back by object number. Annotations must therefore be
 * added before the view is built.
 */
#include "exercise_book.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <cmath>

#include "app/media/interactive/drag_drop/drag_drop_layer.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/tap_reveal_layer/tap_reveal_layer.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"

namespace exercisetest {

namespace {

// PDF numbers allow no exponent, and to_string writes none, just six decimals. The zeros are cut
// back as far as the point, so 300.000000 becomes 300. and then 300, while 0.500000 becomes 0.5.
std::string Num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// In a PDF name the hash starts a two-digit hex code, so it must be written as #23: box#0 becomes
// /box#230. Other special characters are not escaped and must not be in the text.
std::string PdfName(const std::string& text) {
  std::string name = "/";
  for (char c : text) name += c == '#' ? std::string("#23") : std::string(1, c);
  return name;
}

ExerciseBook::ExerciseBook(int pages, int width, int height) : width_(width), height_(height), annots_(pages) {}

// A number of 0 means take a new one; a caller that must refer to the object beforehand passes one
// already reserved. Pages count from 1. With no colour the annotation gets no appearance stream.
int ExerciseBook::add(int page, Box r, const std::string& entries, const std::string& colour, int number) {
  if (number == 0) number = pdf_.reserve();
  std::string ap;
  if (!colour.empty()) {
    const std::string w = Num(r.x2 - r.x1), h = Num(r.y2 - r.y1);
    const int stream = pdf_.stream("/Type /XObject /Subtype /Form /BBox [0 0 " + w + " " + h + "]",
                                   colour + " rg 0 0 " + w + " " + h + " re f");
    ap = " /AP << /N " + std::to_string(stream) + " 0 R >>";
  }
  // The flag 4, Print, is added only if the entries bring no /F of their own, as a dictionary must
  // not hold the same key twice.
  pdf_.object(number, "<< /Type /Annot " + entries + " /Rect [" + Num(r.x1) + " " + Num(r.y1) + " " + Num(r.x2) + " " +
                          Num(r.y2) + "]" + (entries.find("/F ") == std::string::npos ? " /F 4" : "") + ap + " >>");
  annots_[static_cast<std::size_t>(page - 1)].push_back(number);
  return number;
}

int ExerciseBook::sticker(int page, Box rect, const std::string& entries, const std::string& colour, int number) {
  return add(page, rect, "/Subtype /Stamp /Name /Velto_Sticker_Stamp " + entries, colour, number);
}

int ExerciseBook::zone(int page, Box rect, const std::string& id, const std::string& entries) {
  return add(
      page, rect,
      "/Subtype /Square /C [0 0 1] /VELTO_DRAGNDROP.TYPE /Drop /VELTO_DRAGNDROP.ID " + PdfName(id) + " " + entries);
}

// The catalog and tree numbers are reserved first because each page names its parent before the
// tree, which lists the pages, can be written. The cross-reference table comes after the objects
// it lists. Each call adds these objects to pdf_, so it belongs at the end.
std::string ExerciseBook::bytes() {
  const int catalog = pdf_.reserve();
  const int tree = pdf_.reserve();
  std::string kids;
  for (const std::vector<int>& page : annots_) {
    std::string annots;
    for (int number : page) annots += std::to_string(number) + " 0 R ";
    const int content = pdf_.stream("", "");
    kids += std::to_string(pdf_.object("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                                       std::to_string(width_) + " " + std::to_string(height_) + "] /Contents " +
                                       std::to_string(content) + " 0 R /Annots [" + annots + "] >>")) +
            " 0 R ";
  }
  pdf_.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(annots_.size()) + " >>");
  pdf_.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf_.xrefTable(catalog);
  return pdf_.bytes();
}

// The copy lies beside the book's own file, with .saved.pdf added to the path. A failed save or
// open gives null, so callers check before use.
std::unique_ptr<CPDFBook> SavedAndReopened(CPDFBook& book) {
  const QString saved = book.GetFilePath() + QStringLiteral(".saved.pdf");
  if (!book.SaveCopyTo(saved)) return nullptr;
  std::unique_ptr<CPDFBook> reopened = CPDFBook::Create(book_type::kReader);
  if (reopened->OpenFile(saved) == 0) return nullptr;
  return reopened;
}

ExerciseView::ExerciseView(ExerciseBook& book, QSize size, int viewMode)
    : tools_(book.bytes(), viewMode, size, book_type::kReader) {
  paint();
}

CLayerDragDrop& ExerciseView::dragDrop() {
  return *static_cast<CLayerDragDrop*>(view().findLayer(QString::fromLatin1(CLayerDragDrop::kName)));
}

CLayerTapReveal& ExerciseView::tapReveal() {
  return *static_cast<CLayerTapReveal*>(view().findLayer(QString::fromLatin1(CLayerTapReveal::kName)));
}

CStickerAnimationManager& ExerciseView::stickers() { return view().stickers(); }

CStickerAnimationPlayer* ExerciseView::player(int objectNumber) {
  return stickers().Find(static_cast<std::uint32_t>(objectNumber));
}

CVeltoAnnotation* ExerciseView::object(int objectNumber) {
  CVeltoAnnotManager* manager = book().GetAnnotManager();
  const int index = manager->FindByObjNum(static_cast<std::uint32_t>(objectNumber));
  return index >= 0 ? manager->GetAt(index) : nullptr;
}

// A missing entry comes back as an empty string and so looks the same as an empty name.
std::string ExerciseView::name(int page, int objectNumber, std::string_view key) {
  CPDFAnnotList& list = *book().GetAnnotList();
  list.BeginPage(page);
  const std::optional<GString> value = list.GetNameEntry(list.FindByObjNum(objectNumber), key);
  list.EndPage();
  return value ? std::string(value->view()) : std::string();
}

int ExerciseView::integer(int page, int objectNumber, std::string_view key, int fallback) {
  CPDFAnnotList& list = *book().GetAnnotList();
  list.BeginPage(page);
  const int value = list.GetIntEntryOr(list.FindByObjNum(objectNumber), key, fallback);
  list.EndPage();
  return value;
}

double ExerciseView::opacity(int page, int objectNumber) {
  CPDFAnnotList& list = *book().GetAnnotList();
  list.BeginPage(page);
  const double value = list.GetOpacity(list.FindByObjNum(objectNumber));
  list.EndPage();
  return value;
}

Box ExerciseView::rect(int page, int objectNumber) {
  CPDFAnnotList& list = *book().GetAnnotList();
  list.BeginPage(page);
  Box r{};
  list.GetRect(list.FindByObjNum(objectNumber), r.x1, r.y1, r.x2, r.y2, false);
  list.EndPage();
  return r;
}

void ExerciseView::click(QPoint point) {
  QTest::mouseMove(port(), point);
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, point);
  QApplication::processEvents();
}

void ExerciseView::drag(QPoint from, QPoint to, int step) {
  QTest::mouseMove(port(), from);
  QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, from);
  const QPoint d = to - from;
  // The longer axis decides: 20 by 5 pixels at a step of 8 gives ceil(2.5) = 3 moves. At least one
  // is sent even when both ends are equal, and the last lands exactly on the end point.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(d.x()), std::abs(d.y())) / double(step))));
  for (int k = 1; k <= steps; ++k) {
    QMouseEvent move(QEvent::MouseMove, QPointF(from + d * k / steps),
                     QPointF(port()->mapToGlobal(from + d * k / steps)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port(), &move);
  }
  QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
}

// A page's annotations are read in the background the first time it shows, and the window paints again once they are
// in: what the user sees is the paint that had every page shown read.
void ExerciseView::paint() {
  const auto shownPagesRead = [this] {
    const auto [first, last] = book().Navigation().GetVisiblePageRange();
    for (int page = first; page >= 1 && page <= last; ++page)
      if (!book().Annotations().HasReadPageAnnotations(page)) return false;
    return true;
  };
  // With 2 ms of sleep a round, the wait gives up after a second or more; the failure is recorded
  // and the test goes on.
  for (int round = 0; round < 500; ++round) {
    // A paint counts only if the pages were read before it began. The second check is needed
    // because the events handled meanwhile may change which pages are shown.
    const bool readBefore = shownPagesRead();
    view().viewport()->repaint();
    QApplication::processEvents();
    if (readBefore && shownPagesRead()) return;
    QThread::msleep(2);
  }
  ADD_FAILURE() << "the pages shown were never read";
}

}  // namespace exercisetest
