#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// "/single" starts: each one closes the window of the "/single" instance that ran before it. The running instance
// listens on a per-user local socket, which only this user can reach; a new one asks it to close and waits until it
// is gone. The socket's name says which program and user it belongs to, so no other program is ever told to close.
// A listener left behind by a crash is removed. GUI thread only.
class SingleInstanceChannel {
 public:
  // name: the socket's name (DefaultName() for the program's).
  explicit SingleInstanceChannel(QString name);
  ~SingleInstanceChannel();
  SingleInstanceChannel(const SingleInstanceChannel&) = delete;
  SingleInstanceChannel& operator=(const SingleInstanceChannel&) = delete;

  // Asks the previous "/single" instance to close and waits up to timeoutMs for it to answer; true when one did.
  bool ClosePrevious(int timeoutMs = 3000);
  // Starts listening; `onClose` runs when a later "/single" instance asks this one to close. False when the socket
  // cannot be made.
  bool Listen(std::function<void()> onClose);

  static QString DefaultName();

 private:
  QString name_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> onClose_;
};
