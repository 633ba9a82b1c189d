// One paint of the image editor over a large picture: a deep zoom should cost about what no zoom costs, since only
// the visible part of the picture is stretched.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "toolkit/core/globals/toolkit_globals.h"
#include "toolkit/grids/image_edit/image_edit_wnd.h"

namespace {

void BM_PaintAtZoom(benchmark::State& state) {
  QWidget host;
  auto* edit = new velto::toolkit::CExtImageEditWnd;
  edit->Create(&host, static_cast<unsigned>(state.range(1)), QRect(0, 0, 800, 600));
  QImage picture(2000, 2000, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter(&picture).fillRect(QRect(100, 100, 1800, 1800), Qt::red);
  edit->SetBitmap(picture, false);
  edit->SetZoom(static_cast<int>(state.range(0)), false);
  edit->UpdateScrollBars();
  edit->HandleScrollBy(QSize(5000, 5000), true);
  QImage target(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    edit->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_PaintAtZoom)
    ->Args({1, 0x5D})
    ->Args({16, 0x5D})
    ->Args({1, 0x1D})
    ->Args({16, 0x1D})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  velto::toolkit::InitToolkitGlobals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
