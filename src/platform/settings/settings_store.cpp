/*
 * Keeps settings as a tree of keys with named values in memory and shares them with other
 * instances through one text file. Each change is applied to the tree at once and also queued.
 * sync() takes the lock, reads the file again, replays the queue on that fresh state and writes
 * the result, so that changes made by others in the meantime survive. The file ends in a checksum,
 * and one that does not parse completely is set aside and read as empty.
 */
#include "platform/settings/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>

#include "platform/files/atomic_write.h"
#include "platform/folders/xdg_folders.h"

namespace velto::platform {

namespace {

// parse() compares this line byte for byte, so changing it makes existing files count as damaged.
constexpr std::string_view kHeader = "# Velto Player settings, version 1\n";
constexpr std::string_view kChecksumPrefix = "checksum ";

// The 32-bit FNV-1a hash, which relies on unsigned overflow wrapping. The cast matters: a negative
// char would be sign-extended and change the upper bits.
std::uint32_t fnv1a(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// "/A//B/" and "A/B" name the same key, "A/B"; the root is the empty text. Tree lookups and
// recorded changes all go through this form.
QString normalizedKey(const QString& key) {
  QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
  return parts.join(u'/');
}

// Texts are written with C-like escapes so that every value stays on its line.
QByteArray escape(const QString& text) {
  QByteArray out;
  // Going byte by byte is possible because the escaped characters are ASCII, which never occurs
  // inside a longer UTF-8 sequence.
  for (const char c : text.toUtf8()) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      // Escaping the sign keeps " = " unique as the separator: a name "a = b" is written as "a \=
      // b".
      case '=':
        out += "\\=";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<QString> unescape(std::string_view text) {
  QByteArray out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end, like an unknown escape below, is refused; parse() then rejects
    // the whole file instead of guessing a value.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '=':
        out += '=';
        break;
      default:
        return std::nullopt;
    }
  }
  return QString::fromUtf8(out);
}

// Writes one line such as "Volume = number:80". The word before the colon keeps the type, so that
// parseValue() restores the same alternative.
void appendValue(QByteArray& out, const QString& name, const SettingValue& value) {
  out += escape(name);
  if (const auto* number = std::get_if<std::uint32_t>(&value)) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
    out += " = number:" + QByteArray(digits, end - digits);
  } else if (const auto* text = std::get_if<QString>(&value)) {
    out += " = text:" + escape(*text);
  } else {
    out += " = bytes:" + std::get<QByteArray>(value).toBase64();
  }
  out += '\n';
}

std::optional<SettingValue> parseValue(std::string_view typed) {
  if (typed.starts_with("number:")) {
    typed.remove_prefix(7);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
    // The digits must fill the rest of the line: "12x" is refused, and so is a number above
    // 4,294,967,295.
    if (error != std::errc() || end != typed.data() + typed.size()) return std::nullopt;
    return number;
  }
  if (typed.starts_with("text:")) {
    auto text = unescape(typed.substr(5));
    if (!text) return std::nullopt;
    return *text;
  }
  if (typed.starts_with("bytes:")) {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(typed.data() + 6, typed.size() - 6),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
  }
  return std::nullopt;
}

// Holds the lock file beside the settings for as long as it lives, so that instances take turns.
class FileLock {
 public:
  explicit FileLock(const QString& path) {
    // The lock has its own file because a rename puts a new file in the place of the settings, and
    // a lock on the old one would not hold back those who open the new one. O_CLOEXEC keeps
    // started programs from inheriting the descriptor and with it the lock.
    fd_ = ::open(QFile::encodeName(path + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Waits without a time limit until the present holder lets go.
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    // Closing the descriptor releases the lock; the lock file itself stays for the next holder.
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// A write that was killed before its rename leaves its temporary beside the settings. Only a holder of the lock
// writes them, so under the lock every such file is left over and may go.
void removeLeftoverTemporaries(const QString& path) {
  const QFileInfo target(path);
  QDir folder = target.absoluteDir();
  // For "settings.conf" this matches names such as ".settings.conf.a1B2c3". The leading dot makes
  // them hidden, so QDir::Hidden is needed to list them.
  const QStringList leftovers = folder.entryList({"." + target.fileName() + ".??????"}, QDir::Files | QDir::Hidden);
  for (const QString& name : leftovers) folder.remove(name);
}

// A static inside a function is built at its first use, so the store does not depend on the order
// in which global objects start.
std::shared_ptr<SettingsStore>& applicationStore() {
  static std::shared_ptr<SettingsStore> store;
  return store;
}

}  // namespace

SettingsStore::SettingsStore(QString path) : path_(std::move(path)) { tree_ = readFile(); }

SettingsStore& SettingsStore::application() {
  // Opened at the first call unless setApplication() has put a store in place. The returned
  // reference ends with the store, so it must not be kept across a setApplication() that releases
  // it.
  auto& store = applicationStore();
  if (!store) store = std::make_shared<SettingsStore>(XdgFolders::appConfigHome() + "/settings.conf");
  return *store;
}

void SettingsStore::setApplication(std::shared_ptr<SettingsStore> store) { applicationStore() = std::move(store); }

// Reads the tree in memory, which already holds changes not yet synced. The key is normalised, the
// name is matched exactly.
std::optional<SettingValue> SettingsStore::value(const QString& key, const QString& name) const {
  const auto found = tree_.find(normalizedKey(key));
  if (found == tree_.end()) return std::nullopt;
  const auto value = found->second.find(name);
  if (value == found->second.end()) return std::nullopt;
  return value->second;
}

std::uint32_t SettingsStore::numberOr(const QString& key, const QString& name, std::uint32_t fallback) const {
  const auto v = value(key, name);
  // A value of another type gives the fallback too: the text "5" is not converted to a number.
  const auto* number = v ? std::get_if<std::uint32_t>(&*v) : nullptr;
  return number ? *number : fallback;
}

QString SettingsStore::textOr(const QString& key, const QString& name, const QString& fallback) const {
  const auto v = value(key, name);
  const auto* text = v ? std::get_if<QString>(&*v) : nullptr;
  return text ? *text : fallback;
}

QByteArray SettingsStore::bytesOr(const QString& key, const QString& name, const QByteArray& fallback) const {
  const auto v = value(key, name);
  const auto* bytes = v ? std::get_if<QByteArray>(&*v) : nullptr;
  return bytes ? *bytes : fallback;
}

void SettingsStore::setValue(const QString& key, const QString& name, const SettingValue& value) {
  record({Change::Kind::kSet, normalizedKey(key), name, value});
}

void SettingsStore::removeValue(const QString& key, const QString& name) {
  record({Change::Kind::kRemoveValue, normalizedKey(key), name, {}});
}

void SettingsStore::createKey(const QString& key) { record({Change::Kind::kCreateKey, normalizedKey(key), {}, {}}); }

void SettingsStore::removeTree(const QString& key) { record({Change::Kind::kRemoveTree, normalizedKey(key), {}, {}}); }

bool SettingsStore::hasKey(const QString& key) const {
  const QString k = normalizedKey(key);
  const auto found = tree_.lower_bound(k);
  if (found == tree_.end()) return false;
  return found->first == k || found->first.startsWith(k + u'/');
}

QStringList SettingsStore::subkeys(const QString& key) const {
  const QString prefix = normalizedKey(key).isEmpty() ? QString() : normalizedKey(key) + u'/';
  QStringList names;
  // Keys with a common prefix lie side by side in the ordered tree, so the walk can stop at the
  // first one without it. For "A", the keys "A/B", "A/B/C" and "A/D" give "B" and "D".
  for (auto it = tree_.lower_bound(prefix); it != tree_.end() && it->first.startsWith(prefix); ++it) {
    const QString rest = it->first.mid(prefix.size());
    if (rest.isEmpty()) continue;
    const QString child = rest.section(u'/', 0, 0);
    if (names.isEmpty() || names.back() != child) names.append(child);
  }
  // Comparing with the last name is not enough: "A/B-x" sorts between "A/B" and "A/B/C", as '-'
  // comes before '/', and "B" is then added twice.
  names.removeDuplicates();
  names.sort();
  return names;
}

QStringList SettingsStore::valueNames(const QString& key) const {
  QStringList names;
  const auto found = tree_.find(normalizedKey(key));
  if (found != tree_.end())
    for (const auto& [name, value] : found->second) names.append(name);
  return names;
}

// Serves both the tree in memory and the replay in sync(), so a change has the same effect in both
// places.
void SettingsStore::apply(Tree& tree, const Change& change) {
  switch (change.kind) {
    case Change::Kind::kSet:
      tree[change.key][change.name] = change.value;
      break;
    case Change::Kind::kRemoveValue: {
      const auto found = tree.find(change.key);
      // The key stays in the tree even when its last value goes.
      if (found != tree.end()) found->second.erase(change.name);
      break;
    }
    case Change::Kind::kCreateKey:
      // The look-up alone creates the key with no values, and leaves an existing one untouched.
      tree[change.key];
      break;
    case Change::Kind::kRemoveTree: {
      // The added slash limits the match to real subkeys: removing "A" takes "A/B" but not "AB".
      // An empty key removes everything.
      const QString below = change.key + u'/';
      for (auto it = tree.begin(); it != tree.end();) {
        if (it->first == change.key || it->first.startsWith(below) || change.key.isEmpty())
          it = tree.erase(it);
        else
          ++it;
      }
      break;
    }
  }
}

void SettingsStore::record(Change change) {
  // Applied before the move, which empties the change.
  apply(tree_, change);
  pending_.push_back(std::move(change));
}

bool SettingsStore::sync() {
  if (pending_.empty()) return true;
  QDir().mkpath(QFileInfo(path_).absolutePath());
  FileLock lock(path_);
  removeLeftoverTemporaries(path_);
  // Read again under the lock, since another instance may have written after this one loaded.
  // Where both changed the same value, the change replayed here wins.
  Tree merged = readFile();
  const Tree stored = merged;
  for (const Change& change : pending_) apply(merged, change);
  // Changes that leave every value as it was write nothing, so that a run that changes no setting touches no file.
  if (merged != stored) {
    // On failure the queue and the tree stay as they are, so a later sync() tries the same changes
    // again.
    if (!writeFileAtomically(path_, serialize(merged))) return false;
  }
  pending_.clear();
  // From here on the changes of other instances are visible in this store as well.
  tree_ = std::move(merged);
  return true;
}

void SettingsStore::reload() {
  // Changes that were not synced are discarded, not merged.
  pending_.clear();
  tree_ = readFile();
}

SettingsStore::Tree SettingsStore::readFile() {
  QFile file(path_);
  // A file that cannot be opened, such as one not yet created, reads as an empty tree.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  if (auto tree = parse(text)) return std::move(*tree);
  // Keep the damaged file for the user; the next sync starts from the defaults.
  const QString aside = path_ + ".damaged";
  // QFile::copy does not overwrite, so an earlier damaged copy has to go first.
  QFile::remove(aside);
  QFile::copy(path_, aside);
  return {};
}

QByteArray SettingsStore::serialize(const Tree& tree) {
  QByteArray body(kHeader.data(), kHeader.size());
  for (const auto& [key, values] : tree) {
    // A key without values still gets its line, so keys made by createKey() survive a save and a
    // load.
    body += "[" + escape(key) + "]\n";
    for (const auto& [name, value] : values) appendValue(body, name, value);
  }
  char digits[16];
  // The checksum covers every byte before its own line, the header included, and is written in
  // hexadecimal.
  const auto end = std::to_chars(digits, digits + sizeof digits, fnv1a(body.toStdString()), 16).ptr;
  return body + QByteArray(kChecksumPrefix.data(), kChecksumPrefix.size()) + QByteArray(digits, end - digits) + "\n";
}

// All or nothing: one unusable line rejects the whole text, so a half-read tree never replaces the
// settings.
std::optional<SettingsStore::Tree> SettingsStore::parse(const QByteArray& text) {
  const std::string_view all(text.constData(), text.size());
  if (!all.starts_with(kHeader) || !all.ends_with('\n')) return std::nullopt;
  // The search starts before the final line break and so finds the one that ends the body. In a
  // text ending in "checksum 1a", that line becomes the trailer, and the body keeps its own last
  // line break.
  const std::size_t last = all.rfind('\n', all.size() - 2);
  if (last == std::string_view::npos) return std::nullopt;
  const std::string_view body = all.substr(0, last + 1);
  std::string_view trailer = all.substr(last + 1, all.size() - last - 2);
  if (!trailer.starts_with(kChecksumPrefix)) return std::nullopt;
  trailer.remove_prefix(kChecksumPrefix.size());
  std::uint32_t stored = 0;
  const auto [end, error] = std::from_chars(trailer.data(), trailer.data() + trailer.size(), stored, 16);
  // Tested before a single line is interpreted, so a truncated or edited file is normally stopped
  // here.
  if (error != std::errc() || end != trailer.data() + trailer.size() || stored != fnv1a(body)) return std::nullopt;

  Tree tree;
  Values* current = nullptr;
  std::string_view rest = body.substr(kHeader.size());
  while (!rest.empty()) {
    // The body ends in a line break, so this search always finds one.
    const std::size_t eol = rest.find('\n');
    const std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol + 1);
    // Every value line holds " = ", which no key line can hold since '=' is escaped; so a value whose name and
    // text happen to begin and end with brackets stays a value.
    const std::size_t equals = line.find(" = ");
    if (equals == std::string_view::npos && line.starts_with('[') && line.ends_with(']')) {
      const auto key = unescape(line.substr(1, line.size() - 2));
      if (!key) return std::nullopt;
      current = &tree[*key];
      continue;
    }
    // A value that comes before the first key line belongs nowhere, and the text is refused.
    if (!current || equals == std::string_view::npos) return std::nullopt;
    const auto name = unescape(line.substr(0, equals));
    auto value = parseValue(line.substr(equals + 3));
    if (!name || !value) return std::nullopt;
    (*current)[*name] = std::move(*value);
  }
  return tree;
}

}  // namespace velto::platform
