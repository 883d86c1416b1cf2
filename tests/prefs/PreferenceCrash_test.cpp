// A process killed in the middle of saving must leave a file that holds one whole set of
// values: the one before the save or the one after it, never a mixture or a torn file.

#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TempFolder.h"
#include "engine/prefs/FilePreferenceStore.h"

namespace dm {
namespace {

constexpr int kSlots = 24;

// One generation of values: every key says which save it belongs to, and the padding makes
// each save large enough to take several write calls.
void WriteGeneration(PreferenceStore& store, std::int32_t generation) {
  store.SetInt("generation", generation);
  for (int slot = 0; slot < kSlots; ++slot) store.SetInt("slot" + std::to_string(slot), generation);
  store.SetFloat("clock", static_cast<float>(generation) * 0.5f);
  store.SetString("padding", std::string(64 * 1024 + generation % 977, static_cast<char>('a' + generation % 26)));
}

void ExpectWholeGeneration(const PreferenceStore& store, std::int32_t generation) {
  for (int slot = 0; slot < kSlots; ++slot) {
    ASSERT_EQ(store.GetInt("slot" + std::to_string(slot)), generation) << "slot " << slot;
  }
  ASSERT_EQ(store.GetFloat("clock"), static_cast<float>(generation) * 0.5f);
  ASSERT_EQ(store.GetString("padding"),
            std::string(64 * 1024 + generation % 977, static_cast<char>('a' + generation % 26)));
}

// Saves new generations until killed, telling the parent through a pipe about every save
// that has completed.
[[noreturn]] void SaveForever(const std::filesystem::path& path, int reportTo) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  FilePreferenceStore store(path, {});
  for (std::int32_t generation = store.GetInt("generation") + 1;; ++generation) {
    WriteGeneration(store, generation);
    if (!store.Flush()) ::_exit(3);
    if (::write(reportTo, &generation, sizeof generation) != sizeof generation) ::_exit(4);
  }
}

// The next completed save the child reports, or -1 when none comes within the time limit.
std::int32_t NextReport(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  std::int32_t generation = -1;
  if (::poll(&p, 1, timeoutMs) <= 0) return -1;
  if (::read(fd, &generation, sizeof generation) != sizeof generation) return -1;
  return generation;
}

// Enough of a file's status to see that it was rewritten or replaced.
struct FileState {
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  bool operator==(const FileState& o) const {
    return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileState StateOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_ino, info.st_size, info.st_mtim};
}

// Waits until the file at path is seen to change (at most two seconds). Dying right then is
// fatal to a store that rewrites the file in place: it has just been cut short.
void WaitForTheNextChangeOf(const std::filesystem::path& path) {
  const FileState before = StateOf(path);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (StateOf(path) == before && std::chrono::steady_clock::now() < until) {
  }
}

TEST(PreferenceCrash, KillDuringSavesLeavesTheOldOrTheNewValues) {
  test::TempFolder folder;
  const auto path = folder / "preferences.json";
  {
    FilePreferenceStore seed(path, {});
    WriteGeneration(seed, 0);
    ASSERT_TRUE(seed.Flush());
  }
  std::int32_t lastSeen = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(path, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Let a save or three complete, then kill during the next one: at a different delay
    // each even round (a save takes some milliseconds, most of them waiting for the disk),
    // and the moment the file changes on odd rounds.
    std::int32_t saved = lastSeen;
    for (int i = 0; i <= round % 3; ++i) saved = NextReport(pipeFds[0], 10000);
    if (round % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds((round * 397) % 6000));
    } else {
      WaitForTheNextChangeOf(path);
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (std::int32_t later; (later = NextReport(pipeFds[0], 0)) >= 0;) saved = later;
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself, status " << status;
    ASSERT_GT(saved, lastSeen) << "the saving process never reported a save";

    std::vector<std::string> warnings;
    FilePreferenceStore reader(path, [&warnings](const std::string& w) { warnings.push_back(w); });
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    const std::int32_t generation = reader.GetInt("generation");
    ExpectWholeGeneration(reader, generation);
    // The last completed save, or the one that was under way.
    ASSERT_TRUE(generation == saved || generation == saved + 1) << generation << " after save " << saved;
    lastSeen = generation;
  }
  EXPECT_TRUE(folder.NamesStartingWith("preferences.json.corrupt").empty());
}

// ----- The campaign checkpoint, saved by the game itself -------------------------------------
//
// A probe script first checks that "Campaña" resumed from the checkpoint it found (every
// source of the record put back), then drives the level's first save trigger once a frame, each
// save with every source of the record set to the save's number. The test kills the game at
// random moments, reads the file, and starts the next round from what it found.

#ifdef DREADMOOR_GAME_BINARY

constexpr float kTriggerX = 436.38f, kTriggerY = 4.17f, kZizedorX = 440.0f, kZizedorY = 4.0f;

// Where save `n` stands: at the road's south end, so that the player, put there on resume,
// stays out of the story's way.
std::int32_t Along(std::int32_t n) { return 45 + n % 15; }

// Every key of the record as save `n` writes it.
void ExpectWholeCheckpoint(const PreferenceStore& store, std::int32_t n) {
  const float f = static_cast<float>(n);
  const float z = static_cast<float>(Along(n));
  ASSERT_EQ(store.GetInt("CurTrigger"), n);
  EXPECT_EQ(store.GetFloat("Minutes"), f);
  EXPECT_EQ(store.GetFloat("Degress"), f);
  EXPECT_EQ(store.GetFloat("PlayerPosX"), kTriggerX);
  EXPECT_EQ(store.GetFloat("PlayerPosY"), kTriggerY);
  EXPECT_EQ(store.GetFloat("PlayerPosZ"), z);
  EXPECT_EQ(store.GetFloat("ZizedorPosX"), kZizedorX);
  EXPECT_EQ(store.GetFloat("ZizedorPosY"), kZizedorY);
  EXPECT_EQ(store.GetFloat("ZizedorPosZ"), z);
  EXPECT_EQ(store.GetInt("WeaponCharger"), n);
  EXPECT_EQ(store.GetInt("AllBatteries"), n);
}

std::string Vec(float x, float y, std::int32_t z) {
  std::ostringstream out;
  out << '[' << x << ',' << y << ',' << z << ']';
  return out.str();
}

// Resumes from checkpoint `resumed` (0: the seeded one), then saves `from`, `from` + 1, ...
std::string SavingScript(std::int32_t resumed, std::int32_t from, int saves) {
  std::ostringstream s;
  s << "load Campaña\n"
    << "expect @Player.position " << Vec(kTriggerX, kTriggerY, Along(resumed)) << "\n"
    << "expect @Zizedor.position " << Vec(kZizedorX, kZizedorY, Along(resumed)) << "\n"
    << "expect @Sun:DayNightCycle.min " << resumed << "\n"
    << "expect Police9mm.bulletsLeft " << resumed << "\n"
    << "expect Police9mm.maxAmmo " << resumed << "\n"
    << "expect FlashlightOffline.batteries " << resumed << "\n"
    // Nothing but the script moves the sources: the sun and the companion stand still.
    << "set @Sun.active false\nset @Zizedor.active false\nframes 1\n";
  for (std::int32_t n = from; n < from + saves; ++n) {
    s << "set @T_Save:TriggerAct.curTrigger " << n << "\n"
      << "set @T_Save.position " << Vec(kTriggerX, kTriggerY, Along(n)) << "\n"
      << "set @Sun:DayNightCycle.min " << n << "\nset @Sun:DayNightCycle.degrees " << n << "\n"
      << "set @Zizedor.position " << Vec(kZizedorX, kZizedorY, Along(n)) << "\n"
      << "set Police9mm.bulletsLeft " << n << "\nset FlashlightOffline.batteries " << n << "\n"
      << "set @T_Save:TriggerAct.use false\nset @T_Save:TriggerAct.isActive true\nframes 1\n";
  }
  return s.str();
}

pid_t StartGame(const std::filesystem::path& prefs, const std::filesystem::path& script,
                const std::filesystem::path& log) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const std::string prefsArg = prefs.string(), scriptArg = script.string(), logArg = log.string();
  ::setenv("XDG_STATE_HOME", log.parent_path().c_str(), 1);
  if (!std::freopen(logArg.c_str(), "w", stderr) || !std::freopen(logArg.c_str(), "a", stdout)) ::_exit(5);
  ::execl(DREADMOOR_GAME_BINARY, DREADMOOR_GAME_BINARY, "--headless", "--prefs", prefsArg.c_str(), "--script",
          scriptArg.c_str(), static_cast<char*>(nullptr));
  ::_exit(6);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PreferenceCrash, KillingTheGameDuringCampaignSavesResumesAWholeCheckpoint) {
  test::TempFolder folder;
  const auto prefs = folder / "preferences.json";
  const auto script = folder / "saves.probe";
  const auto log = folder / "game.log";
  {
    FilePreferenceStore seed(prefs, {});
    const std::int32_t none = 0;
    seed.SetInt("CurTrigger", none);
    for (const char* key : {"Minutes", "Degress"}) seed.SetFloat(key, 0.0f);
    seed.SetFloat("PlayerPosZ", static_cast<float>(Along(none)));
    seed.SetFloat("ZizedorPosZ", static_cast<float>(Along(none)));
    seed.SetFloat("PlayerPosX", kTriggerX);
    seed.SetFloat("PlayerPosY", kTriggerY);
    seed.SetFloat("ZizedorPosX", kZizedorX);
    seed.SetFloat("ZizedorPosY", kZizedorY);
    seed.SetInt("WeaponCharger", none);
    seed.SetInt("AllBatteries", none);
    ASSERT_TRUE(seed.Flush());
  }
  std::mt19937 random(20261223);
  std::int32_t resumed = 0, next = 1;
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", resuming from save " + std::to_string(resumed));
    {
      std::ofstream out(script);
      out << SavingScript(resumed, next, 4000);
    }
    const pid_t game = StartGame(prefs, script, log);
    ASSERT_GT(game, 0);
    // Let the game resume and save a few times, then kill it: at a random delay on even
    // rounds, the moment the file changes on odd ones.
    for (int i = 0; i <= round % 3; ++i) WaitForTheNextChangeOf(prefs);
    if (round % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    } else {
      WaitForTheNextChangeOf(prefs);
    }
    ::kill(game, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself, status " << status << ":\n" << ReadAll(log);

    std::vector<std::string> warnings;
    FilePreferenceStore reader(prefs, [&warnings](const std::string& w) { warnings.push_back(w); });
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    const std::int32_t found = reader.GetInt("CurTrigger");
    ASSERT_TRUE(found == resumed || (found >= next && found < next + 4000)) << "found save " << found;
    ExpectWholeCheckpoint(reader, found);
    if (found != resumed) next = found + 1;
    resumed = found;
  }
  EXPECT_GT(resumed, 0) << "no save ever reached the file";
}

#endif

}  // namespace
}  // namespace dm
