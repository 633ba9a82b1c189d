/*
 * Gets the media of a movie, sound or rendition action ready by filling its MediaRendition record.
 * PrepareActionMedia is the entry: it gathers play and window settings, from PDF dictionaries
 * where there are any, and then has PrepareMediaFile find the file. An embedded stream is copied
 * to a temporary file if the policy permits, and a zip package is unpacked as well; an external
 * name becomes a local path or a web address. The settings come first because the temporary-file
 * policy and the media kind steer the file step. The record's prepared flag keeps a second call
 * from repeating the work.
 */
#include "book/core/media/action_media.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "book/core/archive/zip_archive.h"
#include "book/core/strings/pdf_text_string.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/annot/media/media_types.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

struct MediaType {
  std::string_view contentType;
  std::u16string_view extension;
  int kind;
};

// Searched from the top by exact content type. Several types may share a kind, as the two mp3 rows
// do with 6. GIF has a kind of its own, 15, which it gets only because this table is searched
// before the general "image/" rule.
constexpr std::array kMediaTypes{
    MediaType{"audio/aiff", u"aiff", 1},       MediaType{"audio/basic", u"au", 2},
    MediaType{"video/avi", u"avi", 3},         MediaType{"audio/midi", u"mid", 4},
    MediaType{"video/quicktime", u"mov", 5},   MediaType{"audio/x-mp3", u"mp3", 6},
    MediaType{"audio/mpeg", u"mp3", 6},        MediaType{"audio/mp4", u"mp4", 7},
    MediaType{"video/mp4", u"mp4", 7},         MediaType{"video/mpeg", u"mpg", 8},
    MediaType{"application/smil", u"smil", 9}, MediaType{"application/x-shockwave-flash", u"swf", 10},
    MediaType{"audio/wav", u"wav", 11},        MediaType{"video/movie", u"avi", 12},
    MediaType{"http/link", u"url", 13},        MediaType{"video/x-ms-wmv", u"wmv", 14},
    MediaType{"image/gif", u"gif", 15},        MediaType{"image/jpeg", u"jpg", 19},
    MediaType{"image/png", u"png", 19},
};
// Has to stay equal to the kind in the JPEG and PNG rows above, so that images found by prefix are
// treated like them.
constexpr int kImageKind = 19;
constexpr int kPdfKind = 20;

constexpr std::size_t kCopyBlock = 4096;

// Media record values of a floating window: its window type, its resize mode that keeps the aspect, and the
// position at the centre of the document window.
constexpr int kFloatingWindow = 0;
constexpr int kResizeKeepingAspect = 1;
constexpr int kCentredPosition = 4;

std::u16string toU16(const QString& text) { return text.toStdU16String(); }
QString fromU16(const std::u16string& text) { return QString::fromStdU16String(text); }

// Relies on the zip kinds forming one unbroken range from kZipSlideShow to kZipHtml; a kind of
// another sort numbered in between would be unpacked too.
bool isZipPackage(int kind) { return kind >= media_kind::kZipSlideShow && kind <= media_kind::kZipHtml; }

