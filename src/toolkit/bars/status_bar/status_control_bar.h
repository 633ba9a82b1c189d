#pragma once

#include <QStatusBar>

class QMainWindow;

namespace velto::toolkit {

// The frame's status bar, under the frame's status-bar id, with the size grip the theme paints.
class CExtStatusControlBar : public QStatusBar {
 public:
  explicit CExtStatusControlBar(QWidget* parent = nullptr);
  // Becomes the frame's status bar.
  bool Create(QMainWindow* frame);
};

}  // namespace velto::toolkit
