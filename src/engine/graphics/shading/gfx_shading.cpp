/*
 * Parses shadings of types 1 to 3, sends types 4 to 7 to the mesh parsers, and evaluates the
 * colour functions they share. GfxShading::parse runs the parser of the type first and init
 * second, and caches the shading only when both succeed. The type parsers read geometry and
 * functions, while init reads what the types have in common. Colours come from evalFunctions,
 * which the getColor methods call with one or two inputs.
 */
#include "engine/graphics/shading/gfx_shading.h"

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/state/gfx_caches.h"

// Records the cache key of a parsed shading.
class GfxShadingParser {
 public:
  // GfxShading has no public setter for ref_; it befriends this class so that parse can store the
  // key.
  static void setRef(GfxShading& shading, Ref ref) { shading.ref_ = ref; }
};

namespace {

// An array of exactly N numbers; a missing or wrong one leaves out alone and answers false.
template <std::size_t N>
bool readNumbers(const Object& arr, std::array<double, N>& out) {
  if (!arr.isArray() || arr.arrayGetLength() != static_cast<int>(N)) return false;
  // Collected apart, so that a bad entry halfway cannot leave out with a mix of new and default
  // numbers.
  std::array<double, N> values;
  for (std::size_t i = 0; i < N; ++i) {
    Object item = arr.arrayGet(static_cast<int>(i));
    if (!item.isNum()) return false;
    values[i] = item.getNum();
  }
  out = values;
  return true;
}

// An array of exactly N entries, an entry that is not a number counting as 0; false for another length.
template <std::size_t N>
bool readNumbersOrZero(const Object& arr, std::array<double, N>& out) {
  if (!arr.isArray() || arr.arrayGetLength() != static_cast<int>(N)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    Object item = arr.arrayGet(static_cast<int>(i));
    out[i] = item.isNum() ? item.getNum() : 0;
  }
  return true;
}

}  // namespace

std::shared_ptr<GfxShading> GfxShading::parse(const Object& obj, RefResolver* xref, GfxCaches* caches) {
  Ref ref = obj.isRef() ? obj.getRef() : Ref::none();
  // Direct objects have no number to be found by, so they are parsed on each call.
  bool cacheable = caches && xref && ref.num > 0;
  if (cacheable) {
    // A hit skips the parsing and init, which had both succeeded before the shading was added.
    if (auto cached = caches->shadings.lookup(ref)) return cached;
  }
  Object value = obj.fetch(xref);
  const Dict* dict = value.isStream() ? value.streamGetDict() : value.isDict() ? value.getDict() : nullptr;
  if (!dict) return nullptr;
  Object type = dict->lookup("ShadingType");
  if (!type.isInt()) {
    error(errSyntaxError, -1, "Invalid ShadingType in shading dictionary");
    return nullptr;
  }
  std::shared_ptr<GfxShading> shading;
  switch (type.getInt()) {
    case 1:
      shading = GfxFunctionShading::parse(*dict, xref, caches);
      break;
    case 2:
      shading = GfxAxialShading::parse(*dict, xref, caches);
      break;
    case 3:
      shading = GfxRadialShading::parse(*dict, xref, caches);
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      // The vertices and patches are in the stream's data, so a plain dictionary is not enough.
      // The mesh parsers rely on this check.
      if (!value.isStream()) {
        error(errSyntaxError, -1, "Invalid Type {0:d} shading object", type.getInt());
        return nullptr;
      }
      shading = type.getInt() <= 5 ? GfxGouraudTriangleShading::parse(type.getInt(), value, xref, caches)
                                   : GfxPatchMeshShading::parse(type.getInt(), value, xref, caches);
      break;
    default:
      error(errSyntaxError, -1, "Unknown shading type {0:d}", type.getInt());
      return nullptr;
  }
  // Covers both stages; a failed shading is not cached, so the next call tries again.
  if (!shading || !shading->init(*dict, xref, caches)) return nullptr;
  if (cacheable) {
    // Must come before add, after which other holders may share the shading.
    GfxShadingParser::setRef(*shading, ref);
    caches->shadings.add(ref, shading);
  }
  return shading;
}

bool GfxShading::init(const Dict& dict, RefResolver* xref, GfxCaches* caches) {
  colorSpace_ = GfxColorSpace::parse(dict.lookupNF("ColorSpace"), xref, caches);
  if (!colorSpace_) {
    error(errSyntaxError, -1, "Bad color space in shading dictionary");
    return false;
  }
  Object background = dict.lookup("Background");
  if (background.isArray()) {
    // One number per component of the colour space, which is why ColorSpace is read first. A
    // Background that is not an array is ignored.
    bool good = background.arrayGetLength() == colorSpace_->getNComps();
    for (int i = 0; good && i < background.arrayGetLength(); ++i) {
      Object item = background.arrayGet(i);
      good = item.isNum();
      if (good) background_.c[i] = dblToColComp(item.getNum());
    }
    if (good) {
      hasBackground_ = true;
    } else {
      // Clears the components stored before the bad entry. A bad Background or BBox is reported
      // but does not fail the shading.
      background_ = GfxColor{};
      error(errSyntaxError, -1, "Bad Background in shading dictionary");
    }
  }
  Object bbox = dict.lookup("BBox");
  if (bbox.isArray()) {
    if (readNumbersOrZero(bbox, bbox_)) {
      hasBBox_ = true;
    } else {
      error(errSyntaxError, -1, "Bad BBox in shading dictionary");
    }
  }
  return true;
}

