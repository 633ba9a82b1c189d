#include "book/core/skins/skin_button_bar.h"

#include <climits>

#include "book/core/environment/text_helpers.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_profile.h"

namespace {

const QString kDelimiters = QStringLiteral(", ");

// The leading integer of the text, as wcstol reads it: blanks, a sign and decimal digits; 0 without digits.
int LeadingInt(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long value = 0;
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
    value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), 0x7fffffff);
  return static_cast<int>(negative ? -value : value);
}

std::optional<QColor> ParseColor(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 3) return std::nullopt;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    rgb[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  return QColor(rgb[0], rgb[1], rgb[2]);
}

QString ButtonSection(int number) { return QStringLiteral("Button-%1").arg(number, 2, 10, QLatin1Char('0')); }

void ApplyButtonSettings(const SkinProfile& profile, int count, SkinButtonBar& bar) {
  auto exists = [&](int number) {
    return std::any_of(bar.buttons.begin(), bar.buttons.end(), [&](const auto& b) { return b.number == number; });
  };
  for (SkinButtonBar::Button& button : bar.buttons) {
    const QString section = ButtonSection(button.number);
    const QString type = profile.valueOr(section, QStringLiteral("Type"));
    if (type.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0) {
      button.text = true;
      button.bold = ReadProfileInt(profile, section, QStringLiteral("Bold"), 0) != 0;
      button.italic = ReadProfileInt(profile, section, QStringLiteral("Italic"), 0) != 0;
      const QString align = profile.valueOr(section, QStringLiteral("Align"));
      if (align.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0)
        button.alignment = SkinButtonBar::kAlignCenter;
      if (align.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        button.alignment = SkinButtonBar::kAlignRight;
      button.color = ParseColor(profile.valueOr(section, QStringLiteral("Color")));
      button.fontName = profile.valueOr(section, QStringLiteral("FontName"));
      const int next = ReadProfileInt(profile, section, QStringLiteral("NextButton"), 0);
      if (next >= 1 && next <= count && exists(next)) button.nextButton = next;
    } else if (type.compare(QLatin1String("BITMAP"), Qt::CaseInsensitive) == 0) {
      button.image = LoadSkinImageFile(profile.valueOr(section, QStringLiteral("Plain")));
    }
  }
}

}  // namespace

std::optional<std::pair<QString, QRect>> ParseSkinButtonDefinition(const QString& definition) {
  auto [name, rest] = SplitString(definition, kDelimiters);
  if (name.isEmpty()) return std::nullopt;
  int numbers[4];
  for (int& number : numbers) {
    if (rest.isEmpty()) return std::nullopt;
    auto [head, tail] = SplitString(rest, kDelimiters);
    number = LeadingInt(head);
    rest = tail;
  }
  // The far edges must be numbers too, and so must the sums on the way to them: a skin can give any width.
  const auto fits = [](int start, int length) {
    const long long end = static_cast<long long>(start) + length;
    return end - 1 >= INT_MIN && end <= INT_MAX;
  };
  if (!fits(numbers[0], numbers[2]) || !fits(numbers[1], numbers[3])) return std::nullopt;
  return std::pair{name, QRect(numbers[0], numbers[1], numbers[2], numbers[3])};
}

std::optional<SkinButtonBar> LoadSkinButtonBar(const QString& settingsFile, const SkinCommandLookup& commandOf) {
  const auto profile = OpenSkinProfile(settingsFile);
  if (!profile) return std::nullopt;
  SkinButtonBar bar;
  const QString images = QStringLiteral("Images");
  bar.plain = LoadSkinImageFile(profile->valueOr(images, QStringLiteral("Plain")));
  if (bar.plain.isNull()) return std::nullopt;
  bar.pushed = LoadSkinImageFile(profile->valueOr(images, QStringLiteral("Pushed")));
  bar.over = LoadSkinImageFile(profile->valueOr(images, QStringLiteral("Over")));
  bar.cleared = LoadSkinImageFile(profile->valueOr(images, QStringLiteral("Cleared")));

  const QString buttons = QStringLiteral("Buttons");
  const int count = ReadProfileInt(*profile, buttons, QStringLiteral("NumOfButtons"), 0);
  for (const int i : NumbersNamedUpTo(profile->keys(buttons), QString(), count)) {
    const auto definition =
        ParseSkinButtonDefinition(profile->valueOr(buttons, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
    if (!definition) continue;
    const int command = commandOf ? commandOf(definition->first) : 0;
    if (command == 0) continue;
    SkinButtonBar::Button button;
    button.number = i;
    button.commandId = command;
    button.rect = definition->second;
    bar.buttons.push_back(std::move(button));
  }
  ApplyButtonSettings(*profile, count, bar);
  return bar;
}
