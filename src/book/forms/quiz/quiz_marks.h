#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "book/forms/quiz/answer_key.h"
#include "engine/core/geometry/rect.h"

class QPainter;

// What one quiz widget shows over its page, copied out of the widget so that a render thread draws it without
// holding the manager's lock.
struct QuizMark {
  bool question = false;
  QuizKind kind = QuizKind::kPlain;
  // -1 nothing; a question 1 right, 0 wrong; an answer 1 should be on (or spot found), 0 wrong (or spot missed);
  // a pair line the index of the right target.
  int state = -1;
  QString text;        // the correct answer shown over a wrong one
  int checkStyle = 0;  // 7 draws a circle in place of the check mark
  // Pair lines: the target the reader chose (-1 none), the targets in page space, the pen.
  bool pairLine = false;
  int chosenTarget = -1;
  std::vector<DRect> targets;
  int lineWidth = 2;
  QColor lineColor = Qt::black;
  // Spot questions: their box's look, each colour only when the entry has one.
  std::optional<QColor> borderColor;
  std::optional<QColor> fillColor;
  QColor foundColor = Qt::black;
  int alpha = 255;
  double borderWidth = 2;
};

// One widget entry of the page with its mark: the entry's rectangle as the page's annotation list holds it now.
struct QuizMarkEntry {
  DRect rect;
  QuizMark mark;
};

// Where the marks go: the page's box and rotation, the image's scale in pixels per point, and the part of the page
// image that the bitmap holds, in pixels of the whole page image.
struct QuizPageFrame {
  DRect box;
  int rotation = 0;
  double scale = 1;
  QRect drawn;
};

// A rectangle of page space in pixels of the page image (corners ordered); empty for a rotation that is not a
// multiple of 90.
QRectF QuizPageToPixels(const QuizPageFrame& frame, const DRect& rect);

// Draws the marks into the bitmap that holds frame.drawn of the page image.
void DrawQuizMarks(QPainter& painter, const QuizPageFrame& frame, const std::vector<QuizMarkEntry>& entries);
