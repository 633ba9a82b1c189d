#pragma once

#include <memory>

#include "app/view/text_tool/text_place.h"
#include "app/view/tool/tool_base.h"

class CLayerText;

// The text selection tool: a drag selects text (across pages too), Shift with a click extends the last selection,
// and the arrow keys (or 4, 6, 8 and 2) move the caret by a character, with Ctrl by a word, or by a line, carrying
// the selection along with Shift held. The caret is shown while the tool is current. It lets the layers see no
// mouse input.
class CToolTextSelect : public CToolBase {
 public:
  static constexpr int kCommandId = 32840;

  CToolTextSelect(CPDFBook* book, PageWindow* owner);
  static std::unique_ptr<CToolBase> create(CPDFBook* book, PageWindow& window);

  void Activate() override;
  void Deactivate() override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnLButtonUp(const ViewMouse& mouse) override { return (void)mouse, true; }
  bool OnMouseMove(const ViewMouse& mouse) override { return (void)mouse, true; }
  bool OnLButtonDblClk(const ViewMouse& mouse) override { return (void)mouse, true; }
  bool OnKeyDown(const ViewKey& key) override;

 private:
  // Brings the caret onto the page shown; false when there is no page to put it on.
  bool placeCaretOnPage(CLayerText& layer) const;
  // Moves the caret from place by the deltas, crossing to the neighbouring pages at a page's ends; the last answer of
  // the text engine.
  int moveCaret(TextPlace& place, CaretBox& line, int dx, int dy) const;
  void selectFromAnchor(const TextPlace& anchor, const TextPlace& end) const;

  CLayerText* layer() const;
};
