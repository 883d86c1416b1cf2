#pragma once
// The sound device of a windowed game: an SDL2 audio device whose callback runs the Mixer,
// and the bridge that plays the World's AudioSource state through it once per frame. The
// sources keep their own timing (engine/audio); the device follows it: a Play() starts the
// clip from the source's time, a Stop() or the end of the clip silences it, one-shots start
// as they are fired, and volume, mute, pitch, loop and the 3D position are followed every
// frame. The listener is the camera drawn on top (the highest depth).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/Mixer.h"

namespace dm {

class World;
class AudioSource;
struct Asset;

class SoundDevice {
 public:
  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the default output; returns an error text (the game then plays silently) or empty.
  std::string Open();
  bool IsOpen() const { return device_ != 0; }
  const std::string& DriverName() const { return driver_; }

  // Brings the device in line with the world's sources; call once per frame.
  void Sync(World& world);
  size_t VoicesPlaying() const;
  int rate() const;
  // A clip's samples at the device's rate, read once and kept; null when its file cannot be
  // read (logged once).
  std::shared_ptr<const ClipSamples> Load(World& world, const Asset* clip);

 private:
  struct Tracked {
    Ref<AudioSource> source;
    int playCount = 0;
    int oneShotCount = 0;
    const Asset* clip = nullptr;
    Mixer::VoiceId main = 0;
    std::vector<Mixer::VoiceId> oneShots;
  };
  void SyncSource(World& world, AudioSource& source, Tracked& tracked, const VoiceControl& control);
  void StopAll(Tracked& tracked);

  unsigned device_ = 0;
  std::string driver_;
  std::unique_ptr<Mixer> mixer_;
  std::map<const AudioSource*, Tracked> tracked_;
  std::map<const Asset*, std::shared_ptr<const ClipSamples>> clips_;  // null: could not be read
};

}  // namespace dm
