#pragma once

#include <memory>
#include <optional>

#include "app/view/annotation_tools/annot_creator.h"
#include "app/view/text_tool/text_place.h"

class CTextSelection;

// Highlight, underline and strike-out: the user selects text on the pressed page as with the text tool, and the
// words selected get the mark. A drag that selects nothing, or text of more than one page, marks nothing.
class CToolAnnotTextMarkup : public CToolAnnotCreator {
 public:
  bool OnLButtonDown(const ViewMouse& mouse) override;
  // The selection's caret while a drag runs, after the band.
  void Draw(QPainter& painter) override;

 protected:
  CToolAnnotTextMarkup(CPDFBook* book, PageWindow* owner, int commandId, int cursorId);
  virtual std::unique_ptr<CVeltoAnnotation> makeObject(const CTextSelection& selection, const TextPlace& anchor,
                                                       const TextPlace& end) const = 0;

 private:
  void mark(const TextPlace& anchor, const TextPlace& end);
  void showCaret(std::optional<TextPlace> place, const CaretBox& line);

  std::optional<TextPlace> caret_;
  CaretBox caretLine_;
};

class CToolAnnotHighlight : public CToolAnnotTextMarkup {
 public:
  CToolAnnotHighlight(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(const CTextSelection& selection, const TextPlace& anchor,
                                               const TextPlace& end) const override;
};

class CToolAnnotUnderline : public CToolAnnotTextMarkup {
 public:
  CToolAnnotUnderline(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(const CTextSelection& selection, const TextPlace& anchor,
                                               const TextPlace& end) const override;
};

class CToolAnnotStrikeOut : public CToolAnnotTextMarkup {
 public:
  CToolAnnotStrikeOut(CPDFBook* book, PageWindow* owner);

 protected:
  std::unique_ptr<CVeltoAnnotation> makeObject(const CTextSelection& selection, const TextPlace& anchor,
                                               const TextPlace& end) const override;
};
