#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// "#RRGGBB" as a colour with red in the low byte; any text not 7 characters long gives 0, and a character that is
// no hexadecimal digit adds nothing to its byte.
std::uint32_t parseColorString(const QString& text);
// The non-empty parts of a text split at ";", appended; how many were added.
int splitToStringArray(QStringList& parts, const QString& text);
// Pairs of hexadecimal digits, each one character of that code (length / 2 characters).
QString HexToText(const QString& hex);

// A page scrap on the clipboard: the rectangle it was cut from (four numbers) and the bytes of its file. The block
// is a 40-byte header (the four numbers, then the byte count, all as doubles) followed by the bytes.
using ScrapRect = std::array<double, 4>;
// Puts the file's bytes with the rectangle on the clipboard under the format; false when the file cannot be read.
bool setClipboardText(const ScrapRect& rect, const QString& format, const QString& filePath);
// Writes the scrap's bytes to the file and gives its rectangle; the clipboard is emptied after a read. False, with
// the clipboard left alone, when no scrap is there, the block is shorter than its header or its count is not a whole
// number from 0 to the bytes that follow; false too when the file cannot be written.
bool getClipboardText(const QString& format, ScrapRect& rect, const QString& filePath);
// The scrap block for a rectangle and bytes, and back; none when the block is malformed as above.
QByteArray makeScrapBlock(const ScrapRect& rect, const QByteArray& bytes);
std::optional<std::pair<ScrapRect, QByteArray>> readScrapBlock(const QByteArray& block);

// A whole file's bytes, or none when it cannot be read; and the bytes written as the file's whole content.
std::optional<QByteArray> ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
// Whether an installed font family has exactly that name (case-sensitive).
bool FindFontFamily(const QString& face);
// The position of the image format that writes the MIME type among those the program can write, or -1.
int getEncoderClsid(const QString& mimeType);
