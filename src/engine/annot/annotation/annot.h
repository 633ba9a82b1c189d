#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/annot/action_table/annot_action_table.h"
#include "engine/annot/annotation/annot_border_style.h"
#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"

class Gfx;
class DefaultAppearance;
class RichTextStyle;
class OCMembership;
class PDFDoc;
class XDocEdit;
class XRef;

// The engine's view of one annotation dictionary of a page: subtype, rectangle, flags, border, the normal
// appearance it draws, its optional-content membership and its actions. Built when a page's annotation list is read
// and when the book makes an entry for a new or changed dictionary; the editing operations change the dictionary
// behind it and keep the parsed fields in step. Used under the document lock (or the book's annotation-list lock),
// except draw, which render workers call at once on a record they only read.
class Annot {
 public:
  // The PDF F bits (ISO 32000-1, 12.5.3) in the low bits, the system's own above them.
  static constexpr int kFlagHidden = 0x2;
  static constexpr int kFlagPrint = 0x4;
  static constexpr int kFlagNoZoom = 0x8;
  static constexpr int kFlagNoRotate = 0x10;
  static constexpr int kFlagNoView = 0x20;
  static constexpr int kFlagDrawnByBook = 0x1000;  // the book draws it as its own object
  static constexpr int kFlagLinkKind = 0x2000;     // drawn with the page content, apart from the others
  static constexpr int kFlagNotDrawn = 0x4000;     // popups and replies
  static constexpr int kFlagReplyComment = 0x8000;
  static constexpr int kFlagFiltered = 0x10000;  // hidden by the user's filter
  static constexpr int kFlagToggleLayer = 0x20000;

  // skipActions leaves the action table empty (lists read only for display). Keep the record only when isOk().
  Annot(Ref ref, PDFDoc* doc, const Dict& dict, int pageNum, bool skipActions);
  ~Annot();
  Annot(const Annot&) = delete;
  Annot& operator=(const Annot&) = delete;

  bool isOk() const { return ok_; }
  PDFDoc* getDoc() const { return doc_; }
  XRef* getXRef() const { return xref_; }
  Ref getRef() const { return ref_; }
  int getPageNum() const { return pageNum_; }
  void setPageNum(int pageNum) { pageNum_ = pageNum; }
  // The Subtype; null when the dictionary has none.
  const GString* getType() const { return type_ ? &*type_ : nullptr; }
  bool isType(std::string_view subtype) const { return type_ && type_->view() == subtype; }
  double getXMin() const { return xMin_; }
  double getYMin() const { return yMin_; }
  double getXMax() const { return xMax_; }
  double getYMax() const { return yMax_; }
  int getFlags() const { return flags_; }
  void setFlags(int flags) { flags_ = flags; }
  // The constant opacity (CA) the appearance is drawn with, as last read from the dictionary.
  double getConstantOpacity() const { return opacity_; }
  AnnotBorderStyle& getBorderStyle() { return borderStyle_; }
  const AnnotBorderStyle& getBorderStyle() const { return borderStyle_; }
  const GString& getAppearanceStateName() const { return appearanceState_; }
  // The normal appearance: a reference, an object of the editable model, a generated stream, or none.
  const Object& getAppearance() const { return appearance_; }
  const OCMembership* getOCMembership() const { return ocMembership_.get(); }

  // Draws the annotation through the interpreter, unless its flags, its layer or this output exclude it. printing
  // selects the print rules; ignoreNoZoom draws a NoZoom annotation at its rectangle; single (one annotation drawn
  // alone) lets annotations through that the book draws itself.
  void draw(Gfx* gfx, bool printing, bool ignoreNoZoom = false, bool single = false) const;

  // Re-reads BS or Border, and C, from the edited dictionary; the quadrilaterals stay.
  void reloadBorderStyle(const Dict& dict);

  // The action table, rebuilt from A, AA and what the subtype plays; the number of entries. Also forgets the value
  // text.
  int loadActions(const Dict& dict);
  // The action under the trigger (empty: the main action), or null. It stays the annotation's.
  LinkAction* getAdditionalAction(std::string_view trigger = {});

