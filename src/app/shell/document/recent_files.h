#pragma once

#include <QString>
#include <QStringList>

namespace velto::platform {
class SettingsStore;
}

// The most recently opened files, newest first, kept in the settings. A path that names the same file as an entry
// (the same device and inode) replaces it. GUI thread only.
class RecentFiles {
 public:
  static constexpr int kMaxEntries = 4;

  // Reads the list from the store's "Recent File List" key.
  void Load(const velto::platform::SettingsStore& store);
  void Save(velto::platform::SettingsStore& store) const;

  // Puts the path first; the oldest entry falls off past kMaxEntries.
  void Add(const QString& path);
  void Remove(int index);
  const QStringList& Entries() const { return entries_; }

 private:
  QStringList entries_;
};
