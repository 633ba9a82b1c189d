#pragma once

#include <QColor>
#include <QString>
#include <optional>

// What the themes learn from the desktop's visual style: whether one is applied, its file and colour names, and
// the colours of its task band. The default probe reports no visual style; another desktop integration, or a test,
// hands the holder a probe of its own.
namespace velto::toolkit {

// The task-band colour properties, in the order the holder keeps them.
enum class TaskBandColor { EdgeLight, EdgeHighlight, EdgeShadow, EdgeDarkShadow, EdgeFill, FillHint, AccentHint };
inline constexpr int kTaskBandColorCount = 7;

// The colour schemes of the one visual style that the themes recognise.
namespace style_scheme {
inline constexpr int kNone = 0;  // no visual style, or one that is not recognised
inline constexpr int kBlue = 1;
inline constexpr int kOlive = 2;
inline constexpr int kSilver = 3;
}  // namespace style_scheme

// Asks the desktop about its visual style; the themes call it from the GUI thread while they re-synchronise.
class VisualStyleProbe {
 public:
  struct ThemeName {
    QString file;
    QString colorScheme;
  };

  virtual ~VisualStyleProbe() = default;
  virtual bool isAppThemed() const = 0;
  virtual std::optional<ThemeName> currentThemeName() const = 0;
  // Empty when the style has no task band or does not define the colour.
  virtual std::optional<QColor> taskBandColor(TaskBandColor which) const = 0;
};

// The probe of a desktop without a visual style, which this program assumes unless it is handed another.
class NoVisualStyleProbe final : public VisualStyleProbe {
 public:
  bool isAppThemed() const override { return false; }
  std::optional<ThemeName> currentThemeName() const override { return std::nullopt; }
  std::optional<QColor> taskBandColor(TaskBandColor) const override { return std::nullopt; }
};

// The style_scheme of the style that the name describes.
int schemeFromThemeName(const VisualStyleProbe::ThemeName& name);

}  // namespace velto::toolkit