  // Generated appearances. The generators build the content in appearBuf and, with an edit context, write it as a
  // new object of the document; without one the generated stream value itself becomes the appearance.
  GString& appearBuf() { return appearBuf_; }
  XDocEdit* getEditContext() const { return editContext_; }
  void setEditContext(XDocEdit* context) { editContext_ = context; }
  const GString* getValueText() const { return valueText_ ? &*valueText_ : nullptr; }

  // Rebuilds the normal appearance of a markup, icon, stamp, free-text, link or redaction annotation from its
  // dictionary (appearanceName other than empty or "N": a redaction's overlay) and makes it the one drawn; a
  // changed Rect is written back into dict and the record. A non-null edit context is kept for later generations.
  // False, leaving the appearance as it was, for subtypes that are not generated. acroForm may be null.
  bool generateAppearance(Dict& dict, const Dict* acroForm, bool recomputeRect, XDocEdit* editContext, int pageRotation,
                          std::string_view appearanceName = {});
  // Rebuilds a widget's appearance from its field (which may be the widget dictionary itself); checkState -1 takes
  // the state from V and AS. False for a dictionary that is not a Widget.
  bool generateFieldAppearance(XDocEdit* editContext, const Dict& field, const Dict& annotDict, const Dict* acroForm,
                               int checkState = -1);

  // Writers of generated content, appending to appearBuf: a colour operator (adjust +1 lighter, -1 darker), circles
  // and the named line ending at (x0, y0) for a line from (x1, y1).
  void writeColor(bool fill, const Object& colors, int adjust);
  void drawCircle(bool fill, double cx, double cy, double r);
  void drawCircleTopLeft(double cx, double cy, double r);
  void drawCircleBottomRight(double cx, double cy, double r);
  void drawLineEnding(double x0, double y0, double x1, double y1, bool fill, double lineWidth, std::string_view name);
  int getValueTextAlert() const { return valueTextAlert_; }

  //----- editing: each takes the annotation's dictionary in the editable model (callers hand in a copy that then
  // replaces the object's value) and keeps the parsed fields in step. Callers hold the document lock.

  // Point geometry.
  int translatePoints(Dict& dict, double dx, double dy);
  int scalePointsToRect(Dict& dict, double x1, double y1, double x2, double y2);
  int getPointsBBox(const Dict& dict, double& x1, double& y1, double& x2, double& y2);
  int getPointListCount(const Dict& dict) const;
  // The number of points of list index; the points are appended to out when it is given.
  int getPoints(const Dict& dict, int index, std::vector<double>* out);
  int setPoints(Dict& dict, const std::vector<double>& points, bool replace);

  // Border and colours; a component below 0 removes the colour where the subtype allows it.
  int setBorderStyle(Dict& dict, int kind, const std::vector<double>& dash, double width);
  static double getOpacity(const Dict& dict);
  bool getColor(const Dict& dict, double& r, double& g, double& b) const;
  int setColor(Dict& dict, double r, double g, double b);
  bool getInteriorColor(const Dict& dict, double& r, double& g, double& b) const;
  int setInteriorColor(Dict& dict, double r, double g, double b);

  // Text: DA (with the AcroForm's as fallback) and Q, and for free text also DS. Font sizes are whole numbers.
  std::optional<GString> getFontName(const Dict& dict) const;
  int setFontName(Dict& dict, std::string_view name);
  double getFontSize(const Dict& dict) const;
  int setFontSize(Dict& dict, double size);
  // False, with 0 0 0, when no colour is given.
  bool getTextColor(const Dict& dict, double& r, double& g, double& b) const;
  int setTextColor(Dict& dict, double r, double g, double b);
  int getAlignment(const Dict& dict) const;
  int setAlignment(Dict& dict, int quadding);
  // DS as a style, completed from DA and Q where it says nothing of colour, alignment or size.
  std::unique_ptr<RichTextStyle> getRichTextStyle(const Dict& dict) const;