// An address is only what starts with one of the web's schemes.
bool isWebAddress(const QString& name) {
  return name.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
         name.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

bool writeStreamToFile(const Object& embedded, const QString& path) {
  QFile out(path);
  // NewOnly makes the open fail if the path already exists, so a file that appeared since the name
  // was chosen is not overwritten.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  Stream* stream = embedded.getStream();
  if (!stream) return false;
  stream->reset();
  std::vector<std::uint8_t> block(kCopyBlock);
  bool ok = true;
  for (;;) {
    // Copies block by block, so memory use does not grow with the media. With full reads, 10000
    // bytes arrive as 4096, 4096 and 1808. A result of 0 or less ends the copy.
    const int got = stream->getBlock(block);
    if (got <= 0) break;
    if (out.write(reinterpret_cast<const char*>(block.data()), got) != got) {
      ok = false;
      break;
    }
  }
  stream->close();
  return ok;
}

// Moves the written package aside under the first free "<path>_<n>", unpacks it into a folder at the media path
// and deletes it. Only a taken name moves on to the next number; any other failure ends the preparation.
void unpackPackage(MediaRendition& record) {
  // The package has to leave its path because the folder takes over that very name:
  // "/t/mediaAb.zip" moves to "/t/mediaAb.zip_1" and "/t/mediaAb.zip" becomes the folder. The
  // record's filePath is not changed and from then on names the folder.
  const QString path = fromU16(record.filePath);
  QString moved;
  for (int n = 1;; ++n) {
    moved = QStringLiteral("%1_%2").arg(path, QString::number(n));
    if (MediaFileExists(moved)) continue;
    if (QFile::rename(path, moved)) break;
    if (!MediaFileExists(moved)) return;
  }
  extractZipArchive(moved, path);
  QFile::remove(moved);
}

void extractEmbedded(MediaRendition& record, const MultimediaFile& file, const QString& folder) {
  // A file without a name is called after its type, for example "untitled.mp3". This needs the
  // extension that LookupMediaType has set before.
  if (record.fileName.empty()) {
    record.fileName = u"untitled";
    if (!record.extension.empty()) record.fileName += u"." + record.extension;
  }
  if (!MakeTempMediaPath(folder, record)) return;
  if (!writeStreamToFile(file.getEmbeddedStream(), fromU16(record.filePath))) return;
  if (isZipPackage(record.kind)) unpackPackage(record);
}

void resolveExternal(MediaRendition& record) {
  const QString name = fromU16(record.fileName);
  if (name.isEmpty()) return;
  // The name as written comes first, then a web address, and only then a path beside the document.
  // A relative name that exists from the working directory is therefore taken as it is.
  if (MediaFileExists(name)) {
    record.filePath = record.fileName;
    return;
  }
  if (isWebAddress(name)) {
    record.filePath = record.fileName;
    return;
  }
  if (!record.documentPath || record.documentPath->empty()) return;
  // Documents written elsewhere name their neighbours with either slash.
  QString relative = name;
  relative.replace(u'\\', u'/');
  // For the document "/books/pdf/x.pdf" and the name "..\clips\a.mp4" this joins "/books/pdf" and
  // "../clips/a.mp4", which cleanPath shortens to "/books/clips/a.mp4". Whether that file exists
  // is not checked here.
  const QString folder = QFileInfo(fromU16(*record.documentPath)).absolutePath();
  record.filePath = toU16(QDir::cleanPath(folder + u'/' + relative));
}

// An empty result tells a missing or mistyped value from a real 0, so callers can keep what the
// record already holds.
std::optional<double> numberOf(const Object& value) {
  if (value.isInt() || value.isReal()) return value.getNum();
  return std::nullopt;
}

// Play and screen parameters are read from their best-effort part alone. Anything but a dictionary
// gives null, which the callers catch with isDict.
Object bestEffort(const Object& params) { return params.isDict() ? params.dictLookup("BE") : Object::null(); }

// The (language, text) pair of a "TT" array for the record's language: the same language, else the first that
// starts with it, else the first without a language. False when none qualifies.
bool chooseTitle(const Array& pairs, MediaRendition& record) {
  const QString wanted = fromU16(record.titleLanguage);
  struct Pair {
    QString language, text;
  };
  std::vector<Pair> entries;
  // A last element without a partner is ignored: an array of five gives the pairs 0-1 and 2-3. A
  // pair with a member that is not a string is dropped whole.
  for (int i = 0; i + 1 < pairs.getLength(); i += 2) {
    const Object language = pairs.get(i);
    const Object text = pairs.get(i + 1);
    if (!language.isString() || !text.isString()) continue;
    entries.push_back({PDFTextToCString(&language.getString()), PDFTextToCString(&text.getString())});
  }
  auto pick = [&](auto&& test) {
    return std::find_if(entries.begin(), entries.end(), [&](const Pair& p) { return test(p.language); });
  };
  // With "en" wanted and the languages "en-US" and "" on offer, the first pass finds nothing and
  // the second takes "en-US". With "ko" wanted, both fail and the pass for an empty language takes
  // the other.
  auto chosen = pick([&](const QString& l) { return l.compare(wanted, Qt::CaseInsensitive) == 0; });
  if (chosen == entries.end())
    chosen = pick([&](const QString& l) { return l.startsWith(wanted, Qt::CaseInsensitive); });
  if (chosen == entries.end()) chosen = pick([](const QString& l) { return l.isEmpty(); });
  if (chosen == entries.end()) return false;
  // The language is overwritten with that of the chosen pair, so wanting "en" may leave "en-US" in
  // the record.
  record.titleLanguage = toU16(chosen->language);
  record.title = toU16(chosen->text);
  return true;
}

void readFloatingWindow(const Dict& window, MediaRendition& record) {
  if (const Object position = window.lookup("P"); position.isInt()) record.position = position.getInt();
  // Width and height are taken together or not at all. A size of [640 480] gives the rectangle 0,
  // 0, 640, 480; fractions are cut off.
  if (const Object size = window.lookup("D"); size.isArray() && size.arrayGetLength() >= 2) {
    const std::optional<double> width = numberOf(size.arrayGet(0));
    const std::optional<double> height = numberOf(size.arrayGet(1));
    if (width && height) {
      record.floatingRect[0] = 0;
      record.floatingRect[1] = 0;
      record.floatingRect[2] = static_cast<int>(*width);
      record.floatingRect[3] = static_cast<int>(*height);
    }
  }
  if (const Object resize = window.lookup("R"); resize.isInt()) record.resizable = resize.getInt();
  const Object titleBar = window.lookup("T");
  // A window has a title bar unless "T" says false, whatever the record held before. Without a bar
  // the titles are not read, and the record keeps its title.
  record.titleBar = titleBar.isBool() ? titleBar.getBool() : true;
  if (!record.titleBar) return;
  if (const Object titles = window.lookup("TT"); titles.isArray() && titles.arrayGetLength() >= 2) {
    chooseTitle(*titles.getArray(), record);
  }
}

// Reads the "Default" entry of a width or height dictionary. A missing entry or one that is not an
// integer, a real number included, gives 0.
int integerDefault(const Object& dimension) {
  const Object value = dimension.isDict() ? dimension.dictLookup("Default") : Object::null();
  return value.isInt() ? value.getInt() : 0;
}

}  // namespace

