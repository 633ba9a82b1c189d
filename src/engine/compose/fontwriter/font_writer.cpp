/*
 * Decides which font writes a given text into the document, and keeps the list of font entries and
 * the cache of FreeType faces behind them. Entries are known by their index in one list, which
 * initDefaultFonts fills on first need and later requests extend. findFont picks an index, trying
 * the form's own fonts, built-in names, registered names and CJK collections in turn;
 * getOrCreateEntry and getBuiltinEntry do the matching and creation beneath it. Characters drawn
 * later mark composite entries dirty, and flushFonts then brings their objects up to date.
 */
#include "engine/compose/fontwriter/font_writer.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <array>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/base/format.h"
#include "engine/graphics/font/cmap/cmap.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/font/fontfile/font_program_kind.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"
#include "engine/graphics/font/gfxfont/gfx_cid_font.h"
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"

namespace {

struct CollectionCMap {
  std::string_view collection;
  std::string_view cmap;
};
// The row order matters: initDefaultFonts registers entries in this order, and lower indices win
// wherever entries are searched from the front.
constexpr std::array<CollectionCMap, 4> kCollectionCMaps = {{{"Adobe-Korea1", "UniKS-UCS2-H"},
                                                             {"Adobe-Japan1", "UniJIS-UCS2-H"},
                                                             {"Adobe-CNS1", "UniCNS-UCS2-H"},
                                                             {"Adobe-GB1", "UniGB-UCS2-H"}}};

constexpr std::string_view kDefaultEmbedding = "__DEFAULT_EMBEDDING_TT__";
constexpr std::string_view kIdentity = "Identity-H";
constexpr std::string_view kPdfDoc = "PDFDocEncoding";

bool isTrueTypeFile(FontProgramKind kind) {
  return kind == FontProgramKind::TrueType || kind == FontProgramKind::TrueTypeCollection;
}

bool isTrueTypeSystemFont(SystemFontType type) {
  return type == SystemFontType::TrueType || type == SystemFontType::TrueTypeCollection;
}

// Two absent texts count as equal, an absent and an empty one do not.
bool sameText(const std::optional<GString>& a, const std::optional<GString>& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Names of Korean, Japanese and Chinese system fonts, which place a font in their collection.
std::optional<GString> collectionForName(std::string_view name) {
  static constexpr std::string_view kKorean[] = {"Gulim",        "GulimChe",    "Dotum",         "DotumChe",
                                                 "Batang",       "BatangChe",   "Gungsuh",       "GungsuhChe",
                                                 "MalgunGothic", "NanumGothic", "NanumMyeongjo", "SamsungKorean"};
  static constexpr std::string_view kJapanese[] = {"DroidSansJapanese", "MSGothic", "MSPGothic", "MSMincho",
                                                   "MSPMincho"};
  auto among = [name](std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // Listed names must match exactly, while the language word may stand anywhere: "MyKoreanSans"
  // gives Adobe-Korea1. Korean is tested first, so it wins for a name holding both words.
  if (among(kKorean) || name.find("Korean") != std::string_view::npos) return GString("Adobe-Korea1");
  if (among(kJapanese) || name.find("Japanese") != std::string_view::npos) return GString("Adobe-Japan1");
  if (name == "MingLiU" || name == "PMingLiU") return GString("Adobe-CNS1");
  if (name == "SimHei") return GString("Adobe-GB1");
  return std::nullopt;
}

}  // namespace

// The view returned points into the constant table, so it stays valid for the whole run.
std::optional<std::string_view> ucs2CMapOf(std::string_view collection) {
  for (const CollectionCMap& row : kCollectionCMaps) {
    if (row.collection == collection) return row.cmap;
  }
  return std::nullopt;
}

XFontWriter::XFontWriter(XDocEdit& context) : context_(context) {
  // A failed start leaves library_ null; getFace then opens nothing, but entries can still be
  // made.
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

XFontWriter::~XFontWriter() {
  // Entries borrow their faces, so they go first; the faces must in turn be closed before the
  // library that made them.
  entries_.clear();
  for (auto& [key, face] : faces_) FT_Done_Face(face);
  if (library_) FT_Done_FreeType(library_);
}

// Opens a face or returns the cached one; the cache owns it until the writer is destroyed, so
// callers must not close it. Failures are not cached, and a repeated call tries the file again.
FT_Face XFontWriter::getFace(const std::string& path, int faceIndex, bool checkEmbedding) {
  std::string key = path;
  // The embedding check is part of the key, so a face opened without it is never handed to a
  // caller that asks for it: "a.ttf::0-0" and "a.ttf::0-1" are separate faces.
  appendFormatted(key, "::{0:d}-{1:d}", faceIndex, checkEmbedding ? 1 : 0);
  if (const auto it = faces_.find(key); it != faces_.end()) return it->second;
  if (!library_) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, path.c_str(), faceIndex, &face) != 0) return nullptr;
  if (checkEmbedding) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    FT_ULong glyfLength = 0;
    // With a null buffer and a length of 0, FreeType only reports the table's size, so nothing is
    // loaded here.
    const bool hasGlyf = FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) == 0 && glyfLength > 0;
    // Embedding needs the licence's consent (fsType bit 1 forbids it) and outlines in glyf, which the subsetter
    // can cut.
    if (!os2 || os2->version == 0xFFFF || (os2->fsType & 0x0002) != 0 || !hasGlyf) {
      FT_Done_Face(face);
      return nullptr;
    }
  }
  faces_.emplace(std::move(key), face);
  return face;
}

