#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace velto::platform {
class SettingsStore;
}

namespace velto::toolkit {

class ArchiveReader;
class ArchiveWriter;
class CExtCmdProfile;

// The toolkit's version, stored with every saved stream.
std::uint32_t stat_GetVersionDword(bool shortForm = false);
QString stat_GetVersionString(QChar separator = u'.');

// The settings key of one stored stream: under the program's key and profile names, the toolkit's folder, the
// command profile's name and the section ("CommandManager", "ControlBar"). Line breaks, tabs, '?' and '*' become '_'.
QString stat_MakeRegistryPath(const QString& section, const QString& profileName, const QString& registryKey,
                              const QString& registryProfile);
QString stat_MakeCommandProfilePath(const QString& profileName, const QString& registryKey,
                                    const QString& registryProfile);

// Stores bytes under a settings key in chunks of 16 bytes, 128 chunks a block, with their size and a checksum, and
// reads them back. Reading refuses a missing, short, long or changed chunk. Both answer whether they succeeded.
bool stat_RegistryArchiverWrite(platform::SettingsStore& store, const QByteArray& bytes, const QString& key);
bool stat_RegistryArchiverRead(platform::SettingsStore& store, QByteArray& bytes, const QString& key);

// The checksum text of the archiver: four slots that take the bytes in turn, shown as 16 hexadecimal byte pairs.
class CExtRegistryChecksum {
 public:
  void Reset();
  void Update(const QByteArray& bytes);
  QString Text() const;

 private:
  std::uint32_t slots_[4] = {0, 0, 0, 0};
  int next_ = 0;
};

// The usage stream of a command profile.
bool writeProfileStream(const CExtCmdProfile& profile, ArchiveWriter& out);
bool readProfileStream(CExtCmdProfile& profile, ArchiveReader& in);
// Saves or loads a profile's usage in the program's settings, `save` telling which.
bool saveOrLoadProfileState(CExtCmdProfile& profile, const QString& registryKey, const QString& registryProfile,
                            bool save);

}  // namespace velto::toolkit
