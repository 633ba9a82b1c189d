#include "app/view/annotation_layer/annotation_layer.h"

#include "book/annots/objects/annot_manager.h"
#include "book/core/facade/pdf_book.h"

CLayerAnnotation::CLayerAnnotation(CPDFBook* book, PageWindow* owner)
    : CLayerBase(QString::fromLatin1(kName), book, owner) {}

void CLayerAnnotation::Draw(QPainter& painter) {
  if (!book() || !book()->IsOpen() || !IsEnabled() || showCount() <= 0 || book()->GetPageTurnTool()) return;
  CPDFBook& b = *book();
  CVeltoAnnotManager* manager = b.GetAnnotManager();
  if (!manager) return;
  const auto [first, last] = b.GetVisiblePageRange();
  for (int page = first; page >= 1 && page <= last; ++page) {
    if (b.IsPageVisible(page)) manager->DrawPage(b.GetAnnotationContext(), page, painter);
  }
}
