/*
 * Checks that the machine's volume id and hardware address have their expected text format and
 * stay the same on a second call, and that the user name keeps within a length limit.
 */
#include "platform/identity/machine_identity.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(MachineIdentity, StableTextsOfTheirFormat) {
  const QString volume = MachineVolumeId();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(volume).hasMatch()) << volume.toStdString();
  const QString address = MachineHardwareAddress();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(address).hasMatch())
      << address.toStdString();
  // Locally administered and unicast: no maker's address.
  EXPECT_EQ(address.left(2).toInt(nullptr, 16) & 0x03, 0x02);
  EXPECT_EQ(MachineVolumeId(), volume);
  EXPECT_EQ(MachineHardwareAddress(), address);
  EXPECT_LE(LogonUserName().size(), 259);
}
