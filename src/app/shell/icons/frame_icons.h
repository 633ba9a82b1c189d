#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace velto::app {

// The pictures of commands and buttons: the desktop icon theme's drawings, taken from its package when the program
// is built, and the program's own drawings in the same style for what the theme lacks. All are vector drawings, so
// they are drawn afresh at every size and screen density.

// The icon of a name; null when the build has no such picture.
QIcon themeIcon(const QString& name);
// Whether the build has a picture of the name, without reading it.
bool hasThemeIcon(const QString& name);
// The same icon, read and parsed only when it is first drawn or measured; null when the build has no such picture.
QIcon deferredThemeIcon(const QString& name);
// The picture drawn at a size in logical pixels for a screen of the given density.
QImage renderIcon(const QString& name, QSize size, qreal ratio);
// A strip of three frames (normal, hover, pressed) for a bitmap button: the picture on a rounded face, with the
// `background` colour around it, which the button leaves out of its shape.
QImage renderButtonStrip(const QString& name, QSize frame, QRgb background, qreal ratio);

// Gives the commands of a profile their icons, from the program's list of command pictures, each read when first
// shown. Answers how many.
int applyCommandIcons(const QString& profile);
// Reads and parses the pictures of these commands on a worker thread, so that the first paint of the bars that show
// them finds them ready; an icon drawn before its picture is ready reads it itself.
void prepareIconsAhead(const std::vector<int>& commands);
// The picture name of a command, or empty.
QString commandIconName(int command);

}  // namespace velto::app
