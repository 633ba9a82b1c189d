#pragma once

#include <filesystem>
#include <memory>

class Page;
class RasterFontEngine;
class XRef;

// Whether the probe was built with the canvas device.
bool canvasDeviceAvailable();

// Draws the page on a fresh canvas device onto its own bitmap, as the program prints a page, and writes it to out
// as a PPM over white when out is given. False when the file cannot be written.
bool renderCanvasPage(Page& page, XRef* xref, const std::shared_ptr<RasterFontEngine>& fontEngine, double dpi,
                      const std::filesystem::path* out);
