#pragma once

#include <QColor>
#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../view/tools/tool_view.h"
#include "app/view/layer/layer_base.h"
#include "support/pdf_builder.h"

class CLayerDragDrop;
class CLayerTapReveal;
class CStickerAnimationManager;
class CStickerAnimationPlayer;
class CVeltoAnnotation;

namespace exercisetest {

struct Box {
  double x1, y1, x2, y2;
};

// The text as a PDF name: "#" (the step suffix of exercise identifiers) written as "#23".
std::string PdfName(const std::string& text);

// A small interactive book: pages of width by height points whose annotations the test adds one by one, each
// with its object number known before the document is written, so that annotations can name each other.
class ExerciseBook {
 public:
  ExerciseBook(int pages, int width = 400, int height = 300);
  // An object number for an annotation added later with it.
  int reserve() { return pdf_.reserve(); }
  // entries: the dictionary's own entries (Subtype included). A colour gives the annotation an appearance that
  // fills its rectangle. Answers the object number.
  int add(int page, Box rect, const std::string& entries, const std::string& colour = {}, int number = 0);
  // A sticker stamp, as pieces and animated stickers are.
  int sticker(int page, Box rect, const std::string& entries, const std::string& colour = "1 0 0", int number = 0);
  // A drop zone with the identifier.
  int zone(int page, Box rect, const std::string& id, const std::string& entries = {});
  std::string bytes();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  PdfBuilder pdf_;
  int width_, height_;
  std::vector<std::vector<int>> annots_;
};

// Notes the book notifications that reach the end of the layer list.
class LastLayer : public CLayerBase {
 public:
  LastLayer() : CLayerBase(QStringLiteral("LAST"), nullptr, nullptr) {}
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override {
    codes.emplace_back(code, arg.number());
    return false;
  }
  int count(BookNotification code, std::int64_t number) const {
    return static_cast<int>(std::count(codes.begin(), codes.end(), std::pair{code, number}));
  }
  // The numbers that came with the code, in order.
  std::vector<std::int64_t> numbers(BookNotification code) const {
    std::vector<std::int64_t> out;
    for (const auto& [c, n] : codes) {
      if (c == code) out.push_back(n);
    }
    return out;
  }
  std::vector<std::pair<BookNotification, std::int64_t>> codes;
};

// The book's document with its changes, written to a copy and opened again as another book; null when either fails.
std::unique_ptr<CPDFBook> SavedAndReopened(CPDFBook& book);

// The program's main view on the book, opened as one of the program's own books, as the user sees it.
class ExerciseView {
 public:
  explicit ExerciseView(ExerciseBook& book, QSize size = {800, 600}, int viewMode = 1);

  CSorvikView& view() { return tools_.view(); }
  CPDFBook& book() { return tools_.book(); }
  QWidget* port() { return tools_.viewport(); }
  QPoint at(int page, double x, double y) { return tools_.at(page, x, y); }
  CLayerDragDrop& dragDrop();
  CLayerTapReveal& tapReveal();
  CStickerAnimationManager& stickers();
  CStickerAnimationPlayer* player(int objectNumber);
  CVeltoAnnotation* object(int objectNumber);
  // The entry's values, read from the document now.
  std::string name(int page, int objectNumber, std::string_view key);
  int integer(int page, int objectNumber, std::string_view key, int fallback = -1);
  double opacity(int page, int objectNumber);
  Box rect(int page, int objectNumber);

  void click(QPoint point);
  // A press, moves in steps of at most step pixels to the end, and a release there.
  void drag(QPoint from, QPoint to, int step = 6);
  void paint();

 private:
  toolstest::ToolView tools_;
};

}  // namespace exercisetest
