#include "app/shell/document/recent_files.h"

#include "app/shell/document/file_identity.h"
#include "platform/settings/settings_store.h"

namespace {

const QString kRecentKey = QStringLiteral("Recent File List");

QString EntryName(int index) { return QStringLiteral("File%1").arg(index + 1); }

}  // namespace

void RecentFiles::Load(const velto::platform::SettingsStore& store) {
  entries_.clear();
  for (int i = 0; i < kMaxEntries; ++i) {
    const QString path = store.textOr(kRecentKey, EntryName(i));
    if (!path.isEmpty()) entries_.append(path);
  }
}

void RecentFiles::Save(velto::platform::SettingsStore& store) const {
  for (int i = 0; i < kMaxEntries; ++i) {
    if (i < entries_.size()) {
      store.setValue(kRecentKey, EntryName(i), entries_[i]);
    } else {
      store.removeValue(kRecentKey, EntryName(i));
    }
  }
}

void RecentFiles::Add(const QString& path) {
  if (path.isEmpty()) return;
  entries_.removeIf([&](const QString& entry) { return IsSameFile(entry, path) || entry == path; });
  entries_.prepend(path);
  while (entries_.size() > kMaxEntries) entries_.removeLast();
}

void RecentFiles::Remove(int index) {
  if (index >= 0 && index < entries_.size()) entries_.removeAt(index);
}
