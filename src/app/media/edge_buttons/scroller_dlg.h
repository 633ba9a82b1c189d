#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/skin_dialog/dialog_sk.h"

namespace velto::app {

// The pictures of the edge buttons, by resource name.
namespace edge_bitmaps {
inline constexpr char kScrollUp[] = "edge_scroll_up";
inline constexpr char kScrollDown[] = "edge_scroll_down";
inline constexpr char kScrollLeft[] = "edge_scroll_left";
inline constexpr char kScrollRight[] = "edge_scroll_right";
inline constexpr char kClipReturn[] = "edge_clip_return";
inline constexpr char kClipPrevious[] = "edge_clip_previous";
inline constexpr char kClipNext[] = "edge_clip_next";
}  // namespace edge_bitmaps

// A see-through picture button pinned to an edge or a corner of a page window, over the pages. It sends its
// command to the page window once when released (wherever the release is: the mouse is held), or, repeating, at
// the press and then every "ScrollDelay" milliseconds while held. With hover tracking it brightens while the
// pointer is over it. The page window's edge-button list owns it; the user cannot close it.
class CScrollerDlg : public CDialogSK {
 public:
  static constexpr int kHoverAlpha = 200;
  static constexpr int kNormalAlpha = 50;
  static constexpr int kRepeatTimer = 32905;

  // The owner is the page window, which becomes the parent.
  CScrollerDlg(QWidget& owner, int command, QString bitmap, QChar horizontal, QChar vertical, int offsetX, int offsetY,
               bool autoRepeat, bool hover, std::optional<QRgb> colorKey);
  ~CScrollerDlg() override;

  // Takes its picture (from the resource, or the given one), its size and its transparency.
  void Initialize(const QImage& picture = {});

  int command() const { return m_command; }
  QChar horizontal() const { return m_horizontal; }
  QChar vertical() const { return m_vertical; }
  int offsetX() const { return m_offsetX; }
  int offsetY() const { return m_offsetY; }
  bool autoRepeat() const { return m_autoRepeat; }
  bool hoverTracking() const { return m_hoverTracking; }
  // The overlay's opacity now, 0..255.
  int alpha() const { return m_alpha; }
  bool repeating() const { return m_repeat.isActive(); }
  QWidget* owner() const { return m_owner; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void accept() override;
  void reject() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Press();
  void SendCommand();
  void OnRepeat();
  void SetAlpha(int alpha);

  QWidget* m_owner;
  int m_command;
  QString m_bitmapName;
  std::optional<QRgb> m_colorKey;
  QChar m_horizontal, m_vertical;
  int m_offsetX, m_offsetY;
  bool m_autoRepeat, m_hoverTracking;
  int m_alpha = kHoverAlpha;
  bool m_closeAllowed = false;
  QTimer m_repeat;
};

using EdgeButtons = std::vector<std::unique_ptr<CScrollerDlg>>;

// Makes a button on the page window, places it and appends it to the window's list: the index in the list.
// The placement is two letters: 'L', 'C' or 'R', then 'T', 'M' or 'B'.
int CreateScrollerButtonIn(EdgeButtons& buttons, QWidget& pageWindow, QStringView placement, int command,
                           const QString& bitmap, int offsetX, int offsetY, bool autoRepeat, bool hover,
                           std::optional<QRgb> colorKey);
// A skin's button: its loaded picture, sent at the release, the key green left out.
int CreateSkinPopupButtonIn(EdgeButtons& buttons, QWidget& pageWindow, QStringView placement, int command,
                            const QImage& picture, int offsetX, int offsetY);
// Moves the button to its edge of the page window's client area and shows it; nothing while the window is hidden
// or has no area.
void PlaceScrollerButton(CScrollerDlg& button, QWidget& pageWindow);
// The skin's pop-up buttons ("PopupButton-01" on, up to the first without a command or a picture). The number
// made.
int CreateSkinPopupButtonsIn(EdgeButtons& buttons, QWidget& pageWindow, const QString& skin);

// The same for a page window that keeps its buttons (edgeButtons()).
template <class Window>
requires requires(Window& w) {
  { w.edgeButtons() } -> std::same_as<EdgeButtons&>;
}
int CreateScrollerButton(QStringView placement, Window& window, int command, const QString& bitmap, int offsetX,
                         int offsetY, bool autoRepeat, bool hover, std::optional<QRgb> colorKey) {
  return CreateScrollerButtonIn(window.edgeButtons(), window, placement, command, bitmap, offsetX, offsetY, autoRepeat,
                                hover, colorKey);
}

template <class Window>
requires requires(Window& w) {
  { w.edgeButtons() } -> std::same_as<EdgeButtons&>;
}
int CreateSkinPopupButton(QStringView placement, Window& window, int command, const QImage& picture, int offsetX,
                          int offsetY) {
  return CreateSkinPopupButtonIn(window.edgeButtons(), window, placement, command, picture, offsetX, offsetY);
}

template <class Window>
requires requires(Window& w) {
  { w.edgeButtons() } -> std::same_as<EdgeButtons&>;
}
int CreateSkinPopupButtons(const QString& skin, Window& window) {
  return CreateSkinPopupButtonsIn(window.edgeButtons(), window, skin);
}

}  // namespace velto::app
