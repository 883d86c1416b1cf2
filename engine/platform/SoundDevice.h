#pragma once
// The sound device of a windowed game: OpenAL Soft plays the World's AudioSource state once
// per frame. The sources keep their own timing (engine/audio); the device follows it: a Play()
// starts the clip from the source's time, a Stop() or the end of the clip silences it,
// one-shots start as they are fired, and volume, mute, pitch, loop and position are followed
// every frame.
//
// A source with `spatialBlend` of one half or more is placed in the world (reference distance
// `minDistance`, silent from `maxDistance`), the others play at the listener. The listener is
// the camera drawn on top. A crowd too loud together turns the whole mix down. What stands
// between a placed source and the listener (one ray every few frames per audible source)
// low-passes it; the output limiter keeps the sum from clipping. The reverb is the one of the
// level data's ReverbZone that holds the ear, else the map's; a new one fades in over the old.
// The volumes ("MasterVolume", "MusicVolume", "EffectsVolume", "VoicesVolume": each clip
// answers to one, by its "mix" in the asset list) and HRTF ("Hrtf") are the player's
// preferences, followed within a frame.
//
// `ALSOFT_DRIVERS=wave` with a configuration naming the file records the mix (see
// tests/window/sound_test.cpp).

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace dm {

class World;
class AudioSource;
struct Asset;

// A clip's samples, mono, at the device's rate.
struct ClipSamples {
  std::vector<float> samples;
};

class SoundDevice {
 public:
  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the default output; returns an error text (the game then plays silently) or empty.
  std::string Open();
  bool IsOpen() const { return device_ != nullptr; }
  const std::string& DriverName() const { return driver_; }

  // Brings the device in line with the world's sources; call once per frame.
  void Sync(World& world);
  size_t VoicesPlaying() const;
  int rate() const;
  bool HrtfOn() const { return hrtf_; }  // the player asked for it
  bool HrtfActive() const;               // the output really renders through HRTF
  std::string HrtfStatus() const;        // why it does or does not, in words
  const std::string& Reverb() const { return reverbName_; }  // empty: dry
  // A clip's samples at the device's rate, read once and kept; null when its file cannot be
  // read (logged once).
  std::shared_ptr<const ClipSamples> Load(World& world, const Asset* clip);

 private:
  struct Shot {
    unsigned voice = 0;
    const Asset* clip = nullptr;
    float volume = 1.0f;  // its share of the source's volume
  };
  struct Tracked {
    Ref<AudioSource> source;
    int playCount = 0;
    int oneShotCount = 0;
    const Asset* clip = nullptr;
    unsigned main = 0;              // the OpenAL source of the main clip, 0 while silent
    std::vector<Shot> oneShots;
    bool occluded = false;
    int checkIn = 0;                // frames until the next occlusion ray
  };
  struct Mix {
    float gain = 1.0f;
    bool placed = false;
    float position[3] = {0, 0, 0};
    float pitch = 1.0f;
    float reference = 2.0f, maximum = 60.0f;
    float reach = 1.0f;  // the share of its gain the distance leaves
  };
  Mix MixOf(const AudioSource& source) const;
  void SyncSource(World& world, AudioSource& source, Tracked& tracked, const Mix& mix);
  void SyncOneShots(World& world, const AudioSource& source, Tracked& tracked, const Mix& mix);
  void StopAll(Tracked& tracked);
  unsigned Buffer(World& world, const Asset* clip);
  unsigned NewVoice(unsigned buffer, const Mix& mix, bool occluded);
  void Control(unsigned voice, const Mix& mix, bool occluded);
  void FollowSettings(World& world);
  void FollowReverb(World& world);
  void SwitchReverb(const std::string& name);
  void AdvanceReverbFade(float seconds);
  int HrtfStatusCode() const;
  void PlaceListener(World& world);
  void FollowLoudness(float loudness);
  bool Occluded(World& world, const AudioSource& source) const;

  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  std::string driver_;
  bool efx_ = false;
  bool hrtf_ = false;
  int sends_ = 1;  // reverb sends per voice: two let one reverb fade into the next
  unsigned reverbSlots_[2] = {0, 0}, reverbs_[2] = {0, 0}, openFilter_ = 0, occludedFilter_ = 0;
  int liveSlot_ = 0;          // the slot of the reverb heard now; the other fades out
  float reverbFade_ = 1.0f;   // how far the live slot has faded in
  int zoneCheckIn_ = 0;       // frames until the ear's zone is looked up again
  std::string reverbName_, reverbScene_ = "\n";  // the scene the reverb was chosen for
  std::set<std::string> unknownReverbs_;        // zones' names already reported
  float listener_[3] = {0, 0, 0};
  float crowd_ = 1.0f;  // the whole mix's gain under a loud crowd
  std::map<const AudioSource*, Tracked> tracked_;
  std::map<const Asset*, std::shared_ptr<const ClipSamples>> clips_;  // null: could not be read
  std::map<const Asset*, unsigned> buffers_;
};

}  // namespace dm
