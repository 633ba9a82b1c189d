#include "engine/annot/action/link_dest.h"

#include <array>
#include <limits>
#include <string_view>

#include "engine/annot/action/entry_values.h"
#include "engine/core/base/error.h"

namespace {

struct KindName {
  std::string_view name;
  LinkDestKind kind;
  int minLength;
};

constexpr std::array<KindName, 8> kKinds{{
    {"XYZ", LinkDestKind::XYZ, 2},
    {"Fit", LinkDestKind::Fit, 2},
    {"FitH", LinkDestKind::FitH, 3},
    {"FitV", LinkDestKind::FitV, 3},
    {"FitR", LinkDestKind::FitR, 6},
    {"FitB", LinkDestKind::FitB, 2},
    {"FitBH", LinkDestKind::FitBH, 3},
    {"FitBV", LinkDestKind::FitBV, 3},
}};

int minLength(LinkDestKind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.minLength;
  }
  return 2;
}

void reportTooShort() { error(errSyntaxWarning, -1, "Annotation destination array is too short"); }
void reportBadPosition() { error(errSyntaxWarning, -1, "Bad annotation destination position"); }

}  // namespace

LinkDest::LinkDest(const Array& array) {
  if (array.getLength() < 2) {
    reportTooShort();
    return;
  }
  if (!readPage(array.at(0)) || !readKind(array.get(1))) return;
  if (array.getLength() < minLength(kind_)) {
    reportTooShort();
    return;
  }
  switch (kind_) {
    case LinkDestKind::XYZ:
      readXYZ(array);
      return;
    case LinkDestKind::FitH:
    case LinkDestKind::FitBH:
      readOneCoordinate(array, top_, changeTop_);
      break;
    case LinkDestKind::FitV:
    case LinkDestKind::FitBV:
      readOneCoordinate(array, left_, changeLeft_);
      break;
    case LinkDestKind::FitR:
      readRectangle(array);
      break;
    case LinkDestKind::Fit:
    case LinkDestKind::FitB:
      break;
  }
  ok_ = true;
}

bool LinkDest::readPage(const Object& page) {
  // Pages given by number count from 0 in the array.
  if (page.isInt() && page.getInt() < std::numeric_limits<int>::max()) {
    pageNum_ = page.getInt() + 1;
    return true;
  }
  if (const std::optional<Ref> ref = referenceOf(page)) {
    pageIsRef_ = true;
    pageRef_ = *ref;
    return true;
  }
  error(errSyntaxWarning, -1, "Bad annotation destination");
  return false;
}

bool LinkDest::readKind(const Object& name) {
  for (const KindName& k : kKinds) {
    if (!name.isName(k.name)) continue;
    kind_ = k.kind;
    return true;
  }
  error(errSyntaxWarning, -1, "Unknown annotation destination type");
  return false;
}

void LinkDest::readXYZ(const Array& array) {
  double* values[] = {&left_, &top_, &zoom_};
  bool* changes[] = {&changeLeft_, &changeTop_, &changeZoom_};
  for (int i = 0; i < 3; ++i) {
    const Object item = array.get(2 + i);  // null beyond the end
    if (item.isNull()) continue;
    if (!item.isNum()) {
      reportBadPosition();
      return;
    }
    *values[i] = item.getNum();
    *changes[i] = true;
  }
  ok_ = true;
}

void LinkDest::readOneCoordinate(const Array& array, double& value, bool& change) {
  const Object item = array.get(2);
  if (item.isNum()) {
    value = item.getNum();
    change = true;
  } else if (!item.isNull()) {
    reportBadPosition();
    kind_ = LinkDestKind::Fit;
  }
}

void LinkDest::readRectangle(const Array& array) {
  double* values[] = {&left_, &bottom_, &right_, &top_};
  for (int i = 0; i < 4; ++i) {
    const Object item = array.get(2 + i);
    if (item.isNum()) {
      *values[i] = item.getNum();
    } else {
      reportBadPosition();
      kind_ = LinkDestKind::Fit;
    }
  }
}
