#pragma once

#include <QString>

namespace velto::app {

// The lock that every running instance of the program takes around saving or loading a bar layout and the command
// profile, so that two instances never write the same records at once. It is an exclusive `flock` on one file of
// the user's settings folder, released when the object goes. Taking it waits, trying again every 200 ms, while
// another instance holds it.
class BarStateLock {
 public:
  // The lock file of the user's settings folder.
  BarStateLock();
  explicit BarStateLock(const QString& path);
  ~BarStateLock();
  BarStateLock(const BarStateLock&) = delete;
  BarStateLock& operator=(const BarStateLock&) = delete;

  // False when the lock file could not be opened: the work then goes on unguarded rather than never.
  bool held() const { return m_fd >= 0; }
  // How many times taking the lock had to wait.
  int waits() const { return m_waits; }

  static QString defaultPath();

 private:
  int m_fd = -1;
  int m_waits = 0;
};

}  // namespace velto::app
