#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "book/core/cache/page_image_cache.h"
#include "book/core/xml/xml_node.h"
#include "engine/core/geometry/rect.h"

class AnnotationBook;
class QPainter;

// The type codes of the annotation objects; each class sets its own.
namespace annot_type {
inline constexpr int kHighlight = 1;
inline constexpr int kStickyNote = 2;
inline constexpr int kLine = 3;
inline constexpr int kPolyline = 4;
inline constexpr int kUnderline = 5;
inline constexpr int kRectangle = 6;
inline constexpr int kEllipse = 7;
inline constexpr int kInk = 8;
inline constexpr int kStrikeOut = 9;
inline constexpr int kFreeText = 10;
inline constexpr int kStamp = 11;
inline constexpr int kFileAttachment = 12;
inline constexpr int kRedaction = 13;
}  // namespace annot_type

// The annotation flags of a document entry (ISO 32000-1, 12.5.3) that the objects act on.
namespace annot_flag {
inline constexpr int kPrint = 0x04;
inline constexpr int kNoZoom = 0x08;
inline constexpr int kNoRotate = 0x10;
inline constexpr int kNoView = 0x20;
inline constexpr int kReadOnly = 0x40;
inline constexpr int kLocked = 0x80;
}  // namespace annot_flag

// What a hit test answers: the corners 0 to 3 and edge middles 4 to 7 of the window rectangle, inside, a miss, and
// the point handles of the classes with points (above 0x10000).
namespace annot_hit {
inline constexpr int kMiss = -1;
inline constexpr int kInside = 8;
inline constexpr int kFirstPoint = 0x10001;
inline constexpr int kSecondPoint = 0x10002;
}  // namespace annot_hit

// The pixels around a handle's point, on every side, that still hit it.
inline constexpr int kHandleReach = 5;

// One annotation that the user sees and edits, mirroring (by object number) one annotation entry of the document.
// It draws itself over the page, answers hit tests for the mouse tools, copies styles and carries itself as an
// "Annotation" XML record. Geometry is in page space; the window and device conversions are the book's.
//
// Threads: the GUI thread; objects belong to the book's manager.
class CVeltoAnnotation {
 public:
  static std::unique_ptr<CVeltoAnnotation> Create();
  CVeltoAnnotation();
  virtual ~CVeltoAnnotation();
  CVeltoAnnotation(const CVeltoAnnotation&) = delete;
  CVeltoAnnotation& operator=(const CVeltoAnnotation&) = delete;

  //----- Drawing: dest is the print destination (null on screen), printing set when dest is a printed page.
  virtual void Draw(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing);
  virtual void DrawAppearance(AnnotationBook& book, QPainter& painter);
  // 0 when nothing was drawn.
  virtual int DrawPopup(AnnotationBook& book, QPainter& painter, const QRect* dest, int rotation, bool printing);
  // A handle code of annot_hit, for a window point.
  virtual int HitTest(AnnotationBook& book, QPoint point);
  // With the painter's current pen and brush.
  virtual void DrawFrame(AnnotationBook& book, QPainter& painter, const QRect* rect);
  virtual void DrawHandles(AnnotationBook& book, QPainter& painter);

  //----- Capabilities and shape
  virtual bool HasEditHandles() const { return false; }
  virtual void SetShapeRect(double x1, double y1, double x2, double y2);
  virtual DRect GetShapeRect() const { return rect; }
  // "[author][yyyy-mm-dd hh:mm]" of the modification time in local time.
  virtual QString GetTitle() const;
  virtual bool HasBlackmark() const { return false; }
  virtual bool HasIconType() const { return false; }
  virtual bool HasFont() const { return false; }
  virtual bool HasFillColor() const { return false; }
  virtual bool HasLineStyle() const { return false; }
  virtual bool HasLineEndings() const { return false; }
  virtual double GetLineWidth() const { return 0.0; }
  virtual void SetLineWidth(double width);
  // The other's style (null: nothing); answers 1.
  virtual int CopyFrom(const CVeltoAnnotation* other);
  virtual bool IsMovable() const;
  virtual bool IsResizable() const;
  virtual bool HasPointHandles() const { return false; }
  // Moves the object when it may be moved; answers whether it may.
  virtual bool Offset(double dx, double dy);
  // 1 for the typewriter text, else 0: the style key is type + 1000 x variant.
  virtual int GetVariant() const { return 0; }

