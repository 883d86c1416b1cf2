// The file store's own business: values surviving a restart exactly, writing only when
// something changed, setting a bad file aside, and keeping values through a failed write.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "TempFolder.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/PreferenceFile.h"

namespace dm {
namespace {

// Gives each test its own folder, a path where no file exists yet, and one list that gathers the
// warnings of all the stores it opens.
class FilePreferenceStoreTest : public ::testing::Test {
 protected:
  FilePreferenceStore::WarningSink Warn() {
    return [this](const std::string& w) { warnings.push_back(w); };
  }

  // Tells whether a save happened: putting a new file in place of the old one changes the inode
  // number, and 0 means that there is no file to look at.
  ino_t Inode() const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }

  test::TempFolder folder;
  // Built from `folder`, so it must stay declared after it.
  std::filesystem::path path = folder / "preferences.json";
  std::vector<std::string> warnings;
};

// Floats are compared by their bits because == would fail for NaN, which never equals itself, and
// would accept 0.0 for -0.0.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST_F(FilePreferenceStoreTest, ValuesComeBackExactlyInASecondStore) {
  // 0xe9 must be followed by continuation bytes and 0xff never occurs in UTF-8, so this text
  // cannot go into JSON as it stands. It is used both as a key and as a value.
  const std::string notUtf8 = "caf\xe9 \xff";
  const std::vector<std::pair<std::string, float>> floats = {
      {"PlayerPosX", 436.38f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"largest", std::numeric_limits<float>::max()},
      {"negative zero", -0.0f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
  };
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"PlayerNameKey", "Zizedor \"el\" Grande\n\t\\"},
      {"accents", "Campaña ☠"},
      {notUtf8, notUtf8},
  };
  {
    FilePreferenceStore store(path, Warn());
    store.SetInt("WeaponCharger", std::numeric_limits<std::int32_t>::max());
    store.SetInt("doomed", 1);
    for (const auto& [key, value] : floats) store.SetFloat(key, value);
    for (const auto& [key, value] : strings) store.SetString(key, value);
    ASSERT_TRUE(store.Flush());
    // "doomed" is already on disk from the flush above, so only the save made on closing can take
    // it out of the file.
    store.DeleteKey("doomed");
    // No explicit flush: closing the store saves what is pending.
  }
  FilePreferenceStore reopened(path, Warn());
  EXPECT_EQ(reopened.GetInt("WeaponCharger"), std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(reopened.HasKey("doomed"));
  for (const auto& [key, value] : floats) {
    EXPECT_EQ(Bits(reopened.GetFloat(key)), Bits(value)) << key;
  }
  for (const auto& [key, value] : strings) EXPECT_EQ(reopened.GetString(key), value) << key;
  // One surviving int, seven floats and three strings make 11; a leftover "doomed" would make it
  // 12.
  EXPECT_EQ(reopened.Entries().size(), 1 + floats.size() + strings.size());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(FilePreferenceStoreTest, WritesOnlyWhenSomethingChanged) {
  FilePreferenceStore store(path, Warn());
  // Deleting a key that is not there must not count as a change, or the flush would create a file.
  store.DeleteKey("absent");
  store.Flush();
  EXPECT_FALSE(std::filesystem::exists(path)) << "an untouched store creates no file";

  store.SetInt("Difficulty", 1);
  store.Flush();
  const ino_t written = Inode();
  // A 0 here would mean that nothing was written, and the comparisons below would prove nothing.
  ASSERT_NE(written, 0u);

  store.SetInt("Difficulty", 1);
  store.Flush();
  EXPECT_EQ(Inode(), written) << "setting the stored value again is no change";

  store.SetInt("Difficulty", 2);
  store.Flush();
  EXPECT_NE(Inode(), written);
}

TEST_F(FilePreferenceStoreTest, ABatchReachesTheFileWholeAfterItCloses) {
  FilePreferenceStore store(path, Warn());
  store.SetInt("CurTrigger", 1);
  ASSERT_TRUE(store.Flush());
  {
    const PreferenceStore::Batch outer(store);
    store.SetInt("CurTrigger", 2);
    {
      // Batches nest: closing the inner one must not release the changes, which the refused flush
      // just after it confirms.
      const PreferenceStore::Batch inner(store);
      store.SetFloat("Minutes", 700.0f);
    }
    EXPECT_FALSE(store.Flush()) << "an open batch keeps its changes pending";
    // A second store reads what the file holds at this moment. It changes nothing itself, so
    // closing it does not write over the file.
    FilePreferenceStore onDisk(path, Warn());
    EXPECT_EQ(onDisk.GetInt("CurTrigger"), 1);
    EXPECT_FALSE(onDisk.HasKey("Minutes"));
    // Set after the refused flush, to show that the batch goes on collecting and that all three
    // values arrive together.
    store.SetInt("AllBatteries", 3);
  }
  EXPECT_TRUE(store.Flush());
  FilePreferenceStore onDisk(path, Warn());
  EXPECT_EQ(onDisk.GetInt("CurTrigger"), 2);
  EXPECT_EQ(onDisk.GetFloat("Minutes"), 700.0f);
  EXPECT_EQ(onDisk.GetInt("AllBatteries"), 3);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(FilePreferenceStoreTest, CreatesMissingFolders) {
  // Two folder levels are missing, so creating only the direct parent would not be enough.
  path = folder / "config" / "dreadmoor" / "preferences.json";
  FilePreferenceStore store(path, Warn());
  store.SetString("gamemode", "Classic");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(FilePreferenceStore(path, Warn()).GetString("gamemode"), "Classic");
  EXPECT_TRUE(warnings.empty());
}

struct BadFile {
  const char* name;
  std::string contents;
};

TEST_F(FilePreferenceStoreTest, BadFileIsSetAsideWithAWarningAndDefaultsServed) {
  // A correct beginning for a version 1 file, so that the cases built on it are bad only in their
  // entries.
  const std::string head = R"({"format": "dreadmoor-preferences", "version": 1, "entries": )";
  // The numbers are picked to catch silent conversion: 4294967296 is 2^32 and would become 0 if
  // cut to 32 bits, the same as the default, while 1e300 is far above the largest float, about
  // 3.4e38. The binary case passes its length because its first byte is NUL, where a plain literal
  // would end and leave an empty string.
  const std::vector<BadFile> cases = {
      {"cut short", head + R"([{"key": "Difficulty", "type": "int", "val)"},
      {"empty", ""},
      {"binary", std::string("\0\xff\xfe\x01", 4)},
      {"other JSON", "[1, 2, 3]"},
      {"newer version", R"({"format": "dreadmoor-preferences", "version": 2, "entries": []})"},
      {"int holding text", head + R"([{"key": "Difficulty", "type": "int", "value": "two"}]})"},
      {"int out of range", head + R"([{"key": "Difficulty", "type": "int", "value": 4294967296}]})"},
      {"float out of range", head + R"([{"key": "Minutes", "type": "float", "value": 1e300}]})"},
      {"unknown type", head + R"([{"key": "Difficulty", "type": "bool", "value": true}]})"},
      {"key twice", head + R"([{"key": "a", "type": "int", "value": 1}, {"key": "a", "type": "int", "value": 2}]})"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder caseFolder;
    const auto file = caseFolder / "preferences.json";
    test::WriteFile(file, c.contents);
    // The fixture lives through the whole loop, so its warnings are cleared for each case. The
    // folder is new each time, which lets the count of files set aside start from zero.
    warnings.clear();

    FilePreferenceStore store(file, Warn());
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(store.GetInt("Difficulty"), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("set aside"), std::string::npos) << warnings[0];

    const auto aside = caseFolder.NamesStartingWith("preferences.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadFile(caseFolder / aside[0]), c.contents) << "the bad file is kept as it was";
    EXPECT_NE(warnings[0].find(aside[0]), std::string::npos) << "the warning names where it went";

    store.SetInt("Difficulty", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(FilePreferenceStore(file, Warn()).GetInt("Difficulty"), 2);
    // Still the one warning from the start: the fresh file was saved and read back without
    // complaint.
    EXPECT_EQ(warnings.size(), 1u);
  }
}

// Both stores open within moments of each other, so a name made from the time in seconds alone
// would be the same twice and the second file would replace the first.
TEST_F(FilePreferenceStoreTest, SettingAsideTwiceInOneSecondKeepsBothFiles) {
  test::WriteFile(path, "first bad file");
  FilePreferenceStore first(path, Warn());
  test::WriteFile(path, "second bad file");
  FilePreferenceStore second(path, Warn());
  const auto aside = folder.NamesStartingWith("preferences.json.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {test::ReadFile(folder / aside[0]), test::ReadFile(folder / aside[1])};
  // The order of the names need not follow the order in which the files were set aside, so the
  // contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(FilePreferenceStoreTest, FailedWriteIsReportedOnceAndValuesAreKeptUntilItWorks) {
  // A plain file where the folder should be: no user, not even root, can write below it.
  const auto blocker = folder / "dreadmoor";
  test::WriteFile(blocker, "not a folder");
  path = blocker / "preferences.json";

  FilePreferenceStore store(path, Warn());
  store.SetInt("Difficulty", 2);
  store.SetString("gamemode", "Massacre");
  EXPECT_FALSE(store.Flush());
  // Fails again because the values are still pending, but adds no second warning.
  EXPECT_FALSE(store.Flush());
  ASSERT_EQ(warnings.size(), 1u) << "a lasting failure is reported once, not every frame";
  EXPECT_NE(warnings[0].find("Could not save preferences"), std::string::npos) << warnings[0];
  EXPECT_EQ(store.GetInt("Difficulty"), 2);
  EXPECT_EQ(store.GetString("gamemode"), "Massacre");

  // With the plain file gone, the store can create a folder of that name, and the same pending
  // values are saved without being set again.
  std::filesystem::remove(blocker);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(warnings.size(), 2u) << "recovery is reported";
  FilePreferenceStore reopened(path, Warn());
  EXPECT_EQ(reopened.GetInt("Difficulty"), 2);
  EXPECT_EQ(reopened.GetString("gamemode"), "Massacre");
  // The one entry is preferences.json itself.
  const auto left = std::distance(std::filesystem::directory_iterator(blocker), std::filesystem::directory_iterator());
  EXPECT_EQ(left, 1) << "failed attempts leave no temporary files";
}

TEST_F(FilePreferenceStoreTest, APathThatIsNoRegularFileIsNeitherReadNorReplaced) {
  const auto fifo = folder / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.json");
  // A FIFO nobody writes to would block an ordinary open for ever; a device may never end.
  for (const std::filesystem::path& special : {fifo, folder / "folder.json", std::filesystem::path("/dev/zero")}) {
    SCOPED_TRACE(special.string());
    warnings.clear();
    const auto type = std::filesystem::status(special).type();
    {
      // The inner block closes the store before the checks, so they also cover a save attempted on
      // closing: there must still be a single warning and the path must keep its type.
      FilePreferenceStore store(special, Warn());
      store.SetInt("Difficulty", 2);
      EXPECT_EQ(store.GetInt("Difficulty"), 2) << "settings still work for the run";
      EXPECT_FALSE(store.Flush());
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is not a regular file"), std::string::npos) << warnings[0];
    EXPECT_EQ(std::filesystem::status(special).type(), type) << "left as it was";
    EXPECT_TRUE(folder.NamesStartingWith(special.filename().string() + ".corrupt-").empty());
  }
}

TEST_F(FilePreferenceStoreTest, AHugeFileIsSetAsideUnread) {
  // One byte over the limit. Spaces alone would be refused as JSON anyway, so the check on the
  // warning's text is what shows that size was the reason.
  test::WriteFile(path, std::string(PreferenceFile::kMaxBytes + 1, ' '));
  FilePreferenceStore store(path, Warn());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("larger than 1024 KiB"), std::string::npos) << warnings[0];
  EXPECT_EQ(folder.NamesStartingWith("preferences.json.corrupt-").size(), 1u);
}

TEST_F(FilePreferenceStoreTest, TemporariesOfAKilledSaveAreRemovedAtStart) {
  for (const char* name : {"preferences.json.tmp-a1B2c3", "preferences.json.tmp-zzzzzz"}) test::WriteFile(folder / name, "{");
  // Not the store's own: another file's temporary, a longer suffix, a folder.
  for (const char* name : {"other.json.tmp-a1B2c3", "preferences.json.tmp-a1B2c3d"}) test::WriteFile(folder / name, "{");
  // "folder" has six characters, just like the suffix of a real temporary, so only its being a
  // directory keeps it from removal.
  std::filesystem::create_directory(folder / "preferences.json.tmp-folder");
  // Opening the store is enough to clean up; no value is set and no flush is made.
  FilePreferenceStore store(path, Warn());
  EXPECT_EQ(folder.NamesStartingWith("preferences.json.tmp-"),
            (std::vector<std::string>{"preferences.json.tmp-a1B2c3d", "preferences.json.tmp-folder"}));
  EXPECT_EQ(folder.NamesStartingWith("other.json.tmp-").size(), 1u);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace dm
