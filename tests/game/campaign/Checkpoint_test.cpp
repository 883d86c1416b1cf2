// The campaign checkpoint in "Campaña": what a save trigger writes and in which order, the
// blinking notice of each kind of save trigger, and what the level resumes from when the
// record lacks a key.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CampaignScene.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/ambience/DayNightCycle.h"
#include "game/campaign/TriggerAct.h"
#include "game/campaign/TriggerAct_Save.h"
#include "game/common/PrefKeys.h"
#include "game/player/FlashlightOffline.h"
#include "game/weapons/Police9mm.h"

namespace dm {
namespace {

// Remembers every key written, in order.
class RecordingStore : public MemoryPreferenceStore {
 public:
  // The key is noted first and the value then goes to the base class, which does the storing, so a
  // test can check both the order of the writes and the values read back.
  void SetInt(std::string_view key, std::int32_t v) override {
    written.emplace_back(key);
    MemoryPreferenceStore::SetInt(key, v);
  }
  void SetFloat(std::string_view key, float v) override {
    written.emplace_back(key);
    MemoryPreferenceStore::SetFloat(key, v);
  }
  // Keys appear once per write, repeats included, until a test clears the list.
  std::vector<std::string> written;
};

// What the level shows of the record after it loads.
struct Resumed {
  int trigger;
  glm::vec3 player, zizedor;
  float minutes, degrees;
  int bullets, maxAmmo, batteries;
};

// Copies plain values out of a loaded level, so that the results of two levels can be compared
// field by field. The cycle, pistol, torch and companion are used without a null check, so the
// level must be loaded first.
Resumed Read(testing::CampaignLevel& s) {
  const auto* cycle = s.world.FindComponent<DayNightCycle>();
  const auto* pistol = s.manager->colt45.get();
  const auto* torch = s.manager->flashlight.get();
  return {s.manager->CurTrigger, s.player->Position(), s.manager->zizedor->Position(), cycle->min, cycle->degrees,
          pistol->bulletsLeft, pistol->maxAmmo, torch->batteries};
}

TEST(Checkpoint, TheSaveWritesItsElevenKeysInOrderFromTheirSources) {
  WorldOptions options;
  // The store has to go in through the options because the world owns its preferences from
  // construction on. The cast below gets the recording type back and throws if the world holds
  // some other store.
  options.prefs = std::make_unique<RecordingStore>();
  testing::CampaignLevel s(std::move(options));
  auto& prefs = dynamic_cast<RecordingStore&>(s.world.prefs());
  s.Load();
  s.Frames(1);
  auto* pistol = s.manager->colt45.get();
  // The test puts its own values into the sources before the save, so the checks below show that
  // each key took its value from the right place: 37 from the pistol, 4 from the flashlight, z 66
  // from the companion.
  pistol->bulletsLeft = 37;
  s.manager->flashlight->batteries = 4;
  s.manager->zizedor->SetPosition({440, 4, 66});
  auto* cycle = s.world.FindComponent<DayNightCycle>();
  // Drops whatever was written up to here, since only the save's own keys may count in the
  // comparison.
  prefs.written.clear();
  // Standing the player inside the volume is what fires the save; three frames leave the physics
  // time to notice him.
  s.player->SetPosition(s.Find("T_Save")->Position());
  s.Frames(3);
  const std::vector<std::string> order(PrefKeys::kCampaignWriteOrder.begin(), PrefKeys::kCampaignWriteOrder.end());
  // Comparing whole lists catches a missing, extra, repeated or swapped key. It is an assertion
  // because the value checks below mean little if the writes themselves are wrong.
  ASSERT_EQ(prefs.written, order);
  const glm::vec3 trigger = s.Find("T_Save")->Position();
  EXPECT_EQ(prefs.GetInt("CurTrigger"), 1);
  // The clock has moved on a frame or two since the save.
  EXPECT_NEAR(prefs.GetFloat("Minutes"), cycle->min, 0.5f);
  EXPECT_NEAR(prefs.GetFloat("Degress"), cycle->degrees, 0.5f);
  EXPECT_EQ(prefs.GetFloat("PlayerPosZ"), trigger.z) << "the trigger's place, not the player's";
  EXPECT_EQ(prefs.GetFloat("ZizedorPosZ"), 66.0f);
  EXPECT_EQ(prefs.GetInt("WeaponCharger"), 37);
  EXPECT_EQ(prefs.GetInt("AllBatteries"), 4);
}

struct NoticeCase {
  const char* name;
  int language;
  std::function<Text*(testing::CampaignLevel&)> save;  // fires a save, returns its label
  // The label starts lit and flips at each of these moments, so an odd number of changes leaves it
  // empty.
  std::vector<float> changes;                           // seconds from the save to each change
};

class SaveNotice : public testing::CampaignScene, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SaveNotice, BlinksOnItsOwnBeat) {
  // Stored before the load, so that the language is in place whenever the level reads it.
  world.prefs().SetInt("LanguajeID", GetParam().language);
  Load();
  Frames(1);
  Text* label = GetParam().save(*this);
  const std::string shown = GetParam().language == 1 ? "Saving..." : "Guardando...";
  Frames(1);
  EXPECT_EQ(label->text, shown);
  // One frame has already passed since the save, so the running time starts there and not at zero.
  float at = kFrame;
  bool on = true;
  for (float change : GetParam().changes) {
    // Looks at the label 0.05 seconds either side of a change. For changes at 1 and 2 it looks at
    // about 0.95 and 1.05, then waits 0.9 seconds to reach 1.95. The margin absorbs the rounding
    // to whole frames.
    Seconds(change - at - 0.05f);
    EXPECT_EQ(label->text, on ? shown : "") << "just before " << change;
    Seconds(0.1f);
    on = !on;
    EXPECT_EQ(label->text, on ? shown : "") << "just after " << change;
    at = change + 0.05f;
  }
  // Another second with no change shows that the blinking has ended and not merely paused between
  // two beats.
  Seconds(1.0f);
  EXPECT_EQ(label->text, "");
}

// Raises the trigger's flag directly, so the player need not walk there and the save starts on the
// next frame. Both kinds of save show their notice on the same label.
Text* GeneralSave(testing::CampaignLevel& s) {
  s.Find("T_Save")->GetComponent<TriggerAct>()->isActive = true;
  return s.Find("SaveText")->GetComponent<Text>();
}
Text* CheckpointSave(testing::CampaignLevel& s) {
  s.Find("T_Checkpoint")->GetComponent<TriggerAct_Save>()->isActive = true;
  return s.Find("SaveText")->GetComponent<Text>();
}

// The cases differ in language as well as in beat, so both texts are covered. GoogleTest puts the
// case's name into the test's name, which is why it holds only letters.
INSTANTIATE_TEST_SUITE_P(
    Both, SaveNotice,
    ::testing::Values(NoticeCase{"GeneralTwiceInThreeSeconds", 0, GeneralSave, {1, 2, 3}},
                      NoticeCase{"SingleThreeTimesInTwoAndAHalf", 1, CheckpointSave, {0.5f, 1, 1.5f, 2, 2.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A record a save at the village would leave: every value differs from the level's own.
void StoreFullRecord(PreferenceStore& prefs) {
  prefs.SetInt("CurTrigger", 3);
  prefs.SetFloat("Minutes", 790);
  prefs.SetFloat("Degress", 197.5f);
  prefs.SetFloat("PlayerPosX", 430);
  prefs.SetFloat("PlayerPosY", 4);
  prefs.SetFloat("PlayerPosZ", 292);
  prefs.SetFloat("ZizedorPosX", 441);
  prefs.SetFloat("ZizedorPosY", 5);
  prefs.SetFloat("ZizedorPosZ", 290);
  prefs.SetInt("WeaponCharger", 33);
  prefs.SetInt("AllBatteries", 5);
}

class MissingKey : public testing::CampaignScene, public ::testing::WithParamInterface<const char*> {};

// Each missing key falls back to its reader's own start value; the others come from the record.
TEST_P(MissingKey, FallsBackToItsReadersStartValueAlone) {
  // Read before the record is stored, this level supplies the expected fallback values, so the
  // test need not spell out the start values itself.
  testing::CampaignLevel fresh;  // the level with no record at all
  fresh.Load();
  const Resumed start = Read(fresh);
  // The 33 stands twice because the stored WeaponCharger sets both the bullets left and the
  // maximum.
  const Resumed full{3, {430, 4, 292}, {441, 5, 290}, 790, 197.5f, 33, 33, 5};
  StoreFullRecord(world.prefs());
  // The key has to go before the load, which is when the level takes up the record.
  world.prefs().DeleteKey(GetParam());
  Load();
  const Resumed got = Read(*this);
  const std::string key = GetParam();
  // Picks the expected value for one field: the fresh level's if its key is the deleted one,
  // otherwise the record's. With PlayerPosY deleted, the player is expected at x 430, the level's
  // own y, and z 292. The key is a std::string so that the comparison is by content and not by
  // address.
  auto pick = [&](const char* k, auto fromRecord, auto fromLevel) { return key == k ? fromLevel : fromRecord; };
  EXPECT_EQ(got.trigger, pick("CurTrigger", full.trigger, start.trigger));
  EXPECT_EQ(got.player.x, pick("PlayerPosX", full.player.x, start.player.x));
  EXPECT_EQ(got.player.y, pick("PlayerPosY", full.player.y, start.player.y));
  EXPECT_EQ(got.player.z, pick("PlayerPosZ", full.player.z, start.player.z));
  EXPECT_EQ(got.zizedor.x, pick("ZizedorPosX", full.zizedor.x, start.zizedor.x));
  EXPECT_EQ(got.zizedor.y, pick("ZizedorPosY", full.zizedor.y, start.zizedor.y));
  EXPECT_EQ(got.zizedor.z, pick("ZizedorPosZ", full.zizedor.z, start.zizedor.z));
  EXPECT_EQ(got.minutes, pick("Minutes", full.minutes, start.minutes));
  EXPECT_EQ(got.degrees, pick("Degress", full.degrees, start.degrees));
  EXPECT_EQ(got.bullets, pick("WeaponCharger", full.bullets, start.bullets));
  EXPECT_EQ(got.maxAmmo, pick("WeaponCharger", full.maxAmmo, start.maxAmmo));
  EXPECT_EQ(got.batteries, pick("AllBatteries", full.batteries, start.batteries));
}

// The cases come from the list of written keys, so a key added there gets a case here too. It also
// needs a field in Resumed and a check above, or its fallback goes untested.
INSTANTIATE_TEST_SUITE_P(EachKey, MissingKey, ::testing::ValuesIn(PrefKeys::kCampaignWriteOrder));

class FreshCampaign : public testing::CampaignScene {};

TEST_F(FreshCampaign, WithNoRecordTheStoryStartsAtItsFirstTriggerAndTheDefaultPlaces) {
  Load();
  EXPECT_EQ(manager->CurTrigger, 0);
  EXPECT_TRUE(Find("T_FirstObjetive")->ActiveSelf());
  EXPECT_EQ(player->Position(), PrefKeys::kDefaultPlayerPosition);
  EXPECT_EQ(manager->zizedor->Position(), PrefKeys::kDefaultZizedorPosition);
}

}  // namespace
}  // namespace dm
