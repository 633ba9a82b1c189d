/*
 * Maps names to ids and ids to names in two process-wide tables. Names must be registered before a
 * resource that uses them is parsed.
 */
#include "toolkit/core/resource/id_names.h"

#include <QHash>

namespace velto::toolkit {

namespace {

struct Tables {
  QHash<QString, int> byName;
  QHash<int, QString> byId;
};

Tables& tables() {
  static Tables t;
  return t;
}

}  // namespace

void IdNames::Register(const QString& name, int id) {
  tables().byName.insert(name, id);
  // The first name of an id stays: after ("A", 5) and ("B", 5) both names give 5, but NameOf(5)
  // gives "A".
  if (!tables().byId.contains(id)) tables().byId.insert(id, name);
}

std::optional<int> IdNames::IdOf(const QString& nameOrNumber) {
  bool ok = false;
  // Numbers are tried before names: "0x10" gives 16, "10" gives 10, and text that is no valid int
  // is looked up as a name.
  const int number = nameOrNumber.startsWith("0x", Qt::CaseInsensitive) ? nameOrNumber.mid(2).toInt(&ok, 16)
                                                                        : nameOrNumber.toInt(&ok, 10);
  if (ok) return number;
  const auto found = tables().byName.constFind(nameOrNumber);
  if (found == tables().byName.constEnd()) return std::nullopt;
  return *found;
}

QString IdNames::NameOf(int id) { return tables().byId.value(id, QString::number(id)); }

}  // namespace velto::toolkit
