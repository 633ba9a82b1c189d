#include "engine/core/filter/jpx/jpx_decoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/gstring.h"
#include "engine/core/filter/jpx/jpx_messages.h"

namespace {

// The bytes the library reads, through its stream callbacks.
struct MemoryInput {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

OPJ_SIZE_T readMemory(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* in = static_cast<MemoryInput*>(user);
  const std::size_t n = std::min<std::size_t>(size, in->data.size() - in->pos);
  if (n == 0) return static_cast<OPJ_SIZE_T>(-1);
  std::memcpy(buffer, in->data.data() + in->pos, n);
  in->pos += n;
  return n;
}

OPJ_OFF_T skipMemory(OPJ_OFF_T n, void* user) {
  auto* in = static_cast<MemoryInput*>(user);
  const auto target =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(in->pos) + n, 0, static_cast<std::int64_t>(in->data.size()));
  const OPJ_OFF_T moved = target - static_cast<std::int64_t>(in->pos);
  in->pos = static_cast<std::size_t>(target);
  return moved;
}

OPJ_BOOL seekMemory(OPJ_OFF_T pos, void* user) {
  auto* in = static_cast<MemoryInput*>(user);
  if (pos < 0 || static_cast<std::uint64_t>(pos) > in->data.size()) return OPJ_FALSE;
  in->pos = static_cast<std::size_t>(pos);
  return OPJ_TRUE;
}

struct CodecDeleter {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using ImagePtr = std::unique_ptr<opj_image_t, ImageDeleter>;

// The library holds every sample as a 32-bit integer; images whose header asks for more than this are refused
// before anything is decoded.
constexpr std::int64_t kMaxSamples = std::int64_t{1} << 27;

bool fitsInMemory(const opj_image_t& image) {
  std::int64_t samples = 0;
  for (OPJ_UINT32 c = 0; c < image.numcomps; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    if (comp.dx == 0 || comp.dy == 0) return false;
    const std::int64_t w = (std::int64_t{image.x1} - image.x0 + comp.dx - 1) / comp.dx;
    const std::int64_t h = (std::int64_t{image.y1} - image.y0 + comp.dy - 1) / comp.dy;
    const auto area = checkedMul(w, h);
    if (w < 0 || h < 0 || !area || (samples += *area) > kMaxSamples) return false;
  }
  // The 8-bit samples served take every component at the full size.
  const auto pixels = checkedMul(std::int64_t{image.x1} - image.x0, std::int64_t{image.y1} - image.y0);
  const auto served = pixels ? checkedMul(*pixels, image.numcomps) : std::nullopt;
  return served && *served <= kMaxSamples;
}

bool isCodestream(std::span<const std::uint8_t> data) { return data.size() >= 2 && data[0] == 0xFF && data[1] == 0x4F; }

ImagePtr decodeWith(OPJ_CODEC_FORMAT format, std::span<const std::uint8_t> data, bool keepIndexes, GString& messages) {
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  if (!codec) return nullptr;
  opj_set_error_handler(codec.get(), collectJpxError, &messages);
  opj_set_warning_handler(codec.get(), collectJpxWarning, &messages);
  opj_set_info_handler(codec.get(), nullptr, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Under an Indexed colour space the document's palette maps the samples: the file's own palette must not map them
  // first (ISO 32000-1, 7.4.9: the image's colour specifications are ignored when ColorSpace is given). Without one
  // the file's palette is applied here, once.
  if (keepIndexes) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;

  MemoryInput input{data};
  std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
  if (!stream) return nullptr;
  opj_stream_set_user_data(stream.get(), &input, nullptr);
  opj_stream_set_user_data_length(stream.get(), data.size());
  opj_stream_set_read_function(stream.get(), readMemory);
  opj_stream_set_skip_function(stream.get(), skipMemory);
  opj_stream_set_seek_function(stream.get(), seekMemory);

  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw)) {
    opj_image_destroy(raw);
    return nullptr;
  }
  ImagePtr image(raw);
  if (!fitsInMemory(*image)) return nullptr;
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get())) {
    return nullptr;
  }
  return image;
}

