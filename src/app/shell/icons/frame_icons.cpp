#include "app/shell/icons/frame_icons.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "toolkit/core/command/cmd_manager.h"

// The pictures are compiled into the program's library, which must name them once before they are found.
static void initIconResources() { Q_INIT_RESOURCE(velto_icons); }

namespace velto::app {

namespace {

void ensureIconResources() {
  static const bool done = (initIconResources(), true);
  (void)done;
}

constexpr int kSizes[] = {16, 22, 32};

QString pathOf(int size, const QString& name) {
  ensureIconResources();
  return QString(":/velto-icons/%1/%2.svg").arg(size).arg(name);
}

const QHash<int, QString>& commandPictures() {
  static const QHash<int, QString> table = [] {
    QHash<int, QString> pictures;
    ensureIconResources();
    QFile file(":/velto-icons/commands.list");
    if (!file.open(QIODevice::ReadOnly)) return pictures;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const QList<QByteArray> words = line.simplified().split(' ');
      bool ok = false;
      const int id = words.value(0).toInt(&ok);
      if (ok && words.size() >= 2) pictures.insert(id, QString::fromUtf8(words[1]));
    }
    return pictures;
  }();
  return table;
}

}  // namespace

QIcon themeIcon(const QString& name) {
  QIcon icon;
  for (const int size : kSizes) {
    const QString path = pathOf(size, name);
    if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
  }
  return icon;
}

QImage renderIcon(const QString& name, QSize size, qreal ratio) {
  const QIcon icon = themeIcon(name);
  if (icon.isNull()) return {};
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  icon.paint(&painter, QRect(QPoint(0, 0), size));
  return image;
}

QImage renderButtonStrip(const QString& name, QSize frame, QRgb background, qreal ratio) {
  QImage strip(QSize(frame.width() * 3, frame.height()) * ratio, QImage::Format_ARGB32);
  strip.fill(background);
  strip.setDevicePixelRatio(ratio);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QPalette palette = QApplication::palette();
  const QColor faces[] = {palette.button().color(), palette.highlight().color().lighter(170),
                          palette.button().color().darker(120)};
  const QImage picture = renderIcon(name, frame - QSize(2, 2), ratio);
  for (int i = 0; i < 3; ++i) {
    const QRect face(i * frame.width(), 0, frame.width(), frame.height());
    painter.fillRect(face.adjusted(1, 0, -1, 0), faces[i]);
    painter.fillRect(face.adjusted(0, 1, 0, -1), faces[i]);
    if (!picture.isNull()) painter.drawImage(face.topLeft() + QPoint(1, 1), picture);
  }
  return strip;
}

QString commandIconName(int command) { return commandPictures().value(command); }

int applyCommandIcons(const QString& profile) {
  int applied = 0;
  const auto& pictures = commandPictures();
  for (auto it = pictures.begin(); it != pictures.end(); ++it) {
    QAction* action = toolkit::g_CmdManager().Action(profile, it.key());
    const QIcon icon = themeIcon(it.value());
    if (action == nullptr || icon.isNull()) continue;
    action->setIcon(icon);
    ++applied;
  }
  return applied;
}

}  // namespace velto::app
