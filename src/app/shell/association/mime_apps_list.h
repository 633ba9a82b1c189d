#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The user's choice of program per MIME type, "mimeapps.list" of the XDG MIME applications rules: "[Default
// Applications]", "[Added Associations]" and "[Removed Associations]" sections of "type=entry;entry;" lines. Only
// the lines this program changes are rewritten; every other line, comment and blank stays as it was, in its place.
class MimeAppsList {
 public:
  static constexpr const char* kDefaultApplications = "Default Applications";
  static constexpr const char* kAddedAssociations = "Added Associations";
  static constexpr const char* kRemovedAssociations = "Removed Associations";

  static MimeAppsList fromText(const QByteArray& text);
  QByteArray toText() const;

  // The desktop entries listed for the type in the section, in their order; empty when there is no such line.
  QStringList entries(const QString& section, const QString& mimeType) const;
  // The line's value as written, or a null text when there is no line.
  QString value(const QString& section, const QString& mimeType) const;
  // Replaces the type's line in the section, or adds one at the section's end (making the section at the end of the
  // file when it is missing); an empty list removes the line.
  void setEntries(const QString& section, const QString& mimeType, const QStringList& entries);

 private:
  // Index of the section's header line, or -1.
  int findSection(const QString& section) const;
  // Index of the type's line inside the section starting after header, or -1.
  int findKey(int header, const QString& mimeType) const;
  // One past the section's last non-blank line.
  int sectionEnd(int header) const;

  std::vector<QString> lines_;
  bool endsWithNewline_ = true;
};
