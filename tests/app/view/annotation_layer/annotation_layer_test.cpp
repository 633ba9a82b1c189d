#include "app/view/annotation_layer/annotation_layer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "../tools/tool_view.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"

namespace {

using toolstest::ToolView;

// The note's picture is rendered by a background job the first time; the box once it shows (empty after 5 s).
QRect shownAround(ToolView& view, QPoint point, int reach);

// The box of the pixels that are not white within reach of a client point; empty when there are none.
QRect drawnAround(QWidget* port, QPoint point, int reach) {
  const QImage shown = port->grab().toImage();
  QRect box;
  for (int y = point.y() - reach; y <= point.y() + reach; ++y) {
    for (int x = point.x() - reach; x <= point.x() + reach; ++x) {
      if (!shown.rect().contains(x, y) || shown.pixelColor(x, y) == QColor(Qt::white)) continue;
      box = box.united(QRect(x, y, 1, 1));
    }
  }
  return box;
}

QRect shownAround(ToolView& view, QPoint point, int reach) {
  for (int wait = 0; wait < 500; ++wait) {
    view.view().viewport()->repaint();
    const QRect box = drawnAround(view.viewport(), point, reach);
    if (!box.isEmpty()) return box;
    QTest::qWait(10);
  }
  return {};
}

TEST(AnnotationLayer, ANoteDrawnByItsObjectKeepsItsSizeAtEveryZoom) {
  const std::string note = "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /F 28 /C [1 0 0] /Name /Comment >>";
  ToolView view(toolstest::toolDocument({{{}, {note}}}, 300, 200));
  ASSERT_NE(view.view().findLayer(CLayerAnnotation::kName), nullptr);
  ASSERT_EQ(view.book().GetAnnotManager()->GetCount(), 1);
  const QRect atNormal = shownAround(view, view.at(1, 100, 118), 60);
  ASSERT_FALSE(atNormal.isEmpty());
  EXPECT_GE(atNormal.width(), 10);  // the icon, not a stray pixel
  view.view().ApplyZoom(400);
  QApplication::processEvents();
  const QRect atFourTimes = shownAround(view, view.at(1, 100, 118), 60);
  EXPECT_EQ(atFourTimes.size(), atNormal.size());
}

}  // namespace