bool GfxShading::readFunctions(const Dict& dict, RefResolver* xref, GfxCaches* caches, bool optional) {
  Object funcObj = dict.lookupNF("Function");
  // The caller decides whether Function may be absent: the mesh types pass true, types 1 to 3 pass
  // false.
  if (funcObj.isNone() || funcObj.isNull()) return optional;
  Object resolved = funcObj.fetch(xref);
  if (resolved.isArray()) {
    // Function i starts writing at slot i, so more functions than slots would have nowhere to
    // write.
    if (resolved.arrayGetLength() > gfxColorMaxComps) {
      error(errSyntaxError, -1, "Invalid Function array in shading dictionary");
      return false;
    }
    for (int i = 0; i < resolved.arrayGetLength(); ++i) {
      auto func = Function::parse(resolved.arrayGetNF(i), xref, caches);
      if (!func) return false;
      // Appends, so this should run once per shading. An empty array adds nothing and still
      // succeeds, and evalFunctions then gives zeros.
      funcs_.push_back(std::move(func));
    }
    return true;
  }
  // Takes the unresolved object, so Function::parse gets the reference when there is one; resolved
  // served only to detect an array.
  auto func = Function::parse(funcObj, xref, caches);
  if (!func) return false;
  funcs_.push_back(std::move(func));
  return true;
}

void GfxShading::evalFunctions(const double* in, GfxColor& color) const {
  double out[gfxColorMaxComps] = {};
  for (std::size_t i = 0; i < funcs_.size(); ++i) {
    // Each function writes from slot i on; outputs beyond the 32 slots are dropped.
    double values[Function::maxOutputs] = {};
    funcs_[i]->transform(in, values);
    // Three functions with one output each fill slots 0, 1 and 2, as does one function with three
    // outputs. Where outputs overlap, the later function wins: a second function overwrites slot 1
    // of the first.
    for (int j = 0; j < funcs_[i]->getOutputSize() && i + j < gfxColorMaxComps; ++j) out[i + j] = values[j];
  }
  // Writes all the slots, so nothing of the caller's old colour remains.
  for (int i = 0; i < gfxColorMaxComps; ++i) color.c[i] = dblToColComp(out[i]);
}

//----- type 1

std::shared_ptr<GfxShading> GfxFunctionShading::parse(const Dict& dict, RefResolver* xref, GfxCaches* caches) {
  auto shading = std::make_shared<GfxFunctionShading>();
  // Domain lists both x limits before the y limits, unlike getDomain, which returns x0, y0, x1,
  // y1. The defaults stay if the array is unusable.
  std::array<double, 4> domain{0, 1, 0, 1};
  readNumbers(dict.lookup("Domain"), domain);
  shading->x0_ = domain[0];
  shading->x1_ = domain[1];
  shading->y0_ = domain[2];
  shading->y1_ = domain[3];
  // A missing array or one of the wrong length keeps the identity; in one of six entries, those
  // that are not numbers become 0.
  readNumbersOrZero(dict.lookup("Matrix"), shading->matrix_);
  if (!shading->readFunctions(dict, xref, caches, false)) return nullptr;
  return shading;
}

void GfxFunctionShading::getColor(double x, double y, GfxColor& color) const {
  // The inputs after x and y are zero.
  double in[Function::maxArgs] = {x, y};
  evalFunctions(in, color);
}

//----- types 2 and 3

bool GfxUnivariateShading::readParameter(const Dict& dict, RefResolver* xref, GfxCaches* caches) {
  // The range of t is 0 to 1 unless Domain holds exactly two numbers.
  std::array<double, 2> domain{0, 1};
  readNumbers(dict.lookup("Domain"), domain);
  t0_ = domain[0];
  t1_ = domain[1];
  Object extend = dict.lookup("Extend");
  // Otherwise both flags keep their initial false.
  if (extend.isArray() && extend.arrayGetLength() == 2) {
    // A wrong kind of entry counts as false.
    extend0_ = extend.arrayGet(0).getBool();
    extend1_ = extend.arrayGet(1).getBool();
  }
  return readFunctions(dict, xref, caches, false);
}

void GfxUnivariateShading::getColor(double t, GfxColor& color) const {
  double in[Function::maxArgs] = {t};
  evalFunctions(in, color);
}

std::shared_ptr<GfxShading> GfxAxialShading::parse(const Dict& dict, RefResolver* xref, GfxCaches* caches) {
  auto shading = std::make_shared<GfxAxialShading>();
  // Unlike Domain, Coords has no default: without four numbers there is no axis, and the shading
  // is rejected.
  if (!readNumbers(dict.lookup("Coords"), shading->coords_)) {
    error(errSyntaxError, -1, "Missing or invalid Coords in shading dictionary");
    return nullptr;
  }
  if (!shading->readParameter(dict, xref, caches)) return nullptr;
  return shading;
}

std::shared_ptr<GfxShading> GfxRadialShading::parse(const Dict& dict, RefResolver* xref, GfxCaches* caches) {
  auto shading = std::make_shared<GfxRadialShading>();
  // Six numbers in the order x0, y0, r0, x1, y1, r1, which getCoords relies on.
  if (!readNumbers(dict.lookup("Coords"), shading->coords_)) {
    error(errSyntaxError, -1, "Missing or invalid Coords in shading dictionary");
    return nullptr;
  }
  if (!shading->readParameter(dict, xref, caches)) return nullptr;
  return shading;
}
