#pragma once

#include <QSize>
#include <QToolBar>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/bars/tool_bar/bar_button.h"

class QMainWindow;

namespace velto::toolkit {

// A tool bar of command buttons, made from a tool-bar resource or button by button. Each button shows the command
// manager's action for its command, so its state follows the update handlers of the bar's window.
class CExtToolControlBar : public QToolBar {
 public:
  explicit CExtToolControlBar(QWidget* parent = nullptr);
  ~CExtToolControlBar() override;

  // Makes the bar in its frame with a caption and an id, docked at the top. False without a frame or with id 0.
  bool Create(const QString& name, QMainWindow* frame, int id);

  // Replaces the buttons by those of a tool-bar resource, whose pictures become the commands' icons; false when the
  // resource is missing.
  bool LoadToolBarResource(const QString& resource, std::optional<unsigned> transparent = std::nullopt);

  int GetButtonsCount() const { return static_cast<int>(buttons_.size()); }
  int FindButtonByCommand(int id) const;
  // Inserts a button for a command (0: a separator) at an index (-1: at the end); false when the command is not in
  // the profile of the bar's window.
  bool InsertButton(int index = -1, int commandId = 0, bool relayout = true);
  bool InsertButtonObject(int index, std::unique_ptr<CExtBarButton> button, bool relayout = true);
  bool RemoveButton(int index, bool relayout = true);
  CExtBarButton* GetButtonAt(int index) const;

  // The button's drop-down menu, made from the first popup of a menu resource; an empty name removes it.
  bool SetButtonMenu(int index, const QString& menuResource, bool relayout = true);
  // The same with the resource's popup at that position among its popups (0: the first).
  bool SetButtonMenu(int index, const QString& menuResource, int popup, bool relayout);
  QMenu* GetButtonMenu(int index) const;
  // A control shown in the button's place; with `destroyWithButton` it goes when the button goes.
  bool SetButtonCtrl(int index, QWidget* control, bool destroyWithButton = true);
  bool SetButtonCtrlOption(int index, bool on);

  // The index of the button whose menu is open, or -1.
  int GetMenuTrackingButton() const { return trackingButton_; }
  // Whether the bar now shows its content-expand button, through which the buttons that do not fit are reached.
  bool IsContentExpandShown() const;

  // The size every button is laid out at.
  virtual QSize GetDefaultButtonSize() const { return QSize(23, 22); }
  QSize sizeHint() const override;

 private:
  QWidget* Window() const;
  void Place(CExtBarButton& button, int index);
  void Unplace(CExtBarButton& button);
  void Relayout();

  std::vector<std::unique_ptr<CExtBarButton>> buttons_;
  int trackingButton_ = -1;
};

}  // namespace velto::toolkit
