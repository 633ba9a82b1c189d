#pragma once

#include <QString>

// What the machine offers the program: installed font families and image formats it can write.

// Whether an installed font family has exactly that name (case-sensitive).
bool FindFontFamily(const QString& face);
// The position of the image format that writes the MIME type among those the program can write, or -1.
int getEncoderClsid(const QString& mimeType);
