#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class CVeltoAnnotation;

namespace velto::toolkit {
class CExtPropertyStore;
}  // namespace velto::toolkit

// The two stores of the Annotation Properties dialog and what their rows hold.
//
// "Display" has the categories Transparency, Line, Fill, Font, Blackmark and Line ending styles, always in that
// order; each holds only the rows that the annotation's kind has, so a category may stay empty (and is then not
// shown). "General" has the type, author, subject and the two times.

// What the rows show, read back by category and row name. A row that the annotation's kind does not have is
// absent here too, so that nothing is stored for it. Sizes and widths are the whole numbers the rows show.
struct AnnotationRowValues {
  std::optional<QString> author, subject;
  std::optional<int> opacity;
  std::optional<std::uint32_t> color;
  std::optional<int> thickness, borderStyle;
  std::optional<bool> useFill;
  std::optional<std::uint32_t> fillColor;
  std::optional<std::uint32_t> textColor;
  std::optional<int> fontSize;
  std::optional<QString> overlayText;
  std::optional<std::uint32_t> markTextColor;
  std::optional<int> markTextSize;
  std::optional<bool> useBackground;
  std::optional<std::uint32_t> background;
  std::optional<bool> repeat;
  std::optional<int> startEnding, endEnding;

  bool operator==(const AnnotationRowValues&) const = default;
};

// Every row is locked when readOnly is set.
std::unique_ptr<velto::toolkit::CExtPropertyStore> BuildAnnotationDisplayStore(const CVeltoAnnotation& annotation,
                                                                               bool readOnly);
std::unique_ptr<velto::toolkit::CExtPropertyStore> BuildAnnotationGeneralStore(const CVeltoAnnotation& annotation,
                                                                               bool readOnly);
AnnotationRowValues ReadAnnotationRows(const velto::toolkit::CExtPropertyStore& display,
                                       const velto::toolkit::CExtPropertyStore& general);

// The text of the "Type" row: the kind's name, or the entry's subtype for a kind without one.
QString AnnotationTypeText(const CVeltoAnnotation& annotation);

// The string ids of the rows, which the dialog's readers and tests find them by.
namespace annot_row {
inline constexpr int kDisplayStore = 3402;
inline constexpr int kGeneralStore = 3401;

inline constexpr int kTransparency = 801;
inline constexpr int kLine = 802;
inline constexpr int kFill = 803;
inline constexpr int kFont = 804;
inline constexpr int kBlackmark = 806;
inline constexpr int kLineEndings = 883;
inline constexpr int kGeneral = 3404;

inline constexpr int kOpacity = 807;
inline constexpr int kColor = 3416;
inline constexpr int kThickness = 811;
inline constexpr int kStyle = 880;
inline constexpr int kUseFill = 813;
inline constexpr int kFillColor = 815;
inline constexpr int kTextColor = 817;
inline constexpr int kFontSize = 819;
inline constexpr int kOverlayText = 823;
inline constexpr int kMarkTextColor = 827;
inline constexpr int kMarkTextSize = 833;
inline constexpr int kUseBackground = 831;
inline constexpr int kBackground = 829;
inline constexpr int kRepeat = 825;
inline constexpr int kStart = 884;
inline constexpr int kEnd = 886;
inline constexpr int kType = 3420;
inline constexpr int kAuthor = 3406;
inline constexpr int kSubject = 3408;
inline constexpr int kCreated = 3410;
inline constexpr int kModified = 3412;
}  // namespace annot_row
