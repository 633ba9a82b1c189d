#pragma once

#include <QString>

class BookPages;

namespace velto::app {

class CComboButton;

// How the page box, the page-count label and the zoom box read and show their texts.

// The text without blanks, tabs, CR and LF at its start.
QString trimLeadingBlanks(const QString& text);
// The text without them at both ends.
QString trimBlanks(const QString& text);
// The decimal number at the start of the text, after blanks and "(" there; 0 when there is none.
int leadingNumber(const QString& text);

// The page a typed or chosen page-box text names: the chosen item, else the first item that starts with the text
// (ignoring case), else the number in the text (0 when none; the view clamps it).
int ParsePageFromBox(const QString& text, const CComboButton& box);
// The page a "current / count" or "label (number)" text names: only the part before the last "(", or else before
// the first "/", counts; then as ParsePageFromBox, with no chosen item.
int ParsePageFromLabelText(const CComboButton& box, const QString& text);
// The page such a text names in the book: by label, else by its number.
int parseGotoPageText(BookPages& book, const QString& text);

// The part of a "current / count" or "label (number)" text before the count or the number, trimmed at its start.
QString cutPagePositionText(const QString& text);

// "%d/%d" (current page 100 and more) or " %d/%d" with the current page and the count when the document has page
// labels; " / %d" with the count otherwise.
QString PagePositionText(const BookPages& book);
// Whether the document gives its pages labels.
bool HasPageLabels(const BookPages& book);
// "%d %%".
QString ZoomText(int percent);

}  // namespace velto::app
