#pragma once
// --replay FILE: plays a recording (RunRecorder.h) again. The world starts as the recorded
// one did (seed, frame step, first scene, preferences in memory, controls); every frame gets
// the recorded time step and input in place of the devices', the recorded probe commands run
// where they ran, and the network client reads the recorded transport. After each frame that
// was checked the state is compared: the first difference ends the replay, naming it.

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/net/Transport.h"
#include "engine/record/RecordingFile.h"

namespace dm {

class World;
class PreferenceStore;
struct Options;

class RunReplay {
 public:
  // Reads the file and refuses what cannot play the same: another game version, other level
  // data, a damaged file, and (unless `partial`) one without its end mark. Sets the options a
  // recording decides (seed, step, scene). Returns an error text or empty.
  std::string Load(const std::string& path, bool partial, const std::string& assetsDir, Options& options);
  // A preference store in memory, as the recorded run found its own: the player's file is
  // neither read nor written.
  std::unique_ptr<PreferenceStore> Preferences() const;
  std::unique_ptr<net::Transport> Transport();
  // The recorded controls and input on this world.
  void Attach(World& world);
  // What the devices say now, between frames (a watched replay's own keys). The world's input
  // goes on reading as the last played frame left it.
  InputFrame PollLiveInput();

  int64_t FrameCount() const { return static_cast<int64_t>(recording_.frames.size()); }
  int64_t FramesPlayed() const { return next_; }
  bool Done() const { return next_ >= FrameCount(); }
  // The probe commands that ran before the next frame, and its time step.
  std::vector<std::string> CommandsBeforeNextFrame() const;
  float NextFrameTime() const { return recording_.frames[static_cast<size_t>(next_)].dt; }
  // After each frame: an error text when the state differs from a recorded check.
  std::string AfterFrame();
  // What the last check says, for the closing line.
  std::string Summary() const;

 private:
  record::Recording recording_;
  World* world_ = nullptr;
  int64_t next_ = 0;      // frames played
  uint64_t readings_ = 0;
  int64_t checked_ = -1;  // the last frame compared
  bool betweenFrames_ = false;
  InputFrame live_;
};

}  // namespace dm
