#pragma once

#include <QString>
#include <initializer_list>

// The print dialog's texts, from the string table of the language in force; English when the table lacks one.
namespace print_text {
inline constexpr int kInvalidPageRange = 2651;  // "Invalid page range."
inline constexpr int kPaperSize = 2652;         // "Paper: %.1f x %.1f mm"
inline constexpr int kPageSize = 2654;          // "Page: %.1f x %.1f mm"
inline constexpr int kScale = 2656;             // "(%d%%)"
inline constexpr int kRotation = 2657;          // "(Rotate:%d)"
inline constexpr int kPosition = 2658;          // "%d/%d (%d) "
inline constexpr int kPrinterReady = 4000;      // the first of the printer states, 4000 to 4025
inline constexpr int kDocumentCount = 4099;     // "%d Documents"
// The dialog's own labels, numbered after its control ids.
inline constexpr int kLabelBase = 307240000;
inline constexpr int kCaption = kLabelBase;
}  // namespace print_text

// The string of the id; the fallback when the table has none.
QString PrintText(int id, const char* fallback);
QString PrintText(int id, const QString& fallback);
// The text with each "%d" and "%.Nf" taken by the next number and "%%" as '%'. A conversion without a number left,
// or of another kind, stays as written: the texts come from files, so they never steer the formatting.
QString FormatPrintText(const QString& pattern, std::initializer_list<double> numbers);
