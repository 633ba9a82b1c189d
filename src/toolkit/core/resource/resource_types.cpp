/*
 * Parses the text of menus, tool bars, accelerators, dialogs and string tables into their
 * structures. Every parser has splitResourceText cut the text into lines, then goes by the first
 * word of each line, or by the id that stands there, and resolves ids through IdNames. The first
 * faulty line ends the parse: the result is nullopt, nothing partial is returned, and the message
 * goes to `error` if the caller passed one. Names of ids must be registered before the parse, as
 * an unknown name is an error.
 */
#include "toolkit/core/resource/resource_types.h"

#include "toolkit/core/resource/id_names.h"
#include "toolkit/core/resource/resource_text.h"

namespace velto::toolkit {

namespace {

QString at(const ResourceLine& line, const QString& problem) {
  return QString("line %1: %2").arg(line.number).arg(problem);
}

// Returns false so that parseEntries can return it directly; the other parsers drop the value with
// a comma and return nullopt.
bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

std::optional<int> idAt(const ResourceLine& line, int i) {
  if (i >= line.size()) return std::nullopt;
  return IdNames::IdOf(line.word(i));
}

// Reads the entries of one level up to its "end" (or the end of the text at the top level).
bool parseEntries(const std::vector<ResourceLine>& lines, std::size_t& pos, std::vector<MenuEntry>& out, bool nested,
                  QString* error) {
  while (pos < lines.size()) {
    // `pos` is shared with the nested calls and moves on before the line is handled. For popup,
    // item, end at 0 to 2, the nested call starts at 1, takes the "end" at 2 and returns with 3,
    // where the outer level goes on.
    const ResourceLine& line = lines[pos++];
    const QString& verb = line.word(0);
    if (verb == "end") {
      if (!nested) return fail(error, at(line, "\"end\" without \"popup\""));
      return true;
    }
    MenuEntry entry;
    if (verb == "separator") {
      entry.kind = MenuEntry::Kind::kSeparator;
    } else if (verb == "item" && line.size() == 3) {
      const auto id = idAt(line, 1);
      if (!id) return fail(error, at(line, "unknown id " + line.word(1)));
      entry.id = *id;
      entry.text = line.word(2);
    } else if (verb == "popup" && line.size() == 2) {
      entry.kind = MenuEntry::Kind::kPopup;
      entry.text = line.word(1);
      if (!parseEntries(lines, pos, entry.children, true, error)) return false;
    } else {
      return fail(error, at(line, "expected item, separator, popup or end"));
    }
    // Added only after a popup's children are complete, so `out` never holds a half-read popup.
    out.push_back(std::move(entry));
  }
  // The lines ran out inside a popup. The message has no line number, since no single line is at
  // fault.
  if (nested) return fail(error, "a popup has no \"end\"");
  return true;
}

}  // namespace

std::optional<MenuResource> parseMenu(const QString& text, QString* error) {
  auto lines = splitResourceText(text, error);
  if (!lines) return std::nullopt;
  MenuResource menu;
  std::size_t pos = 0;
  if (!parseEntries(*lines, pos, menu.entries, false, error)) return std::nullopt;
  return menu;
}

std::optional<ToolBarResource> parseToolBar(const QString& text, QString* error) {
  auto lines = splitResourceText(text, error);
  if (!lines) return std::nullopt;
  ToolBarResource bar;
  for (const ResourceLine& line : *lines) {
    const QString& verb = line.word(0);
    if (verb == "bitmap" && line.size() == 4) {
      bar.bitmap = line.word(1);
      bar.imageWidth = line.intAt(2);
      bar.imageHeight = line.intAt(3);
      // intAt gives 0 for a word that is no number, so this test catches misspelt sizes as well as
      // zero and negative ones.
      if (bar.imageWidth <= 0 || bar.imageHeight <= 0) return fail(error, at(line, "bad image size")), std::nullopt;
    } else if (verb == "separator") {
      // A separator is stored as id 0, which is why a button below must have an id above 0.
      bar.buttons.push_back(0);
    } else if (verb == "button" && line.size() == 2) {
      const auto id = idAt(line, 1);
      if (!id || *id <= 0) return fail(error, at(line, "unknown id " + line.word(1))), std::nullopt;
      bar.buttons.push_back(*id);
    } else {
      return fail(error, at(line, "expected bitmap, button or separator")), std::nullopt;
    }
  }
  return bar;
}

std::optional<std::vector<Accelerator>> parseAccelerators(const QString& text, QString* error) {
  auto lines = splitResourceText(text, error);
  if (!lines) return std::nullopt;
  std::vector<Accelerator> table;
  for (const ResourceLine& line : *lines) {
    const auto id = idAt(line, 0);
    if (!id || line.size() != 2) return fail(error, at(line, "expected an id and keys")), std::nullopt;
    // The portable form reads "Ctrl+S" the same way in every locale.
    const QKeySequence keys = QKeySequence::fromString(line.word(1), QKeySequence::PortableText);
    bool known = !keys.isEmpty();
    // A sequence can hold several key combinations, and one that Qt cannot read shows up as
    // Key_unknown; a single such part refuses the line.
    for (int i = 0; known && i < keys.count(); ++i) known = keys[i].key() != Qt::Key_unknown;
    if (!known) return fail(error, at(line, "unknown keys " + line.word(1))), std::nullopt;
    table.push_back({*id, keys});
  }
  return table;
}

std::optional<DialogTemplate> parseDialog(const QString& text, QString* error) {
  auto lines = splitResourceText(text, error);
  if (!lines) return std::nullopt;
  DialogTemplate dialog;
  bool header = false;
  // The lines may come in any order. A repeated "dialog" or "font" line replaces the earlier one,
  // while controls and items add up.
  for (const ResourceLine& line : *lines) {
    const QString& verb = line.word(0);
    if (verb == "dialog" && line.size() == 4) {
      dialog.title = line.word(1);
      dialog.width = line.intAt(2);
      dialog.height = line.intAt(3);
      header = true;
    } else if (verb == "font" && line.size() == 3) {
      dialog.fontFace = line.word(1);
      dialog.pointSize = line.intAt(2);
    } else if (verb == "control" && (line.size() == 7 || line.size() == 8)) {
      const auto id = idAt(line, 2);
      if (!id) return fail(error, at(line, "unknown id " + line.word(2))), std::nullopt;
      // Words 3 to 6 are numbers, and one that cannot be read becomes 0 without an error. The
      // eighth word is optional and empty when left out.
      dialog.controls.push_back({line.word(1), *id, line.intAt(3), line.intAt(4), line.intAt(5), line.intAt(6),
                                 line.size() == 8 ? line.word(7) : QString()});
    } else if (verb == "items" && line.size() >= 3) {
      const auto id = idAt(line, 1);
      if (!id) return fail(error, at(line, "unknown id " + line.word(1))), std::nullopt;
      // Everything after the id is an entry: items 5 "a" "b" stores "a" and "b" for id 5. Whether
      // a control has that id is not checked.
      dialog.items.push_back({*id, line.words.mid(2)});
    } else {
      return fail(error, at(line, "expected dialog, font, control or items")), std::nullopt;
    }
  }
  // Checked after the loop because the "dialog" line may stand anywhere; a size that is no number
  // was read as 0 and fails here.
  if (!header || dialog.width <= 0 || dialog.height <= 0)
    return fail(error, "no \"dialog\" line with a size"), std::nullopt;
  return dialog;
}

std::optional<std::vector<std::pair<int, QString>>> parseStrings(const QString& text, QString* error) {
  auto lines = splitResourceText(text, error);
  if (!lines) return std::nullopt;
  std::vector<std::pair<int, QString>> table;
  for (const ResourceLine& line : *lines) {
    const auto id = idAt(line, 0);
    // The text must be quoted, even a single word. An empty pair of quotes is accepted and gives
    // an empty string.
    if (!id || line.size() != 2 || !line.quoted[1])
      return fail(error, at(line, "expected an id and a quoted text")), std::nullopt;
    // Repeated ids are all kept in file order; StringTable then uses the first.
    table.emplace_back(*id, line.word(1));
  }
  return table;
}

}  // namespace velto::toolkit
