// The typed operations the game uses, on both stores. The file store is also reopened on
// its file after each case, so every case checks what survives a restart as well.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "TempFolder.h"
#include "engine/prefs/FilePreferenceStore.h"
#include "engine/prefs/MemoryPreferenceStore.h"

namespace dm {
namespace {

// Runs one table of cases against the memory store and the file store. Each case carries an action
// for an empty store and the answers expected afterwards for one key, which is then read as an
// int, a float and a string whatever type was stored. The file store must give those answers
// twice: while it is open, and again from a second store opened on the same file.
struct ReadCase {
  const char* name;
  std::function<void(PreferenceStore&)> act;
  const char* key;
  bool present;
  std::int32_t asInt;
  float asFloat;
  std::string asString;
};

// Built at the first call and kept for the whole run, so both tests can loop over it by reference.
// A typed read expects 0, 0.0f or "" when the key is absent or holds another type: after
// SetFloat("Sensitivity", 3.5f), GetInt must give 0.
const std::vector<ReadCase>& Cases() {
  static const std::vector<ReadCase> cases = {
      {"absent key", [](PreferenceStore&) {}, "Difficulty", false, 0, 0.0f, ""},
      {"int", [](PreferenceStore& s) { s.SetInt("Difficulty", 2); }, "Difficulty", true, 2, 0.0f, ""},
      {"float", [](PreferenceStore& s) { s.SetFloat("Sensitivity", 3.5f); }, "Sensitivity", true, 0, 3.5f, ""},
      {"string", [](PreferenceStore& s) { s.SetString("gamemode", "Massacre"); }, "gamemode", true, 0, 0.0f,
       "Massacre"},
      {"lowest int", [](PreferenceStore& s) { s.SetInt("Resolution", std::numeric_limits<std::int32_t>::min()); },
       "Resolution", true, std::numeric_limits<std::int32_t>::min(), 0.0f, ""},
      {"empty string is still present", [](PreferenceStore& s) { s.SetString("PlayerNameKey", ""); },
       "PlayerNameKey", true, 0, 0.0f, ""},
      {"digits in a string are not an int", [](PreferenceStore& s) { s.SetString("WeaponType", "1"); },
       "WeaponType", true, 0, 0.0f, "1"},
      {"an int is not read as a float", [](PreferenceStore& s) { s.SetInt("Minutes", 7); }, "Minutes", true, 7,
       0.0f, ""},
      {"keys are case-sensitive", [](PreferenceStore& s) { s.SetInt("difficulty", 1); }, "Difficulty", false, 0,
       0.0f, ""},
      {"a set replaces the type",
       [](PreferenceStore& s) {
         s.SetInt("AmbientType", 1);
         s.SetString("AmbientType", "night");
       },
       "AmbientType", true, 0, 0.0f, "night"},
      {"a set replaces the value",
       [](PreferenceStore& s) {
         s.SetFloat("Degress", 10.0f);
         s.SetFloat("Degress", -45.25f);
       },
       "Degress", true, 0, -45.25f, ""},
      {"delete removes the key",
       [](PreferenceStore& s) {
         s.SetInt("CurTrigger", 4);
         s.DeleteKey("CurTrigger");
       },
       "CurTrigger", false, 0, 0.0f, ""},
      {"delete of an absent key is harmless", [](PreferenceStore& s) { s.DeleteKey("CurTrigger"); }, "CurTrigger",
       false, 0, 0.0f, ""},
  };
  return cases;
}

void ExpectReads(const PreferenceStore& store, const ReadCase& c) {
  // Tells a stored empty string from an absent key, since GetString gives "" for both.
  EXPECT_EQ(store.HasKey(c.key), c.present);
  EXPECT_EQ(store.GetInt(c.key), c.asInt);
  // Exact comparison works because the table's floats, such as 3.5 and -45.25, have exact binary
  // forms.
  EXPECT_EQ(store.GetFloat(c.key), c.asFloat);
  EXPECT_EQ(store.GetString(c.key), c.asString);
}

TEST(PreferenceStore, TypedReadsOfMemoryStore) {
  for (const ReadCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MemoryPreferenceStore store;
    c.act(store);
    ExpectReads(store, c);
  }
}

TEST(PreferenceStore, TypedReadsOfFileStoreBeforeAndAfterReopening) {
  for (const ReadCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps its keys out of the next one. Declared first, it is removed
    // after both stores are gone.
    test::TempFolder folder;
    const auto path = folder / "preferences.json";
    std::vector<std::string> warnings;
    auto warn = [&warnings](const std::string& w) { warnings.push_back(w); };
    {
      // The inner scope destroys this store before the file is opened again, so the second reads
      // depend on what reached the file.
      FilePreferenceStore store(path, warn);
      c.act(store);
      ExpectReads(store, c);
      EXPECT_TRUE(store.Flush());
    }
    FilePreferenceStore reopened(path, warn);
    ExpectReads(reopened, c);
    // Both stores report into this list. The message is evaluated only on failure, when there is a
    // first warning to show.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  }
}

TEST(PreferenceStore, EntriesListEveryKeyWithItsType) {
  MemoryPreferenceStore store;
  store.SetString("gamemode", "Classic");
  store.SetInt("Difficulty", 1);
  store.SetFloat("Sensitivity", 2.0f);
  // The values are spelled as an int32_t, a float and a string, matching the three setters used
  // above.
  const PreferenceMap expected = {{"Difficulty", std::int32_t{1}}, {"Sensitivity", 2.0f}, {"gamemode", "Classic"}};
  EXPECT_EQ(store.Entries(), expected);
}

}  // namespace
}  // namespace dm
