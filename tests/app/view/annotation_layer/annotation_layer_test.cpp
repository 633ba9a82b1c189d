#include "app/view/annotation_layer/annotation_layer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "../tools/tool_view.h"
#include "app/view/layer/layer_base.h"
#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annot_manager.h"
#include "book/core/context/book_type.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_notification.h"
#include "book/net/notes/talk.h"
#include "book/net/notes/talk_client.h"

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

// A layer that notes every book notification the view hands its layers, and takes none.
class NotificationLog : public CLayerBase {
 public:
  explicit NotificationLog(std::vector<std::pair<BookNotification, NotifyArg>>& log)
      : CLayerBase(QStringLiteral("NotificationLog"), nullptr, nullptr), log_(log) {}
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override {
    log_.emplace_back(code, arg);
    return false;
  }

 private:
  std::vector<std::pair<BookNotification, NotifyArg>>& log_;
};

TEST(AnnotationLayer, AReadersWorkerEndsWithTheLoadedCodeAndTheNotesMadeAndFiltersHideAnAuthor) {
  const std::string byA = "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /F 28 /C [1 0 0] /T (A) >>";
  const std::string byB = "<< /Type /Annot /Subtype /Text /Rect [200 100 220 118] /F 28 /C [0 0 1] /T (B) >>";
  ToolView view(toolstest::toolDocument({{{}, {byA, byB}}, {{}, {byA}}, {{}, {byB}}}), 1, {800, 600},
                book_type::kReader);
  CVeltoAnnotManager* manager = view.book().GetAnnotManager();
  ASSERT_EQ(manager->GetCount(), 2);  // the first page, read at open
  std::vector<std::pair<BookNotification, NotifyArg>> log;
  view.view().appendLayer(std::make_unique<NotificationLog>(log));
  view.book().Jobs().QueueAnnotationLoading(3);
  auto loaded = [&] {
    return std::any_of(log.begin(), log.end(), [](const auto& entry) {
      return entry.first == BookNotification::kAnnotsChanged && entry.second.reason() == notify_reason::kLoadingState;
    });
  };
  for (int wait = 0; wait < 500 && !loaded(); ++wait) QTest::qWait(10);
  ASSERT_TRUE(loaded());
  QTest::qWait(50);
  EXPECT_EQ(manager->GetCount(), 4);
  std::pair<BookNotification, NotifyArg> last = log.back();
  for (const auto& entry : log) {
    if (entry.first == BookNotification::kAnnotsChanged) last = entry;
  }
  EXPECT_EQ(last.second.reason() | static_cast<std::uint32_t>(last.second.item()), 0xA00001u);
  // The notes of the pages read on the worker were made before their code reached the view.
  CTalkClient* client = view.book().GetTalkClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetTalkCount(), 4);
  for (int k = 0; k < manager->GetCount(); ++k) {
    const CTalk* talk = client->FindTalk(manager->GetAt(k)->name);
    ASSERT_NE(talk, nullptr);
    EXPECT_GT(talk->objectNumber, 0);
  }

  // With author A filtered out, A's note leaves the first page; B's stays.
  const QRect shownA = shownAround(view, view.at(1, 110, 109), 20);
  ASSERT_FALSE(shownA.isEmpty());
  manager->ResetAuthorFilter(false);
  manager->ShowAuthor(QStringLiteral("B"));
  CPDFAnnotList* list = view.book().GetAnnotList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(manager->SyncHiddenFlags(*list, 1), 1);
  EXPECT_EQ(manager->SyncHiddenFlags(*list, 1), 0);
  view.view().viewport()->repaint();
  EXPECT_TRUE(drawnAround(view.viewport(), view.at(1, 110, 109), 20).isEmpty());
  EXPECT_FALSE(shownAround(view, view.at(1, 210, 109), 20).isEmpty());
}

}  // namespace
