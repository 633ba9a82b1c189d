#include "app/shell/association/desktop_entry.h"

namespace {

// Characters after which the Desktop Entry Specification asks for a quoted argument.
constexpr QStringView kReserved = u" \t\n\"'\\><~|&;$*?#()`";

}  // namespace

QString quoteExecArgument(const QString& argument) {
  QString doubled = argument;
  doubled.replace('%', "%%");
  bool needsQuotes = doubled.isEmpty();
  for (QChar c : doubled) needsQuotes = needsQuotes || kReserved.contains(c);
  if (!needsQuotes) return doubled;
  QString quoted = "\"";
  for (QChar c : doubled) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

QString escapeDesktopValue(const QString& value) {
  QString escaped;
  for (QChar c : value) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

QString DesktopEntry::execLine() const { return quoteExecArgument(programPath) + " %U"; }

QByteArray DesktopEntry::toText() const {
  QString text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + escapeDesktopValue(name) + "\n";
  if (!comment.isEmpty()) text += "Comment=" + escapeDesktopValue(comment) + "\n";
  text += "Exec=" + escapeDesktopValue(execLine()) + "\n";
  text += "TryExec=" + escapeDesktopValue(programPath) + "\n";
  text += "Icon=" + escapeDesktopValue(icon) + "\n";
  text += "Terminal=false\n";
  text += "Categories=Office;Viewer;\n";
  text += "MimeType=" + mimeTypes.join(';') + ";\n";
  return text.toUtf8();
}
