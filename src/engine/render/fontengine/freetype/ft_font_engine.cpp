/*
 * Opens font programs with one FreeType library and wraps each opened face in a RasterFTFontFile
 * together with its map from codes to glyph indices. The loaders differ in how they obtain that
 * map: from glyph names, from the CFF charset or from the caller. Each opens its face under mutex_
 * and ends in makeFile, which gives the file a shared reference to this engine, so the library
 * closes after its faces. makeUnicodeCodeToGIDMap instead opens a temporary face, builds a map and
 * closes the face again.
 */
#include "engine/render/fontengine/freetype/ft_font_engine.h"

#include <array>

#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/fontfile/font_program_type1c.h"
#include "engine/render/fontengine/freetype/ft_font_file.h"

namespace {

// The one Unicode value a code maps to, or 0 when it maps to none or to several.
char32_t singleUnicode(const CharCodeToUnicode& toUnicode, int code) {
  std::array<char32_t, CharCodeToUnicode::kMaxValues> out{};
  return toUnicode.mapToUnicode(static_cast<std::uint32_t>(code), out) == 1 ? out[0] : 0;
}

char32_t nameToUnicode(const std::string& name) { return glyphNameToUnicode(name); }

int nameIndex(FT_Face face, const std::string& name) {
  // FreeType answers 0 for an unknown name, the same index as the missing glyph, so callers read 0
  // as not found.
  return static_cast<int>(FT_Get_Name_Index(face, const_cast<FT_String*>(name.c_str())));
}

}  // namespace

std::shared_ptr<RasterFTFontEngine> RasterFTFontEngine::create(bool aa) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  // Shared ownership from the start is required, because makeFile calls shared_from_this.
  return std::shared_ptr<RasterFTFontEngine>(new RasterFTFontEngine(library, aa));
}

RasterFTFontEngine::RasterFTFontEngine(FT_Library library, bool aa) : library_(library), aa_(aa) {
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library_, &major, &minor, &patch);
  // True for versions after 2.1.7: 2.1.8 and 2.2.0 pass, 2.1.7 does not. loadCIDFont then leaves
  // its map empty and CIDs go to the library as they are.
  useCIDs_ = major > 2 || (major == 2 && (minor > 1 || (minor == 1 && patch > 7)));
}

RasterFTFontEngine::~RasterFTFontEngine() { FT_Done_FreeType(library_); }

FT_Face RasterFTFontEngine::openFaceLocked(const GString& source, int faceIndex, bool fromMemory) {
  FT_Face face = nullptr;
  // A memory source is passed with its length and so may contain zero bytes, whereas a file source
  // is a path passed as a C string.
  const FT_Error err = fromMemory ? FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(source.data()),
                                                       static_cast<FT_Long>(source.size()), faceIndex, &face)
                                  : FT_New_Face(library_, source.getCString(), faceIndex, &face);
  return err == 0 ? face : nullptr;
}

// The loaders call this with mutex_ held, and the mutex is not recursive, so the file's
// constructor must not take it. id and source are moved from here and not earlier: a loader that
// cannot open the face returns null with both still intact for the caller.
std::shared_ptr<RasterFontFile> RasterFTFontEngine::makeFile(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                             bool fromMemory, int faceIndex, FT_Face face,
                                                             std::vector<int> codeToGID, bool trueType,
                                                             bool type1Family) {
  // The face reads a memory font's bytes in place, so the file keeps the very string that was opened.
  return std::make_shared<RasterFTFontFile>(shared_from_this(), std::move(id), std::move(source), fromMemory, faceIndex,
                                            face, std::move(codeToGID), trueType, type1Family);
}

std::shared_ptr<RasterFontFile> RasterFTFontEngine::loadType1Font(std::unique_ptr<RasterFontFileID>& id,
                                                                  GString& source, bool fromMemory,
                                                                  std::span<const std::string> encoding,
                                                                  const CharCodeToUnicode* toUnicode) {
  std::lock_guard lock(mutex_);
  FT_Face face = openFaceLocked(source, 0, fromMemory);
  if (!face) return nullptr;
  // Codes without a glyph name keep glyph 0. The map covers 0 to 255, and glyphIndex passes larger
  // codes through unchanged.
  std::vector<int> map(256, 0);
  for (int i = 0; i < 256; ++i) {
    const std::string* name =
        static_cast<std::size_t>(i) < encoding.size() && !encoding[i].empty() ? &encoding[i] : nullptr;
    if (!name) continue;
    int gid = nameIndex(face, *name);
    // The font's own glyph names come first, then the Unicode value of the name, then the value
    // toUnicode gives the code. A font lacking the name "A" can thus still find the glyph through
    // U+0041. The character lookups use the Unicode map that FreeType selects on opening when the
    // face has one.
    if (gid == 0) {
      if (const char32_t u = nameToUnicode(*name)) gid = static_cast<int>(FT_Get_Char_Index(face, u));
    }
    if (gid == 0 && toUnicode) {
      if (const char32_t u = singleUnicode(*toUnicode, i)) gid = static_cast<int>(FT_Get_Char_Index(face, u));
    }
    map[static_cast<std::size_t>(i)] = gid;
  }
  return makeFile(id, source, fromMemory, 0, face, std::move(map), false, true);
}

