#pragma once

#include <QString>

#include "app/shell/skin_tools/skin_tool_base.h"

class CPDFBook;

namespace velto::app {

namespace tool_bitmaps {
// The main frame's tool bar while skinned and no skin bar is defined.
inline constexpr char kSkinnedTool[] = "skinned_tool";
inline constexpr char kSkinnedToolHover[] = "skinned_tool_hover";
inline constexpr char kSkinnedToolPressed[] = "skinned_tool_pressed";
}  // namespace tool_bitmaps

// The skin's names for the main frame's skinned tool: the full-screen tool's names without the auto-play box, with
// FIELD_STRIKE_OUT, and RESTORE read as Exit.
int SkinnedElementToCommand(const QString& element);

// The main frame's tool window while a skin is applied: made at construction as a child of the frame, its commands
// go to the frame. Its right button shows the frame's context menu, a double click on its free area maximises or
// restores the frame, and with "HideDisabledButtons" the buttons the document cannot use are painted cleared.
class CSkinnedTool : public SkinToolWindow {
 public:
  static constexpr int kContextMenu = 157;
  static constexpr int kSaveCommand = 57603;
  static constexpr int kSaveAsCommand = 57604;
  static constexpr int kPrintCommand = 57607;

  CSkinnedTool(QWidget* parentFrame, const QString& skin, int docked);
  ~CSkinnedTool() override;

  // The title element, the maximise and restore elements, and with hidden disabled buttons Save and Print for the
  // book (may be null).
  void UpdateTitle(const CPDFBook* book);

  bool hideDisabledButtons() const { return m_hideDisabledButtons; }
  // Whether the bar carries a title element (the frame then needs no title bar of its own).
  bool showsTitle() const;
  bool contextMenuOn() const { return m_contextMenuOn; }
  void setContextMenuOn(bool on) { m_contextMenuOn = on; }

 protected:
  void BuildButtons() override;
  int ElementToCommand(const QString& name) const override { return SkinnedElementToCommand(name); }
  void paintToolBackground(QPainter& painter) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool m_contextMenuOn = true;
};

}  // namespace velto::app
