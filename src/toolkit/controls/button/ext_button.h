#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <cstdint>

class QAbstractButton;

namespace velto::toolkit {

// The toolkit's push button: a normal and a hot icon (the hot one while the pointer is over it), look flags, a tip
// and an optional drop-down menu from a menu resource, tracked under the button when it is pressed.
class CExtButton : public QPushButton {
 public:
  static constexpr std::uint32_t kLookFlagA = 0x01;
  static constexpr std::uint32_t kLookFlagB = 0x40;
  static constexpr std::uint32_t kLookFlagC = 0x02;

  explicit CExtButton(QWidget* parent = nullptr);
  ~CExtButton() override;

  // Icons by the names or numbers of picture resources; 0 for none. False when a named picture is missing.
  bool SetIcon(int normalId, int hotId = 0);
  void SetIcon(const QIcon& normal, const QIcon& hot = QIcon());

  // Each answers the flag's previous state.
  bool SetLookFlagA(bool on) { return SetLookFlag(kLookFlagA, on); }
  bool SetLookFlagB(bool on) { return SetLookFlag(kLookFlagB, on); }
  bool SetLookFlagC(bool on) { return SetLookFlag(kLookFlagC, on); }
  std::uint32_t LookFlags() const { return lookFlags_; }

  void SetTipText(const QString& text) { setToolTip(text); }

  // The drop-down menu: the first popup of a menu resource, whose commands go to `receiver` (null: the button's
  // window). An empty name removes it.
  void SetMenu(const QString& resource, std::uint32_t trackFlags = 0, QWidget* receiver = nullptr);
  const QString& MenuResource() const { return menu_; }
  // Tracks the drop-down menu under the button; false when there is none or it could not be shown.
  virtual bool TrackDropDownMenu();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool SetLookFlag(std::uint32_t flag, bool on);
  void ShowHot(bool hot);

  QIcon normal_, hot_;
  std::uint32_t lookFlags_ = 0;
  QString menu_;
  std::uint32_t menuFlags_ = 0;
  QWidget* menuReceiver_ = nullptr;
};

// Switches a button's flat look on or off.
void stat_SetButtonFlatStyle(QAbstractButton* button, bool flat);

}  // namespace velto::toolkit