int XFontWriter::append(std::unique_ptr<XFontEntry> entry) {
  entries_.push_back(std::move(entry));
  return entryCount() - 1;
}

// An entry without an encoding is refused in every mode. In identity-only mode a built-in font
// still passes when allowBuiltin is set.
bool XFontWriter::admits(const XFontEntry& entry) const {
  if (!entry.encoding) return false;
  if (mode == kModeNoIdentity) return !entry.isIdentity();
  if (mode == kModeIdentityOnly) return entry.isIdentity() || (allowBuiltin && entry.builtin);
  return true;
}

// Returns the index of a matching entry, or appends a new one; -1 when no usable font file or
// built-in font is found. It neither changes current nor makes the font object, which is left to
// the callers.
int XFontWriter::getOrCreateEntry(const std::optional<GString>& name, const std::optional<GString>& collection,
                                  std::string_view encoding) {
  if (!globalParams) return -1;
  // Identity-H writes glyph indices and embeds the glyphs, so only TrueType files will do. A name
  // is looked up among the configured files, then the system fonts, then under the "__TTF__"
  // prefix; the collection chooses the file only when there is no name.
  if (encoding == kIdentity) {
    std::optional<FontFileRecord> file;
    if (name) {
      file = globalParams->findFontFile(*name);
      if (file && !isTrueTypeFile(identifyFontFile(file->path.str()))) file.reset();
      if (!file) {
        if (const auto hit = globalParams->findSystemFontFile(*name); hit && isTrueTypeSystemFont(hit->type)) {
          file = FontFileRecord{hit->path, hit->faceIndex};
        }
      }
      if (!file && !collection) file = globalParams->findFontFile(GString("__TTF__" + name->str()));
    } else if (collection) {
      file = globalParams->findCCFontFile(*collection);
    }
    if (!file || !isTrueTypeFile(identifyFontFile(file->path.str()))) return -1;
    for (int i = 0; i < entryCount(); ++i) {
      const XFontEntry& e = *entries_[static_cast<std::size_t>(i)];
      // Identity-H entries are matched by file and face index, not by name. Two names that lead to
      // the same face share one entry, which keeps the name and collection it was first made with.
      if (e.isIdentity() && e.fontFile && *e.fontFile == file->path.str() && e.faceIndex == file->faceIndex) return i;
    }
    auto entry = std::make_unique<XFontEntry>(*this);
    entry->name = name;
    entry->encoding = GString(encoding);
    entry->collection = collection;
    // Setting fontFile is what makes the entry count as composite even without a collection, so
    // its codes take two bytes and flushFonts includes it.
    entry->fontFile = file->path.str();
    entry->facePath = file->path.str();
    entry->faceIndex = file->faceIndex;
    entry->checkEmbedding = true;
    return append(std::move(entry));
  }

  for (int i = 0; i < entryCount(); ++i) {
    const XFontEntry& e = *entries_[static_cast<std::size_t>(i)];
    // The other encodings are matched by the request itself, before any file lookup, so a repeated
    // request costs only this search.
    if (sameText(e.collection, collection) && e.encoding && *e.encoding == encoding && sameText(e.name, name)) {
      return i;
    }
  }
  const BuiltinFont* builtin = nullptr;
  std::optional<FontFileRecord> file;
  if (name) {
    file = globalParams->findFontFile(*name);
    if (file) {
      // A built-in font is considered only when the name has a configured file; a font found on
      // the system is always judged by its file alone.
      builtin = findBuiltinFont(name->view());
    } else if (const auto hit = globalParams->findSystemFontFile(*name)) {
      file = FontFileRecord{hit->path, hit->faceIndex};
    }
  } else if (collection) {
    file = globalParams->findCCFontFile(*collection);
  } else {
    return -1;
  }
  bool withFace = false;
  if (file) {
    const FontProgramKind kind = identifyFontFile(file->path.str());
    // A Type 1 file supplies the face and the font stays built-in. A TrueType file takes its
    // place, so the entry becomes an ordinary TrueType font. With any other kind of file the
    // built-in font is kept without a face.
    if (builtin) {
      if (kind == FontProgramKind::Type1Pfa || kind == FontProgramKind::Type1Pfb) {
        withFace = true;
      } else if (isTrueTypeFile(kind)) {
        builtin = nullptr;
        withFace = true;
      }
    } else {
      withFace = isTrueTypeFile(kind) || kind == FontProgramKind::OpenTypeCffCid;
    }
  }
  if (!withFace && !builtin) return -1;
  auto entry = std::make_unique<XFontEntry>(*this);
  entry->builtin = builtin;
  entry->name = name;
  entry->collection = collection;
  entry->encoding = GString(encoding);
  if (withFace) {
    entry->facePath = file->path.str();
    entry->faceIndex = file->faceIndex;
  }
  // The CMap turns Unicode values into CIDs. PDFDocEncoding has single-byte codes and needs none,
  // and Identity-H has already returned above.
  if (collection && encoding != kPdfDoc) entry->cmap = globalParams->getCMap(*collection, GString(encoding));
  return append(std::move(entry));
}