// The comparison is exact, case included. The first match wins, in the order table, zip packages,
// any other image, PDF. An unknown type sets the kind but leaves the extension as it was.
void LookupMediaType(MediaRendition& record, std::string_view contentType) {
  for (const MediaType& type : kMediaTypes) {
    if (type.contentType != contentType) continue;
    record.kind = type.kind;
    record.extension = type.extension;
    return;
  }
  struct Package {
    std::string_view contentType;
    int kind;
  };
  for (const Package& package :
       {Package{kZipSlideShowType, media_kind::kZipSlideShow}, Package{kZipAnimationType, media_kind::kZipAnimation},
        Package{kZipHtmlType, media_kind::kZipHtml}}) {
    if (package.contentType != contentType) continue;
    record.kind = package.kind;
    record.extension = u"zip";
    return;
  }
  // Reached by images outside the table: "image/tiff" gets kind 19 and the extension "image",
  // while "image/gif" has already returned with 15.
  if (contentType.starts_with("image/")) {
    record.kind = kImageKind;
    record.extension = u"image";
  } else if (contentType == "application/pdf") {
    record.kind = kPdfKind;
    record.extension = u"pdf";
  } else {
    record.kind = media_kind::kUnknown;
  }
}

// The three policies are treated alike: each allows the copy, and any other text refuses it.
bool NeedsTempFile(const MediaRendition& record) {
  return record.tempFilePolicy == u"TEMPEXTRACT" || record.tempFilePolicy == u"TEMPACCESS" ||
         record.tempFilePolicy == u"TEMPALWAYS";
}

bool MediaFileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

// Chooses a name but does not create the media file; writeStreamToFile does that. The stem file is
// removed when this function returns, as QTemporaryFile does by default.
bool MakeTempMediaPath(const QString& folder, MediaRendition& record) {
  // The system's unique name reserves the stem while the free name with the extension is chosen.
  QTemporaryFile stem(folder + QStringLiteral("/mediaXXXXXX"));
  if (!stem.open()) return false;
  const QString base = stem.fileName();
  const QString dot = record.extension.empty() ? QString() : QStringLiteral(".");
  const QString extension = fromU16(record.extension);
  QString path = base + dot + extension;
  // If "/t/mediaAb.mp3" is taken, "/t/mediaAb1.mp3" is next. With no extension the first candidate
  // is the stem file itself, which exists, so the number is what makes the name free.
  for (int n = 1; MediaFileExists(path); ++n) path = base + QString::number(n) + dot + extension;
  record.filePath = toU16(path);
  record.isTemporary = true;
  return true;
}

