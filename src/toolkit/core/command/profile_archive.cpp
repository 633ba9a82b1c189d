/*
 * Turns a profile's usage figures into a byte stream and keeps that stream in the settings, cut
 * into small chunks. Saving writes the stream to memory and then stores it under a path made from
 * the profile's name; loading goes the other way. The stored bytes are checked for size and
 * checksum before the stream reader sees them, so damage in the settings leaves the profile
 * unchanged. Writer and reader must keep the same field order.
 */
#include "toolkit/core/command/profile_archive.h"

#include "platform/settings/settings_store.h"
#include "toolkit/core/archive/archive.h"
#include "toolkit/core/command/cmd_profile.h"

namespace velto::toolkit {

namespace {

constexpr std::uint32_t kVersion = 0x02030300;
constexpr int kChunkSize = 16;
constexpr int kChunksPerBlock = 128;

// Upper-casing also changes the prefix, hence the replacement: 26 becomes "0x0000001A".
QString hex8(std::uint32_t n) { return QString("0x%1").arg(n, 8, 16, QChar(u'0')).toUpper().replace("0X", "0x"); }
// The shift by 7 divides by the 128 chunks of a block: chunk 127 is in block 0, chunk 128 in block
// 1. Chunk names go on counting across blocks.
QString blockKey(const QString& key, std::uint32_t chunk) { return key + "/block_" + hex8(chunk >> 7); }
QString chunkName(std::uint32_t chunk) { return "data_" + hex8(chunk); }

}  // namespace

std::uint32_t stat_GetVersionDword(bool shortForm) { return shortForm ? (kVersion >> 16) : kVersion; }

QString stat_GetVersionString(QChar separator) {
  QStringList parts;
  for (const int shift : {24, 16, 8, 0}) parts.append(QString::number((kVersion >> shift) & 0xFF));
  return parts.join(separator);
}

// Stored state is found again only through this exact path, so a change to its form cuts off what
// was saved before. All names go in with one arg call, so a "%1" inside a name is not filled in.
QString stat_MakeRegistryPath(const QString& section, const QString& profileName, const QString& registryKey,
                              const QString& registryProfile) {
  QString path =
      QString("Software/%1/%2/Ternvak242/Profiles/%3/%4").arg(registryKey, registryProfile, profileName, section);
  for (const QChar c : {u'\r', u'\t', u'\n', u'?', u'*'}) path.replace(c, u'_');
  return path;
}

QString stat_MakeCommandProfilePath(const QString& profileName, const QString& registryKey,
                                    const QString& registryProfile) {
  return stat_MakeRegistryPath("CommandManager", profileName, registryKey, registryProfile);
}

void CExtRegistryChecksum::Reset() {
  for (auto& slot : slots_) slot = 0;
  next_ = 0;
}

// The slot position carries over between calls, so feeding chunks gives the same result as feeding
// all bytes at once.
void CExtRegistryChecksum::Update(const QByteArray& bytes) {
  for (const char c : bytes) {
    // The cast keeps bytes above 0x7F positive where char is signed. If slot 0 got 0x41 first, the
    // fifth byte, 0x42, makes it 0x410 + 0x42 = 0x452.
    std::uint32_t h = (slots_[next_] << 4) + static_cast<unsigned char>(c);
    const std::uint32_t g = h & 0xF0000000u;
    // Folds the top four bits back into bits 4 to 7 and clears them, so the next shift loses
    // nothing.
    if (g != 0) h = h ^ (g >> 24) ^ g;
    slots_[next_] = h;
    next_ = (next_ + 1) % 4;
  }
}

QString CExtRegistryChecksum::Text() const {
  QStringList groups;
  for (const std::uint32_t slot : slots_)
    groups.append(QString::asprintf("%02X %02X %02X %02X", (slot >> 24) & 0xFF, (slot >> 16) & 0xFF, (slot >> 8) & 0xFF,
                                    slot & 0xFF));
  return groups.join(u' ');
}

bool stat_RegistryArchiverWrite(platform::SettingsStore& store, const QByteArray& bytes, const QString& key) {
  if (key.isEmpty()) return false;
  // A shorter stream would otherwise leave chunks of the longer one before it.
  store.removeTree(key);
  store.setValue(key, "data_size", static_cast<std::uint32_t>(bytes.size()));
  CExtRegistryChecksum checksum;
  // 40 bytes make chunks of 16, 16 and 8; an empty array makes none, only the size and the closing
  // values.
  for (qsizetype offset = 0, chunk = 0; offset < bytes.size(); offset += kChunkSize, ++chunk) {
    const QByteArray part = bytes.mid(offset, kChunkSize);
    store.setValue(blockKey(key, static_cast<std::uint32_t>(chunk)), chunkName(static_cast<std::uint32_t>(chunk)),
                   part);
    checksum.Update(part);
  }
  store.setValue(key, "data_integrity", checksum.Text());
  store.setValue(key, "data_generator", QString("Ternvak v. %1 registry archiver").arg(stat_GetVersionString()));
  return store.sync();
}

bool stat_RegistryArchiverRead(platform::SettingsStore& store, QByteArray& bytes, const QString& key) {
  if (key.isEmpty() || !store.hasKey(key)) return false;
  const auto size = store.value(key, "data_size");
  // A value of another type is treated like a missing one.
  const auto* total = size ? std::get_if<std::uint32_t>(&*size) : nullptr;
  if (!total) return false;
  if (*total == 0) return true;
  QByteArray read;
  CExtRegistryChecksum checksum;
  for (std::uint32_t chunk = 0; static_cast<std::uint32_t>(read.size()) < *total; ++chunk) {
    if (!store.hasKey(blockKey(key, chunk))) return false;
    const qsizetype expected = std::min<qsizetype>(kChunkSize, *total - read.size());
    const auto value = store.value(blockKey(key, chunk), chunkName(chunk));
    const auto* part = value ? std::get_if<QByteArray>(&*value) : nullptr;
    // A chunk of another length than the size says is damage, whatever the checksum would say.
    if (!part || part->size() != expected) return false;
    read += *part;
    checksum.Update(*part);
  }
  const auto integrity = store.value(key, "data_integrity");
  const auto* text = integrity ? std::get_if<QString>(&*integrity) : nullptr;
  if (!text || *text != checksum.Text()) return false;
  // The caller's array is filled only after every chunk and the checksum have passed.
  bytes = read;
  return true;
}

bool writeProfileStream(const CExtCmdProfile& profile, ArchiveWriter& out) {
  out.wideString(QString("Ternvak (v. %1) command profile").arg(stat_GetVersionString()));
  out.u32(stat_GetVersionDword(false));
  out.u32(stat_GetVersionDword(true));
  for (int i = 0; i < 4; ++i) out.u32(0);
  out.u32(profile.m_nTotalTickCount);
  for (const auto& [id, item] : profile.Items()) {
    // Items left out here keep their current count when the stream is loaded.
    if (!item->IsUsageSaved()) continue;
    out.u32(static_cast<std::uint32_t>(id));
    out.u32(item->GetUsageCount());
  }
  // Id 0 ends the list; the reader treats a stream that breaks off before it as failed.
  out.u32(0);
  return true;
}

bool readProfileStream(CExtCmdProfile& profile, ArchiveReader& in) {
  in.wideString();
  in.u32();
  const std::uint32_t shortVersion = in.u32();
  for (int i = 0; i < 4; ++i) in.u32();
  // Only the upper half of the version must match, so streams that differ in the lower two bytes
  // are still accepted.
  if (!in.ok() || shortVersion != stat_GetVersionDword(true)) return false;
  const std::uint32_t total = in.u32();
  if (!in.ok()) return false;
  profile.m_nTotalTickCount = total;
  for (;;) {
    const std::uint32_t id = in.u32();
    if (!in.ok()) return false;
    if (id == 0) return true;
    const std::uint32_t count = in.u32();
    if (!in.ok()) return false;
    // The count of an id that the profile lacks has already been read, so the following pairs stay
    // aligned.
    if (CExtCmdItem* item = profile.GetCommand(static_cast<int>(id))) item->SetUsageCount(count);
  }
}

bool saveOrLoadProfileState(CExtCmdProfile& profile, const QString& registryKey, const QString& registryProfile,
                            bool save) {
  platform::SettingsStore& store = platform::SettingsStore::application();
  // The profile's name is part of the path, so a renamed profile does not find its earlier
  // figures.
  const QString key = stat_MakeCommandProfilePath(profile.m_sName, registryKey, registryProfile);
  if (save) {
    ArchiveWriter out;
    if (!writeProfileStream(profile, out)) return false;
    return stat_RegistryArchiverWrite(store, out.bytes(), key);
  }
  QByteArray bytes;
  if (!stat_RegistryArchiverRead(store, bytes, key)) return false;
  ArchiveReader in(bytes);
  return readProfileStream(profile, in);
}

}  // namespace velto::toolkit
