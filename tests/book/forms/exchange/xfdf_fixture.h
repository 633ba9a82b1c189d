#pragma once

#include "book/forms/exchange/xfdf_record.h"

// A valid record of the type over the box (10, 20) to (30, 40), without colour.
inline XFDFAnnotRecord boxRecord(int type) {
  XFDFAnnotRecord r;
  r.type = type;
  r.valid = true;
  r.x1 = 10;
  r.y1 = 20;
  r.x2 = 30;
  r.y2 = 40;
  return r;
}
