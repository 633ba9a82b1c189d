#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ref.h"
#include "engine/graphics/font/cmap/char_code_to_unicode.h"
#include "engine/graphics/font/cmap/cmap.h"

class FontProgramTrueType;
struct BuiltinFont;

enum class GfxFontType : int {
  Unknown = 0,
  Type1 = 1,
  Type1C = 2,
  Type1COT = 3,
  Type3 = 4,
  TrueType = 5,
  TrueTypeOT = 6,
  CIDType0 = 7,
  CIDType0C = 8,
  CIDType0COT = 9,
  CIDType2 = 10,
  CIDType2OT = 11,
};

inline bool isCIDFontType(GfxFontType type) {
  return static_cast<int>(type) >= static_cast<int>(GfxFontType::CIDType0);
}

// Font descriptor flag bits.
enum FontFlags : int {
  kFontFixedWidth = 1,
  kFontSerif = 2,
  kFontSymbolic = 4,
  kFontItalic = 0x40,
  kFontBold = 0x40000,
};

// Where a font's program is: embedded in the document or in a file.
struct GfxFontLoc {
  enum class Where { Embedded, File } where = Where::Embedded;
  GfxFontType type = GfxFontType::Unknown;
  Ref embeddedRef = Ref::none();
  GString path;
  int faceIndex = 0;
  int substituteIndex = -1;  // the base-14 substitute used, or -1
};

// One PDF font resource: its kind, encoding and widths, its mapping of codes to Unicode (and to CIDs for composite
// fonts) and where its program lives. Immutable once built, so rendering threads share it; only the program read
// while building it is handed on once, under programMutex_.
class GfxFont {
 public:
  // A simple or composite font for the dictionary; null when it cannot be built or the document's data was
  // incomplete.
  static std::shared_ptr<GfxFont> makeFont(RefResolver* xref, std::string_view tag, Ref id, const Dict& fontDict);
  // The standard sans font that text goes on in when its own font is missing or unusable; one for the process.
  static std::shared_ptr<GfxFont> standardSubstitute();
  virtual ~GfxFont() = default;

  bool isOk() const { return ok_; }
  const GString& getTag() const { return tag_; }
  Ref getID() const { return id_; }
  const std::optional<GString>& getName() const { return name_; }
  GfxFontType getType() const { return type_; }
  int getFlags() const { return flags_; }
  bool isFixedWidth() const { return flags_ & kFontFixedWidth; }
  bool isSerif() const { return flags_ & kFontSerif; }
  bool isSymbolic() const { return flags_ & kFontSymbolic; }
  bool isItalic() const { return flags_ & kFontItalic; }
  bool isBold() const { return flags_ & kFontBold; }
  const std::optional<GString>& getEmbeddedFontName() const { return embFontName_; }
  Ref getEmbeddedFontID() const { return embFontID_; }
  // 0 for a font of the file; for a font made in this session, whose program grows with the text set in it, a number
  // of this reading of it, so that what was loaded from an earlier program is not taken for this one.
  std::uint64_t getRevision() const { return revision_; }
  const std::array<double, 6>& getFontMatrix() const { return fontMatrix_; }
  const std::array<double, 4>& getFontBBox() const { return fontBBox_; }
  double getMissingWidth() const { return missingWidth_; }
  double getAscent() const { return ascent_; }
  double getDescent() const { return descent_; }

  virtual bool isCIDFont() const { return false; }
  virtual int getWMode() const { return 0; }

  // Decodes the next character of bytes: its code, its Unicode values (at most u.size()), its advance and (for
  // vertical writing) its origin. Answers the number of bytes used.
  virtual int getNextChar(std::span<const std::uint8_t> bytes, std::uint32_t& code, std::span<char32_t> u, int& uLength,
                          double& dx, double& dy, double& ox, double& oy) const = 0;

  std::shared_ptr<const CharCodeToUnicode> getToUnicode() const { return toUnicode_; }

  // Where to load the program from: the embedded stream, a file found by name, or a substitute. Null for Type 3
  // fonts and when nothing suits. ignoreEmbedded looks past an embedded program that turned out empty.
  std::optional<GfxFontLoc> locateFont(RefResolver* xref, bool ignoreEmbedded = false) const;
  // The whole embedded program; nothing when it is missing or not a stream. The first call after building answers
  // the program that building read for its encoding, without decoding the stream again.
  std::optional<std::vector<std::uint8_t>> readEmbFontFile(RefResolver* xref) const;

  // The kind that the dictionaries declare, corrected by what the embedded program turns out to be.
  static GfxFontType getFontType(RefResolver* xref, const Dict& fontDict, Ref& embeddedRef);

 protected:
  GfxFont(std::string_view tag, Ref id, std::optional<GString> name, GfxFontType type, Ref embeddedRef);
  void readFontDescriptor(const Dict& fontDict);
  // The font's ToUnicode map read into map (or a new one); null when there is none.
  static std::shared_ptr<CharCodeToUnicode> readToUnicodeCMap(const Dict& fontDict, int bits,
                                                              std::shared_ptr<CharCodeToUnicode> map);
  virtual const BuiltinFont* builtinFont() const { return nullptr; }
  // The last resort of locateFont: a base-14 font chosen by the flags, or the collection's font.
  virtual std::optional<GfxFontLoc> locateSubstitute() const = 0;
  std::optional<GfxFontLoc> locateByName(const GString& name) const;
  // Keeps the program that building read, for the first loader of the glyphs.
  void keepProgramRead(std::vector<std::uint8_t> program) const;

  GString tag_;
  Ref id_;
  std::optional<GString> name_;
  GfxFontType type_;
  int flags_ = kFontSerif;
  std::optional<GString> embFontName_;
  Ref embFontID_;
  std::uint64_t revision_ = 0;
  std::array<double, 6> fontMatrix_{1, 0, 0, 1, 0, 0};
  std::array<double, 4> fontBBox_{};
  double missingWidth_ = 0;
  double ascent_ = 0;
  double descent_ = 0;
  bool ok_ = false;
  bool hasBBox_ = false;
  std::shared_ptr<const CharCodeToUnicode> toUnicode_;

 private:
  mutable std::mutex programMutex_;
  mutable std::optional<std::vector<std::uint8_t>> programRead_;
};

// All bytes of a stream value, read from its start; nothing for another value.
std::optional<std::vector<std::uint8_t>> readStreamBytes(const Object& stream);
