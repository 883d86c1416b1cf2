/*
 * Turns a loaded recording into the inputs of a new run and compares the resulting state with the
 * recorded checks. Load must succeed first, since preferences, transport and controls all come
 * from what it read; Attach then hooks the world's input. One counter, the frames played, selects
 * the input, the commands and the check, and only AfterFrame advances it. Network readings have a
 * counter of their own.
 */
#include "RunReplay.h"

#include "BuildInfo.h"
#include "Options.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/record/LevelDataHash.h"
#include "engine/record/NetTape.h"
#include "engine/record/ScreenTap.h"
#include "engine/record/WorldDigest.h"
#include "engine/world/World.h"

namespace dm {

std::string RunReplay::Load(const std::string& path, bool partial, const std::string& assetsDir, Options& options) {
  if (auto e = record::ReadRecording(path, recording_); !e.empty()) return "cannot replay " + e;
  const record::RecordingStart& s = recording_.start;
  if (s.game != kGameVersion)
    return "cannot replay " + path + ": it was recorded by dreadmoor " + s.game + ", this is dreadmoor " + kGameVersion;
  std::string error;
  const std::string assets = record::LevelDataHash(assetsDir, error);
  if (!error.empty()) return "cannot replay " + path + ": " + error;
  if (s.assets != assets)
    return "cannot replay " + path + ": it was recorded over other level data (hash " + s.assets + "; " + assetsDir +
           " has " + assets + ")";
  if (!recording_.damage.empty()) return "cannot replay " + path + ": " + recording_.damage;
  if (!recording_.complete && !partial)
    return "cannot replay " + path + ": it ends after frame " + std::to_string(recording_.frames.size()) +
           " without its end mark: the file is truncated, or the run that wrote it crashed (--partial plays the frames it holds)";
  // Reached only when every check has passed, so a refused recording leaves the options as they
  // were.
  options.seed = s.seed;
  options.dt = s.dt;
  options.scene = s.scene;
  options.touch = s.touch;
  return {};
}

std::unique_ptr<PreferenceStore> RunReplay::Preferences() const {
  return std::make_unique<MemoryPreferenceStore>(recording_.start.prefs);
}

std::unique_ptr<net::Transport> RunReplay::Transport() {
  return std::make_unique<record::ReplayTransport>([this]() -> record::NetReading {
    auto it = recording_.net.find(readings_++);
    // A number with no recorded reading gives an empty one, and the count still advances, so later
    // readings stay matched.
    return it == recording_.net.end() ? record::NetReading{} : it->second;
  });
}

void RunReplay::Attach(World& world) {
  world_ = &world;
  Input& input = world.input();
  for (const auto& [name, keys] : recording_.start.buttons) input.BindButton(name, keys);
  for (const record::AxisKeys& a : recording_.start.axes) {
    input.BindAxis(a.name, false, a.negative);
    input.BindAxis(a.name, true, a.positive);
  }
  input.touchHud = recording_.start.touch;
  // The recorded frame replaces whatever the devices said; a frame past the end keeps none.
  input.onFrameBegun = [this](Input& in) {
    // Kept before the replacement below overwrites it; PollLiveInput returns this copy.
    live_ = in.Frame();
    // Between frames the last played frame stays; a frame past the end reads nothing held.
    const int64_t index = betweenFrames_ ? next_ - 1 : next_;
    if (index < 0 || index >= FrameCount()) {
      in.ReplaceFrame(InputFrame{});
      return;
    }
    const record::Recording::Step& step = recording_.frames[static_cast<size_t>(index)];
    in.ReplaceFrame(step.input);
    record::ApplyScreen(step.screen, world_->display());
  };
}

InputFrame RunReplay::PollLiveInput() {
  if (!world_) return {};
  // BeginFrame runs the hook set in Attach, and the flag, up for this call only, tells it that no
  // new frame is being played.
  betweenFrames_ = true;
  world_->input().BeginFrame();
  betweenFrames_ = false;
  return live_;
}

std::vector<std::string> RunReplay::CommandsBeforeNextFrame() const {
  std::vector<std::string> lines;
  // Keys are the frames played before the command, so those under 0 run before the first frame.
  auto [from, to] = recording_.commands.equal_range(next_);
  for (auto it = from; it != to; ++it) lines.push_back(it->second);
  return lines;
}

std::string RunReplay::AfterFrame() {
  // Advanced first because checks are keyed by finished frames: the one under 300 is compared once
  // indices 0 to 299 have played.
  ++next_;
  auto it = recording_.checks.find(next_);
  if (it == recording_.checks.end() || !world_) return {};
  // Set before the comparison, so the "matches" in Summary holds only while no call here has
  // returned a difference.
  checked_ = next_;
  const std::string difference = record::DescribeDifference(it->second, record::WorldDigest(*world_, next_));
  return difference.empty() ? std::string() : "the replay differs from the recording " + difference;
}

std::string RunReplay::Summary() const {
  if (checked_ < 0) return "no state was checked";
  std::string text = "the state after frame " + std::to_string(checked_) + " matches the recording (";
  // The lookup cannot fail, as checked_ only takes keys found in checks.
  const auto& parts = recording_.checks.at(checked_).parts;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i].first + " " + parts[i].second;
  return text + ")";
}

}  // namespace dm
