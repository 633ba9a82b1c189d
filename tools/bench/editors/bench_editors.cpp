// A keystroke in a multi-line form field of 2,000 characters, as the in-place editor's text model handles it: a
// character typed inside a line (that paragraph alone is laid out again), a line feed (everything is), and a character
// typed with the field drawn again.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "app/view/editors/field_font.h"
#include "app/view/editors/tb_text.h"

namespace {

constexpr int kCharacters = 2000;

// Helvetica at 12 points, as a field's default appearance names it.
EditorFont fieldFont() {
  const std::optional<FieldFontDescription> font = EditorFontForField(QStringLiteral("Helvetica"), 120);
  return font ? EditorFontOf(*font) : EditorFont{};
}

// Words of a few letters in paragraphs of about 200 characters, in a field 300 points wide.
TB_Text fieldOf2000() {
  TB_Text text(0, fieldFont(), 0, 0, 3000, 4000);
  std::u32string value;
  while (value.size() < kCharacters) value += (value.size() % 200 > 195) ? U"\n" : U"word ";
  value.resize(kCharacters);
  text.SetText(value);
  return text;
}

// The character typed in the middle and taken back again, so the field keeps its length.
void Typed(benchmark::State& state, char32_t character) {
  TB_Text text = fieldOf2000();
  const int middle = kCharacters / 2 + 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.InsertChar(middle, character));
    benchmark::DoNotOptimize(text.DeleteChar(middle));
  }
}
BENCHMARK_CAPTURE(Typed, character, U'x');
BENCHMARK_CAPTURE(Typed, line_feed, U'\n');

// The character typed, and the field drawn again as the editor paints it after a keystroke: the whole text at a zoom
// of 100 %, into a picture of the field's size, with the line of the edit as the clip.
void TypedAndDrawn(benchmark::State& state) {
  TB_Text text = fieldOf2000();
  const int middle = kCharacters / 2 + 1;
  QImage field(400, 540, QImage::Format_ARGB32_Premultiplied);
  field.fill(Qt::white);
  for (auto _ : state) {
    text.InsertChar(middle, U'x');
    text.DeleteChar(middle);
    const EdgeRect line = text.GetRect(TB_Text::kLineChanged, middle);
    QPainter painter(&field);
    painter.scale(0.1333, 0.1333);
    painter.setClipRect(QRect(line.left, line.top, line.right - line.left, line.bottom - line.top));
    painter.setRenderHint(QPainter::Antialiasing, true);
    benchmark::DoNotOptimize(text.Draw(painter, 0, 0));
  }
}
BENCHMARK(TypedAndDrawn);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
