/*
 * Cuts the text shown around a search match out of its page and works out where the match lies in
 * it. BuildMatchContext picks the start and end from the page's lines, then has SelectedText fetch
 * the match, the whole context and the part before the match. The character tests decide whether
 * the context starts a word or a character earlier and whether the row reads right to left.
 */
#include "app/shell/panes/search/match_context.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "book/layout/selection/text_selection.h"

namespace {

bool InRange(char16_t c, char16_t first, char16_t last) { return c >= first && c <= last; }

// Positions in a page's text compare by word, then by character.
bool AtOrBefore(TextPosition a, TextPosition b) {
  return a.word < b.word || (a.word == b.word && a.character <= b.character);
}

}  // namespace

bool IsWordBasedScript(char16_t c) {
  if (c < 256 || InRange(c, 0xAC00, 0xD7AF) || InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F)) return true;
  // The halfwidth Hangul letters sit inside the halfwidth forms but are Hangul: placed by words like the rest.
  if (InRange(c, 0xFFA0, 0xFFDC)) return true;
  // A character in none of these blocks, such as Thai U+0E01, counts as word based.
  static constexpr std::pair<char16_t, char16_t> kCharacterBased[] = {
      {0x4E00, 0x9FCF}, {0x3400, 0x4DBF}, {0xF900, 0xFAFF}, {0x3190, 0x319F}, {0x2E80, 0x2EFF}, {0x2F00, 0x2FDF},
      {0x31C0, 0x31EF}, {0x2FF0, 0x2FFF}, {0x3100, 0x312F}, {0x31A0, 0x31BF}, {0x3040, 0x309F}, {0x30A0, 0x30FF},
      {0x31F0, 0x31FF}, {0xFF66, 0xFFEF}, {0xA000, 0xA48F}, {0xA490, 0xA4CF}, {0xFF00, 0xFFEF}};
  return std::none_of(std::begin(kCharacterBased), std::end(kCharacterBased),
                      [c](const auto& block) { return InRange(c, block.first, block.second); });
}

bool IsRightToLeftCharacter(char16_t c) {
  return InRange(c, 0x0590, 0x05FF) || InRange(c, 0xFB1D, 0xFB4F) || InRange(c, 0x0600, 0x06FF) ||
         InRange(c, 0x0750, 0x077F) || InRange(c, 0x08A0, 0x08FF) || InRange(c, 0xFB50, 0xFDFF) ||
         InRange(c, 0xFE70, 0xFEFF);
}

bool HasRightToLeftText(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return IsRightToLeftCharacter(c.unicode()); });
}

QString SelectedText(CPDFTextEngine& engine, int page, TextPosition first, TextPosition last) {
  std::unique_ptr<CTextSelection> selection = engine.SelectText(page, true, false, first, last);
  if (!selection) return {};
  QString text = QString::fromStdU16String(selection->GetText());
  // Two characters become two, so the replacement leaves the text's length as it was.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
  return text;
}

MatchContext BuildMatchContext(CPDFTextEngine& engine, int page, const CTextSelection& lines, const TextRange& match) {
  const TextPosition from{match.firstWord, match.firstChar};
  const TextPosition to{match.lastWord, match.endChar};
  MatchContext context;
  const QString matchText = SelectedText(engine, page, from, to);
  context.matchLength = static_cast<int>(matchText.size());
  context.rightToLeft = HasRightToLeftText(matchText);
  // An empty match counts as word based, which also keeps front() off an empty string.
  const bool byWords = matchText.isEmpty() || IsWordBasedScript(matchText.front().unicode());

  // These bounds stay in force when no line holds the match's start: from the word before it, but
  // not below word 0, to the end of the tenth word after it.
  TextPosition start{std::max(match.firstWord - 1, 0), 0};
  TextPosition end{match.lastWord + 10, INT_MAX};
  for (int n = 0; n < lines.GetRangeCount(); ++n) {
    const TextRange& line = *lines.GetRangeAt(n);
    if (!AtOrBefore({line.firstWord, line.firstChar}, from) || !AtOrBefore(from, {line.lastWord, line.endChar}))
      continue;
    // By characters, a match at character 5 starts the context at 4, and one at character 0 starts
    // it there, without crossing into the previous word. By words, a match in the line's first
    // word keeps the context from reaching into the line above.
    if (!byWords)
      start = {match.firstWord, match.firstChar > 0 ? match.firstChar - 1 : match.firstChar};
    else if (match.firstWord == line.firstWord)
      start = {line.firstWord, line.firstChar};
    for (int m = n; m < lines.GetRangeCount(); ++m) {
      const TextRange& last = *lines.GetRangeAt(m);
      // A match can run over several lines, so the line it ends on is sought from the line it
      // starts on.
      if (!AtOrBefore(to, {last.lastWord, last.endChar})) continue;
      const TextRange& following = m + 1 < lines.GetRangeCount() ? *lines.GetRangeAt(m + 1) : last;
      end = {following.lastWord, following.endChar};
      break;
    }
    break;
  }
  context.text = SelectedText(engine, page, start, end);
  if (!context.rightToLeft) context.rightToLeft = HasRightToLeftText(context.text);
  // Fetched up to and including the match's first character: "the c" for the match "cat" has 5
  // characters, so the prefix is 4. An empty text gives -1.
  const QString before = SelectedText(engine, page, start, {match.firstWord, match.firstChar + 1});
  context.prefixLength = static_cast<int>(before.size()) - 1;
  if (context.prefixLength >= 0 && context.prefixLength + context.matchLength > context.text.size())
    context.prefixLength = -1;
  return context;
}