  int getRotation(const Dict& dict) const;
  // The name of the start (end false) or end line ending, or null.
  std::optional<GString> getLineEnding(const Dict& dict, bool end) const;
  int setLineEndings(Dict& dict, const GString* start, const GString* end);

  int setContents(Dict& dict, const GString& text);
  int setOverlayText(Dict& dict, const GString& text);
  int setRect(Dict& dict, double x1, double y1, double x2, double y2);

  // Appearance and its state.
  void setAppearance(const Object& value);
  // Deletes the form objects that a generated image appearance keeps beside it; how many were deleted.
  int invalidateFormXObject(const Dict& dict);
  std::optional<GString> getAppearanceState(bool onState) const;
  void setAppearanceState(Dict& dict, std::string_view name);

  // Widgets.
  int getButtonStyle() const;
  int getCaptionPosition() const;
  void setValueText(const GString* text, int alert);

  // The system's image key.
  static bool hasImageKey(const Dict& dict);
  static Object getImageKey(const Dict& dict);
  static void setImageKey(Dict& dict, const Object* value);

 private:
  void readRect(const Dict& dict);
  void readBorderStyle(const Dict& dict);
  void readLinkQuads(const Dict& dict);
  void readAppearance(const Dict& dict);
  void setSystemFlags(const Dict& dict);
  // The fixed-size rectangle of a NoZoom annotation under the interpreter's current state.
  static void noZoomRect(const Gfx& gfx, bool printing, const std::array<double, 4>& rect, double& x0, double& y0,
                         double& x1, double& y1);

  // Shared by the editing operations.
  bool isTextMarkup() const;
  bool isRectKind() const;
  bool isRedaction() const;
  void writeRect(Dict& dict) const;
  // The margins between the Rect and a rectangle kind's shape: left, bottom, right, top.
  std::array<double, 4> rectMargins(const Dict& dict, bool needFourRD) const;
  double lineMargin() const;
  // The DA that applies to this annotation, and the catalog's AcroForm dictionary or null.
  DefaultAppearance defaultAppearance(const Dict& dict) const;
  Object acroForm() const;
  void writeDefaultAppearance(Dict& dict, const DefaultAppearance& da) const;
  void writeRichTextStyle(Dict& dict, const RichTextStyle& style) const;
  // The dictionary of this annotation as the document holds it now.
  Object fetchOwnDict() const;
  // Subtitle points of a screen whose main action is a rendition with subtitles, else nothing.
  std::optional<std::vector<double>> subtitlePoints();

  PDFDoc* doc_;
  XRef* xref_;
  Ref ref_;
  std::optional<GString> type_;
  GString appearanceState_{"Off"};
  Object appearance_;
  GString appearBuf_;
  double xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  int flags_ = 0;
  double opacity_ = 1;
  AnnotBorderStyle borderStyle_;
  std::shared_ptr<const OCMembership> ocMembership_;
  bool ok_ = true;
  int pageNum_;
  std::unique_ptr<AnnotActionTable> actions_;
  XDocEdit* editContext_ = nullptr;
  std::optional<GString> valueText_;
  int valueTextAlert_ = 0;
};

// A colour array as RGB in 0 to 1: gray (copied to all three), RGB or CMYK. The number of components, or 0, with
// nothing written, for anything but an array of 1, 3 or 4 items. A component that is not a number leaves its output
// as it was, or counts as 0 in CMYK.
int annotColorToRGB(const Object& color, double& r, double& g, double& b);

// The key looked up in a form field and its ancestors (ISO 32000-1, 12.7.3.1), else in the AcroForm dictionary;
// null when neither has it. A Parent chain that comes back on itself or runs deeper than any real form ends in the
// AcroForm fallback.
Object fieldLookup(const Dict& field, const Object& acroForm, std::string_view key);
Object fieldLookup(const Dict& field, const Dict* acroForm, std::string_view key);
