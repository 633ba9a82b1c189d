#pragma once

#include "app/shell/link_dialog/link_dialog.h"

class CPDFAnnotList;
class CPDFBook;

// What the link dialog shows of a link entry: its look and its action. Null for an action the dialog cannot show
// (anything but a go-to, a web address or a file). The list holds the entry's page.
std::optional<CLinkData> ReadLinkData(CPDFBook& book, CPDFAnnotList& list, int entry);

// Writes back what the user changed between the two records, and nothing else: a colour, highlight, border or
// action the user left alone stays as the document has it. Whether anything was written.
bool WriteLinkChanges(CPDFAnnotList& list, int entry, const CLinkData& before, const CLinkData& after);
