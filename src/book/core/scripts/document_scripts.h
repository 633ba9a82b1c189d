#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "engine/core/object/object.h"

// The scripts that every open hands to the script host: one that gives the document's information to scripts as
// this.info and its usual shortcuts, and the document-level JavaScript of the catalog's Names tree.

// The information script of an Info dictionary (fetched; anything else gives an empty this.info). Every value
// enters the script as a JavaScript string literal, escaped, or, for the two dates, as a Date made from one.
QString BuildDocumentInfoScript(const Object& info);

// Appends the non-empty JavaScript texts of the name tree below node (fetched; nodeRef is where it was read from,
// if anywhere) to scripts, in tree order; the number added. Each node is visited once, so trees that contain
// themselves end.
int CollectNameTreeScripts(const Object& node, QStringList& scripts, Ref nodeRef = Ref::none());

// The text as a JavaScript string literal in apostrophes (ECMA-262, 12.8.4): backslashes, quotes, line ends and
// other control characters escaped, so no value can end the literal early.
QString JavaScriptStringLiteral(const QString& text);

// A PDF date (ISO 32000-1, 7.9.4), "D:" optional and every field after the year optional, as the ECMAScript
// date-time text of the same instant: "YYYY-MM-DDTHH:mm:ss" with "Z" or "+HH:mm" when the date gives its offset
// (none: local time). Nothing for text that is no such date.
std::optional<QString> PdfDateToIsoText(const QString& date);
