#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velto::platform {

// One stored value: a 32-bit number, a text or a block of bytes.
using SettingValue = std::variant<std::uint32_t, QString, QByteArray>;

// The user's settings: a tree of keys, named by paths with '/' between their parts, each holding named, typed values.
// The whole tree lives in one readable text file that ends with a checksum. Writes replace the file atomically, and
// several running instances may share it: `sync` merges this instance's changes into what is on disk under a file
// lock, so one instance never undoes another's keys. A damaged or unreadable file reads as the defaults (no keys); it
// is kept beside as "<name>.damaged" before it is first overwritten. Used on the GUI thread only.
class SettingsStore {
 public:
  explicit SettingsStore(QString path);

  // The store the program's own settings go to; made on first use in the user's configuration folder.
  static SettingsStore& application();
  static void setApplication(std::shared_ptr<SettingsStore> store);

  const QString& path() const { return path_; }

  std::optional<SettingValue> value(const QString& key, const QString& name) const;
  std::uint32_t numberOr(const QString& key, const QString& name, std::uint32_t fallback) const;
  QString textOr(const QString& key, const QString& name, const QString& fallback = {}) const;
  QByteArray bytesOr(const QString& key, const QString& name, const QByteArray& fallback = {}) const;

  void setValue(const QString& key, const QString& name, const SettingValue& value);
  void removeValue(const QString& key, const QString& name);
  // Creates an empty key (and nothing else) when it does not exist.
  void createKey(const QString& key);
  // Removes the key, its values and every key below it.
  void removeTree(const QString& key);

  bool hasKey(const QString& key) const;
  // The names of the keys directly below `key`, sorted.
  QStringList subkeys(const QString& key) const;
  QStringList valueNames(const QString& key) const;

  // Writes this instance's changes since the last sync, merged into the file as it is now; false when the file
  // cannot be written (the changes stay pending).
  [[nodiscard]] bool sync();
  // Forgets pending changes and reads the file again.
  void reload();

  // The file's text for a tree, and the tree of a text; null for a damaged text.
  using Values = std::map<QString, SettingValue>;
  using Tree = std::map<QString, Values>;
  static QByteArray serialize(const Tree& tree);
  static std::optional<Tree> parse(const QByteArray& text);

 private:
  struct Change {
    enum class Kind { kSet, kRemoveValue, kCreateKey, kRemoveTree } kind;
    QString key, name;
    SettingValue value;
  };

  static void apply(Tree& tree, const Change& change);
  void record(Change change);
  Tree readFile();

  QString path_;
  Tree tree_;
  std::vector<Change> pending_;
};

}  // namespace velto::platform
