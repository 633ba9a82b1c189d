/*
 * Builds an image in the encoder's own structures from a sample function and encodes it into
 * memory. The encoder writes through three stream callbacks that share one Output, and its bytes
 * are returned once encoding has ended and the library's objects are released.
 */
#include "support/jpx_test_images.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The encoder's output: bytes with a write position that the encoder moves back to fill in box lengths.
struct Output {
  Bytes bytes;
  std::size_t pos = 0;
};

OPJ_SIZE_T writeBytes(void* buffer, OPJ_SIZE_T size, void* user) {
  auto* out = static_cast<Output*>(user);
  // Grows only when the write passes the end. Going back to fill in a 4-byte length at position 0
  // overwrites those bytes and keeps all that follow.
  if (out->bytes.size() < out->pos + size) out->bytes.resize(out->pos + size);
  std::memcpy(out->bytes.data() + out->pos, buffer, size);
  out->pos += size;
  return size;
}
OPJ_OFF_T skipBytes(OPJ_OFF_T n, void* user) {
  auto* out = static_cast<Output*>(user);
  out->pos += static_cast<std::size_t>(n);
  // A skip past the end leaves zero bytes in the gap.
  if (out->bytes.size() < out->pos) out->bytes.resize(out->pos);
  return n;
}
OPJ_BOOL seekBytes(OPJ_OFF_T pos, void* user) {
  auto* out = static_cast<Output*>(user);
  out->pos = static_cast<std::size_t>(pos);
  if (out->bytes.size() < out->pos) out->bytes.resize(out->pos);
  return OPJ_TRUE;
}

}  // namespace

Bytes encodeJpx(const JpxTestImage& s, OPJ_CODEC_FORMAT format) {
  std::vector<opj_image_cmptparm_t> parameters(static_cast<std::size_t>(s.components));
  for (int c = 0; c < s.components; ++c) {
    opj_image_cmptparm_t& p = parameters[static_cast<std::size_t>(c)];
    std::memset(&p, 0, sizeof p);
    const int step = (c == 1 || c == 2) ? s.chromaStep : 1;
    p.dx = p.dy = static_cast<OPJ_UINT32>(step);
    // Rounds up so that the last column is covered: width 5 at step 2 gives 3 samples, not 2.
    p.w = static_cast<OPJ_UINT32>((s.width + step - 1) / step);
    p.h = static_cast<OPJ_UINT32>((s.height + step - 1) / step);
    p.prec = static_cast<OPJ_UINT32>(s.precision);
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(s.components), parameters.data(), s.space);
  // The image area is given in full-size pixels, whatever the subsampling of the components.
  image->x1 = static_cast<OPJ_UINT32>(s.width);
  image->y1 = static_cast<OPJ_UINT32>(s.height);
  for (int c = 0; c < s.components; ++c) {
    opj_image_comp_t& comp = image->comps[c];
    // Only the last component can be alpha.
    comp.alpha = s.alpha && c == s.components - 1;
    for (OPJ_UINT32 y = 0; y < comp.h; ++y) {
      for (OPJ_UINT32 x = 0; x < comp.w; ++x)
        comp.data[y * comp.w + x] = s.sample(c, static_cast<int>(x), static_cast<int>(y));
    }
  }
  opj_cparameters_t encoding;
  opj_set_default_encoder_parameters(&encoding);
  encoding.tcp_numlayers = 1;
  // Rate 0 asks for no compression limit, which together with the default reversible transform
  // keeps the samples exact.
  encoding.tcp_rates[0] = 0;
  encoding.cp_disto_alloc = 1;
  // Two resolutions mean a single wavelet split, which suits small images.
  encoding.numresolution = 2;
  opj_codec_t* codec = opj_create_compress(format);
  // EXPECT rather than ASSERT: a failed step fails the test, but the code runs on to the releases
  // below and returns what was written.
  EXPECT_TRUE(opj_setup_encoder(codec, &encoding, image));
  Output out;
  // OPJ_FALSE makes this an output stream.
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_user_data(stream, &out, nullptr);
  opj_stream_set_write_function(stream, writeBytes);
  opj_stream_set_skip_function(stream, skipBytes);
  opj_stream_set_seek_function(stream, seekBytes);
  EXPECT_TRUE(opj_start_compress(codec, image, stream));
  EXPECT_TRUE(opj_encode(codec, stream));
  EXPECT_TRUE(opj_end_compress(codec, stream));
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return out.bytes;
}
