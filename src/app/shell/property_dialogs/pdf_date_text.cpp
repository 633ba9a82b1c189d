/*
 * Reformats a PDF date for display by cutting fields at fixed positions, with the morning and
 * afternoon words loaded from string resources and English as the fallback.
 */
#include "app/shell/property_dialogs/pdf_date_text.h"

#include "toolkit/core/resource/resource_manager.h"

namespace {

constexpr int kAfternoonText = 3001;
constexpr int kMorningText = 3002;
constexpr int kLongestLookedAt = 100;

QString loadedOr(int id, const char* fallback) {
  QString text;
  if (velto::toolkit::CExtResourceManager::Get().LoadString(text, id) && !text.isEmpty()) return text;
  return QString::fromLatin1(fallback);
}

}  // namespace

QString FormatPdfDateForDisplay(const QString& text) {
  const QString date = text.left(kLongestLookedAt);
  // Sixteen characters are the shortest text that holds the seconds at 14 and 15; failing text
  // comes back uncut.
  if (date.size() < 16 || !date.startsWith(QLatin1String("D:")) || !date.at(2).isDigit()) return text;
  const auto field = [&date](int at, int length) { return date.mid(at, length).toInt(); };
  const int hour = field(10, 2);
  const bool afternoon = hour >= 12;
  // 13 becomes 1, 12 stays 12 and 0 stays 0.
  const int shownHour = hour == 12 ? 12 : hour % 12;
  const QString half = afternoon ? loadedOr(kAfternoonText, "PM") : loadedOr(kMorningText, "AM");
  return QString::asprintf("%4d/%02d/%02d %s %02d:%02d:%02d", field(2, 4), field(6, 2), field(8, 2),
                           half.toUtf8().constData(), shownHour, field(12, 2), field(14, 2));
}
