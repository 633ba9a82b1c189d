#pragma once

#include <QString>
#include <string_view>

#include "engine/core/object/object.h"

class LinkMedia;
class LinkRendition;
class MultimediaFile;
class XRef;
struct MediaRendition;

// Readying a media action's record before the page window plays it: the media kind, what the player opens (a file
// written from the document into the book's temporary folder, a folder unpacked from one of the system's zipped
// packages, an address or a file next to the document) and the document's presentation wishes. The players delete
// the temporary files they are given.
//
// Threads: GUI thread, under the document lock.

// The media kinds a content type maps to; the players choose by kind.
namespace media_kind {
inline constexpr int kUnknown = 0;
inline constexpr int kZipSlideShow = 16;
inline constexpr int kZipAnimation = 17;
inline constexpr int kZipHtml = 18;
}  // namespace media_kind

// Fills the action's record once (a prepared record is left alone) and prepares its media file in folder.
void PrepareActionMedia(XRef* xref, LinkMedia& action, const QString& folder);

// Kind and extension of a content type (compared exactly); a type the table does not know sets only kind 0.
void LookupMediaType(MediaRendition& record, std::string_view contentType);
// Whether the document lets the viewer write its embedded media into a temporary file.
bool NeedsTempFile(const MediaRendition& record);
// Makes the record's media path a new, unused file name in folder with the record's extension, and marks it
// temporary. False when the folder takes no files.
bool MakeTempMediaPath(const QString& folder, MediaRendition& record);
// File name, kind and media path of the file; embedded media are written into folder when the record allows it.
void PrepareMediaFile(MediaRendition& record, const MultimediaFile& file, const QString& folder);
void ReadRendition(const LinkRendition& action, MediaRendition& record, XRef* xref);
// The best-effort entries of a media play parameters dictionary; true when a duration was read.
bool ReadMediaPlayParams(const Object& params, MediaRendition& record);
// The best-effort entries of a media screen parameters dictionary; true when it has them.
bool ReadMediaScreenParams(const Object& params, MediaRendition& record);
// The floating window of a rich-media annotation's presentation settings.
void ReadRichMediaSettings(const Object& settings, MediaRendition& record);
// Whether a file or folder of that name exists.
bool MediaFileExists(const QString& path);
