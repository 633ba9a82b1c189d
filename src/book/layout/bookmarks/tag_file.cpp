#include "book/layout/bookmarks/tag_file.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/core/environment/text_helpers.h"

namespace {

constexpr std::size_t kMaxLine = 1000;

void Put(std::string& out, std::string_view key, std::initializer_list<long long> values, char separator) {
  out += key;
  out += '=';
  bool first = true;
  for (const long long v : values) {
    if (!first) out += separator;
    out += std::to_string(v);
    first = false;
  }
  out += "\r\n";
}

// The lines of a file, each at most kMaxLine bytes, with their line ends.
class LineReader {
 public:
  explicit LineReader(const QByteArray& bytes) : text_(bytes.constData(), static_cast<std::size_t>(bytes.size())) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Position() const { return pos_; }
  // The current line without consuming it.
  std::string_view Peek() const {
    const std::size_t end = text_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 1;
    return text_.substr(pos_, std::min(stop - pos_, kMaxLine));
  }
  void Consume() { pos_ += Peek().size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Matches "key=" and then numbers separated by the separator; the numbers matched go to out in order. False, and
// the line stays, when the key does not match.
bool ScanLine(LineReader& lines, std::string_view key, char separator, std::initializer_list<long long*> out) {
  std::string_view line = lines.Peek();
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return false;
  lines.Consume();
  line.remove_prefix(key.size() + 1);
  bool first = true;
  for (long long* value : out) {
    if (!first) {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      // A blank separator is any run of blanks, as in a scanf pattern.
      if (separator != ' ') {
        if (line.empty() || line.front() != separator) return true;
        line.remove_prefix(1);
      }
    }
    first = false;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    long long parsed = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), parsed);
    if (error != std::errc()) return true;
    *value = parsed;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
  }
  return true;
}

int Narrow(long long v) { return static_cast<int>(v); }

}  // namespace

QByteArray WriteTagFile(const std::vector<const CPageViewInfo*>& tags) {
  std::string out;
  Put(out, "Count", {static_cast<long long>(tags.size())}, ',');
  for (const CPageViewInfo* tag : tags) {
    // A title is one line of the file: a line break in it would end the entry early and shift every line after.
    QString title = tag->title;
    title.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    out += "TitleU=" + CStringToUtf8(title) + "\r\n";
    Put(out, "WindowSize", {tag->windowCx, tag->windowCy}, 'x');
    Put(out, "ScrollPos", {tag->scrollX, tag->scrollY}, ',');
    // Thousandths, truncated: widened first, so that 123.456 stays 123456.
    Put(out, "CenterPos",
        {static_cast<long long>(static_cast<double>(tag->centerX) * 1000),
         static_cast<long long>(static_cast<double>(tag->centerY) * 1000)},
        ',');
    Put(out, "Zoom", {tag->zoom, tag->zoomMode}, ' ');
    Put(out, "Rotate", {tag->rotation}, ',');
    Put(out, "Page", {tag->page}, ',');
    Put(out, "ViewMode", {tag->viewMode}, ',');
    Put(out, "TagColor", {TagRed(tag->color), TagGreen(tag->color), TagBlue(tag->color)}, ',');
  }
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

std::vector<std::unique_ptr<CPageViewInfo>> ReadTagFile(const QByteArray& bytes) {
  std::vector<std::unique_ptr<CPageViewInfo>> tags;
  LineReader lines(bytes);
  long long count = 0;
  ScanLine(lines, "Count", ',', {&count});
  QString title;
  for (long long i = 0; i < count && !lines.AtEnd(); ++i) {
    // An entry without a title line keeps the title before it, and its first value line is still read.
    const std::size_t entryStart = lines.Position();
    const std::string_view line = lines.Peek();
    if (line.starts_with("TitleU=")) {
      title = QString::fromUtf8(Trimmed(line.substr(7)));
      lines.Consume();
    } else if (line.starts_with("Title=")) {
      title = AnsiToCString(Trimmed(line.substr(6)));
      lines.Consume();
    }
    auto tag = CPageViewInfo::Create();
    long long cx = 0, cy = 0, sx = 0, sy = 0, px = 0, py = 0, zoom = tag->zoom, zoomMode = 0, rotate = 0, page = 0,
              mode = 0, r = 255, g = 0, b = 0;
    ScanLine(lines, "WindowSize", 'x', {&cx, &cy});
    ScanLine(lines, "ScrollPos", ',', {&sx, &sy});
    ScanLine(lines, "CenterPos", ',', {&px, &py});
    ScanLine(lines, "Zoom", ' ', {&zoom, &zoomMode});
    ScanLine(lines, "Rotate", ',', {&rotate});
    ScanLine(lines, "Page", ',', {&page});
    ScanLine(lines, "ViewMode", ',', {&mode});
    ScanLine(lines, "TagColor", ',', {&r, &g, &b});
    // A line that no pattern knows is skipped, so that every entry moves on through the file.
    if (lines.Position() == entryStart) lines.Consume();
    tag->title = title;
    tag->windowCx = Narrow(cx), tag->windowCy = Narrow(cy);
    tag->scrollX = Narrow(sx), tag->scrollY = Narrow(sy);
    tag->centerX = static_cast<float>(px / 1000.0), tag->centerY = static_cast<float>(py / 1000.0);
    tag->zoom = Narrow(zoom), tag->zoomMode = Narrow(zoomMode);
    tag->rotation = Narrow(rotate);
    tag->page = Narrow(page);
    tag->viewMode = Narrow(mode);
    tag->color = MakeTagColor(Narrow(r), Narrow(g), Narrow(b));
    tags.push_back(std::move(tag));
  }
  return tags;
}
