// The sound device: the mixer's voices (rate, loops, gains), where a source is heard from, the
// World's sources played through SDL's audio, and the generated clips the assets name.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "WindowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Assets.h"
#include "engine/platform/Mixer.h"
#include "engine/platform/SoundDevice.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

std::shared_ptr<const ClipSamples> Constant(size_t samples, float value = 0.5f) {
  auto clip = std::make_shared<ClipSamples>();
  clip->samples.assign(samples, value);
  return clip;
}

// How many frames a voice sounds for before it ends.
int FramesHeard(Mixer& mixer, Mixer::VoiceId id, int limit) {
  std::vector<float> buffer(2 * 10);
  int heard = 0;
  while (mixer.Playing(id) && heard < limit) {
    mixer.Mix(buffer.data(), 10);
    for (int f = 0; f < 10; ++f) heard += buffer[2 * f] != 0.0f ? 1 : 0;
  }
  return heard;
}

TEST(MixerTest, RateLoopAndGainsShapeWhatIsHeard) {
  Mixer mixer(1000);
  EXPECT_EQ(FramesHeard(mixer, mixer.Play(Constant(100), 0.0f, {1, 1, 1.0f, false}), 1000), 100);
  EXPECT_EQ(FramesHeard(mixer, mixer.Play(Constant(100), 0.0f, {1, 1, 2.0f, false}), 1000), 50) << "twice the pitch, half the time";
  EXPECT_EQ(FramesHeard(mixer, mixer.Play(Constant(100), 0.05f, {1, 1, 1.0f, false}), 1000), 50) << "started 50 ms in";
  EXPECT_EQ(FramesHeard(mixer, mixer.Play(Constant(100), 0.0f, {1, 1, 1.0f, true}), 1000), 1000) << "a loop goes on";
  mixer.Play(Constant(100), 0.0f, {1, 1, 1.0f, true});
  ASSERT_EQ(mixer.VoiceCount(), 2u);

  Mixer gains(1000);
  gains.Play(Constant(100, 0.5f), 0.0f, {0.2f, 1.0f, 1.0f, false});
  gains.Play(Constant(100, 0.5f), 0.0f, {0.2f, 1.0f, 1.0f, false});
  gains.Play(Constant(100, 0.5f), 0.0f, {0.2f, 1.0f, 1.0f, false});
  float frame[2];
  gains.Mix(frame, 1);
  EXPECT_FLOAT_EQ(frame[0], 0.3f);
  EXPECT_FLOAT_EQ(frame[1], 1.0f) << "voices add up and the sum is clipped, never wrapped";
}