// Finds or makes the entry of a built-in font. Unlike getOrCreateEntry it needs no file: without a
// usable one the entry is made with no face path, and a TrueType file supplies the face without
// ending the entry's built-in status.
int XFontWriter::getBuiltinEntry(std::string_view name) {
  const BuiltinFont* builtin = findBuiltinFont(name);
  if (!builtin) return -1;
  for (int i = 0; i < entryCount(); ++i) {
    const XFontEntry& e = *entries_[static_cast<std::size_t>(i)];
    // This also finds built-in entries made by getOrCreateEntry, such as Helvetica from the
    // default fonts.
    if (e.builtin == builtin && !e.collection && !e.fontFile) return i;
  }
  auto entry = std::make_unique<XFontEntry>(*this);
  entry->builtin = builtin;
  entry->name = GString(name);
  // Symbol and ZapfDingbats keep their built-in encodings and get none.
  if (builtin->defaultEncoding == &kStandardEncoding) entry->encoding = GString(kPdfDoc);
  if (globalParams) {
    if (const auto file = globalParams->findFontFile(GString(name))) {
      const FontProgramKind kind = identifyFontFile(file->path.str());
      if (kind == FontProgramKind::Type1Pfa || kind == FontProgramKind::Type1Pfb || isTrueTypeFile(kind)) {
        entry->facePath = file->path.str();
        entry->faceIndex = file->faceIndex;
      }
    }
  }
  return append(std::move(entry));
}

