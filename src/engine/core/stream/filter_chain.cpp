// Building a stream's chain of decoders from its Filter and DecodeParms entries.

#include <string_view>

#include "engine/core/base/error.h"
#include "engine/core/filter/ascii85/ascii85_stream.h"
#include "engine/core/filter/asciihex/ascii_hex_stream.h"
#include "engine/core/filter/dct/dct_stream.h"
#include "engine/core/filter/eof/eof_stream.h"
#include "engine/core/filter/fax/ccitt_fax_stream.h"
#include "engine/core/filter/flate/flate_stream.h"
#include "engine/core/filter/jbig2/jbig2_stream.h"
#include "engine/core/filter/jpx/jpx_stream.h"
#include "engine/core/filter/lzw/lzw_stream.h"
#include "engine/core/filter/runlength/run_length_stream.h"
#include "engine/core/stream/stream.h"

namespace {

// The decoder parameters of one filter: read only when they are a dictionary and only when each has its kind.
class FilterParams {
 public:
  FilterParams(const Object& params, int recursionDepth) : params_(params), depth_(recursionDepth) {}

  int integer(std::string_view key, int fallback) const {
    if (!params_.isDict()) return fallback;
    const Object value = params_.dictLookup(key, depth_);
    return value.isInt() ? value.getInt() : fallback;
  }
  bool boolean(std::string_view key, bool fallback) const {
    if (!params_.isDict()) return fallback;
    const Object value = params_.dictLookup(key, depth_);
    return value.isBool() ? value.getBool() : fallback;
  }

 private:
  const Object& params_;
  int depth_;
};

// Each decoder reads through the one beneath it, so reading and freeing a chain go as deep as it is long. Files use
// a handful; a longer array is damage or an attack on the stack.
constexpr int kMaxFilters = 32;

bool is(std::string_view name, std::string_view full, std::string_view shortName = {}) {
  return name == full || (!shortName.empty() && name == shortName);
}

}  // namespace

std::unique_ptr<Stream> Stream::makeFilter(std::string_view name, std::unique_ptr<Stream> str, const Object& params,
                                           int recursionDepth) {
  const FilterParams p(params, recursionDepth);
  if (is(name, "ASCIIHexDecode", "AHx")) return std::make_unique<ASCIIHexStream>(std::move(str));
  if (is(name, "ASCII85Decode", "A85")) return std::make_unique<ASCII85Stream>(std::move(str));
  if (is(name, "LZWDecode", "LZW")) {
    return std::make_unique<LZWStream>(std::move(str), p.integer("Predictor", 1), p.integer("Columns", 1),
                                       p.integer("Colors", 1), p.integer("BitsPerComponent", 8),
                                       p.integer("EarlyChange", 1));
  }
  if (is(name, "RunLengthDecode", "RL")) return std::make_unique<RunLengthStream>(std::move(str));
  if (is(name, "CCITTFaxDecode", "CCF")) {
    FaxParams fax;
    fax.k = p.integer("K", 0);
    fax.endOfLine = p.boolean("EndOfLine", false);
    fax.byteAlign = p.boolean("EncodedByteAlign", false);
    fax.columns = p.integer("Columns", 1728);
    fax.rows = p.integer("Rows", 0);
    fax.endOfBlock = p.boolean("EndOfBlock", true);
    fax.blackIs1 = p.boolean("BlackIs1", false);
    return std::make_unique<CCITTFaxStream>(std::move(str), fax);
  }
  if (is(name, "DCTDecode", "DCT")) return std::make_unique<DCTStream>(std::move(str), p.integer("ColorTransform", -1));
  if (is(name, "FlateDecode", "Fl")) {
    return std::make_unique<FlateStream>(std::move(str), p.integer("Predictor", 1), p.integer("Columns", 1),
                                         p.integer("Colors", 1), p.integer("BitsPerComponent", 8));
  }
  if (is(name, "JBIG2Decode")) {
    Object globals = params.isDict() ? params.dictLookup("JBIG2Globals", recursionDepth) : Object::null();
    return std::make_unique<JBIG2Stream>(std::move(str), std::move(globals));
  }
  if (is(name, "JPXDecode")) return std::make_unique<JPXStream>(std::move(str));
  // Decryption is done beneath the chain by the security handler; the filter itself passes the data on.
  if (is(name, "Crypt")) return str;
  error(errSyntaxError, str->getPos(), "Unknown filter '{0:s}'", name);
  return std::make_unique<EOFStream>(std::move(str));
}

std::unique_ptr<Stream> Stream::addFilters(const Object& dict, std::unique_ptr<Stream> str, int recursionDepth) {
  Object filter = dict.dictLookup("Filter", recursionDepth);
  if (filter.isNull()) filter = dict.dictLookup("F", recursionDepth);
  Object params = dict.dictLookup("DecodeParms", recursionDepth);
  if (params.isNull()) params = dict.dictLookup("DP", recursionDepth);

  if (filter.isName()) {
    // A one-element parameter array belongs to the one filter.
    if (params.isArray() && params.arrayGetLength() == 1) params = params.arrayGet(0, recursionDepth);
    return makeFilter(filter.getName(), std::move(str), params, recursionDepth);
  }
  if (filter.isArray()) {
    const int n = filter.arrayGetLength();
    if (n > kMaxFilters) {
      error(errSyntaxError, str->getPos(), "Too many filters in stream");
      return std::make_unique<EOFStream>(std::move(str));
    }
    for (int i = 0; i < n; ++i) {
      const Object name = filter.arrayGet(i, recursionDepth);
      Object elementParams = Object::null();
      if (params.isArray()) {
        elementParams = params.arrayGet(i, recursionDepth);
      } else if (n == 1) {
        // A single filter in an array takes a parameter dictionary given alone.
        elementParams = params;
      }
      if (name.isName()) {
        str = makeFilter(name.getName(), std::move(str), elementParams, recursionDepth);
      } else {
        error(errSyntaxError, str->getPos(), "Bad filter name");
        str = std::make_unique<EOFStream>(std::move(str));
      }
    }
    return str;
  }
  if (!filter.isNull()) error(errSyntaxError, str->getPos(), "Bad 'Filter' attribute in stream");
  return str;
}