  //----- The "Annotation" record
  // A whole document with the UTF-8 declaration; empty when it cannot be made.
  virtual QString SaveToXMLString();
  virtual void WriteXML(const XmlNode& document, const XmlNode& element);
  // -1 for text that is not well-formed (the object unchanged), 0 when it holds no "Annotation", else the record's
  // answer.
  virtual int LoadFromXMLString(const QString& text);
  virtual int ReadXML(const XmlNode& element);

  //----- Plain fields
  void SetAuthor(const QString& text) { author = text; }
  void SetSubject(const QString& text) { subject = text; }
  void SetContents(const QString& text) { contents = text; }
  void SetName(const QString& text) { name = text; }
  DRect GetRect() const { return rect; }
  // At most 10 values.
  void SetDashArray(int count, const double* values);
  int GetDashArray(double* buffer) const;
  // 0 solid, 1 to 6 the dash patterns the program offers; -1 for any other dashed pattern.
  void SetBorderStyle(int code);
  int GetBorderStyle() const;
  // index 0 is the start, 1 the end; codes 0 (none) to 9.
  void SetLineEnding(int code, int index);
  int GetLineEnding(int index) const;
  void SetLineEndingName(const QString& endingName, int index);
  // Drops the appearance image and, with a book, the book's cached images of this item.
  void ReleaseAppearance(AnnotationBook* book);
  // An object without an entry in the document (objectNumber 0: a stored note merged at open, before anything
  // writes it) is drawn with an appearance made from the object alone; its images are cached under this number, a
  // negative one that follows the object's record and contents, so that a changed object is drawn afresh.
  std::int64_t DetachedAppearanceId();
  // The object's window rectangle of the view, corners ordered (anchored at its top-left corner with NoZoom).
  QRect WindowRect(AnnotationBook& book) const;
  // The view's zoom in percent of the device resolution.
  static int ZoomPercent(const AnnotationBook& book);

  //----- Handles, shared by every class
  static int HitTestHandle(const QRect& rect, QPoint point);
  static bool HitTestPoint(QPoint handle, QPoint point);
  static void DrawResizeHandles(QPainter& painter, const QRect& rect);
  static void DrawHandle(QPainter& painter, QPoint handle);

  QString name;
  int flags = annot_flag::kPrint;
  int type = 0;
  int version = 1;
  int page = 0;
  // 0x00BBGGRR; all bits set for no colour. 0xFFFF is yellow.
  std::uint32_t color = 0xFFFF;
  int opacity = 100;
  // 0x00BBGGRR, -1 for no fill.
  int fillColor = -1;
  DRect rect;
  std::int64_t creationTime = 0;
  std::int64_t modifiedTime = 0;
  QString author;
  QString subject;
  QString contents;
  QString markedText;
  bool dashed = false;
  std::array<double, 10> dashArray{};
  int dashCount = 0;
  std::array<QString, 2> lineEndings;
  bool popupOpen = false;
  double popupX = 0, popupY = 0;
  int popupWidth = 0, popupHeight = 0;
  // What the pop-up window shows, supplied by the window; null when there is none.
  QImage popupPicture;
  std::uint32_t objectNumber = 0;
  QString subtypeName;
  bool toggleLayer = false;
  bool toggleSpeaks = false;
  QString toggleGroup;
  QString toggleGroupType;
  bool toggleDisabled = false;
  bool dragPiece = false;
  bool drawsItself = false;
  SharedImage appearanceImage;
  int appearanceZoom = 0;
  // The DetachedAppearanceId that appearanceImage was made under; 0 for an entry's appearance.
  std::int64_t appearanceId = 0;

 protected:
  // The appearance image at the zoom, fetched as the book allows; null when there is none yet.
  SharedImage FetchAppearance(AnnotationBook& book, int zoom);
  // Whether the rectangle meets the painter's clip box (or its device when it does not clip).
  static bool MeetsClip(const QPainter& painter, const QRect& rect);
  bool BothLocks() const;
};

// The login name of the user, the default author of new objects (at most 260 characters).
QString DefaultAuthorName();

// The rectangle between two points, corners ordered; right and bottom are left + width and top + height, as the
// book's window rectangles have them.
QRect OrderedRect(QPoint a, QPoint b);
QRect Inflated(const QRect& r, int d);
DRect OrderedDRect(const DRect& r);
