#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>

// A page scrap on the clipboard: the rectangle it was cut from (four numbers) and the bytes of its file. The block
// is a 40-byte header (the four numbers, then the byte count, all as doubles) followed by the bytes.
using ScrapRect = std::array<double, 4>;
// Puts the file's bytes with the rectangle on the clipboard under the format; false when the file cannot be read.
bool setClipboardText(const ScrapRect& rect, const QString& format, const QString& filePath);
// Writes the scrap's bytes to the file and gives its rectangle; the clipboard is emptied after a read. False, with
// the clipboard left alone, when no scrap is there, the block is shorter than its header or its count is not a whole
// number from 0 to the bytes that follow; false too when the file cannot be written.
bool getClipboardText(const QString& format, ScrapRect& rect, const QString& filePath);
// Whether the clipboard holds something in the scrap format.
bool clipboardOffersScrap(const QString& format);
// The clipboard's scrap, read with the checks of readScrapBlock, leaving the clipboard as it is; none when there is
// no well-formed scrap.
std::optional<std::pair<ScrapRect, QByteArray>> peekClipboardScrap(const QString& format);
// Empties the clipboard when it still holds something in the scrap format, so that a scrap is taken once.
void takeClipboardScrap(const QString& format);
// The scrap block for a rectangle and bytes, and back; none when the block is malformed as above.
QByteArray makeScrapBlock(const ScrapRect& rect, const QByteArray& bytes);
std::optional<std::pair<ScrapRect, QByteArray>> readScrapBlock(const QByteArray& block);
