#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto::toolkit {

// A menu as its resource describes it: items with a command id and a text (name, tab, shortcut), separators and
// popups with their own entries.
struct MenuEntry {
  enum class Kind { kItem, kSeparator, kPopup };
  Kind kind = Kind::kItem;
  int id = 0;
  QString text;
  std::vector<MenuEntry> children;
};

struct MenuResource {
  std::vector<MenuEntry> entries;
};

// A tool bar: its buttons in order (0 for a separator) and the picture that holds one image per button, side by
// side.
struct ToolBarResource {
  QString bitmap;
  int imageWidth = 16;
  int imageHeight = 15;
  std::vector<int> buttons;
};

struct Accelerator {
  int id = 0;
  QKeySequence keys;
};

// A dialog: its title and size, its font, and its controls in tab order. `items` fill list and combo boxes when the
// dialog opens.
struct DialogControl {
  QString kind;  // label, edit, text, button, default, check, radio, combo, list, group
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  QString text;
};

struct DialogItems {
  int id = 0;
  QStringList texts;
};

struct DialogTemplate {
  QString title;
  int width = 0, height = 0;
  QString fontFace;   // empty: none given
  int pointSize = 0;  // 0: none given
  std::vector<DialogControl> controls;
  std::vector<DialogItems> items;
};

// Parsers of the resource files; null for a text that does not follow the format (the line is in `error`).
std::optional<MenuResource> parseMenu(const QString& text, QString* error = nullptr);
std::optional<ToolBarResource> parseToolBar(const QString& text, QString* error = nullptr);
std::optional<std::vector<Accelerator>> parseAccelerators(const QString& text, QString* error = nullptr);
std::optional<DialogTemplate> parseDialog(const QString& text, QString* error = nullptr);
// A string table: id and text per line.
std::optional<std::vector<std::pair<int, QString>>> parseStrings(const QString& text, QString* error = nullptr);

}  // namespace velto::toolkit
