// The sound device on OpenAL Soft: the World's sources played, the generated clips the assets
// name, the reverb of the place the ear is in, and the recorded mix (OpenAL's wave writer):
// where a zombie is heard from, a wall between it and the ear, a crowd that never clips, the
// volume settings each clip answers to, and HRTF for headphones.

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
#include "engine/audio/ReverbZone.h"
#include "engine/prefs/PreferenceStore.h"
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
  // The source starts silent: with playOnAwake off, a voice appears only when the test calls Play
  // or PlayOneShot, so every count below can be traced to one call.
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

// Each count is read after a Frame and builds on the voices the earlier steps left behind: 1 for
// the music, 1 + 2 = 3 with the two shots, 1 after the gun's Stop, still 1 after the restart, then
// 0. Moving or dropping a step shifts the numbers that follow.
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
  // The reference `scream` is invalid once its object is gone, so from here on only the device's
  // voice count is looked at.
  world.Destroy(&scream.object());
  Frame(2);
  EXPECT_EQ(Voices(), 0u) << "a destroyed source takes its sound with it";
}

// The device is never opened here: Load is asked for the samples alone. The list is read straight
// from assets.json, so a clip added there is checked without touching the test, and an empty list
// fails instead of passing with nothing checked.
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
    // Sample count divided by rate gives seconds, which holds because a clip has one sample per
    // moment, not one per channel. At a rate of 48000, the tolerance of 0.01 s would be 480
    // samples.
    EXPECT_NEAR(static_cast<float>(samples->samples.size()) / static_cast<float>(device.rate()), asset->length, 0.01f);
  }
}

