#pragma once
// The sound mixer: voices of mono clips, each with a left and right gain and a playback rate,
// summed into interleaved stereo float frames. It knows nothing of devices or threads: the
// sound device calls Mix from its own thread with the device locked, and the game changes
// voices under the same lock.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace dm {

// A clip's samples, mono, at the mixer's rate.
struct ClipSamples {
  std::vector<float> samples;
};

struct VoiceControl {
  float left = 1.0f;
  float right = 1.0f;
  float rate = 1.0f;  // 1 plays at the recorded pitch, 2 an octave up and twice as fast
  bool loop = false;
};

class Mixer {
 public:
  using VoiceId = uint32_t;

  explicit Mixer(int rate) : rate_(rate) {}
  int rate() const { return rate_; }

  VoiceId Play(std::shared_ptr<const ClipSamples> clip, float offsetSeconds, const VoiceControl& control);
  void Control(VoiceId id, const VoiceControl& control);
  void SwapClip(VoiceId id, std::shared_ptr<const ClipSamples> clip);  // keeps the position
  void Stop(VoiceId id);
  bool Playing(VoiceId id) const { return voices_.count(id) > 0; }
  size_t VoiceCount() const { return voices_.size(); }

  // Writes `frames` stereo frames (2 floats each), clipped to -1..1.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const ClipSamples> clip;
    double position = 0.0;  // in samples
    VoiceControl control;
    float left = 0.0f, right = 0.0f;  // gains reached at the end of the last buffer
    bool fresh = true;
  };
  // Adds one voice into the buffer; returns false once it has ended.
  bool MixVoice(Voice& voice, float* out, int frames);

  int rate_;
  VoiceId next_ = 1;
  std::map<VoiceId, Voice> voices_;
};

// The gains a listener hears a source with: distance attenuation and a left-right balance,
// blended with the flat, centred sound by `spatialBlend`.
struct SpatialInput {
  float volume = 1.0f;
  float spatialBlend = 0.0f;
  float minDistance = 2.0f, maxDistance = 60.0f;
  float distance = 0.0f;
  float side = 0.0f;  // -1 fully to the listener's left, 1 fully to the right
};
VoiceControl Spatialize(const SpatialInput& in);

}  // namespace dm
