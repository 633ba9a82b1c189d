// Writes the desktop entry, the icon and the ".velto" document type that an installation puts under share/, through
// the code that writes them for one user, so that the system's copies and a user's never differ but in the program's
// path. Usage: write_desktop_files FOLDER, which receives applications/, icons/ and mime/ as under share/.

#include <QFile>
#include <QString>
#include <cstdio>

#include "app/shell/association/file_association.h"
#include "platform/settings/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_desktop_files FOLDER\n");
    return 2;
  }
  AssociationPlaces places;
  places.dataHome = QFile::decodeName(argv[1]);
  places.configHome = places.dataHome + "/config";
  // Found on the search path wherever the installation puts it; an installed tree may be moved.
  places.programPath = QStringLiteral("velto-player");
  // The registration keeps no choices of a user, so this store is never written.
  velto::platform::SettingsStore settings(places.configHome + "/settings.conf");
  FileAssociation association(places, settings);
  association.WriteRegistration();
  association.RegisterExtensionClass(FileAssociation::kOwnExtension);
  for (const QString& failure : association.Failures())
    std::fprintf(stderr, "write_desktop_files: %s\n", qPrintable(failure));
  return association.Failures().isEmpty() ? 0 : 1;
}
