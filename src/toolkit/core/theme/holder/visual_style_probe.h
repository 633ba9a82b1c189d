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

// The colour scheme of the recognised style: 0 none or unknown, 1 blue, 2 olive, 3 silver.
int schemeFromThemeName(const VisualStyleProbe::ThemeName& name);

}  // namespace velto::toolkit
