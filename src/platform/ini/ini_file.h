#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto::platform {

// A skin's INI file, read as the skins are written: "[section]" lines, "key=value" lines and ';' or '#' comments.
// Section and key names ignore case; a value is the text after the first '=' with the blanks around it trimmed, and
// commas, backslashes and quotes in it are ordinary characters. A key given twice keeps its first value.
class IniFile {
 public:
  static std::optional<IniFile> load(const QString& path);
  static IniFile fromText(const QByteArray& text);

  bool hasSection(const QString& section) const;
  std::optional<QString> value(const QString& section, const QString& key) const;
  QString valueOr(const QString& section, const QString& key, const QString& fallback = {}) const;
  // A decimal integer (optionally signed), or the fallback when the value is missing or not a number.
  int intOr(const QString& section, const QString& key, int fallback) const;

  QStringList sections() const;
  QStringList keys(const QString& section) const;

 private:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
  };

  const Section* find(const QString& section) const;

  std::vector<Section> sections_;
};

}  // namespace velto::platform