// A component's sample for image pixel (x, y), unsigned in [0, 2^prec - 1].
std::int64_t sampleAt(const opj_image_t& image, const opj_image_comp_t& comp, std::int64_t x, std::int64_t y) {
  const std::int64_t cx = std::clamp<std::int64_t>((x + image.x0) / comp.dx - comp.x0, 0, comp.w - 1);
  const std::int64_t cy = std::clamp<std::int64_t>((y + image.y0) / comp.dy - comp.y0, 0, comp.h - 1);
  std::int64_t v = comp.data[cy * comp.w + cx];
  const std::int64_t top = (std::int64_t{1} << std::min<OPJ_UINT32>(comp.prec, 31)) - 1;
  if (comp.sgnd) v += (top + 1) / 2;
  return std::clamp<std::int64_t>(v, 0, top);
}

std::uint8_t toByte(std::int64_t v, int precision, bool indexed) {
  if (indexed) return static_cast<std::uint8_t>(std::min<std::int64_t>(v, 255));
  if (precision == 8) return static_cast<std::uint8_t>(v);
  if (precision > 8) return static_cast<std::uint8_t>(v >> (precision - 8));
  return static_cast<std::uint8_t>(v * 255 / ((std::int64_t{1} << precision) - 1));
}

// Writes component c of every pixel into the interleaved samples, a row at a time.
void convertComponent(const opj_image_t& image, int c, bool indexed, JpxImage& out) {
  const opj_image_comp_t& comp = image.comps[c];
  std::vector<std::uint32_t> columns(static_cast<std::size_t>(out.width));
  for (std::int64_t x = 0; x < out.width; ++x) {
    columns[static_cast<std::size_t>(x)] =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>((x + image.x0) / comp.dx - comp.x0, 0, comp.w - 1));
  }
  const int precision = static_cast<int>(comp.prec);
  const std::int64_t top = (std::int64_t{1} << precision) - 1;
  const std::int64_t shift = comp.sgnd ? (top + 1) / 2 : 0;
  const std::size_t n = static_cast<std::size_t>(out.components);
  for (std::int64_t y = 0; y < out.height; ++y) {
    const std::int64_t cy = std::clamp<std::int64_t>((y + image.y0) / comp.dy - comp.y0, 0, comp.h - 1);
    const OPJ_INT32* row = comp.data + cy * comp.w;
    std::uint8_t* dst = out.samples.data() + static_cast<std::size_t>(y) * out.width * n + static_cast<std::size_t>(c);
    for (std::size_t x = 0; x < columns.size(); ++x) {
      const std::int64_t v = std::clamp<std::int64_t>(row[columns[x]] + shift, 0, top);
      dst[x * n] = toByte(v, precision, indexed);
    }
  }
}

// True when every served component is a plane of one sample per image pixel.
bool fullPlanes(const opj_image_t& image, int components) {
  for (int c = 0; c < components; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    if (comp.dx != 1 || comp.dy != 1 || comp.x0 != image.x0 || comp.y0 != image.y0 || comp.w != image.x1 - image.x0 ||
        comp.h != image.y1 - image.y0) {
      return false;
    }
  }
  return true;
}

// Interleaves the served bytes of full planes inside the first plane, which holds four bytes a pixel, and keeps that
// plane as the image's samples while the library's other planes go: the samples are never copied into a buffer of
// their own, which would outlive the planes in the middle of the heap and keep their memory from the system.
// Pixel i's bytes land at or before the first plane's sample i, which has been read by then.
void packPlanes(opj_image_t& image, int components, bool indexed, JpxImage& out) {
  struct Plane {
    const OPJ_INT32* data;
    int precision;
    std::int64_t top, shift;
  };
  std::array<Plane, 4> planes{};
  for (int c = 0; c < components; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    const auto precision = static_cast<int>(comp.prec);
    const std::int64_t top = (std::int64_t{1} << precision) - 1;
    planes[static_cast<std::size_t>(c)] = {comp.data, precision, top, comp.sgnd ? (top + 1) / 2 : 0};
  }
  const auto n = static_cast<std::size_t>(components);
  const std::size_t pixels = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  auto* packed = reinterpret_cast<std::uint8_t*>(image.comps[0].data);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t c = 0; c < n; ++c) {
      const Plane& p = planes[c];
      bytes[c] = toByte(std::clamp<std::int64_t>(p.data[i] + p.shift, 0, p.top), p.precision, indexed);
    }
    std::memcpy(packed + i * n, bytes.data(), n);
  }
  for (OPJ_UINT32 c = 1; c < image.numcomps; ++c) {
    opj_image_data_free(image.comps[c].data);
    image.comps[c].data = nullptr;
  }
  image.comps[0].data = nullptr;
  out.storage = {packed, {[](std::uint8_t* p) { opj_image_data_free(p); }}};
  out.samples = {packed, pixels * n};
}

