#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/annot/appearance/annot_appearance.h"
#include "engine/annot/appearance/appearance_content.h"
#include "engine/core/object/dict.h"

// The working state of one appearance generation: the dictionary, the content being written, and the resources
// and form geometry that the subtype adds.
struct AppearanceJob {
  AppearanceJob(Dict& dict, const AppearanceRequest& request);

  Object lookup(std::string_view key) const { return dict.lookup(key); }
  // The array entry's numbers; false when it is not an array with at least one item.
  bool hasItems(std::string_view key) const;
  // The DA string with the AcroForm fallback.
  std::optional<GString> defaultAppearance() const;
  // Adds an entry to a sub-dictionary of the resources (XObject, Font, ExtGState).
  void addResource(std::string_view category, std::string_view name, Object value);
  void addTextProcSet();

  Dict& dict;
  const AppearanceRequest& request;
  AppearanceContent content;
  AppearanceBorder border;
  double r = 0, g = 0, b = 0;  // the border colour
  double bw = 1;               // the border width, 1 when it is 0 or less
  double opacity = 1;
  Object resources;
  bool procSetText = false;
  std::optional<std::array<double, 4>> bbox;  // the icon or image box, else the Rect
  std::array<double, 6> matrix = {1, 0, 0, 1, 0, 0};
};

// Subtype drawings; each writes into job.content.
void drawTextMarkup(AppearanceJob& job, std::string_view subtype);
void drawInk(AppearanceJob& job);
void drawPolygon(AppearanceJob& job, bool closed);
void drawLine(AppearanceJob& job);
void drawSquareOrCircle(AppearanceJob& job, bool circle);
void drawCaret(AppearanceJob& job);
void drawLink(AppearanceJob& job);
void drawIcon(AppearanceJob& job, std::string_view name);
void drawImageStamp(AppearanceJob& job, const Object& image);
void drawFromMK(AppearanceJob& job, std::string_view subtype, const Object& mk);
void drawFreeText(AppearanceJob& job);
void drawRedaction(AppearanceJob& job, bool overlay);

// The numbers of an array entry, stopping at the first non-number.
std::vector<double> readNumbers(const Object& array);
// Rotation reduced to 0, 90, 180 or 270.
int reduceRotation(long long degrees);
// The annotation's own Rotate, reduced.
int rotationOf(const AppearanceJob& job);
// Opens the frame (with "q", for 90, 180 and 270) in which text of that rotation runs along +x from the origin;
// the box in that frame.
AppearanceRect openTextRotation(GString& out, int rotation, const AppearanceRect& box);
