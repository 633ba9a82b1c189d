#include "app/shell/instances/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/folders/xdg_folders.h"

namespace {

// The request and the answer on the socket.
constexpr char kCloseRequest[] = "velto-player close\n";
constexpr char kClosing[] = "closing\n";

}  // namespace

SingleInstanceChannel::SingleInstanceChannel(QString name) : name_(std::move(name)) {}

SingleInstanceChannel::~SingleInstanceChannel() {
  if (server_) server_->close();
}

QString SingleInstanceChannel::DefaultName() {
  // A full path inside the user's own runtime folder, which no other user can enter; the user's id in the name keeps
  // users apart where the folder is shared.
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) folder = velto::platform::XdgFolders::appStateHome();
  QDir().mkpath(folder);
  return QStringLiteral("%1/velto-player-single-%2").arg(folder, QString::number(::getuid()));
}

bool SingleInstanceChannel::ClosePrevious(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kCloseRequest);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The earlier instance answers, then closes; its socket goes away with it.
  if (!socket.waitForReadyRead(timeoutMs)) return false;
  const bool closing = socket.readAll().startsWith(kClosing);
  if (closing && socket.state() == QLocalSocket::ConnectedState) socket.waitForDisconnected(timeoutMs);
  return closing;
}

bool SingleInstanceChannel::Listen(std::function<void()> onClose) {
  onClose_ = std::move(onClose);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket file left by an instance that crashed: nobody answers on it, so it may go.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (!peer->readAll().startsWith(kCloseRequest)) return;
        peer->write(kClosing);
        peer->flush();
        if (onClose_) onClose_();
      });
    }
  });
  return true;
}