// A buffer of our own for samples converted one by one; false when it would be too large.
bool allocateSamples(std::int64_t count, JpxImage& out) {
  if (!checkedByteSize(count, 1)) return false;
  const auto size = static_cast<std::size_t>(count);
  out.storage = {new std::uint8_t[size], {[](std::uint8_t* p) { delete[] p; }}};
  out.samples = {out.storage.get(), size};
  return true;
}

// Converts sYCC to RGB (ITU-R BT.601), at the luma's precision.
void convertYcc(const opj_image_t& image, JpxImage& out) {
  const int p = static_cast<int>(image.comps[0].prec);
  const double half = std::ldexp(1.0, p - 1);
  const double top = std::ldexp(1.0, p) - 1;
  std::size_t i = 0;
  for (std::int64_t y = 0; y < out.height; ++y) {
    for (std::int64_t x = 0; x < out.width; ++x) {
      const double luma = static_cast<double>(sampleAt(image, image.comps[0], x, y));
      const double cb = static_cast<double>(sampleAt(image, image.comps[1], x, y)) - half;
      const double cr = static_cast<double>(sampleAt(image, image.comps[2], x, y)) - half;
      for (const double v : {luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr, luma + 1.772 * cb}) {
        out.samples[i++] = toByte(static_cast<std::int64_t>(std::clamp(std::round(v), 0.0, top)), p, false);
      }
    }
  }
}

bool usable(const opj_image_t& image, int components) {
  for (int c = 0; c < components; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    if (!comp.data || comp.w == 0 || comp.h == 0 || comp.dx == 0 || comp.dy == 0 || comp.prec == 0 || comp.prec > 31) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<JpxImage> decodeJpx(std::span<const std::uint8_t> data, const JpxDecodeOptions& options) {
  GString messages;
  ImagePtr image = decodeWith(isCodestream(data) ? OPJ_CODEC_J2K : OPJ_CODEC_JP2, data, options.indexed, messages);
  // Data without either signature: a codestream that does not start at the first byte.
  if (!image && !isCodestream(data) && messages.view().find("Expected JP Marker") != std::string_view::npos) {
    image = decodeWith(OPJ_CODEC_J2K, data, options.indexed, messages);
  }
  if (!image || image->numcomps == 0 || image->x1 <= image->x0 || image->y1 <= image->y0) return std::nullopt;

  int colourComponents = 0;
  for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) colourComponents += image->comps[c].alpha ? 0 : 1;
  int components = options.components > 0 ? options.components : std::max(colourComponents, 1);
  components = std::min<int>(components, static_cast<int>(image->numcomps));
  if (!usable(*image, components)) return std::nullopt;

  JpxImage out;
  out.width = static_cast<int>(image->x1 - image->x0);
  out.height = static_cast<int>(image->y1 - image->y0);
  out.components = components;
  const bool ycc = image->color_space == OPJ_CLRSPC_SYCC && components == 3 && !options.indexed;
  if (!ycc && components <= 4 && fullPlanes(*image, components)) {
    packPlanes(*image, components, options.indexed, out);
    return out;
  }
  const auto count = checkedMul(std::int64_t{out.width} * out.height, components);
  if (!count || !allocateSamples(*count, out)) return std::nullopt;

  if (ycc) {
    convertYcc(*image, out);
  } else {
    for (int c = 0; c < components; ++c) convertComponent(*image, c, options.indexed, out);
  }
  return out;
}
