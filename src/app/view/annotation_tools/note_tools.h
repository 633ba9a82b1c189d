#pragma once

#include "app/view/annotation_tools/annot_creator.h"

// Free text: the text box tool drags out a bordered box, the typewriter's click places a borderless 12-point box.
// The new box is selected and its text editing starts, so the user types at once.
class CToolAnnotFreeText : public CToolAnnotCreator {
 public:
  // A dragged box narrower or lower than this (pixels) makes none.
  static constexpr int kMinimumBox = 5;
  static constexpr float kTypewriterBoxPoints = 12;

  // commandId: annotation_tool::kTextBox or kTypewriter.
  CToolAnnotFreeText(CPDFBook* book, PageWindow* owner, int commandId);

  bool OnLButtonDown(const ViewMouse& mouse) override;

 private:
  bool typewriter() const;
  // Tracks the box from the pressed corner; false when nothing was drawn or the box is too small, else the
  // opposite corner in client pixels.
  bool dragBox(QPoint pressed, QPoint& corner);
};

// A note icon at the press point, whose pop-up opens at once for its text.
class CToolAnnotStickyNote : public CToolAnnotCreator {
 public:
  CToolAnnotStickyNote(CPDFBook* book, PageWindow* owner);

  bool OnLButtonDown(const ViewMouse& mouse) override;
};
