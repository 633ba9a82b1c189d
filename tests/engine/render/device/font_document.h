#pragma once

// A document of font dictionaries written with PdfBuilder and opened from memory, so that the device loads
// embedded programs through the cross-reference table as it does for real files; and small font programs whose
// glyphs are plain bars, so that a test can tell which glyph it got.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/render/fontengine/cid_font_builder.h"
#include "support/pdf_builder.h"

namespace devtest {

inline std::string bytesText(const fontbuild::Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::string resourceFile(std::string_view below) {
  std::string path = VELTO_ENGINE_RESOURCES;
  path.append(below);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An 8-bit CFF program: the code of "hyphen" shows a wide bar, that of "I" a tall one.
inline fontbuild::Bytes barsCff() {
  using namespace fontbuild;
  const Bytes head = {1, 0, 4, 4};
  const Bytes names = cffIndex({bytesOf("Bars")});
  const Bytes strings = cffIndex({});
  const Bytes globals = cffIndex({});
  Bytes charset = {0};
  u16(charset, 14);  // hyphen
  u16(charset, 42);  // I
  const Bytes charStrings = cffIndex({Bytes{14}, fetest::boxCharString(600, 100), fetest::boxCharString(100, 700)});
  Bytes privateDict;
  dictInt(privateDict, 0);
  u8(privateDict, 20);
  auto topDict = [&](std::int32_t charsetAt, std::int32_t charStringsAt, std::int32_t privateAt) {
    Bytes d;
    dictInt(d, charsetAt);
    u8(d, 15);
    dictInt(d, charStringsAt);
    u8(d, 17);
    dictInt(d, static_cast<std::int32_t>(privateDict.size()));
    dictInt(d, privateAt);
    u8(d, 18);
    return d;
  };
  const std::size_t topSize = cffIndex({topDict(0, 0, 0)}).size();
  const auto charsetAt =
      static_cast<std::int32_t>(head.size() + names.size() + topSize + strings.size() + globals.size());
  const auto charStringsAt = charsetAt + static_cast<std::int32_t>(charset.size());
  const auto privateAt = charStringsAt + static_cast<std::int32_t>(charStrings.size());
  Bytes out = head;
  for (const Bytes& part : {names, cffIndex({topDict(charsetAt, charStringsAt, privateAt)}), strings, globals, charset,
                            charStrings, privateDict}) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

class FontDocument {
 public:
  int object(const std::string& body) { return pdf_.object(body); }
  int stream(const std::string& entries, const std::string& data) { return pdf_.stream(entries, data); }

  // A simple font with an embedded program in fileKey ("FontFile", "FontFile2" or "FontFile3").
  int simpleFont(const std::string& subtype, const std::string& fileKey, const std::string& fileEntries,
                 const std::string& program, const std::string& extra = "/Encoding /WinAnsiEncoding") {
    const int file = stream(fileEntries, program);
    const int descriptor = object("<< /Type /FontDescriptor /FontName /Embedded /Flags 32 /" + fileKey + " " +
                                  std::to_string(file) + " 0 R >>");
    return object("<< /Type /Font /Subtype /" + subtype + " /BaseFont /Embedded " + extra + " /FontDescriptor " +
                  std::to_string(descriptor) + " 0 R >>");
  }
  // A composite font with Identity-H codes; fileKey empty for none embedded.
  int compositeFont(const std::string& cidSubtype, const std::string& baseFont, const std::string& ordering,
                    const std::string& fileKey, const std::string& fileEntries, const std::string& program,
                    const std::string& toUnicode = {}) {
    std::string descriptor = "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags 4";
    if (!fileKey.empty()) descriptor += " /" + fileKey + " " + std::to_string(stream(fileEntries, program)) + " 0 R";
    const int fd = object(descriptor + " >>");
    const int cidFont = object("<< /Type /Font /Subtype /" + cidSubtype + " /BaseFont /" + baseFont +
                               " /CIDSystemInfo << /Registry (Adobe) /Ordering (" + ordering +
                               ") /Supplement 2 >> /FontDescriptor " + std::to_string(fd) + " 0 R >>");
    std::string font = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                       " /Encoding /Identity-H /DescendantFonts [" + std::to_string(cidFont) + " 0 R]";
    if (!toUnicode.empty()) font += " /ToUnicode " + std::to_string(stream("", toUnicode)) + " 0 R";
    return object(font + " >>");
  }

  // Ends the file and opens it; fonts come from it afterwards.
  XRef* open() {
    const int catalog = pdf_.catalogWithPages(1);
    pdf_.xrefTable(catalog);
    bytes_ = std::make_shared<const std::vector<std::uint8_t>>(pdf_.bytes().begin(), pdf_.bytes().end());
    doc_ = std::make_unique<PDFDoc>(
        std::make_unique<MemStream>(bytes_, 0, static_cast<std::int64_t>(bytes_->size()), Object::null()));
    return doc_->isOk() ? doc_->getXRef() : nullptr;
  }
  std::shared_ptr<GfxFont> font(int num) {
    const Object dict = doc_->getXRef()->fetch(num, 0);
    if (!dict.isDict()) return nullptr;
    return GfxFont::makeFont(doc_->getXRef(), "F" + std::to_string(num), Ref{num, 0}, *dict.getDict());
  }

 private:
  PdfBuilder pdf_;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::unique_ptr<PDFDoc> doc_;
};

// A ToUnicode CMap of single codes, each "<code> <unicode>".
inline std::string toUnicodeCMap(const std::vector<std::string>& pairs) {
  std::string text = "begincmap\n" + std::to_string(pairs.size()) + " beginbfchar\n";
  for (const std::string& p : pairs) text += p + "\n";
  return text + "endbfchar\nendcmap\n";
}

}  // namespace devtest
