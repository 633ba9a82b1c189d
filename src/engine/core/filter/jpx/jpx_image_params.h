#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// The colour model that a JPEG 2000 header names.
enum class JpxColorMode { none = 0, gray = 1, rgb = 2, cmyk = 3 };

// What the headers of a JP2 file or a codestream say, read without decoding.
struct JpxHeaderInfo {
  std::optional<int> bitsPerComponent;
  JpxColorMode colorMode = JpxColorMode::none;
};

// Reads the JP2 boxes (or, for a bare codestream, its markers) up to the first codestream. report receives the one
// message this can give: a box too large to be handled.
JpxHeaderInfo readJpxHeader(std::span<const std::uint8_t> data, const std::function<void(const std::string&)>& report);
