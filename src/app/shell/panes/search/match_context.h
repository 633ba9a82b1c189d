#pragma once

#include <QString>

#include "book/layout/text/pdf_text_engine.h"

class CTextSelection;
struct TextRange;

// How the search pane shows one match: the match in the text around it, from the word (or, in Chinese and
// Japanese text, the character) before it to the end of the line after the one it ends on.
struct MatchContext {
  QString text;
  // Characters of the context before the match, -1 when that text could not be taken (the row is shown plain).
  int prefixLength = -1;
  int matchLength = 0;
  bool rightToLeft = false;
};

// Whether a match that begins with the character is placed by words (Latin, Hangul and most scripts) or by
// characters (the Han, kana, Bopomofo and Yi blocks and the halfwidth and fullwidth forms).
bool IsWordBasedScript(char16_t c);
// Hebrew and Arabic, with their presentation forms.
bool IsRightToLeftCharacter(char16_t c);
bool HasRightToLeftText(const QString& text);

// The context of the match on the page; lines are the page's lines (one range each, as the engine's whole-page
// selection gives them).
MatchContext BuildMatchContext(CPDFTextEngine& engine, int page, const CTextSelection& lines, const TextRange& match);

// The page's text from first to last with line breaks shown as two spaces; empty when nothing lies between them.
QString SelectedText(CPDFTextEngine& engine, int page, TextPosition first, TextPosition last);
