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

}  // namespace
}  // namespace dm
