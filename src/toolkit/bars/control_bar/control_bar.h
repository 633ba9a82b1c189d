#pragma once

#include <QDockWidget>
#include <QRect>
#include <QString>
#include <cstdint>

class QKeyEvent;
class QMainWindow;
class QMenu;

namespace velto::platform {
class CommandUpdate;
}

namespace velto::toolkit {

// The alignment and border bits of a bar style.
namespace bar_style {
inline constexpr std::uint32_t kAlignLeft = 0x1000;
inline constexpr std::uint32_t kAlignTop = 0x2000;
inline constexpr std::uint32_t kAlignRight = 0x4000;
inline constexpr std::uint32_t kAlignBottom = 0x8000;
inline constexpr std::uint32_t kAlignAny = 0xF000;
inline constexpr std::uint32_t kHorizontalBits = 0xAA00;
inline constexpr std::uint32_t kVerticalBits = 0x5500;
}  // namespace bar_style

// A resizable bar with a caption that docks at any side of its frame, floats in a window of its own, or sits in a
// tabbed group with other bars. Frames keep the layout of all their bars in the settings.
class CExtControlBar : public QDockWidget {
 public:
  // The bar is listed in the frame's bar list menu.
  static constexpr std::uint32_t kOptionInBarListMenu = 0x20;

  explicit CExtControlBar(QWidget* parent = nullptr);
  ~CExtControlBar() override;

  // Makes the bar in its frame with a caption, an id and a style: the alignment bits give the side it docks at first
  // and the sides it may dock at. False without a frame or with id 0.
  bool Create(const QString& name, QMainWindow* frame, int id, std::uint32_t style = bar_style::kAlignAny);

  std::uint32_t m_dwOptions = kOptionInBarListMenu;
  std::uint32_t GetBarStyle() const { return style_; }

  // The dock bar the bar sits in (one of the four frame dock-bar ids), or 0 when it floats or has no frame.
  int DockBarId() const;
  bool IsDocked() const;
  bool IsFloating() const;
  bool IsDockedHorizontally() const;
  bool IsDockedVertically() const;

  // Tracks the extent of a docked bar's column (its width at the left or right, its height at the top or bottom);
  // finishing keeps it.
  void OnTrackRowResizing(int extent);
  void OnFinishRowResizing(int extent);
  // The caption less the room of its caption buttons.
  QRect ClipCaptionRectByNcButtons(const QRect& caption) const;

  // Prepares a frame to dock bars at the sides that `style` allows.
  static void stat_EnableFrameDocking(QMainWindow* frame, std::uint32_t style = bar_style::kAlignAny,
                                      bool outerDockBars = true);
  // The frame's layout of bars (and, with `placement`, its own place on the screen) under
  // "<company>/<product>/<section>" of the program's settings. `fixedBars` covers the tool bars, `resizableBars`
  // the control bars; the layout is stored whole, so either one asks for it. False when nothing was stored, the
  // stored layout does not apply, or the settings could not be written.
  static bool stat_LoadBarStateFromRegistry(QMainWindow* frame, const QString& company, const QString& product,
                                            const QString& section, bool placement = false, bool fixedBars = true,
                                            bool resizableBars = true);
  static bool stat_SaveBarStateToRegistry(QMainWindow* frame, const QString& company, const QString& product,
                                          const QString& section, bool placement = false, bool fixedBars = true,
                                          bool resizableBars = true);
  // Shows or hides the frame's bar with an id; false when there is none.
  static bool stat_ToggleFrameBarCommand(QMainWindow* frame, int barId, bool delay = false);
  // Checks the bar's command while the bar is shown; disables it when the frame has no such bar.
  static void stat_UpdateFrameBarCommandUI(QMainWindow* frame, platform::CommandUpdate& update,
                                           bool checkVisible = true);
  static void stat_RedrawFrameBars(QMainWindow* frame);
  static void stat_RecalcAllFloatingFrames();
  // Offers a key press to the tool bars among a window's children; true when one of their buttons took it.
  static bool stat_PreTranslateChildBars(QWidget* window, QKeyEvent* event);
  // Runs the command-update handlers for the buttons of every bar among the window's children.
  static void stat_UpdateChildBarsCmdUI(QWidget* window, bool disableIfNoHandler = true);
  // Adds a check item per bar of the frame that asks to be listed, for showing and hiding it.
  static void stat_FillBarListMenu(QMainWindow* frame, QMenu* menu);

 private:
  QMainWindow* Frame() const;

  std::uint32_t style_ = bar_style::kAlignAny;
};

// Shows or hides a bar, at once or once the current event is done.
void ShowControlBar(QWidget* bar, bool show, bool delay);

}  // namespace velto::toolkit