void PrepareMediaFile(MediaRendition& record, const MultimediaFile& file, const QString& folder) {
  record.fileName = toU16(PDFTextToCString(file.getFileName()));
  // A kind that is already known wins over the file's own type, which is how the presets for
  // sounds and movies survive. The lookup has to come before extraction, which uses the extension
  // for the name and the kind to recognise a package.
  if (const GString* type = file.getMimeType(); type && record.kind == media_kind::kUnknown) {
    LookupMediaType(record, type->view());
  }
  if (file.hasEmbeddedStream()) {
    // The document's temporary-file permission is about copies of what it embeds; files outside it are the
    // player's to open either way.
    if (NeedsTempFile(record)) extractEmbedded(record, file, folder);
    // Without permission the record keeps its filePath unchanged; an embedded file is not looked
    // for outside the document.
    return;
  }
  resolveExternal(record);
}

void ReadRendition(const LinkRendition& action, MediaRendition& record, XRef* xref) {
  // Set before anything can fail, so a rendition that turns out to be unusable is not read again
  // by PrepareActionMedia.
  record.prepared = true;
  record.startTime = action.getBeginOffset();
  // A clip without an end plays to the media's end.
  record.subtitleDuration = std::max(0.0, action.getEndOffset() - action.getBeginOffset());
  record.title = toU16(PDFTextToCString(action.getName()));
  const MediaClipData* clip = action.getClipData();
  record.tempFilePolicy = toU16(PDFTextToCString(clip ? clip->getTempFilePolicy() : nullptr));
  // The action keeps its rendition whether the file wrote it inside the action or referred to it.
  Object rendition = action.getRenditionDict();
  // The reference is followed only if the action holds no dictionary itself and the object number
  // is above 0.
  if (const Ref ref = action.getRenditionRef(); !rendition.isDict() && ref.num > 0 && xref) {
    rendition = xref->fetch(ref.num, ref.gen);
  }
  if (!rendition.isDict()) return;
  const Object type = rendition.dictLookup("S");
  // Only a media rendition, "MR", carries the parameters read below. For other types the record
  // keeps the offsets, title and policy set so far, which is enough for PrepareMediaFile.
  if (!type.isName() || type.getName() != std::string_view("MR")) return;
  ReadMediaPlayParams(rendition.dictLookup("P"), record);
  ReadMediaScreenParams(rendition.dictLookup("SP"), record);
}

// The result tells whether a duration was found, not whether anything was read: repeat count,
// volume and controls are stored even when it is false.
bool ReadMediaPlayParams(const Object& params, MediaRendition& record) {
  const Object be = bestEffort(params);
  if (!be.isDict()) return false;
  bool gotDuration = false;
  if (const Object duration = be.dictLookup("D"); duration.isDict()) {
    const Object kind = duration.dictLookup("S");
    const std::string_view name = kind.isName() ? kind.getName() : std::string_view();
    // "I" is the media's own length, stored as 0, and "F" is endless, stored as -1. "T" holds a
    // time span whose "V" gives seconds, so 12.5 there is stored as 12.5. A malformed span leaves
    // the earlier duration in place.
    if (name == "I") {
      record.subtitleDuration = 0;
      gotDuration = true;
    } else if (name == "F") {
      record.subtitleDuration = -1;
      gotDuration = true;
    } else if (name == "T") {
      const Object span = duration.dictLookup("T");
      const Object spanKind = span.isDict() ? span.dictLookup("S") : Object::null();
      if (spanKind.isName() && spanKind.getName() == std::string_view("S")) {
        if (const std::optional<double> seconds = numberOf(span.dictLookup("V"))) {
          record.subtitleDuration = *seconds;
          gotDuration = true;
        }
      }
    }
  }
  if (const std::optional<double> repeat = numberOf(be.dictLookup("RC"))) record.repeatCount = *repeat;
  if (const std::optional<double> volume = numberOf(be.dictLookup("V"))) record.volume = static_cast<int>(*volume);
  if (const Object controls = be.dictLookup("C"); controls.isBool()) record.showControls = controls.getBool();
  return gotDuration;
}

