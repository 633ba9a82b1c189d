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

// Lays a PDF text string out with the edit context's font writer in box, in the font that the DA names among the
// AcroForm's DR fonts (or the writer's default font when fontName is empty), and, with out given, appends the
// writer's text to it; the fonts used join the job's Font resources. Nothing when there is no font writer.
std::optional<WriterTextMeasure> drawWriterText(AppearanceJob& job, GString* out, const GString& text,
                                                std::string_view fontName, double size, int options,
                                                const AppearanceRect& box);