std::shared_ptr<RasterFontFile> RasterFTFontEngine::loadCIDFont(std::unique_ptr<RasterFontFileID>& id, GString& source,
                                                                bool fromMemory) {
  std::vector<int> map;
  // The program is parsed before the lock is taken, so other threads can open faces meanwhile. If
  // parsing fails the map stays empty and codes serve as glyph indices.
  if (!useCIDs_) {
    auto program = fromMemory ? FontProgramType1C::make(source.bytes()) : FontProgramType1C::load(source.str());
    if (program) map = program->getCIDToGIDMap();
  }
  std::lock_guard lock(mutex_);
  FT_Face face = openFaceLocked(source, 0, fromMemory);
  if (!face) return nullptr;
  return makeFile(id, source, fromMemory, 0, face, std::move(map), false, false);
}

std::shared_ptr<RasterFontFile> RasterFTFontEngine::loadOpenTypeCFFFont(std::unique_ptr<RasterFontFileID>& id,
                                                                        GString& source, bool fromMemory,
                                                                        std::vector<int> codeToGID) {
  // The library maps CIDs only for bare CFF programs; in an OpenType wrapper the CFF charset gives the map.
  if (codeToGID.empty()) {
    // A map supplied by the caller takes precedence, and the program is then not parsed here at
    // all.
    auto program =
        fromMemory ? FontProgramTrueType::make(source.bytes(), 0) : FontProgramTrueType::load(source.str(), 0);
    if (program && program->isOpenTypeCFF()) codeToGID = program->getCIDToGIDMap();
  }
  std::lock_guard lock(mutex_);
  FT_Face face = openFaceLocked(source, 0, fromMemory);
  if (!face) return nullptr;
  return makeFile(id, source, fromMemory, 0, face, std::move(codeToGID), false, false);
}

std::shared_ptr<RasterFontFile> RasterFTFontEngine::loadTrueTypeFont(std::unique_ptr<RasterFontFileID>& id,
                                                                     GString& source, int faceIndex, bool fromMemory,
                                                                     std::vector<int> codeToGID) {
  std::lock_guard lock(mutex_);
  // A memory source opens face 0 whatever faceIndex says. The file is given this same index, so
  // the further faces it opens match the first.
  const int index = fromMemory ? 0 : faceIndex;
  FT_Face face = openFaceLocked(source, index, fromMemory);
  if (!face) return nullptr;
  return makeFile(id, source, fromMemory, index, face, std::move(codeToGID), true, false);
}

std::vector<int> RasterFTFontEngine::makeUnicodeCodeToGIDMap(const GString& source, int faceIndex, bool fromMemory,
                                                             const CharCodeToUnicode* toUnicode,
                                                             std::span<const std::string> names) {
  std::lock_guard lock(mutex_);
  FT_Face face = openFaceLocked(source, faceIndex, fromMemory);
  if (!face) return {};
  // From here on the face has to be closed on each way out, under the lock still held.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    return {};
  }
  // Without names the map is as long as toUnicode; with names, or with neither, it has 256
  // entries.
  const std::size_t n = toUnicode && names.empty() ? toUnicode->getLength() : 256;
  std::vector<int> map(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    int gid = 0;
    if (i < names.size() && !names[i].empty()) {
      if (const char32_t u = nameToUnicode(names[i])) gid = static_cast<int>(FT_Get_Char_Index(face, u));
      // The reverse of loadType1Font: the Unicode value is tried first and the font's own glyph
      // name second.
      if (gid <= 0) gid = nameIndex(face, names[i]);
    } else if (toUnicode) {
      const char32_t u = singleUnicode(*toUnicode, static_cast<int>(i));
      gid = u ? static_cast<int>(FT_Get_Char_Index(face, u)) : 0;
    } else {
      // Reached without toUnicode for a code that has no name: code 65 is looked up as U+0041.
      gid = static_cast<int>(FT_Get_Char_Index(face, static_cast<FT_ULong>(i)));
    }
    map[i] = gid;
  }
  FT_Done_Face(face);
  return map;
}
