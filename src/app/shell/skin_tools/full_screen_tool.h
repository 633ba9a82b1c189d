#pragma once

#include <QString>
#include <vector>

#include "app/shell/skin_tools/skin_tool_base.h"

namespace velto::app {

// The pictures of the built-in tool layouts, by resource name.
namespace tool_bitmaps {
// The nine-button tool of the full-screen frame.
inline constexpr char kFullScreenTool[] = "full_screen_tool";
inline constexpr char kFullScreenToolHover[] = "full_screen_tool_hover";
inline constexpr char kFullScreenToolPressed[] = "full_screen_tool_pressed";
// The seven-button bar of a PDF clip.
inline constexpr char kClipTool[] = "clip_tool";
inline constexpr char kClipToolHover[] = "clip_tool_hover";
inline constexpr char kClipToolPressed[] = "clip_tool_pressed";
}  // namespace tool_bitmaps

// The skin's names for the full-screen tool's commands, compared without case; any other text is read as a decimal
// command id (0 when it is no number).
int SkinElementToCommand(const QString& element);

// The tool window of the full-screen frame and of a PDF clip: the skin's button bar, else the given built-in
// layout, else the nine-button tool. The owner creates the window after constructing it.
class CFullScreenTool : public SkinToolWindow {
 public:
  // A table is used only with a background picture and at least one row; the skin's "Docked" replaces the given
  // value when the skin has a settings file.
  CFullScreenTool(QWidget* parentFrame, const QString* skin, int docked, QString background = {},
                  QString normalStrip = {}, QString highlightStrip = {},
                  const std::vector<ToolButtonRow>* table = nullptr);
  ~CFullScreenTool() override;

  // Makes the window a child of the parent and builds its buttons. True once made.
  bool Create(QWidget* parent);
  // The title element takes the frame's title; the maximise and restore elements follow the frame.
  void UpdateTitle();

  // The clip player's seven buttons.
  static std::vector<ToolButtonRow> ClipToolRows();
  // The nine buttons of the tool without a skin.
  static std::vector<ToolButtonRow> BuiltInRows();

 protected:
  void BuildButtons() override;
  int ElementToCommand(const QString& name) const override { return SkinElementToCommand(name); }

 private:
  void BuildFromTable(const QString& background, const QString& normal, const QString& highlight,
                      const std::vector<ToolButtonRow>& rows);

  std::vector<ToolButtonRow> m_table;
  QString m_background, m_normalStrip, m_highlightStrip;
};

}  // namespace velto::app
