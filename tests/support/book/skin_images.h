#pragma once

#include <QImage>
#include <QString>

namespace booktest {

// Saves the picture as PNG in the folder under the digest of its content, as a skin's pictures must be named, and
// answers that name.
QString saveSkinImage(const QString& folder, const QImage& picture);

}  // namespace booktest
