#pragma once

#include <QChar>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// The 16 x 16 pictures that colour buttons show: a plain square, a ring swatch, or a black letter over a colour bar.
// Transparent pixels have alpha 0.
namespace velto::toolkit {

QImage stat_CreateSolidColorIcon(const QColor& colour);
QImage stat_CreateColorSwatchIcon(const QColor& colour);
QImage stat_CreateTextColorIcon(const QColor& colour, const QFont& font, QChar character);
// The font the tool-bar colour button writes its letter in: the bold theme font, half as tall again, in a serif face.
QFont colourLetterFont(const QFont& bold);

}  // namespace velto::toolkit
