#include "engine/platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace dm {

Mixer::VoiceId Mixer::Play(std::shared_ptr<const ClipSamples> clip, float offsetSeconds, const VoiceControl& control) {
  if (!clip || clip->samples.empty()) return 0;
  const VoiceId id = next_++;
  Voice& v = voices_[id];
  v.clip = std::move(clip);
  v.position = std::max(0.0, static_cast<double>(offsetSeconds) * rate_);
  v.control = control;
  if (v.control.loop) v.position = std::fmod(v.position, static_cast<double>(v.clip->samples.size()));
  return id;
}

void Mixer::Control(VoiceId id, const VoiceControl& control) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.control = control;
}

void Mixer::SwapClip(VoiceId id, std::shared_ptr<const ClipSamples> clip) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  if (!clip || clip->samples.empty()) {
    voices_.erase(it);
    return;
  }
  it->second.clip = std::move(clip);
}

void Mixer::Stop(VoiceId id) { voices_.erase(id); }

bool Mixer::MixVoice(Voice& v, float* out, int frames) {
  const std::vector<float>& s = v.clip->samples;
  const double length = static_cast<double>(s.size());
  const double step = std::max(0.0f, v.control.rate);
  // A new voice starts at its gains; a running one glides to new gains over the buffer, so
  // a source walking past does not crackle.
  if (v.fresh) {
    v.left = v.control.left;
    v.right = v.control.right;
    v.fresh = false;
  }
  const float dl = (v.control.left - v.left) / static_cast<float>(frames);
  const float dr = (v.control.right - v.right) / static_cast<float>(frames);
  for (int f = 0; f < frames; ++f) {
    if (v.position >= length) {
      if (!v.control.loop) return false;
      v.position = std::fmod(v.position, length);
    }
    const size_t i = static_cast<size_t>(v.position);
    const float t = static_cast<float>(v.position - static_cast<double>(i));
    const float next = i + 1 < s.size() ? s[i + 1] : (v.control.loop ? s[0] : 0.0f);
    const float sample = s[i] + (next - s[i]) * t;
    v.left += dl;
    v.right += dr;
    out[2 * f] += sample * v.left;
    out[2 * f + 1] += sample * v.right;
    v.position += step;
  }
  v.left = v.control.left;
  v.right = v.control.right;
  return v.position < length || v.control.loop;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  if (frames <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();)
    it = MixVoice(it->second, out, frames) ? std::next(it) : voices_.erase(it);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

VoiceControl Spatialize(const SpatialInput& in) {
  const float blend = std::clamp(in.spatialBlend, 0.0f, 1.0f);
  float attenuation = 1.0f;
  if (in.distance >= in.maxDistance) {
    attenuation = 0.0f;
  } else if (in.distance > in.minDistance) {
    attenuation = in.minDistance / in.distance;
    // Fade out over the last fifth of the range, so leaving it is not a click.
    const float fadeStart = in.maxDistance * 0.8f;
    if (in.distance > fadeStart) attenuation *= (in.maxDistance - in.distance) / (in.maxDistance - fadeStart);
  }
  const float gain = in.volume * (1.0f - blend + blend * attenuation);
  // Close by, a sound is around the listener rather than on one side.
  const float nearness = in.minDistance > 0.0f ? std::clamp(in.distance / in.minDistance, 0.0f, 1.0f) : 1.0f;
  const float side = std::clamp(in.side, -1.0f, 1.0f) * blend * nearness;
  VoiceControl c;
  // A sound fully to one side keeps a little of itself in the far ear, as heads do.
  c.left = gain * std::min(1.0f, 1.0f - 0.8f * side);
  c.right = gain * std::min(1.0f, 1.0f + 0.8f * side);
  return c;
}

}  // namespace dm