bool ReadMediaScreenParams(const Object& params, MediaRendition& record) {
  const Object be = bestEffort(params);
  if (!be.isDict()) return false;
  // Has to be read before the test for a floating window below. If "W" is missing, the record's
  // present window type decides.
  if (const Object window = be.dictLookup("W"); window.isInt()) record.windowType = window.getInt();
  if (const Object background = be.dictLookup("B"); background.isArray() && background.arrayGetLength() >= 3) {
    std::array<std::optional<double>, 3> rgb;
    for (int i = 0; i < 3; ++i) rgb[i] = numberOf(background.arrayGet(i));
    // The colour is replaced only if all three components are numbers, so old and new parts do not
    // mix. Components of 0.5, 0 and 1 become 127, 0 and 255, as the fraction is cut off.
    if (rgb[0] && rgb[1] && rgb[2]) {
      record.backgroundRed = static_cast<int>(*rgb[0] * 255);
      record.backgroundGreen = static_cast<int>(*rgb[1] * 255);
      record.backgroundBlue = static_cast<int>(*rgb[2] * 255);
    }
  }
  if (record.windowType == kFloatingWindow) {
    if (const Object floating = be.dictLookup("F"); floating.isDict()) readFloatingWindow(*floating.getDict(), record);
  }
  return true;
}

// Follows Activation, Presentation and Window, and leaves the record untouched if one of them is
// not a dictionary. Otherwise it makes the window floating and centred, with its size taken from
// the default width and height.
void ReadRichMediaSettings(const Object& settings, MediaRendition& record) {
  if (!settings.isDict()) return;
  const Object activation = settings.dictLookup("Activation");
  const Object presentation = activation.isDict() ? activation.dictLookup("Presentation") : Object::null();
  const Object window = presentation.isDict() ? presentation.dictLookup("Window") : Object::null();
  if (!window.isDict()) return;
  record.floatingRect[0] = 0;
  record.floatingRect[1] = 0;
  record.floatingRect[2] = integerDefault(window.dictLookup("Width"));
  record.floatingRect[3] = integerDefault(window.dictLookup("Height"));
  record.windowType = kFloatingWindow;
  record.resizable = kResizeKeepingAspect;
  record.titleLanguage = u"ko";
  record.position = kCentredPosition;
}

void PrepareActionMedia(XRef* xref, LinkMedia& action, const QString& folder) {
  MediaRendition& record = action.getRendition();
  const LinkActionKind kind = action.getKind();
  if (kind == LinkActionKind::Movie || kind == LinkActionKind::Sound) {
    const MultimediaFile* file = action.getMediaFile();
    // The flag also covers an attempt that failed: a later call returns here and does not try
    // again.
    if (record.prepared || !action.isOk() || !file) return;
    record.prepared = true;
    // These actions bring no policy of their own here, and with this one an embedded stream passes
    // NeedsTempFile.
    record.tempFilePolicy = u"TEMPALWAYS";
    if (kind == LinkActionKind::Sound) {
      record.showControls = true;
      // Setting the kind now means that PrepareMediaFile skips the file's own content type.
      LookupMediaType(record, "audio/wav");
    } else {
      LookupMediaType(record, "video/movie");
    }
    if (action.hasAnnotation() && xref) {
      const Ref annot = action.getAnnotRef();
      const Object dict = xref->fetch(annot.num, annot.gen);
      if (dict.isDict()) {
        if (const Object settings = dict.dictLookup("RichMediaSettings"); settings.isDict()) {
          ReadRichMediaSettings(settings, record);
        }
      }
    }
    PrepareMediaFile(record, *file, folder);
    return;
  }
  if (kind == LinkActionKind::Rendition) {
    // The kind tested above is what makes this downcast valid.
    auto& rendition = static_cast<LinkRendition&>(action);
    const MultimediaFile* file = rendition.getMediaFile();
    if (record.prepared || !rendition.isOk() || !file) return;
    // Comes before PrepareMediaFile because it stores the temporary-file policy that decides
    // whether an embedded stream may be extracted. It also sets the prepared flag.
    ReadRendition(rendition, record, xref);
    PrepareMediaFile(record, *file, folder);
  }
}
