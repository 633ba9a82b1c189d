#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

// One mouse event as a page window hands it to its tool and layers: the point in client device pixels, the keys
// held and the buttons down after the event.
struct ViewMouse {
  QPoint point;
  Qt::KeyboardModifiers modifiers;
  Qt::MouseButtons buttons;

  bool control() const { return modifiers.testFlag(Qt::ControlModifier); }
  bool shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
};

// One key press or release: the toolkit's key code, the keys held and how many presses the event stands for.
struct ViewKey {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  int repeat = 1;
  bool autoRepeat = false;
  QString text;

  bool control() const { return modifiers.testFlag(Qt::ControlModifier); }
};

// What a layer answers when the window asks for a tool tip at a point: the text and the client rectangle in which
// it stays valid.
struct ToolTipInfo {
  QString text;
  QRect rect;
};
