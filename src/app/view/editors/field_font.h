#pragma once

#include <QRawFont>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "app/view/editors/editor_font.h"

// The font an in-place editor is made with: a face that is installed as a scalable font, at the height its owner
// asks for. Owners fill it from the font named in a field's or annotation's default appearance.
struct FieldFontDescription {
  // The face name as the caller gave it, without a leading "@" when it was found that way.
  QString face;
  // The installed family that stands for the face (an alias's target, such as a metric twin), its file and face.
  QString family;
  QString file;
  int faceIndex = 0;
  // In the owner's units (tenths of a point for the editors); never 0.
  int height = 1;
  int width = 0;
  int weight = 400;
  bool italic = false;
};

inline constexpr int kFontWeightNormal = 400;
inline constexpr int kFontWeightBold = 700;

// The installed face for a standard PDF font name ("Helvetica-BoldOblique" gives "Arial", bold, italic), or null,
// with bold and italic untouched, for names outside the table; names compare exactly.
const char* MapBase14FontName(std::string_view pdfName, bool& bold, bool& italic);

// Whether font.face is installed as a scalable font, aliases included; "@Face" is tried as "Face" too. On success
// the description gets the family's name and its regular style, keeping its height and width.
bool FindTrueTypeFace(FieldFontDescription& font);

// The editor font of that face and style, or none when the face is not installed. A height of 0 becomes 1.
std::optional<FieldFontDescription> CreateFieldFont(bool bold, int height, const QString& face, bool italic);

// The face first, then the owners' fall-backs, each regular: defaultFace (the program's user-interface face),
// "Tahoma" and "Arial". None only when every one of them is missing.
std::optional<FieldFontDescription> CreateEditorFont(const QString& face, bool bold, bool italic, int height,
                                                     const QString& defaultFace);

// The editor font for a field whose default appearance names fontName at height: the installed font that the
// engine knows by that name, else the face of a standard PDF name, else the name as a face; the program's
// fall-backs follow.
std::optional<FieldFontDescription> EditorFontForField(const QString& fontName, int height);

// The faces to measure and draw with: the font's own first, then one for the Hangul it lacks. Pixel size 1.
std::vector<QRawFont> EditorFontFaces(const FieldFontDescription& font);

// What an owner hands its editor for the font it created: the face, height and style with the faces above.
EditorFont EditorFontOf(const FieldFontDescription& font);