// OpenAL Soft's wave writer records what the device plays: 16-bit stereo at 48 kHz, with
// HRTF only when the game asks for it.
class WaveOutput {
 public:
  // Must be constructed before the SoundDevice is opened, as OpenAL takes its driver and settings
  // from these two variables. The format matters to the readers below: 16-bit stereo makes 4 bytes
  // a frame, and 48000 frames a second is what the length checks count in. Dither is off because
  // its noise would keep a muted source from recording as exact zeros.
  explicit WaveOutput(bool hrtfAllowed = false) {
    std::ofstream conf(conf_);
    conf << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 48000\ndither = false\n"
         << (hrtfAllowed ? "" : "hrtf = false\n") << "[wave]\nfile = " << wav_ << "\n";
    // Closing flushes the text to disk before the variable points OpenAL at the file.
    conf.close();
    setenv("ALSOFT_CONF", conf_.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  // Puts the null driver back instead of clearing the variable, so later tests in this process
  // still need no sound card. The recording is deleted here, so Frames has to be called while this
  // object lives; the vector it returns stays usable afterwards.
  ~WaveOutput() {
    unsetenv("ALSOFT_CONF");
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::filesystem::remove(conf_);
    std::filesystem::remove(wav_);
  }
  // Steps the world and the device for about `milliseconds` of wall-clock time; `each` runs
  // before every step.
  static void Run(World& world, SoundDevice& device, int milliseconds, const std::function<void(float)>& each = {}) {
    // `each` gets the share of the run that has passed, from 0 to just under 1: in a run of 1500
    // ms the last call gets 1490 / 1500, about 0.993.
    for (int t = 0; t < milliseconds; t += 10) {
      if (each) each(static_cast<float>(t) / static_cast<float>(milliseconds));
      world.Step(0.01f);
      device.Sync(world);
      // The device mixes in real time on its own, so the loop has to wait as long as the world's
      // step claims to last. Without the sleep the run would end at once and record next to
      // nothing.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The recorded frames, as left and right samples in -1..1.
  std::vector<std::pair<float, float>> Frames() const {
    // Call this after the SoundDevice is gone, when the writer has finished the file. A missing
    // file reads as no bytes and gives an empty list, which is why the tests check the length or
    // loudness first.
    std::ifstream in(wav_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<float, float>> frames;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size. Ones
    // other than "data" are stepped over: a 16-byte chunk at 12 puts the next at 12 + 8 + 16 = 36.
    for (size_t at = 12; at + 8 <= bytes.size();) {
      uint32_t size = 0;
      std::memcpy(&size, &bytes[at + 4], 4);
      if (std::string(&bytes[at], 4) == "data") {
        // A size larger than what is really in the file is cut to the file's end, and the loop
        // below drops a last frame that is not whole.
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
    // A plain sum of absolute samples, not an average, so it grows with the length of the stretch
    // and only runs of equal length compare fairly. From 0.75 to 1.0 of 72000 frames it adds up
    // frames 54000 to 71999. `to` must not exceed 1, or the loop would read past the end; an empty
    // recording gives 0 and 0.
    double left = 0, right = 0;
    for (size_t i = static_cast<size_t>(from * frames.size()); i < static_cast<size_t>(to * frames.size()); ++i) {
      left += std::abs(frames[i].first);
      right += std::abs(frames[i].second);
    }
    return {left, right};
  }

 private:
  // Declared before the two paths because members are initialised in this order and both are built
  // from it. The process id keeps test programs running side by side apart, but two WaveOutputs in
  // one process share their files, so one must be gone before the next is made.
  const std::string stem_ = (std::filesystem::temp_directory_path() / ("dreadmoor-sound-" + std::to_string(getpid()))).string();
  const std::string conf_ = stem_ + ".conf";
  const std::string wav_ = stem_ + ".wav";
};

// Play is left to the caller, who can first change the clip, the mute or the distances.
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

// The tests place these between 1 and 8 m from the ear, well inside maxDistance, so none of them
// is out of earshot by distance alone.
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
    // World and device get a block of their own so that the device closes, and the recording is
    // complete, before Frames reads it. The device is declared last and so is destroyed first,
    // while the world it played still exists.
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
  // The unmuting comes at 300 of 700 ms, about 0.43 of the recording. The stretches stop at 0.3
  // and begin at 0.6, leaving room for the clock to drift around the change.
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
    // x runs from -6 to just under 6. The first stretch measured below, 0.05 to 0.3, covers x from
    // about -5.4 to -2.4, and the last, from 0.75 on, x from about 3 to 6, so the crossing in
    // front of the ear is in neither.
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
      // EXPECT, since a fatal ASSERT works only in functions that return void and this one returns
      // the loudness.
      EXPECT_EQ(device.Open(), "");
      Ear(world);
      if (wall) {
        SceneObject& block = world.CreateObject("Wall");
        // The straight line from the ear at z 0 to the zombie at z 8 passes through the block's
        // middle. It has a collider and no mesh, so it is the physics shape that muffles.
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
      // 40 steps of 0.157 rad make almost a full circle, and the distance cycles through 1 to 5 m:
      // zombie 7 stands at about 1.1 rad, 3 m away.
      const float angle = static_cast<float>(i) * 0.157f;
      AudioSource& groan = Zombie(world, {std::cos(angle) * (1.0f + i % 5), 0, std::sin(angle) * (1.0f + i % 5)});
      groan.clip = AudioClip{world.assets().Find("clip", i % 2 ? "zombie_groan2" : "scream1")};
      groan.Play();
    }
    AudioSource& gun = LoopingSource(world, "pistol_shot");
    int shots = 0;
    WaveOutput::Run(world, device, 1200, [&](float t) {
      // Fires when t reaches 0, 0.25, 0.5 and 0.75, which is four shots 300 ms apart; t stays
      // below 1, so there is no fifth.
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
    // Frames divides by 32768, so the highest positive sample, 32767, comes back just below 1 and
    // the limit has to be that value. Taking the absolute value covers the negative end too.
    return std::abs(f.first) >= 32767.0f / 32768.0f || std::abs(f.second) >= 32767.0f / 32768.0f;
  }));
  EXPECT_EQ(clipped, 0u);
  const auto [left, right] = WaveOutput::Energy(frames, 0.2, 1.0);
  // Guards the check above, which a silent recording would also pass.
  EXPECT_GT(left + right, 1000.0) << "and the crowd is heard";
}

}  // namespace
}  // namespace dm::test

namespace dm::test {
namespace {

// Steps a world and its device frame by frame (no sound is recorded).
void Frames(World& world, SoundDevice& device, int n) {
  // Unlike WaveOutput::Run this does not wait for the clock, as the reverb tests ask the device
  // for a name and not for sound. Their 8 steps are 0.16 s of world time.
  for (int i = 0; i < n; ++i) {
    world.Step(0.02f);
    device.Sync(world);
  }
}

ReverbZone& Zone(World& world, const char* preset, glm::vec3 at, glm::vec3 size) {
  SceneObject& o = world.CreateObject(std::string("Zone ") + preset);
  o.SetPosition(at);
  auto& zone = o.AddComponent<ReverbZone>();
  zone.preset = preset;
  zone.size = size;
  return zone;
}

TEST(SoundReverbTest, TheEarHearsTheReverbOfTheSmallestZoneThatHoldsIt) {
  World world;
  SoundDevice device;
  ASSERT_EQ(device.Open(), "");
  SceneObject& ear = Ear(world);
  Zone(world, "village", {0, 0, 0}, {100, 20, 100});
  Zone(world, "chapel", {0, 0, 30}, {10, 6, 10});
  Zone(world, "no such reverb", {0, 0, -30}, {10, 6, 10});
  LoopingSource(world, "zombie_groan1", {0, 0, 5}).Play();
  Frames(world, device, 8);
  EXPECT_EQ(device.Reverb(), "village");

  // At z 28 the ear is 2 m from the chapel's centre and in the village zone as well, so the answer
  // depends on the choice between the two.
  ear.SetPosition({0, 1.7f, 28});  // through the chapel's door
  Frames(world, device, 8);
  EXPECT_EQ(device.Reverb(), "chapel") << "the interior inside the outdoor zone";
  ear.SetPosition({0, 1.7f, -30});
  Frames(world, device, 8);
  EXPECT_EQ(device.Reverb(), "village") << "a zone naming an unknown reverb is heard as the one around it";
  ear.SetPosition({0, 0, 200});
  Frames(world, device, 8);
  EXPECT_EQ(device.Reverb(), "") << "outside every zone, in no map: dry";
}

TEST(SoundReverbTest, WalkingFromTheCampaignsVillageIntoItsChapelSwitchesTheReverb) {
  World world;
  ASSERT_EQ(world.scenes().LoadSceneNow("Campaña"), "");
  SoundDevice device;
  ASSERT_EQ(device.Open(), "");
  // An ear above every camera of the scene, walked up the street and in at the chapel's door.
  SceneObject& ear = world.CreateObject("Ear");
  ear.AddComponent<Camera>().depth = 100;
  const std::pair<float, const char*> walk[] = {{200, "road"}, {500, "woods"}, {1000, "village"},
                                                {1065, "chapel"}, {1200, "camp"}};
  // The ear jumps from place to place and only z changes. One device serves the whole walk, so
  // each row also shows that the reverb of the row before was let go.
  for (const auto& [z, reverb] : walk) {
    ear.SetPosition({436.38f, 3.9f, z});
    Frames(world, device, 8);
    EXPECT_EQ(device.Reverb(), reverb) << "at z " << z;
  }
}

// What a one-shot of `clip` on a source at the ear sounds like with the given volume settings.
double Heard(const char* clip, float voices, float effects) {
  // Every call records a fresh world and device for the same 300 ms, which makes the sums
  // comparable. The settings are stored before the shot is played, so they apply from its first
  // sample.
  WaveOutput output;
  {
    World world;
    world.prefs().SetFloat("VoicesVolume", voices);
    world.prefs().SetFloat("EffectsVolume", effects);
    SoundDevice device;
    EXPECT_EQ(device.Open(), "");
    Ear(world);
    AudioSource& source = world.CreateObject("Player").AddComponent<AudioSource>();
    source.PlayOneShot(AudioClip{world.assets().Find("clip", clip)});
    WaveOutput::Run(world, device, 300);
  }
  const auto [left, right] = WaveOutput::Energy(output.Frames(), 0.0, 1.0);
  return left + right;
}

// The source is set up alike in every call, so only the clip can decide which setting applies.
// Silence is expected to be exact, while the unaffected cases get a margin of a tenth because the
// runs are timed by the clock.
TEST(SoundOutputTest, ThePlayersCriesAnswerToTheVoicesVolumeAndShotsToTheEffects) {
  const double cry = Heard("hurt1", 1.0f, 1.0f);
  const double shot = Heard("pistol_shot", 1.0f, 1.0f);
  ASSERT_GT(cry, 100.0);
  ASSERT_GT(shot, 100.0);
  EXPECT_EQ(Heard("hurt1", 0.0f, 1.0f), 0.0) << "voices off silences the cry";
  EXPECT_GT(Heard("hurt1", 1.0f, 0.0f), 0.9 * cry) << "effects off leaves it";
  EXPECT_GT(Heard("pistol_shot", 0.0f, 1.0f), 0.9 * shot) << "voices off leaves the shot";
  EXPECT_EQ(Heard("pistol_shot", 1.0f, 0.0f), 0.0);
}

// A zombie to the listener's right, recorded with the player's HRTF setting.
std::vector<std::pair<float, float>> RecordToOneSide(bool hrtf, std::string& status) {
  // HRTF is left open in the configuration for both recordings, so the player's setting is the
  // only difference between them.
  WaveOutput output(true);
  {
    World world;
    world.prefs().SetInt("Hrtf", hrtf ? 1 : 0);
    SoundDevice device;
    EXPECT_EQ(device.Open(), "");
    Ear(world);
    Zombie(world, {4, 0, 1}).Play();
    WaveOutput::Run(world, device, 500);
    // Read while the device is still open; it is gone by the time the recording is returned, hence
    // the out parameter.
    status = device.HrtfStatus();
    EXPECT_EQ(device.HrtfActive(), hrtf) << status;
  }
  return output.Frames();
}

TEST(SoundOutputTest, TurningHrtfOnRendersThroughItAndChangesTheMix) {
  if (!std::filesystem::exists("/usr/share/openal/hrtf/default-48000.mhr"))
    GTEST_SKIP() << "no HRTF data set (Debian's libopenal-data installs /usr/share/openal/hrtf)";
  std::string plainStatus, hrtfStatus;
  const auto plain = RecordToOneSide(false, plainStatus);
  const auto hrtf = RecordToOneSide(true, hrtfStatus);
  EXPECT_EQ(plainStatus, "off");
  EXPECT_EQ(hrtfStatus, "on");
  // Runs timed by the clock can differ in length, so only the part both have is compared.
  const size_t n = std::min(plain.size(), hrtf.size());
  ASSERT_GT(n, 48000u / 4);
  // Both hear it on the right; the HRTF mix filters each ear its own way, so sample for sample
  // the two recordings differ well beyond rounding.
  double difference = 0.0, loudness = 0.0;
  // The first fifth is skipped to keep the start of the sound out of the comparison.
  for (size_t i = n / 5; i < n; ++i) {
    difference += std::abs(plain[i].first - hrtf[i].first) + std::abs(plain[i].second - hrtf[i].second);
    loudness += std::abs(plain[i].first) + std::abs(plain[i].second);
  }
  ASSERT_GT(loudness, 100.0);
  EXPECT_GT(difference, 0.2 * loudness);
  const auto [left, right] = WaveOutput::Energy(hrtf, 0.2, 1.0);
  EXPECT_GT(right, left) << "and from the right it still comes";
}

}  // namespace
}  // namespace dm::test
