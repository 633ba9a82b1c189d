#pragma once

#include "engine/core/object/object.h"

// The ways a destination fits its page into the window (ISO 32000-1, 12.3.2.2); the numbers are stored by callers.
enum class LinkDestKind : int {
  XYZ = 0,
  Fit = 1,
  FitH = 2,
  FitV = 3,
  FitR = 4,
  FitB = 5,
  FitBH = 6,
  FitBV = 7,
};

// An explicit destination: a page and how to show it. Built from a destination array; the caller keeps it only when
// isOk(). Immutable afterwards.
class LinkDest {
 public:
  explicit LinkDest(const Array& array);

  bool isOk() const { return ok_; }
  LinkDestKind getKind() const { return kind_; }
  // A page given by reference, or by its number counted from 1.
  bool isPageRef() const { return pageIsRef_; }
  int getPageNum() const { return pageNum_; }
  Ref getPageRef() const { return pageRef_; }
  double getLeft() const { return left_; }
  double getBottom() const { return bottom_; }
  double getRight() const { return right_; }
  double getTop() const { return top_; }
  double getZoom() const { return zoom_; }
  // False where the viewer keeps its current value.
  bool getChangeLeft() const { return changeLeft_; }
  bool getChangeTop() const { return changeTop_; }
  bool getChangeZoom() const { return changeZoom_; }

 private:
  bool readPage(const Object& page);
  bool readKind(const Object& name);
  void readXYZ(const Array& array);
  // FitH, FitV, FitBH, FitBV: one coordinate; a bad one makes the destination Fit.
  void readOneCoordinate(const Array& array, double& value, bool& change);
  void readRectangle(const Array& array);

  LinkDestKind kind_ = LinkDestKind::Fit;
  bool pageIsRef_ = false;
  Ref pageRef_{0, 0};
  int pageNum_ = 0;
  double left_ = 0, bottom_ = 0, right_ = 0, top_ = 0, zoom_ = 0;
  bool changeLeft_ = false, changeTop_ = false, changeZoom_ = false;
  bool ok_ = false;
};
