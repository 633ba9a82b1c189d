#pragma once

#include <QByteArray>
#include <QString>

// The data the program carries inside itself, by id: the archive of CMaps and fonts, the licence notices, the
// script host's start-up script.
namespace data_resource {
inline constexpr int kResourceArchive = 192;
inline constexpr int kNotices = 451;
inline constexpr int kStartupScript = 453;
}  // namespace data_resource

// The bytes of a data resource; empty when the program carries none of that id.
QByteArray loadDataResourceBytes(int id);
// The same as text: UTF-8 when valid, else read byte for byte.
QString loadDataResource(int id);
// Unpacks the archive into the folder, at every start, so that a deleted file comes back. False when the program
// carries no archive or an entry could not be written.
bool ExtractResourceArchive(const QString& folder);
