#include "platform/identity/machine_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace {

constexpr int kMaxLogonName = 259;

QByteArray machineDigest() {
  QByteArray id;
  QFile file(QStringLiteral("/etc/machine-id"));
  if (file.open(QIODevice::ReadOnly)) id = file.readAll().trimmed();
  if (id.isEmpty()) id = QSysInfo::machineUniqueId();
  if (id.isEmpty()) id = QSysInfo::machineHostName().toUtf8();
  // Keyed, so that the machine id itself cannot be read back or matched against other programs' hashes of it.
  return QMessageAuthenticationCode::hash(id, QByteArrayLiteral("velto-notes-identity"), QCryptographicHash::Sha256);
}

}  // namespace

QString MachineVolumeId() { return QString::fromLatin1(machineDigest().left(4).toHex().toUpper()); }

QString MachineHardwareAddress() {
  QByteArray bytes = machineDigest().mid(4, 6);
  bytes[0] = static_cast<char>((static_cast<unsigned char>(bytes[0]) & 0xFC) | 0x02);
  return QString::fromLatin1(bytes.toHex('-').toUpper());
}

QString LogonUserName() {
  QString login;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
    login = QString::fromLocal8Bit(entry->pw_name);
  return login.left(kMaxLogonName);
}
