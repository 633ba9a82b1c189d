#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The desktop entry through which the desktop starts this program for a document or one of its addresses, after
// the freedesktop.org Desktop Entry Specification.
struct DesktopEntry {
  QString name;         // the program's name in menus
  QString comment;      // the type description of the documents it opens
  QString programPath;  // the executable, absolute
  QString icon;         // an icon name of the icon theme
  QStringList mimeTypes;

  QByteArray toText() const;
  // The Exec value: the program, quoted where it must be, followed by "%U" so that files arrive as file URLs and
  // addresses of the program's schemes as they are.
  QString execLine() const;
};

// One argument of an Exec line: as it is when no character needs quoting, else in double quotes with '"', '`', '$'
// and '\' escaped; '%' is doubled, since the line gives it a meaning of its own.
QString quoteExecArgument(const QString& argument);
// A text as the value of a string key: backslashes doubled, line breaks and tabs written as escapes.
QString escapeDesktopValue(const QString& value);
