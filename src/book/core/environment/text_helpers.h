#pragma once

#include <QString>
#include <span>
#include <string>
#include <utility>

// Decodes a PDF text string or a similar byte text: a UTF-8, UTF-16LE or UTF-16BE byte-order mark picks its
// encoding; otherwise the bytes are PDFDocEncoding, with CR LF and lone CR read as a line feed.
QString DecodeTextBytes(std::span<const std::uint8_t> bytes);

QString Utf8ToCString(std::string_view utf8);
std::string CStringToUtf8(const QString& text);

// Bytes in the system's encoding of the day they were written, as file names and titles of older files come:
// UTF-8 when they are valid UTF-8, else the code page of the user's language, else Latin-1.
QString AnsiToCString(std::string_view bytes);

// The text before the first delimiter character (without trailing delimiters) and the text after it (without
// leading ones); without a delimiter, the whole text and an empty tail.
std::pair<QString, QString> SplitString(const QString& text, const QString& delimiters);
