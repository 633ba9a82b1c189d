#include "app/shell/icons/frame_icons.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "book/core/jobs/job_pool.h"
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

// The file of a name's drawing: only the largest is read, as every size is drawn from one drawing.
std::optional<QString> drawingPath(const QString& name) {
  for (auto size = std::rbegin(kSizes); size != std::rend(kSizes); ++size) {
    QString path = pathOf(*size, name);
    if (QFile::exists(path)) return path;
  }
  return std::nullopt;
}

// Drawings parsed ahead on a worker thread, each taken by the first icon of its file that is drawn or measured.
// Guarded by mutex_.
class DrawingsAhead {
 public:
  static DrawingsAhead& instance() {
    static DrawingsAhead drawings;
    return drawings;
  }
  void put(const QString& path, std::shared_ptr<QSvgRenderer> drawing) {
    std::lock_guard lock(mutex_);
    drawings_.emplace(path, std::move(drawing));
  }
  std::shared_ptr<QSvgRenderer> take(const QString& path) {
    std::lock_guard lock(mutex_);
    const auto found = drawings_.find(path);
    if (found == drawings_.end()) return nullptr;
    std::shared_ptr<QSvgRenderer> drawing = std::move(found->second);
    drawings_.erase(found);
    return drawing;
  }

 private:
  std::mutex mutex_;
  std::map<QString, std::shared_ptr<QSvgRenderer>> drawings_;
};

// One vector drawing at every size, parsed once when it is first drawn or measured, and each size and mode drawn
// once. Qt's own engine for these files parses a file when it is given it, only to accept it, and again for every
// size it draws; the frame's first paint draws a few dozen of them.
class VectorIconEngine : public QIconEngine {
 public:
  explicit VectorIconEngine(QString path) : path_(std::move(path)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    QSize drawn = renderer().defaultSize();
    if (!drawn.isNull()) drawn.scale(size, Qt::KeepAspectRatio);
    return drawn;
  }
  // Off and on look the same; the modes other than Normal are the style's rendering of the normal picture.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QSize drawn = actualSize(size, mode, state);
    if (drawn.isEmpty()) return {};
    const auto key = std::make_tuple(static_cast<int>(mode), drawn.width(), drawn.height());
    if (const auto kept = pixmaps_->find(key); kept != pixmaps_->end()) return kept->second;
    QPixmap picture = mode == QIcon::Normal ? draw(drawn) : styled(mode, pixmap(size, QIcon::Normal, state));
    pixmaps_->emplace(key, picture);
    return picture;
  }
  bool isNull() override { return !renderer().isValid(); }
  QString key() const override { return QStringLiteral("velto-vector"); }
  QIconEngine* clone() const override { return new VectorIconEngine(*this); }

 private:
  QSvgRenderer& renderer() {
    if (!renderer_) renderer_ = DrawingsAhead::instance().take(path_);
    if (!renderer_) renderer_ = std::make_shared<QSvgRenderer>(path_);
    return *renderer_;
  }
  QPixmap draw(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer().render(&painter);
    painter.end();
    return QPixmap::fromImage(std::move(image));
  }
  static QPixmap styled(QIcon::Mode mode, const QPixmap& normal) {
    if (normal.isNull() || QApplication::style() == nullptr) return normal;
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
    return generated.isNull() ? normal : generated;
  }

  QString path_;
  // Shared by the copies of an icon, which Qt makes whenever one is changed. The pixmaps by mode and size.
  std::shared_ptr<QSvgRenderer> renderer_;
  std::shared_ptr<std::map<std::tuple<int, int, int>, QPixmap>> pixmaps_ =
      std::make_shared<std::map<std::tuple<int, int, int>, QPixmap>>();
};

// A command's picture that reads and parses its drawings only when it is first drawn or measured: the frame gives
// every command its icon at start-up, yet shows only a few of them before the user opens a menu.
class DeferredThemeIconEngine : public QIconEngine {
 public:
  explicit DeferredThemeIconEngine(QString name) : name_(std::move(name)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  // An engine's sizes are in device pixels: the drawing is asked for at a ratio of one, and the icon that called
  // gives the pixmap its ratio.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    (void)scale;
    return icon().pixmap(size, 1.0, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  // Made only for names whose drawings exist, so that a layout asking this reads nothing.
  bool isNull() override { return icon_ && icon_->isNull(); }
  QString key() const override { return QStringLiteral("velto-deferred"); }
  QIconEngine* clone() const override { return new DeferredThemeIconEngine(*this); }

 private:
  const QIcon& icon() {
    if (!icon_) icon_ = themeIcon(name_);
    return *icon_;
  }

  QString name_;
  std::optional<QIcon> icon_;
};

}  // namespace

QIcon themeIcon(const QString& name) {
  if (const std::optional<QString> path = drawingPath(name)) return QIcon(new VectorIconEngine(*path));
  return {};
}

bool hasThemeIcon(const QString& name) {
  return std::any_of(std::begin(kSizes), std::end(kSizes), [&](int size) { return QFile::exists(pathOf(size, name)); });
}

QIcon deferredThemeIcon(const QString& name) {
  if (!hasThemeIcon(name)) return {};
  return QIcon(new DeferredThemeIconEngine(name));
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

void prepareIconsAhead(const std::vector<int>& commands) {
  QStringList paths;
  for (const int command : commands) {
    const QString name = commandPictures().value(command);
    if (name.isEmpty()) continue;
    if (std::optional<QString> path = drawingPath(name); path && !paths.contains(*path)) paths.append(*path);
  }
  if (paths.isEmpty()) return;
  QThread* const guiThread = QThread::currentThread();
  JobPool::Shared().Submit(0, [paths, guiThread] {
    for (const QString& path : paths) {
      auto drawing = std::make_shared<QSvgRenderer>(path);
      // The icons use it on the GUI thread, and it may be dropped there.
      drawing->moveToThread(guiThread);
      DrawingsAhead::instance().put(path, std::move(drawing));
    }
  });
}

int applyCommandIcons(const QString& profile) {
  int applied = 0;
  const auto& pictures = commandPictures();
  for (auto it = pictures.begin(); it != pictures.end(); ++it) {
    QAction* action = toolkit::g_CmdManager().Action(profile, it.key());
    if (action == nullptr) continue;
    const QIcon icon = deferredThemeIcon(it.value());
    if (icon.isNull()) continue;
    action->setIcon(icon);
    ++applied;
  }
  return applied;
}

}  // namespace velto::app
