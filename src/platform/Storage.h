#pragma once

namespace engine {

// Keeps the files the game writes (the save, the preferences, own and downloaded levels) beyond
// the run. On the desktop the file system does so by itself (Storage_desktop.cpp). In the browser
// (Storage_web.cpp) the game's folders live in memory, filled from the page's IndexedDB store
// before the game starts and copied back to it after every write.
class Storage {
 public:
  // After a write or a rename has completed: the file as it now stands is kept. A write that fails
  // calls nothing, so the store keeps the old file, as the disk does.
  static void Persist();
};

}  // namespace engine
