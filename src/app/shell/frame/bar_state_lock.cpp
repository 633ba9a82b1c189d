#include "app/shell/frame/bar_state_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/folders/xdg_folders.h"

namespace velto::app {

namespace {
constexpr auto kRetry = std::chrono::milliseconds(200);
}

QString BarStateLock::defaultPath() {
  return platform::XdgFolders::appConfigHome() + "/VeltoPro-BarState Should Only Run One Time!.lock";
}

BarStateLock::BarStateLock() : BarStateLock(defaultPath()) {}

BarStateLock::BarStateLock(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd < 0) return;
  while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(m_fd);
      m_fd = -1;
      return;
    }
    ++m_waits;
    std::this_thread::sleep_for(kRetry);
  }
}

BarStateLock::~BarStateLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace velto::app
