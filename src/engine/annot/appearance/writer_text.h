#pragma once

#include <optional>
#include <string_view>

#include "engine/annot/appearance/appearance_job.h"
#include "engine/core/base/gstring.h"

class XFontWriter;

// The edit context's font writer, when the generation has one.
XFontWriter* appearanceFontWriter(const AppearanceJob& job);

// What the font writer measured: the widest line, the height of the text and the size used.
struct WriterTextMeasure {
  double width = 0, height = 0, size = 0;
};

// Free text and overlay text are set solid (line spacing 100 %) with any of the writer's fonts admitted; the
// writer's own settings come back when the drawing is done. Nothing happens without a writer.
class SolidTextScope {
 public:
  explicit SolidTextScope(XFontWriter* writer);
  ~SolidTextScope();
  SolidTextScope(const SolidTextScope&) = delete;
  SolidTextScope& operator=(const SolidTextScope&) = delete;

 private:
  XFontWriter* writer_;
  int lineSpacing_ = 0;
  int mode_ = 0;
};

// Lays a PDF text string out with the edit context's font writer in box, in the font that the DA names among the
// AcroForm's DR fonts (or the writer's default font when fontName is empty), and, with out given, appends the
// writer's text to it; the fonts used join the job's Font resources. The writer is left on its default font.
// Nothing when there is no font writer.
std::optional<WriterTextMeasure> drawWriterText(AppearanceJob& job, GString* out, const GString& text,
                                                std::string_view fontName, double size, int options,
                                                const AppearanceRect& box);
