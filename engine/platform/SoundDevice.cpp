#include "engine/platform/SoundDevice.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>
#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ReverbZone.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"

namespace dm {

namespace {

constexpr int kRate = 48000;
// Each audible placed source casts its ray toward the listener once in this many frames.
constexpr int kOcclusionFrames = 4;
// Behind a wall a sound keeps its body and loses its edge.
constexpr float kOccludedGain = 0.5f;
constexpr float kOccludedGainHF = 0.08f;
// The last stretch before `maxDistance` fades to silence (a share of it).
constexpr float kFadeShare = 0.25f;
// Headroom under the limiter, and the loudness (the sum of what each source reaches the ear
// with) above which the whole mix is turned down: a crowd of zombies and a pistol together
// sound as loud as a few, and the limiter seldom has to act.
constexpr float kMasterHeadroom = 0.5f;
constexpr float kLoudnessBudget = 1.2f;
constexpr float kCrowdRelease = 0.05f;  // share of the way back up per frame once it is quieter
// The ear's reverb zone is looked up once in this many frames; a new reverb fades in over the
// old one instead of replacing it at once (which would click).
constexpr int kZoneFrames = 6;
constexpr float kReverbFadeSeconds = 0.6f;

// The player's settings this device follows; the game's preference keys of the same names.
constexpr const char* kMasterVolume = "MasterVolume";
constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kEffectsVolume = "EffectsVolume";
constexpr const char* kVoicesVolume = "VoicesVolume";
constexpr const char* kHrtf = "Hrtf";

float Setting(const PreferenceStore& prefs, const char* key) {
  return prefs.HasKey(key) ? std::clamp(prefs.GetFloat(key), 0.0f, 1.0f) : 1.0f;
}

// Which of the player's volumes a clip answers to: the clip's "mix" in the asset list
// ("music", "voices" or "effects"); without one, music and ambience loops by their names, and
// everything else (shots, steps, zombies) is an effect.
const char* GroupOf(const Asset* clip) {
  if (!clip) return kEffectsVolume;
  if (const Value* mix = clip->properties.Find("mix"); mix && mix->IsString()) {
    if (mix->AsString() == "music") return kMusicVolume;
    if (mix->AsString() == "voices") return kVoicesVolume;
    return kEffectsVolume;
  }
  const std::string& name = clip->name;
  if (name.find("music") != std::string::npos || name.rfind("ambience_", 0) == 0) return kMusicVolume;
  return kEffectsVolume;
}

float GroupVolume(const PreferenceStore& prefs, const Asset* clip) { return Setting(prefs, GroupOf(clip)); }

// The camera that hears: the one drawn last, on top of the others.
const SceneObject* Listener(World& world) {
  const Camera* best = nullptr;
  for (Component* c : world.FindComponents(Camera::StaticType()))
    if (c->IsActiveAndEnabled() && (!best || static_cast<Camera*>(c)->depth > best->depth)) best = static_cast<Camera*>(c);
  return best ? &best->object() : nullptr;
}

// Our space looks along +z with +x to the right; OpenAL's looks along -z: z flips.
void ToAl(const glm::vec3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

const SceneObject* Root(const SceneObject* o) {
  while (o && o->Parent()) o = o->Parent();
  return o;
}

// The reverbs a map or a zone of level data may name.
struct NamedReverb {
  const char* name;
  EFXEAXREVERBPROPERTIES properties;
};
const NamedReverb kReverbs[] = {
    {"open field", EFX_REVERB_PRESET_OUTDOORS_ROLLINGPLAINS},
    {"snow", EFX_REVERB_PRESET_MOUNTAINS},
    {"underworld", EFX_REVERB_PRESET_CAVE},
    {"village", EFX_REVERB_PRESET_OUTDOORS_BACKYARD},
    {"road", EFX_REVERB_PRESET_OUTDOORS_VALLEY},
    {"woods", EFX_REVERB_PRESET_FOREST},
    {"chapel", EFX_REVERB_PRESET_CHAPEL},
    {"camp", EFX_REVERB_PRESET_WOODEN_COURTYARD},
};

const NamedReverb* FindReverb(const std::string& name) {
  for (const NamedReverb& r : kReverbs)
    if (name == r.name) return &r;
  return nullptr;
}

// The reverb of each map where no zone of its level data holds the ear: an open field, snow
// among mountains, the underworld's cavern; the campaign's zones cover its ground, and what
// they leave is its village.
struct SceneReverb {
  const char* scene;
  const char* reverb;
};
const SceneReverb kSceneReverbs[] = {
    {"Wiki", "open field"}, {"Halloween", "open field"}, {"SnowMap", "snow"},
    {"Underworld", "underworld"}, {"Campaña", "village"},
};

std::string SceneReverbOf(const std::string& scene) {
  for (const SceneReverb& r : kSceneReverbs)
    if (scene == r.scene) return r.reverb;
  return {};  // a scene of no place (the menus) is dry
}

// The context's wishes: our rate, the limiter, HRTF as the player asks, and two reverb sends
// per voice so that one reverb can fade into the next.
std::vector<ALCint> Attributes(bool hrtf) {
  return {ALC_FREQUENCY, kRate, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, ALC_HRTF_SOFT, hrtf ? ALC_TRUE : ALC_FALSE,
          ALC_MAX_AUXILIARY_SENDS, 2, 0};
}

const char* HrtfStatusText(ALCint status) {
  switch (status) {
    case ALC_HRTF_DISABLED_SOFT: return "off";
    case ALC_HRTF_ENABLED_SOFT: return "on";
    case ALC_HRTF_DENIED_SOFT: return "denied by the OpenAL configuration";
    case ALC_HRTF_REQUIRED_SOFT: return "required by the OpenAL configuration";
    case ALC_HRTF_HEADPHONES_DETECTED_SOFT: return "on (headphones detected)";
    case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT: return "not possible on this output's format (no HRTF data set for it)";
    default: return "unknown";
  }
}

void LoadReverb(ALuint effect, const EFXEAXREVERBPROPERTIES& p) {
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  alEffectf(effect, AL_REVERB_DENSITY, p.flDensity);
  alEffectf(effect, AL_REVERB_DIFFUSION, p.flDiffusion);
  alEffectf(effect, AL_REVERB_GAIN, p.flGain);
  alEffectf(effect, AL_REVERB_GAINHF, p.flGainHF);
  alEffectf(effect, AL_REVERB_DECAY_TIME, p.flDecayTime);
  alEffectf(effect, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
  alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
  alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
  alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
  alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
  alEffectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
  alEffectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
  alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
}

}  // namespace

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() {
  if (!device_) return;
  for (auto& [source, tracked] : tracked_) StopAll(tracked);
  for (auto& [clip, buffer] : buffers_)
    if (buffer) alDeleteBuffers(1, &buffer);
  if (efx_) {
    alDeleteAuxiliaryEffectSlots(2, reverbSlots_);
    alDeleteEffects(2, reverbs_);
    alDeleteFilters(1, &openFilter_);
    alDeleteFilters(1, &occludedFilter_);
  }
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(context_);
  alcCloseDevice(device_);
}

std::string SoundDevice::Open() {
  device_ = alcOpenDevice(nullptr);
  if (!device_) return "no sound device (OpenAL found no output)";
  // The limiter keeps a crowd of sounds from clipping; HRTF follows the player's setting.
  context_ = alcCreateContext(device_, Attributes(false).data());
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return "no sound (OpenAL could not start a context)";
  }
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  driver_ = name ? name : "";
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  efx_ = alcIsExtensionPresent(device_, "ALC_EXT_EFX") == ALC_TRUE;
  if (efx_) {
    alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends_);
    alGenAuxiliaryEffectSlots(2, reverbSlots_);
    alGenEffects(2, reverbs_);
    alGenFilters(1, &openFilter_);
    alFilteri(openFilter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alFilterf(openFilter_, AL_LOWPASS_GAIN, 1.0f);
    alFilterf(openFilter_, AL_LOWPASS_GAINHF, 1.0f);
    alGenFilters(1, &occludedFilter_);
    alFilteri(occludedFilter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alFilterf(occludedFilter_, AL_LOWPASS_GAIN, kOccludedGain);
    alFilterf(occludedFilter_, AL_LOWPASS_GAINHF, kOccludedGainHF);
    efx_ = alGetError() == AL_NO_ERROR;
  }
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

// The clip's OpenAL buffer, made once; 0 when the clip cannot be read.
unsigned SoundDevice::Buffer(World& world, const Asset* clip) {
  if (!clip) return 0;
  if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  if (std::shared_ptr<const ClipSamples> samples = Load(world, clip); samples && !samples->samples.empty()) {
    std::vector<ALshort> pcm(samples->samples.size());
    std::transform(samples->samples.begin(), samples->samples.end(), pcm.begin(),
                   [](float s) { return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); });
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), kRate);
    if (alGetError() != AL_NO_ERROR) buffer = 0;
  }
  buffers_[clip] = buffer;
  return buffer;
}

unsigned SoundDevice::NewVoice(unsigned buffer, const Mix& mix, bool occluded) {
  if (!buffer) return 0;
  alGetError();
  ALuint voice = 0;
  alGenSources(1, &voice);
  if (alGetError() != AL_NO_ERROR) return 0;  // every voice is busy: this sound is skipped
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  if (efx_)
    for (int send = 0; send < std::min(sends_, 2); ++send)
      alSource3i(voice, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(reverbSlots_[send]), send, AL_FILTER_NULL);
  Control(voice, mix, occluded);
  return voice;
}

void SoundDevice::Control(unsigned voice, const Mix& mix, bool occluded) {
  alSourcef(voice, AL_GAIN, mix.gain);
  alSourcef(voice, AL_PITCH, std::clamp(mix.pitch, 0.05f, 4.0f));
  alSourcei(voice, AL_SOURCE_RELATIVE, mix.placed ? AL_FALSE : AL_TRUE);
  static const float kHere[3] = {0, 0, 0};
  alSourcefv(voice, AL_POSITION, mix.placed ? mix.position : kHere);
  alSourcef(voice, AL_REFERENCE_DISTANCE, mix.reference);
  alSourcef(voice, AL_MAX_DISTANCE, mix.maximum);
  alSourcef(voice, AL_ROLLOFF_FACTOR, mix.placed ? 1.0f : 0.0f);
  if (efx_) alSourcei(voice, AL_DIRECT_FILTER, static_cast<ALint>(occluded && mix.placed ? occludedFilter_ : openFilter_));
}

void SoundDevice::StopAll(Tracked& t) {
  if (t.main) alDeleteSources(1, &t.main);
  for (const Shot& shot : t.oneShots) alDeleteSources(1, &shot.voice);
  t.main = 0;
  t.oneShots.clear();
}

void SoundDevice::SyncSource(World& world, AudioSource& s, Tracked& t, const Mix& sourceMix) {
  // Each clip answers to its own volume setting: a source may cry out and step in turn.
  const PreferenceStore& prefs = world.prefs();
  Mix mix = sourceMix;
  mix.gain *= GroupVolume(prefs, s.clip.asset);
  // The main clip: a new Play() restarts it; the source saying it stopped silences it.
  if (s.playCount() != t.playCount || !s.IsPlayingClip()) {
    if (t.main) alDeleteSources(1, &t.main);
    t.main = 0;
  }
  if (s.IsPlayingClip() && s.clip) {
    if (!t.main && s.playCount() != t.playCount) {
      if ((t.main = NewVoice(Buffer(world, s.clip.asset), mix, t.occluded))) {
        alSourcei(t.main, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        alSourcef(t.main, AL_SEC_OFFSET, s.time);
        alSourcePlay(t.main);
      }
    } else if (t.main) {
      if (s.clip.asset != t.clip) {  // a new clip where the old one was, without a restart
        ALfloat at = 0.0f;
        alGetSourcef(t.main, AL_SEC_OFFSET, &at);
        alSourceStop(t.main);
        alSourcei(t.main, AL_BUFFER, static_cast<ALint>(Buffer(world, s.clip.asset)));
        alSourcef(t.main, AL_SEC_OFFSET, at);
        alSourcePlay(t.main);
      }
      alSourcei(t.main, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
      Control(t.main, mix, t.occluded);
    }
  }
  t.playCount = s.playCount();
  t.clip = s.clip.asset;

  SyncOneShots(world, s, t, sourceMix);
}

// One-shots: those fired since the last frame are the newest of the source's list. Each keeps
// the share of the source's volume it was fired with.
void SoundDevice::SyncOneShots(World& world, const AudioSource& s, Tracked& t, const Mix& sourceMix) {
  if (s.ActiveOneShots() == 0) {
    for (const Shot& shot : t.oneShots) alDeleteSources(1, &shot.voice);
    t.oneShots.clear();
  }
  std::erase_if(t.oneShots, [](const Shot& shot) {
    ALint state = AL_STOPPED;
    alGetSourcei(shot.voice, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return false;
    alDeleteSources(1, &shot.voice);
    return true;
  });
  const PreferenceStore& prefs = world.prefs();
  auto mixOf = [&](const Asset* clip, float volume) {
    Mix shot = sourceMix;
    shot.gain *= volume * GroupVolume(prefs, clip);
    return shot;
  };
  for (const Shot& shot : t.oneShots) Control(shot.voice, mixOf(shot.clip, shot.volume), t.occluded);
  const auto& shots = s.OneShots();
  const size_t fresh = std::min(shots.size(), static_cast<size_t>(std::max(0, s.oneShotCount() - t.oneShotCount)));
  for (size_t i = shots.size() - fresh; i < shots.size(); ++i) {
    const Asset* clip = shots[i].clip.asset;
    if (ALuint id = NewVoice(Buffer(world, clip), mixOf(clip, shots[i].volume), t.occluded)) {
      alSourcePlay(id);
      t.oneShots.push_back({id, clip, shots[i].volume});
    }
  }
  t.oneShotCount = s.oneShotCount();
}

// HRTF is switched by resetting the device, which keeps every source playing.
void SoundDevice::FollowSettings(World& world) {
  const PreferenceStore& prefs = world.prefs();
  const bool wanted = prefs.HasKey(kHrtf) && prefs.GetInt(kHrtf) != 0;
  if (wanted == hrtf_) return;
  if (!alcResetDeviceSOFT(device_, Attributes(wanted).data())) world.log().Line("Audio: the output cannot switch HRTF");
  hrtf_ = wanted;  // asked once: a device without HRTF is not asked again every frame
  if (wanted && !HrtfActive()) world.log().Line(std::string("Audio: HRTF is ") + HrtfStatusText(HrtfStatusCode()));
}

int SoundDevice::HrtfStatusCode() const {
  ALCint status = ALC_HRTF_DISABLED_SOFT;
  if (device_) alcGetIntegerv(device_, ALC_HRTF_STATUS_SOFT, 1, &status);
  return status;
}

bool SoundDevice::HrtfActive() const {
  ALCint on = ALC_FALSE;
  if (device_) alcGetIntegerv(device_, ALC_HRTF_SOFT, 1, &on);
  return on == ALC_TRUE;
}

std::string SoundDevice::HrtfStatus() const { return HrtfStatusText(HrtfStatusCode()); }

// The reverb the ear is in: the smallest zone of the level data holding it, else the map's.
// Zones are looked up every few frames, and at once when the scene changes.
void SoundDevice::FollowReverb(World& world) {
  if (!efx_) return;
  AdvanceReverbFade(world.time().unscaledDeltaTime);
  const std::string& scene = world.scenes().ActiveSceneName();
  if (scene == reverbScene_ && --zoneCheckIn_ > 0) return;
  reverbScene_ = scene;
  zoneCheckIn_ = kZoneFrames;
  std::string wanted = SceneReverbOf(scene);
  const SceneObject* ear = Listener(world);
  auto known = [&](const std::string& preset) {
    if (FindReverb(preset)) return true;
    if (unknownReverbs_.insert(preset).second)  // once per name: the ear may stand there long
      world.log().Line("Audio: a reverb zone names no reverb we know: '" + preset + "'");
    return false;
  };
  if (const ReverbZone* zone = ear ? ReverbZone::At(world, ear->Position(), known) : nullptr) wanted = zone->preset;
  if (wanted != reverbName_) SwitchReverb(wanted);
}

// The new reverb goes into the slot that was fading out and takes over from the gain that slot
// had, so even a change in the middle of a fade moves no gain at once. With one send per
// voice only, the one slot changes at once.
void SoundDevice::SwitchReverb(const std::string& name) {
  const NamedReverb* reverb = FindReverb(name);
  reverbName_ = reverb ? name : "";
  const bool fade = sends_ >= 2;
  const int incoming = fade ? 1 - liveSlot_ : liveSlot_;
  if (reverb) LoadReverb(reverbs_[incoming], reverb->properties);
  alAuxiliaryEffectSloti(reverbSlots_[incoming], AL_EFFECTSLOT_EFFECT,
                         reverb ? static_cast<ALint>(reverbs_[incoming]) : AL_EFFECT_NULL);
  reverbFade_ = fade ? 1.0f - reverbFade_ : 1.0f;
  liveSlot_ = incoming;
  AdvanceReverbFade(0.0f);
}

void SoundDevice::AdvanceReverbFade(float seconds) {
  reverbFade_ = std::min(1.0f, reverbFade_ + seconds / kReverbFadeSeconds);
  alAuxiliaryEffectSlotf(reverbSlots_[liveSlot_], AL_EFFECTSLOT_GAIN, reverbFade_);
  if (sends_ >= 2) alAuxiliaryEffectSlotf(reverbSlots_[1 - liveSlot_], AL_EFFECTSLOT_GAIN, 1.0f - reverbFade_);
}

void SoundDevice::PlaceListener(World& world) {
  const SceneObject* ear = Listener(world);
  const glm::vec3 at = ear ? ear->Position() : glm::vec3(0.0f);
  const glm::vec3 forward = ear ? ear->Forward() : glm::vec3(0, 0, 1);
  const glm::vec3 up = ear ? ear->Up() : glm::vec3(0, 1, 0);
  ToAl(at, listener_);
  float orientation[6];
  ToAl(forward, orientation);
  ToAl(up, orientation + 3);
  alListenerfv(AL_POSITION, listener_);
  alListenerfv(AL_ORIENTATION, orientation);
}

// Turns the mix down at once when it would be too loud, and back up slowly.
void SoundDevice::FollowLoudness(float loudness) {
  const float target = loudness > kLoudnessBudget ? kLoudnessBudget / loudness : 1.0f;
  crowd_ = target < crowd_ ? target : crowd_ + (target - crowd_) * kCrowdRelease;
}

// Solid geometry between the source and the ear: anything the ray meets that is neither the
// source's own body nor the listener's.
bool SoundDevice::Occluded(World& world, const AudioSource& source) const {
  const SceneObject* ear = Listener(world);
  if (!ear) return false;
  const glm::vec3 from = ear->Position();
  const glm::vec3 to = source.object().Position() - from;
  const float distance = glm::length(to);
  if (distance < 0.5f) return false;
  const SceneObject* mine = Root(&source.object());
  const SceneObject* listenerRoot = Root(ear);
  for (const RaycastHit& hit : world.physics().RaycastAll(from, to, distance - 0.2f)) {
    const SceneObject* struck = Root(&hit.collider->object());
    if (struck != mine && struck != listenerRoot) return true;
  }
  return false;
}

void SoundDevice::Sync(World& world) {
  if (!device_) return;
  alcMakeContextCurrent(context_);
  FollowSettings(world);
  PlaceListener(world);
  FollowReverb(world);
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->second.source) {
      ++it;
      continue;
    }
    StopAll(it->second);  // the source is gone, and its sounds with it
    it = tracked_.erase(it);
  }
  // First what every source will sound like, then the whole mix's gain for it, and only then
  // the voices start: a crowd that starts at once is never heard unchecked.
  std::vector<std::pair<AudioSource*, Mix>> mixes;
  float loudness = 0.0f;
  for (Component* c : world.FindComponents(AudioSource::StaticType(), true)) {
    auto& s = *static_cast<AudioSource*>(c);
    mixes.emplace_back(&s, MixOf(s));
    if (!s.IsPlaying()) continue;
    const Mix& mix = mixes.back().second;
    const int sounding = std::max(1, s.ActiveOneShots() + (s.IsPlayingClip() ? 1 : 0));
    loudness += mix.gain * GroupVolume(world.prefs(), s.clip.asset) * mix.reach * static_cast<float>(sounding);
  }
  FollowLoudness(loudness);
  alListenerf(AL_GAIN, Setting(world.prefs(), kMasterVolume) * kMasterHeadroom * crowd_);
  for (auto& [source, mix] : mixes) {
    auto [it, added] = tracked_.try_emplace(source);
    Tracked& t = it->second;
    if (added) {
      t.source = Ref<AudioSource>(source);
      t.checkIn = static_cast<int>(tracked_.size() % kOcclusionFrames);  // spread over the frames
    }
    const bool audible = mix.placed && mix.gain > 0.0f && source->IsPlaying();
    if (audible && --t.checkIn <= 0) {
      t.checkIn = kOcclusionFrames;
      t.occluded = Occluded(world, *source);
    }
    SyncSource(world, *source, t, mix);
  }
}

SoundDevice::Mix SoundDevice::MixOf(const AudioSource& s) const {
  const glm::vec3 ear(listener_[0], listener_[1], -listener_[2]);
  Mix mix;
  mix.placed = s.spatialBlend >= 0.5f;
  const glm::vec3 position = s.object().Position();
  ToAl(position, mix.position);
  mix.reference = std::max(0.01f, s.minDistance);
  mix.maximum = std::max(mix.reference, s.maxDistance);
  mix.pitch = std::fabs(s.pitch);
  const float distance = glm::length(position - ear);
  // OpenAL's inverse model never reaches silence: the last stretch fades to it.
  const float fadeFrom = mix.maximum * (1.0f - kFadeShare);
  const float fade =
      mix.placed ? std::clamp((mix.maximum - distance) / std::max(mix.maximum - fadeFrom, 0.01f), 0.0f, 1.0f) : 1.0f;
  mix.gain = s.Audibility() * fade;  // each clip's volume setting comes on top (SyncSource)
  mix.reach = mix.placed ? mix.reference / std::max(mix.reference, distance) : 1.0f;
  return mix;
}

int SoundDevice::rate() const { return kRate; }

size_t SoundDevice::VoicesPlaying() const {
  size_t voices = 0;
  for (const auto& [source, t] : tracked_) {
    auto playing = [](ALuint id) {
      ALint state = AL_STOPPED;
      alGetSourcei(id, AL_SOURCE_STATE, &state);
      return state == AL_PLAYING;
    };
    if (t.main && playing(t.main)) ++voices;
    voices += static_cast<size_t>(
        std::count_if(t.oneShots.begin(), t.oneShots.end(), [&](const Shot& shot) { return playing(shot.voice); }));
  }
  return voices;
}

}  // namespace dm
