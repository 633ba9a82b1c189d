// A grid of 100,000 rows by 8 columns of provider-text cells in a 1280 x 800 window: filling it, sorting it by one
// column, and paging down through it, each page painted at once. The page steps report their slowest paint.
// A tree grid of 100,000 nodes, 10,000 of them under one parent, paints its first screenful and then pages down from
// inside that parent across the rows of the next parents, reporting the first paint and the steps in wall and
// processor time. The first screenful is timed twice: as the process's first paint, and as a second tree's, once fonts
// and glyphs are loaded.
// Set VELTO_BENCH_GRID_SHOT to a file name to keep a picture of the window after the paging.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "toolkit/core/globals/toolkit_globals.h"
#include "toolkit/grids/cells/text_cells.h"
#include "toolkit/grids/grid/grid_wnd.h"
#include "toolkit/grids/tree/tree_grid_wnd.h"

namespace {

using namespace velto::toolkit;

constexpr int kRows = 100000;
constexpr int kColumns = 8;

// The text of a cell: a stable mix so that sorting has work to do.
QString cellText(int column, int row) {
  const unsigned mixed = (static_cast<unsigned>(row) * 2654435761u) ^ (static_cast<unsigned>(column) * 40503u);
  char buffer[40];
  const int length = std::snprintf(buffer, sizeof buffer, "R%d C%d %05u", row, column, mixed % 100000u);
  return QString::fromLatin1(buffer, length);
}

// The processor time this thread has used, in milliseconds: a step's cost without the time others took the processor.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Shows a window and waits, up to a second, until the window manager has mapped it and it has painted: before that a
// repaint draws nothing and a step would time nothing.
void showAndWaitForPaint(QWidget& window, const std::function<bool()>& painted) {
  window.show();
  for (int wait = 0; wait < 200 && !painted(); ++wait) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

// A grid window that notes whether it has painted.
class PaintedGrid : public CExtGridWnd {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    CExtGridWnd::paintEvent(event);
    painted = true;
  }
};

std::unique_ptr<PaintedGrid> makeGrid() {
  auto grid = std::make_unique<PaintedGrid>();
  grid->resize(1280, 800);
  grid->ModifyItemStyle(
      CExtGridBaseWnd::kSelectCells | CExtGridBaseWnd::kHorzGridLines | CExtGridBaseWnd::kVertGridLines, 0, false);
  grid->SetOuterRowCountTop(1, false);
  grid->SetOuterColumnCountLeft(1, false);
  grid->InsertColumns(0, kColumns, false);
  return grid;
}

void fill(CExtGridWnd& grid) {
  grid.InsertRows(0, kRows, false);
  CExtGridDataProvider& provider = grid.GetDataProvider();
  const unsigned left = static_cast<unsigned>(grid.GetOuterColumnCountLeft());
  const unsigned top = static_cast<unsigned>(grid.GetOuterRowCountTop());
  for (int c = 0; c < kColumns; ++c) {
    CExtGridCell* header = grid.GetCell(c, 0, 0, -1, &CExtGridCellHeader::classInfo());
    header->SetText(QStringLiteral("Column %1").arg(c + 1));
    header->SetExtent(150);
  }
  for (int r = 0; r < kRows; ++r) {
    CExtGridCell* number = grid.GetCell(0, r, -1, 0, &CExtGridCellHeader::classInfo());
    number->ModifyStyle(CExtGridCell::kHeaderNumber);
    if (r == 0) number->SetExtent(60);
    for (int c = 0; c < kColumns; ++c) {
      CExtGridCell* cell = provider.GetCell(left + static_cast<unsigned>(c), top + static_cast<unsigned>(r),
                                            &CExtGridCellStringDM::classInfo());
      cell->SetText(cellText(c, r));
    }
  }
  grid.UpdateScrollBars();
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    auto grid = makeGrid();
    fill(*grid);
    benchmark::DoNotOptimize(grid.get());
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortByColumn(benchmark::State& state) {
  auto grid = makeGrid();
  fill(*grid);
  bool ascending = true;
  for (auto _ : state) {
    CExtGridDataSortOrder order;
    order.append(2, ascending);
    ascending = !ascending;
    benchmark::DoNotOptimize(grid->UpdateSortOrder(false, order, false, false, false));
  }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageDown(benchmark::State& state) {
  auto grid = makeGrid();
  fill(*grid);
  showAndWaitForPaint(*grid, [&] { return grid->painted; });
  grid->setFocus();
  grid->SetFocusedCell(QPoint(0, 0), true, true, true, true);
  grid->repaint();
  double slowest = 0, total = 0, slowestCpu = 0;
  int steps = 0;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      QElapsedTimer timer;
      timer.start();
      const double cpuStart = threadMilliseconds();
      QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(grid.get(), &key);
      grid->repaint();
      const double step = timer.nsecsElapsed() / 1e6;
      slowestCpu = std::max(slowestCpu, threadMilliseconds() - cpuStart);
      slowest = std::max(slowest, step);
      total += step;
      ++steps;
    }
  }
  state.counters["slowest_step_ms"] = slowest;
  state.counters["slowest_step_cpu_ms"] = slowestCpu;
  state.counters["steps"] = steps;
  state.counters["mean_step_ms"] = steps ? total / steps : 0;
  state.counters["focused_row"] = grid->GetFocusedCell().y();
  const QByteArray shot = qgetenv("VELTO_BENCH_GRID_SHOT");
  if (!shot.isEmpty()) grid->grab().save(QString::fromLocal8Bit(shot));
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->Iterations(1);

// A tree grid that times its first paint: the first screenful, every cell of it laid out for the first time.
class FirstPaintTree : public CExtTreeGridWnd {
 public:
  double firstPaintMs = -1, firstPaintCpuMs = -1;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (firstPaintMs >= 0) return CExtTreeGridWnd::paintEvent(event);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadMilliseconds();
    CExtTreeGridWnd::paintEvent(event);
    firstPaintCpuMs = threadMilliseconds() - cpuStart;
    firstPaintMs = timer.nsecsElapsed() / 1e6;
  }
};

// 90 top-level nodes of 1,000 children each and one of 10,000, every node named in its two columns.
std::unique_ptr<FirstPaintTree> makeTree() {
  auto tree = std::make_unique<FirstPaintTree>();
  tree->resize(1280, 800);
  tree->ModifyItemStyle(CExtGridBaseWnd::kSelectRows | CExtGridBaseWnd::kHorzGridLines, 0, false);
  tree->SetOuterRowCountTop(1, false);
  tree->InsertColumns(0, 2, false);
  for (int c = 0; c < 2; ++c) tree->GetCell(c, 0, 0, -1, &CExtGridCellHeader::classInfo())->SetExtent(400);
  CExtTreeGridCellNode* first = tree->InsertItems(nullptr, -1, 91, false);
  int named = 0;
  for (CExtTreeGridCellNode* top = first; top; top = top->NextSibling()) {
    const int children = top == first ? 10000 : 1000;
    tree->InsertItems(top, -1, children, false);
  }
  CExtTreeGridDataProvider& provider = tree->GetTreeProvider();
  for (unsigned i = 0; CExtTreeGridCellNode* node = provider.NodeAt(i, false); ++i, ++named)
    for (int c = 0; c < 2; ++c)
      tree->GetItemCell(node, c, 0, &CExtGridCellStringDM::classInfo(), true)->SetText(cellText(c, named));
  tree->UpdateScrollBars();
  return tree;
}

// The top-level node above a row's node.
CExtTreeGridCellNode* topLevelOf(CExtTreeGridCellNode* node) {
  while (node && node->Parent() && node->Parent()->Parent()) node = node->Parent();
  return node;
}

void BM_TreePageDown(benchmark::State& state) {
  auto tree = makeTree();
  showAndWaitForPaint(*tree, [&] { return tree->firstPaintMs >= 0; });
  // The process's first paint also loads fonts and rasterizes glyphs; a second tree's first screenful is the grid's
  // own cost.
  double warmFirst = -1, warmFirstCpu = -1;
  {
    auto second = makeTree();
    showAndWaitForPaint(*second, [&] { return second->firstPaintMs >= 0; });
    warmFirst = second->firstPaintMs;
    warmFirstCpu = second->firstPaintCpuMs;
  }
  tree->setFocus();
  // Half-way down the large first parent, so that the pages run out of it and across the parents after it.
  constexpr int kStartRow = 5000;
  tree->SetFocusedCell(QPoint(0, kStartRow), true, true, true, true);
  tree->repaint();
  double slowest = 0, total = 0, slowestCpu = 0, totalCpu = 0;
  int steps = 0, parents = 1;
  CExtTreeGridCellNode* parent = topLevelOf(tree->GetFocusedItem());
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      QElapsedTimer timer;
      timer.start();
      const double cpuStart = threadMilliseconds();
      QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(tree.get(), &key);
      tree->repaint();
      const double step = timer.nsecsElapsed() / 1e6;
      const double cpu = threadMilliseconds() - cpuStart;
      slowest = std::max(slowest, step);
      slowestCpu = std::max(slowestCpu, cpu);
      total += step;
      totalCpu += cpu;
      ++steps;
      if (CExtTreeGridCellNode* now = topLevelOf(tree->GetFocusedItem()); now != parent) {
        parent = now;
        ++parents;
      }
    }
  }
  state.counters["nodes"] = static_cast<double>(tree->GetTreeProvider().GetShownNodeCount());
  state.counters["first_paint_ms"] = tree->firstPaintMs;
  state.counters["first_paint_cpu_ms"] = tree->firstPaintCpuMs;
  state.counters["warm_first_paint_ms"] = warmFirst;
  state.counters["warm_first_paint_cpu_ms"] = warmFirstCpu;
  state.counters["slowest_step_ms"] = slowest;
  state.counters["slowest_step_cpu_ms"] = slowestCpu;
  state.counters["mean_step_ms"] = steps ? total / steps : 0;
  state.counters["mean_step_cpu_ms"] = steps ? totalCpu / steps : 0;
  state.counters["start_row"] = kStartRow;
  state.counters["focused_row"] = tree->GetFocusedCell().y();
  state.counters["parents_paged"] = parents;
}
BENCHMARK(BM_TreePageDown)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  velto::toolkit::InitToolkitGlobals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
