#pragma once

#include <QString>
#include <cstdint>

class QPrinterInfo;

// The states of a printer as its status word gives them, one bit each, with the platform's values.
namespace printer_status {
inline constexpr std::uint32_t kPaused = 0x1;
inline constexpr std::uint32_t kError = 0x2;
inline constexpr std::uint32_t kPrinting = 0x400;
inline constexpr std::uint32_t kOffline = 0x80;
}  // namespace printer_status

// The states set in the word, in the dialog's order, joined by ";"; "Ready" when none is.
QString GetPrinterStatusText(std::uint32_t status);
// The status field: the states, and for a printer that is not ready "; " and the number of its jobs.
QString PrinterStatusLine(std::uint32_t status, int jobs);
// The status word of an installed printer, from what the printing system tells of it.
std::uint32_t PrinterStatusWord(const QPrinterInfo& printer);
