#pragma once

// How text is painted, from the Tr operator (ISO 32000-1, 9.3.6): the low two bits choose fill, stroke, both or
// neither, and modes from 4 on add the glyph outlines to the clip as well. Devices read only the low three bits.
struct TextRenderMode {
  static constexpr int kFill = 0;
  static constexpr int kStroke = 1;
  static constexpr int kFillAndStroke = 2;
  static constexpr int kInvisible = 3;
  static constexpr int kStrokeAndClip = 5;
  static constexpr int kClip = 7;

  static constexpr bool fills(int mode) { return (mode & 1) == 0; }
  static constexpr bool strokes(int mode) { return (mode & 3) == kStroke || (mode & 3) == kFillAndStroke; }
  static constexpr bool fillsAndStrokes(int mode) { return (mode & 3) == kFillAndStroke; }
  static constexpr bool invisible(int mode) { return (mode & 7) == kInvisible; }
  static constexpr bool addsToClip(int mode) { return (mode & 7) >= 4; }
};
