#include "engine/platform/SoundDevice.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace dm {

namespace {

constexpr int kRate = 48000;

void MixCallback(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Holds the device's lock for a scope: the callback never sees a voice half changed.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// The camera that hears: the one drawn last, on top of the others.
const SceneObject* Listener(World& world) {
  const Camera* best = nullptr;
  for (Component* c : world.FindComponents(Camera::StaticType()))
    if (c->IsActiveAndEnabled() && (!best || static_cast<Camera*>(c)->depth >= best->depth)) best = static_cast<Camera*>(c);
  return best ? &best->object() : nullptr;
}

}  // namespace

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no sound (") + SDL_GetError() + ")";
  mixer_ = std::make_unique<Mixer>(kRate);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms: short enough for a shot to feel immediate
  want.callback = MixCallback;
  want.userdata = mixer_.get();
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer_.reset();
    return "no sound device (" + why + ")";
  }
  driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  SDL_PauseAudioDevice(device_, 0);
  return {};
}

std::shared_ptr<const ClipSamples> SoundDevice::Load(World& world, const Asset* clip) {
  if (!clip) return nullptr;
  if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
  std::shared_ptr<ClipSamples> samples;
  const std::string path = world.assetsDir() + "/" + clip->file;
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (clip->file.empty() || !SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
    // Once per clip: the game goes on without that sound.
    world.log().Line("Audio: cannot play clip '" + clip->name + "' from " + (clip->file.empty() ? "(no file)" : path) +
                     ": " + SDL_GetError());
  } else {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kRate) >= 0) {
      std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
      std::copy(data, data + length, buffer.begin());
      cvt.buf = buffer.data();
      cvt.len = static_cast<int>(length);
      if (SDL_ConvertAudio(&cvt) == 0) {
        samples = std::make_shared<ClipSamples>();
        const float* f = reinterpret_cast<const float*>(buffer.data());
        samples->samples.assign(f, f + cvt.len_cvt / static_cast<int>(sizeof(float)));
      }
    }
    SDL_FreeWAV(data);
    if (!samples) world.log().Line("Audio: cannot convert clip '" + clip->name + "': " + SDL_GetError());
  }
  clips_[clip] = samples;
  return samples;
}

void SoundDevice::StopAll(Tracked& t) {
  if (t.main) mixer_->Stop(t.main);
  for (Mixer::VoiceId id : t.oneShots) mixer_->Stop(id);
  t.main = 0;
  t.oneShots.clear();
}

void SoundDevice::SyncSource(World& world, AudioSource& s, Tracked& t, const VoiceControl& control) {
  // The main clip: a new Play() restarts it; the source saying it stopped silences it.
  if (s.playCount() != t.playCount || !s.IsPlayingClip()) {
    if (t.main) mixer_->Stop(t.main);
    t.main = 0;
  }
  if (s.IsPlayingClip() && s.clip) {
    VoiceControl c = control;
    c.loop = s.loop;
    if (!t.main && s.playCount() != t.playCount) {
      t.main = mixer_->Play(Load(world, s.clip.asset), s.time, c);
    } else if (t.main) {
      if (s.clip.asset != t.clip) mixer_->SwapClip(t.main, Load(world, s.clip.asset));
      mixer_->Control(t.main, c);
    }
  }
  t.playCount = s.playCount();
  t.clip = s.clip.asset;

  // One-shots: those fired since the last frame are the newest of the source's list.
  if (s.ActiveOneShots() == 0) {
    for (Mixer::VoiceId id : t.oneShots) mixer_->Stop(id);
    t.oneShots.clear();
  }
  const auto& shots = s.OneShots();
  const size_t fresh = std::min(shots.size(), static_cast<size_t>(std::max(0, s.oneShotCount() - t.oneShotCount)));
  std::erase_if(t.oneShots, [this](Mixer::VoiceId id) { return !mixer_->Playing(id); });
  for (Mixer::VoiceId id : t.oneShots) mixer_->Control(id, control);
  for (size_t i = shots.size() - fresh; i < shots.size(); ++i) {
    VoiceControl c = control;
    c.left *= shots[i].volume;
    c.right *= shots[i].volume;
    if (Mixer::VoiceId id = mixer_->Play(Load(world, shots[i].clip.asset), 0.0f, c)) t.oneShots.push_back(id);
  }
  t.oneShotCount = s.oneShotCount();
}

void SoundDevice::Sync(World& world) {
  if (!device_) return;
  const SceneObject* listener = Listener(world);
  const glm::vec3 ear = listener ? listener->Position() : glm::vec3(0.0f);
  const glm::vec3 right = listener ? listener->Right() : glm::vec3(1, 0, 0);

  const auto sources = world.FindComponents(AudioSource::StaticType(), true);
  // Files are read before the lock is taken: the device must never wait on the disk.
  for (Component* c : sources) {
    const auto& s = *static_cast<AudioSource*>(c);
    Load(world, s.clip.asset);
    for (const auto& shot : s.OneShots()) Load(world, shot.clip.asset);
  }

  DeviceLock lock(device_);
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.source) {
      ++it;
      continue;
    }
    StopAll(it->second);  // the source is gone, and its sounds with it
    it = tracked_.erase(it);
  }
  for (Component* c : sources) {
    auto& s = *static_cast<AudioSource*>(c);
    auto [it, added] = tracked_.try_emplace(&s);
    if (added) it->second.source = Ref<AudioSource>(&s);
    SpatialInput in;
    in.volume = s.Audibility();
    in.spatialBlend = s.spatialBlend;
    in.minDistance = s.minDistance;
    in.maxDistance = s.maxDistance;
    const glm::vec3 offset = s.object().Position() - ear;
    in.distance = glm::length(offset);
    in.side = in.distance > 1e-4f ? glm::dot(offset / in.distance, right) : 0.0f;
    VoiceControl control = Spatialize(in);
    control.rate = std::fabs(s.pitch);
    SyncSource(world, s, it->second, control);
  }
}

int SoundDevice::rate() const { return kRate; }

size_t SoundDevice::VoicesPlaying() const {
  if (!device_) return 0;
  DeviceLock lock(device_);
  return mixer_->VoiceCount();
}

}  // namespace dm
