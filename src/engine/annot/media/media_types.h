#pragma once

#include <string_view>

// The system's own MIME types for zipped media, which its own players show.
inline constexpr std::string_view kZipSlideShowType = "application/vnd.velto.zip-slideshow";
inline constexpr std::string_view kZipAnimationType = "application/vnd.velto.zip-animation";
inline constexpr std::string_view kZipHtmlType = "application/vnd.velto.zip-html";
