#pragma once

#include <QString>

// Identifiers of this machine for the notes that its user writes. Both come from a keyed hash of the system's
// machine id, so they stay the same from run to run and no hardware address leaves the machine.

// Eight upper-case hexadecimal digits.
QString MachineVolumeId();
// Six pairs of upper-case hexadecimal digits joined by "-", a locally administered unicast address.
QString MachineHardwareAddress();
// The user's logon name, at most 259 characters; empty when the system knows none.
QString LogonUserName();