TEST(MixerTest, ASourceIsHeardFromWhereItIs) {
  struct Case {
    const char* name;
    SpatialInput in;
    float left, right;
  };
  const std::vector<Case> cases = {
      {"flat sound ignores distance and side", {1.0f, 0.0f, 2, 60, 30, 1}, 1.0f, 1.0f},
      {"at the listener: full and centred", {1.0f, 1.0f, 2, 60, 0, 1}, 1.0f, 1.0f},
      {"within the near distance: full, half to the side", {1.0f, 1.0f, 2, 60, 1, 1}, 0.6f, 1.0f},
      {"twice the near distance ahead: half", {1.0f, 1.0f, 2, 60, 4, 0}, 0.5f, 0.5f},
      {"to the right: the left ear hears less", {1.0f, 1.0f, 2, 60, 4, 1}, 0.1f, 0.5f},
      {"to the left", {1.0f, 1.0f, 2, 60, 4, -1}, 0.5f, 0.1f},
      {"beyond the far distance: silent", {1.0f, 1.0f, 2, 60, 61, 0}, 0.0f, 0.0f},
      {"volume scales it all", {0.5f, 1.0f, 2, 60, 4, 0}, 0.25f, 0.25f},
      {"half spatial: between flat and placed", {1.0f, 0.5f, 2, 60, 4, 0}, 0.75f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VoiceControl v = Spatialize(c.in);
    EXPECT_NEAR(v.left, c.left, 1e-4);
    EXPECT_NEAR(v.right, c.right, 1e-4);
  }
  EXPECT_GT(Spatialize({1.0f, 1.0f, 2, 60, 47, 0}).left, Spatialize({1.0f, 1.0f, 2, 60, 55, 0}).left)
      << "the last stretch before silence fades";
}

// The World's sources on the real SDL device (the dummy driver: no sound card needed).
class SoundDeviceTest : public WindowTest {
 protected:
  AudioSource& Source(const char* name, const glm::vec3& position = {0, 0, 0}) {
    SceneObject& o = world.CreateObject(name);
    o.SetPosition(position);
    auto& s = o.AddComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
  }
  AudioClip Clip(const std::string& name) { return AudioClip{world.assets().Find("clip", name)}; }
  size_t Voices() { return host.sound().VoicesPlaying(); }
};

TEST_F(SoundDeviceTest, PlaysWhatTheSourcesPlay) {
  ASSERT_TRUE(host.sound().IsOpen());
  AudioSource& music = Source("Music");
  music.clip = Clip("menu_music");
  music.loop = true;
  music.Play();
  Frame();
  EXPECT_EQ(Voices(), 1u);

  AudioSource& gun = Source("Gun");
  gun.PlayOneShot(Clip("pistol_shot"));
  gun.PlayOneShot(Clip("pistol_shot"), 0.5f);
  Frame();
  EXPECT_EQ(Voices(), 3u) << "one-shots overlap the music and each other";

  gun.Stop();
  Frame();
  EXPECT_EQ(Voices(), 1u) << "Stop silences the source's one-shots";

  music.Play();  // a restart is one voice, from the top
  Frame();
  EXPECT_EQ(Voices(), 1u);

  music.SetEnabled(false);
  Frame();
  EXPECT_EQ(Voices(), 0u) << "a disabled source stops";

  AudioSource& scream = Source("Scream");
  scream.clip = Clip("scream1");
  scream.Play();
  Frame();
  EXPECT_EQ(Voices(), 1u);
  world.Destroy(&scream.object());
  Frame(2);
  EXPECT_EQ(Voices(), 0u) << "a destroyed source takes its sound with it";
}

TEST(SoundClipsTest, EveryListedClipLoadsAtItsListedLength) {
  World world;
  SoundDevice device;
  std::ifstream in(world.assetsDir() + "/assets.json");
  const nlohmann::json clips = nlohmann::json::parse(in).at("clip");
  ASSERT_FALSE(clips.empty());
  for (const auto& entry : clips) {
    const std::string name = entry.at("name");
    SCOPED_TRACE(name);
    const Asset* asset = world.assets().Find("clip", name);
    ASSERT_NE(asset, nullptr);
    auto samples = device.Load(world, asset);
    ASSERT_NE(samples, nullptr) << "run python3 tools/make_sounds.py";
    EXPECT_NEAR(static_cast<float>(samples->samples.size()) / static_cast<float>(device.rate()), asset->length, 0.01f);
  }
}

// SDL's disk driver writes what the device plays to a file: interleaved stereo floats.
class DiskOutput {
 public:
  DiskOutput() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  ~DiskOutput() {
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(file_);
  }
  // Steps the world and the device for about `milliseconds` of wall-clock time.
  static void Run(World& world, SoundDevice& device, int milliseconds) {
    for (int t = 0; t < milliseconds; t += 10) {
      world.Step(0.01f);
      device.Sync(world);
      SDL_Delay(10);
    }
  }
  std::vector<float> Samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
  }

 private:
  std::string file_ = (std::filesystem::temp_directory_path() / ("dreadmoor-sound-" + std::to_string(getpid()) + ".raw")).string();
};

AudioSource& LoopingSource(World& world, const char* clip, glm::vec3 position = {0, 0, 0}) {
  SceneObject& o = world.CreateObject("Source");
  o.SetPosition(position);
  auto& source = o.AddComponent<AudioSource>();
  source.clip = AudioClip{world.assets().Find("clip", clip)};
  source.loop = true;
  return source;
}

TEST(SoundOutputTest, TheMixReachesTheDevice) {
  DiskOutput output;
  {
    World world;
    SoundDevice device;
    ASSERT_EQ(device.Open(), "");
    ASSERT_EQ(device.DriverName(), "disk");
    AudioSource& source = LoopingSource(world, "menu_music");
    source.mute = true;
    source.Play();
    DiskOutput::Run(world, device, 300);
    source.mute = false;
    DiskOutput::Run(world, device, 400);
  }
  const std::vector<float> samples = output.Samples();
  const size_t tenthOfASecond = 48000 / 10 * 2;
  ASSERT_GT(samples.size(), 3 * tenthOfASecond);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + tenthOfASecond, [](float s) { return s == 0.0f; }))
      << "a muted source is silent";
  EXPECT_GT(*std::max_element(samples.begin() + tenthOfASecond, samples.end()), 0.05f) << "the unmuted clip is heard";
}

TEST(SoundOutputTest, ASourceOnTheCamerasRightIsHeardOnTheRight) {
  DiskOutput output;
  {
    World world;
    SoundDevice device;
    ASSERT_EQ(device.Open(), "");
    SceneObject& ear = world.CreateObject("Camera");
    ear.AddComponent<Camera>();
    ear.SetEulerAngles({0, 90, 0});  // facing +x: its right is -z
    AudioSource& source = LoopingSource(world, "ambience_wind", {0, 0, -5});
    source.spatialBlend = 1.0f;
    source.Play();
    DiskOutput::Run(world, device, 400);
  }
  const std::vector<float> samples = output.Samples();
  double left = 0, right = 0;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    left += std::abs(samples[i]);
    right += std::abs(samples[i + 1]);
  }
  ASSERT_GT(right, 0.0);
  EXPECT_GT(right, 2 * left);
}

}  // namespace
}  // namespace dm::test
