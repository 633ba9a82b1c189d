#pragma once

#include <QRawFont>
#include <QString>
#include <vector>

// The font an in-place editor measures and draws with: the field's font description together with the faces that
// its owner found for it. The owner resolves the face; the editors never look fonts up themselves.
struct EditorFont {
  // The face's family name, as the owner chose it.
  QString face;
  // The size in the editor's layout units (tenths of a point for the owners); its absolute value is used, so a
  // negative height, as font descriptions often give it, means the same size.
  int height = 0;
  int weight = 400;
  bool italic = false;
  // The faces, at any pixel size: the field's own first, then faces for characters that it lacks (Hangul in a
  // Latin face), tried in order. Without any face nothing is measured or drawn.
  std::vector<QRawFont> faces;

  bool isNull() const { return faces.empty() || !faces.front().isValid(); }
};
