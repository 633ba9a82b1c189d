#pragma once

#include <QString>
#include <string_view>

class TextWord;
struct TextRunInfo;

// The installed face that stands for the PDF font of a word of the text engine, with its bold and italic flags:
// the engine's system font of that name (its subset tag and any "*" dropped), else the face of a standard PDF
// name. A font whose flag word says ForceBold counts as bold. Without a font, or when neither gives a face, the
// program's default face: "Gulim" on a Korean system, else "Arial".
QString pdfFontToFaceName(const TextWord& word, bool& bold, bool& italic);

// The same for a PDF font's name and flag word.
QString pdfFontToFaceName(std::string_view pdfName, int fontFlags, bool& bold, bool& italic);

// The same for a picked text run, by its font name alone.
QString pdfFontToFaceNameForRun(const TextRunInfo& run, bool& bold, bool& italic);

// The name a PDF font is looked up by: a subset tag ("ABCDEF+", a "+" past the first character and not the last)
// and every "*" removed.
std::string PdfFontLookupName(std::string_view pdfName);
