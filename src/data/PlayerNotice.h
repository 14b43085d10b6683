#pragma once
#include <string>
#include <vector>

#include "platform/Object.h"

// A fault found below the menus that the player has to hear of, since it costs them progress or
// levels; the log alone is read by nobody at play.
struct PlayerNotice {
  enum class Kind {
    WinNotSavedReadOnly,  // arguments: the data folder
    WinNotSavedNoRoom,    // arguments: the data folder
    WinNotSaved,          // arguments: the reason, in the system's words
    SaveKeptAside,        // arguments: where the broken save now is
    LevelListNotFetched,  // arguments: the level server, the reason
    LevelListEmpty,       // arguments: the level server; its list names no level file
  };
  Kind kind;
  std::vector<std::string> arguments;

  bool operator==(const PlayerNotice&) const = default;
};

// Where the notices go; the menus' notice board records itself here. DataManager keeps those
// raised before any listener is recorded (faults of the start-up) and hands them over then.
class NoticeListener {
 public:
  static inline engine::Handle<NoticeListener> instance;

  virtual void Tell(const PlayerNotice& notice) = 0;

 protected:
  ~NoticeListener() = default;
};
