#pragma once

#include <QString>

// Every running instance holds a shared lock on the user's temporary folder for its whole life; the folder, which
// all instances share, may only be emptied by an instance that can first take the lock exclusively, which proves
// that no other instance runs. The lock is on the folder itself, so whatever finds that folder finds its lock. A
// crashed instance's lock goes with its process. GUI thread only.
class InstanceLock {
 public:
  // folder: the folder the instances share; nothing is locked when it cannot be opened.
  explicit InstanceLock(QString folder);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock exclusively when no other instance holds it and then runs `alone` before going back to shared.
  // True when this instance was alone. The shared lock is held again afterwards in either case.
  template <typename F>
  bool WhileAlone(F&& alone) {
    if (!TryExclusive()) return false;
    alone();
    BackToShared();
    return true;
  }

  // Whether the shared lock is held.
  bool IsHeld() const { return fd_ >= 0; }

 private:
  bool TryExclusive();
  void BackToShared();

  QString path_;
  int fd_ = -1;
};
