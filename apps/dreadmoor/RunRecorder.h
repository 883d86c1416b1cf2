#pragma once
// --record FILE: the first client's run as what makes it happen (engine/record/RecordingFile.h):
// its start, then every frame's time step and input, the probe commands that acted on it,
// what its network transport delivered, and a check of the state every few seconds and at
// the end, which a replay compares with its own.

#include <memory>
#include <string>

#include "engine/net/Transport.h"
#include "engine/record/RecordingFile.h"

namespace dm {

class World;
struct Options;

class RunRecorder {
 public:
  // A check of the state every this many frames (five seconds at the usual step).
  static constexpr int64_t kCheckEvery = 300;

  // Wraps the first client's transport, before its world exists.
  std::unique_ptr<net::Transport> Wrap(std::unique_ptr<net::Transport> transport);
  // Writes the start (the world's preferences and controls as they are now, before the first
  // scene loads) and follows the world's input from here on; returns an error text or empty.
  std::string Begin(const std::string& path, World& world, const Options& options);
  bool Recording() const { return writer_.IsOpen(); }
  void Command(const std::string& line) { writer_.Command(line); }
  // After each frame of the world: a check when one is due; a write failure, once.
  std::string AfterFrame();
  // The last check and the end mark.
  void Finish();

 private:
  record::RecordingWriter writer_;
  World* world_ = nullptr;
  uint64_t readings_ = 0;
  int64_t lastCheck_ = -1;
};

}  // namespace dm
