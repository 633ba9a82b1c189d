#pragma once

#include "app/view/editors/editor_font.h"

namespace editortest {

// The installed face that fontconfig gives for a family (Arial comes as its metric twin), at the height in layout
// units, with a Korean face behind it for Hangul.
EditorFont InstalledFont(const QString& family, int height);
inline EditorFont Sans(int height) { return InstalledFont(QStringLiteral("Arial"), height); }
// Every character of a monospaced face is as wide: widths in tests come out as whole multiples.
inline EditorFont Mono(int height) { return InstalledFont(QStringLiteral("Courier New"), height); }

}  // namespace editortest
