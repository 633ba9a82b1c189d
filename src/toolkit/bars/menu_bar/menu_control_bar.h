#pragma once

#include <QMenuBar>
#include <QString>

namespace velto::toolkit {

// The frame's menu bar, made from a menu resource: a popup per top-level popup of the menu, each showing the command
// manager's actions and running the window's update handlers before it opens.
class CExtMenuControlBar : public QMenuBar {
 public:
  explicit CExtMenuControlBar(QWidget* parent = nullptr);

  // Replaces the menus by those of a resource; their commands go to `receiver` (null: the bar's window). False when
  // the resource is missing.
  bool LoadMenuBar(const QString& resource, QWidget* receiver = nullptr);

  // The bar stays hidden while the frame asks it to (during full-screen views), whatever else shows it.
  void SetTemporaryHidden(bool hidden);
  bool IsTemporaryHidden() const { return temporaryHidden_; }

  void setVisible(bool visible) override;

 private:
  bool temporaryHidden_ = false;
  bool wanted_ = true;
};

}  // namespace velto::toolkit
