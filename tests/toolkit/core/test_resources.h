#pragma once

#include <QString>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velto::toolkit::testing {

// Command ids of the test resources.
inline constexpr int kFileOpen = 0xE101;
inline constexpr int kFileSave = 0xE103;
inline constexpr int kViewGrid = 32801;
inline constexpr int kViewRuler = 32802;
inline constexpr int kIdText = 1001;
inline constexpr int kIdMode = 1002;
inline constexpr int kIdList = 1003;
inline constexpr int kIdApply = 1004;
inline constexpr int kIdLabel = 1005;

// A folder of resources in English and Korean (menus, a tool bar with its picture, accelerators, a dialog and
// strings), added to the resource manager on first use. Their ids are registered under their names.
const QString& testResourceRoot();

}  // namespace velto::toolkit::testing
