/*
 * Feeds one recording writer from the wrapped transport, a hook on the world's input and state
 * checks taken between frames. Wrap comes before Begin, which opens the file and sets the hook;
 * AfterFrame then follows each step, and Finish closes the file. The transport and the hook both
 * keep a pointer to this recorder, so it must outlive their use.
 */
#include "RunRecorder.h"

#include "BuildInfo.h"
#include "Options.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/record/LevelDataHash.h"
#include "engine/record/ScreenTap.h"
#include "engine/record/WorldDigest.h"
#include "engine/world/World.h"

namespace dm {

std::unique_ptr<net::Transport> RunRecorder::Wrap(std::unique_ptr<net::Transport> transport) {
  if (!transport) return transport;
  return std::make_unique<record::RecordingTransport>(std::move(transport), [this](const record::NetReading& reading) {
    // The number counts readings, not frames; RunReplay counts its own in the same way to find
    // each one again.
    writer_.NetEvents(readings_++, reading);
  });
}

std::string RunRecorder::Begin(const std::string& path, World& world, const Options& options) {
  record::RecordingStart start;
  start.game = kGameVersion;
  start.build = kBuildDescription;
  std::string error;
  start.assets = record::LevelDataHash(world.assetsDir(), error);
  if (!error.empty()) return error;
  start.seed = options.seed.value_or(1);
  start.dt = options.dt;
  start.scene = options.scene;
  start.touch = world.input().touchHud;
  start.prefs = world.prefs().Entries();
  for (const std::string& name : world.input().ButtonNames()) start.buttons.emplace_back(name, world.input().ButtonKeys(name));
  for (const std::string& name : world.input().KeyAxisNames())
    start.axes.push_back({name, world.input().AxisKeys(name, false), world.input().AxisKeys(name, true)});
  if (auto e = writer_.Open(path, start); !e.empty()) return e;
  // Set only once the file is open, so after a failed Begin no check is attempted.
  world_ = &world;
  // Read where the frame's input is settled, before any component sees it.
  world.input().onFrameBegun = [this](Input& input) {
    writer_.Frame(world_->time().unscaledDeltaTime, input.Frame(), record::ScreenOf(world_->display()));
  };
  return {};
}

std::string RunRecorder::AfterFrame() {
  if (!world_ || !writer_.IsOpen()) return writer_.TakeFailure();
  if (writer_.Frames() % kCheckEvery == 0) {
    writer_.Check(record::WorldDigest(*world_, writer_.Frames()));
    lastCheck_ = writer_.Frames();
  }
  return writer_.TakeFailure();
}

void RunRecorder::Finish() {
  if (!world_ || !writer_.IsOpen()) return;
  // A run of 750 frames was last checked at 600 and gets a final check at 750; one of exactly 600
  // is not checked twice.
  if (lastCheck_ != writer_.Frames()) writer_.Check(record::WorldDigest(*world_, writer_.Frames()));
  writer_.Close();
  world_->input().onFrameBegun = nullptr;
}

}  // namespace dm
