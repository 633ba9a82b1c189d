#pragma once

#include <QString>
#include <optional>

namespace velto::toolkit {

// The names of command, control and resource ids, so that resource files can say ID_FILE_OPEN where the program says
// 57601. Each layer registers the names of the ids it defines; a resource may also give a number (decimal or 0x...).
class IdNames {
 public:
  static void Register(const QString& name, int id);
  // The id of a name or a number; none for an unknown name.
  static std::optional<int> IdOf(const QString& nameOrNumber);
  // The registered name of an id, or its decimal number.
  static QString NameOf(int id);
};

}  // namespace velto::toolkit