int XFontWriter::initDefaultFonts() {
  // Any entry at all counts as initialised, so the callers can run this first every time at little
  // cost.
  if (!entries_.empty()) return entryCount();
  const std::optional<GString> none;
  const GString embedding(kDefaultEmbedding);
  // Fonts that are not on the machine yield -1, which is ignored. The order of these calls fixes
  // the indices and with them the preference among entries: single-byte and UCS-2 fonts come
  // before Identity-H ones.
  getOrCreateEntry(embedding, none, kPdfDoc);
  for (const CollectionCMap& row : kCollectionCMaps) getOrCreateEntry(embedding, GString(row.collection), row.cmap);
  getOrCreateEntry(GString("Helvetica"), none, kPdfDoc);
  if (defaultCollection) {
    if (const auto cmap = ucs2CMapOf(defaultCollection->view())) getOrCreateEntry(none, defaultCollection, *cmap);
  }
  getOrCreateEntry(embedding, none, kIdentity);
  for (const CollectionCMap& row : kCollectionCMaps) getOrCreateEntry(embedding, GString(row.collection), kIdentity);
  getOrCreateEntry(GString("Helvetica"), none, kIdentity);
  for (const CollectionCMap& row : kCollectionCMaps) getOrCreateEntry(none, GString(row.collection), kIdentity);
  for (const CollectionCMap& row : kCollectionCMaps) {
    getOrCreateEntry(GString("__TTF__" + std::string(row.collection)), none, kIdentity);
  }
  getOrCreateEntry(GString("NanumGothic"), none, kIdentity);
  getOrCreateEntry(GString("DroidSansFallback"), none, kIdentity);
  // The last resort needs no font file, so there is something to draw with even on a machine
  // without any of the fonts above.
  if (entries_.empty()) getBuiltinEntry("Helvetica");
  hasDefaultEmbedding = std::any_of(entries_.begin(), entries_.end(),
                                    [&](const auto& e) { return e->name && e->name->view() == kDefaultEmbedding; });
  return entryCount();
}

int XFontWriter::findFont(const GfxFontDict* fontDict, std::string_view name) {
  initDefaultFonts();
  // Cleared first, so a failed search does not leave the previous font current.
  current = -1;
  if (name.empty()) return -1;
  // When the default embedding font is present it is used for every name, and the name asked for
  // plays no part. If the mode admits none of its entries the answer is -1, without trying other
  // fonts.
  if (hasDefaultEmbedding) {
    for (int i = 0; i < entryCount(); ++i) {
      const XFontEntry& e = *entries_[static_cast<std::size_t>(i)];
      if (!e.name || e.name->view() != kDefaultEmbedding || !admits(e)) continue;
      if (e.isIdentity() && defaultCollection && !sameText(e.collection, defaultCollection)) continue;
      return current = i;
    }
    return -1;
  }
  std::optional<GString> cidCollection;
  if (const std::shared_ptr<GfxFont> font = fontDict ? fontDict->lookup(name) : nullptr) {
    const std::optional<GString>& baseName = font->getName();
    if (!font->isCIDFont()) {
      // The base font name, not the resource name, identifies the font; the resource name is
      // passed on as the tag. Identity-only mode skips this step unless built-in fonts are
      // allowed.
      if (baseName && !(mode == kModeIdentityOnly && !allowBuiltin)) {
        if (const int index = addBuiltinFont(baseName->view(), name); index >= 0) return current = index;
      }
      if (baseName) {
        if (const int index = addFontForCollection(std::nullopt, baseName->view()); index >= 0) {
          return current = index;
        }
      }
    } else {
      // The collection is kept past this block, because the last step prefers it to one guessed
      // from the name.
      cidCollection = static_cast<const GfxCIDFont&>(*font).getCollection();
      if (baseName) {
        if (const int index = addFontForCollection(cidCollection, baseName->view()); index >= 0) {
          return current = index;
        }
      }
    }
  }
  if (findBuiltinFont(name)) {
    if (const int index = addFontForCollection(std::nullopt, name); index >= 0) return current = index;
  }
  // Only now are registered entries compared by name, and the first one the mode admits is taken.
  for (int i = 0; i < entryCount(); ++i) {
    const XFontEntry& e = *entries_[static_cast<std::size_t>(i)];
    if (e.name && e.name->view() == name && admits(e)) return current = i;
  }
  // The collection comes from the form's CID font, else from the name, else from the default.
  std::optional<GString> collection = cidCollection ? cidCollection : collectionForName(name);
  if (!collection) collection = defaultCollection;
  return current = addFontForCollection(collection, name);
}

