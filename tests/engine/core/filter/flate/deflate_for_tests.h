/*
 * Compresses a string with zlib into a buffer sized for the worst case, then trims it to the
 * length actually written.
 */
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

// zlib-format data for the tests.
inline std::string deflateForTests(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}
