#pragma once

#include "app/media/players/media_player_manager.h"
#include "app/view/link_layer/link_media.h"

// The manager's lock for a scope; iteration is allowed only when this entry was the first.
struct LinkMediaLayer::ManagerLock {
  explicit ManagerLock(MediaPlayerManager& m) : manager(m), first(m.Lock()) {}
  ~ManagerLock() { release(); }
  void release() {
    if (held) manager.Unlock();
    held = false;
  }
  MediaPlayerManager& manager;
  bool first;
  bool held = true;
};