// Turns a collection into an encoding and makes the font object at once. In the ordinary modes
// Adobe-Japan1 gives UniJIS-UCS2-H, while an unknown or absent collection falls back to
// PDFDocEncoding; identity-only mode keeps the collection and uses Identity-H.
int XFontWriter::addFontForCollection(const std::optional<GString>& collection, std::string_view name) {
  std::string_view encoding = kPdfDoc;
  if (mode == kModeIdentityOnly) {
    encoding = kIdentity;
  } else if (collection) {
    if (const auto cmap = ucs2CMapOf(collection->view())) encoding = *cmap;
  }
  const std::optional<GString> fontName = name.empty() ? std::nullopt : std::optional<GString>(GString(name));
  // A PDFDocEncoding font carries no collection.
  const std::optional<GString> used = encoding == kPdfDoc ? std::nullopt : collection;
  const int index = getOrCreateEntry(fontName, used, encoding);
  if (index < 0) return -1;
  entries_[static_cast<std::size_t>(index)]->getFontObject(context_, std::nullopt);
  return index;
}

// Makes the font object under the given tag, or a generated one when tag is empty. The object is
// made before the encoding is tested, so it exists even when the answer is -1.
int XFontWriter::addBuiltinFont(std::string_view baseFontName, std::string_view tag) {
  initDefaultFonts();
  const int index = getBuiltinEntry(baseFontName);
  if (index < 0) return -1;
  XFontEntry& entry = *entries_[static_cast<std::size_t>(index)];
  entry.getFontObject(context_, tag.empty() ? std::nullopt : std::optional<GString>(GString(tag)));
  if (entry.encoding && !entry.encoding->empty()) return index;
  // Symbol and ZapfDingbats cannot be written through PDFDocEncoding; their font object stays in the resources.
  entries_.erase(entries_.begin() + index);
  if (current == index) current = -1;
  return -1;
}

// Looks the name up only as a PDFDocEncoding font and leaves current alone, so asking for a tag
// does not change the font being drawn with.
std::optional<GString> XFontWriter::getFontTag(std::string_view name) {
  initDefaultFonts();
  const int index = getOrCreateEntry(GString(name), std::nullopt, kPdfDoc);
  if (index < 0) return std::nullopt;
  XFontEntry& entry = *entries_[static_cast<std::size_t>(index)];
  entry.getFontObject(context_, std::nullopt);
  return entry.tag;
}

void XFontWriter::flushFonts() {
  for (const auto& entry : entries_) {
    // Single-byte fonts are passed over, since their codes do not depend on the characters drawn.
    // Clearing the mark keeps a second flush from repeating the work.
    if ((entry->collection || entry->fontFile) && entry->dirty) {
      entry->finish(context_);
      entry->dirty = false;
    }
  }
}
