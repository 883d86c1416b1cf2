// The sound device on OpenAL Soft: the World's sources played, the generated clips the assets
// name, and the recorded mix (OpenAL's wave writer): where a zombie is heard from, a wall
// between it and the ear, and a crowd that never clips.

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "WindowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Assets.h"
#include "engine/platform/SoundDevice.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace dm::test {
namespace {

// The World's sources on the real device (OpenAL's null output: no sound card needed).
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

// OpenAL Soft's wave writer records what the device plays: 16-bit stereo at 48 kHz.
class WaveOutput {
 public:
  WaveOutput() {
    std::ofstream conf(conf_);
    conf << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 48000\nhrtf = false\ndither = false\n"
         << "[wave]\nfile = " << wav_ << "\n";
    conf.close();
    setenv("ALSOFT_CONF", conf_.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  ~WaveOutput() {
    unsetenv("ALSOFT_CONF");
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::filesystem::remove(conf_);
    std::filesystem::remove(wav_);
  }
  // Steps the world and the device for about `milliseconds` of wall-clock time; `each` runs
  // before every step.
  static void Run(World& world, SoundDevice& device, int milliseconds, const std::function<void(float)>& each = {}) {
    for (int t = 0; t < milliseconds; t += 10) {
      if (each) each(static_cast<float>(t) / static_cast<float>(milliseconds));
      world.Step(0.01f);
      device.Sync(world);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The recorded frames, as left and right samples in -1..1.
  std::vector<std::pair<float, float>> Frames() const {
    std::ifstream in(wav_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<float, float>> frames;
    for (size_t at = 12; at + 8 <= bytes.size();) {
      uint32_t size = 0;
      std::memcpy(&size, &bytes[at + 4], 4);
      if (std::string(&bytes[at], 4) == "data") {
        const size_t end = std::min(bytes.size(), at + 8 + size);
        for (size_t i = at + 8; i + 4 <= end; i += 4) {
          int16_t l = 0, r = 0;
          std::memcpy(&l, &bytes[i], 2);
          std::memcpy(&r, &bytes[i + 2], 2);
          frames.emplace_back(l / 32768.0f, r / 32768.0f);
        }
        break;
      }
      at += 8 + size;
    }
    return frames;
  }
  // Summed loudness of each channel over a stretch of the recording (shares 0..1).
  static std::pair<double, double> Energy(const std::vector<std::pair<float, float>>& frames, double from, double to) {
    double left = 0, right = 0;
    for (size_t i = static_cast<size_t>(from * frames.size()); i < static_cast<size_t>(to * frames.size()); ++i) {
      left += std::abs(frames[i].first);
      right += std::abs(frames[i].second);
    }
    return {left, right};
  }

 private:
  const std::string stem_ = (std::filesystem::temp_directory_path() / ("dreadmoor-sound-" + std::to_string(getpid()))).string();
  const std::string conf_ = stem_ + ".conf";
  const std::string wav_ = stem_ + ".wav";
};

AudioSource& LoopingSource(World& world, const char* clip, glm::vec3 position = {0, 0, 0}) {
  SceneObject& o = world.CreateObject("Source");
  o.SetPosition(position);
  auto& source = o.AddComponent<AudioSource>();
  source.clip = AudioClip{world.assets().Find("clip", clip)};
  source.loop = true;
  return source;
}

// A camera at the origin looking along +z (its right is +x), as the player's eyes.
SceneObject& Ear(World& world) {
  SceneObject& ear = world.CreateObject("Camera");
  ear.AddComponent<Camera>();
  return ear;
}

AudioSource& Zombie(World& world, glm::vec3 position) {
  AudioSource& groan = LoopingSource(world, "zombie_groan1", position);
  groan.spatialBlend = 1.0f;
  groan.minDistance = 2.0f;
  groan.maxDistance = 20.0f;
  return groan;
}

TEST(SoundOutputTest, TheMixReachesTheDevice) {
  WaveOutput output;
  {
    World world;
    SoundDevice device;
    ASSERT_EQ(device.Open(), "");
    AudioSource& source = LoopingSource(world, "menu_music");
    source.mute = true;
    source.Play();
    WaveOutput::Run(world, device, 300);
    source.mute = false;
    WaveOutput::Run(world, device, 400);
  }
  const auto frames = output.Frames();
  ASSERT_GT(frames.size(), 48000u / 2);
  const auto [quietL, quietR] = WaveOutput::Energy(frames, 0.0, 0.3);
  const auto [loudL, loudR] = WaveOutput::Energy(frames, 0.6, 1.0);
  EXPECT_EQ(quietL + quietR, 0.0) << "a muted source is silent";
  EXPECT_GT(loudL + loudR, 100.0) << "the unmuted clip is heard";
}

TEST(SoundOutputTest, AZombieWalkingFromLeftToRightMovesItsSoundAcross) {
  WaveOutput output;
  {
    World world;
    SoundDevice device;
    ASSERT_EQ(device.Open(), "");
    Ear(world);
    AudioSource& groan = Zombie(world, {-6, 0, 2});
    groan.Play();
    WaveOutput::Run(world, device, 1500, [&](float t) { groan.object().SetPosition({-6 + 12 * t, 0, 2}); });
  }
  const auto frames = output.Frames();
  const auto [startL, startR] = WaveOutput::Energy(frames, 0.05, 0.3);
  const auto [endL, endR] = WaveOutput::Energy(frames, 0.75, 1.0);
  EXPECT_GT(startL, 1.5 * startR) << "heard on the left while it is on the left";
  EXPECT_GT(endR, 1.5 * endL) << "and on the right once it has crossed";
}

TEST(SoundOutputTest, AZombieBehindAWallIsQuieterThanInTheOpen) {
  auto heard = [](bool wall) {
    WaveOutput output;
    {
      World world;
      SoundDevice device;
      EXPECT_EQ(device.Open(), "");
      Ear(world);
      if (wall) {
        SceneObject& block = world.CreateObject("Wall");
        block.SetPosition({0, 0, 4});
        block.AddComponent<BoxCollider>().size = {6, 4, 0.5f};
      }
      Zombie(world, {0, 0, 8}).Play();
      WaveOutput::Run(world, device, 600);
    }
    const auto [left, right] = WaveOutput::Energy(output.Frames(), 0.3, 1.0);
    return left + right;
  };
  const double open = heard(false);
  const double walled = heard(true);
  ASSERT_GT(open, 0.0);
  EXPECT_LT(walled, 0.7 * open);
}

TEST(SoundOutputTest, FortyZombiesAndAPistolNeverClip) {
  WaveOutput output;
  {
    World world;
    SoundDevice device;
    ASSERT_EQ(device.Open(), "");
    Ear(world);
    for (int i = 0; i < 40; ++i) {
      const float angle = static_cast<float>(i) * 0.157f;
      AudioSource& groan = Zombie(world, {std::cos(angle) * (1.0f + i % 5), 0, std::sin(angle) * (1.0f + i % 5)});
      groan.clip = AudioClip{world.assets().Find("clip", i % 2 ? "zombie_groan2" : "scream1")};
      groan.Play();
    }
    AudioSource& gun = LoopingSource(world, "pistol_shot");
    int shots = 0;
    WaveOutput::Run(world, device, 1200, [&](float t) {
      if (t * 4.0f >= static_cast<float>(shots)) {
        gun.PlayOneShot(AudioClip{world.assets().Find("clip", "pistol_shot")});
        ++shots;
      }
    });
  }
  const auto frames = output.Frames();
  ASSERT_GT(frames.size(), 48000u / 2);
  // Full scale is where the 16-bit output clips.
  const size_t clipped = static_cast<size_t>(std::count_if(frames.begin(), frames.end(), [](const auto& f) {
    return std::abs(f.first) >= 32767.0f / 32768.0f || std::abs(f.second) >= 32767.0f / 32768.0f;
  }));
  EXPECT_EQ(clipped, 0u);
  const auto [left, right] = WaveOutput::Energy(frames, 0.2, 1.0);
  EXPECT_GT(left + right, 1000.0) << "and the crowd is heard";
}

}  // namespace
}  // namespace dm::test
