#pragma once

#include <QString>

// A PDF date ("D:YYYYMMDDHHmmSS", time zone ignored) as the dialogs and panes show it:
// "2015/01/02 PM 01:14:15". Hours 12 to 23 are afternoon, so noon is "PM 12" and midnight "AM 00". Any text
// without that form is returned as it stands.
QString FormatPdfDateForDisplay(const QString& text);
