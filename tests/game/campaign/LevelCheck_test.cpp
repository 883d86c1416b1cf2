// Every shipped scene holds together as level data: it loads (so every reference names an
// object that exists and, where the field holds a component, an object that carries one), and
// the story's parts name what they act on. A trigger's objects, companion, crawler, item,
// music, fade and labels are set; its texts and conversations exist in both languages; a fade
// has something to fade; a spawn names a template that exists; a save's index leads back to
// itself; an objective's marker has a point to follow; the campaign manager's story lists every
// checkpoint. A slip here shows as a trigger that does nothing in play, or a marker nowhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/world/World.h"
#include "game/campaign/CollectObject.h"
#include "game/campaign/CustSceneManager.h"
#include "game/campaign/DialogueManager.h"
#include "game/campaign/Localization.h"
#include "game/campaign/TriggerAct.h"
#include "game/campaign/TriggerAct_ActiveObj.h"
#include "game/campaign/TriggerAct_CollectObjetive.h"
#include "game/campaign/TriggerAct_DeactiveObj.h"
#include "game/campaign/TriggerAct_Dialogue.h"
#include "game/campaign/TriggerAct_Objetive.h"
#include "game/campaign/TriggerAct_Save.h"
#include "game/campaign/TriggerAct_UseMusic.h"
#include "game/campaign/TriggerAct_UseNPC.h"
#include "game/campaign/TriggerAct_UseZizedor.h"
#include "game/campaign/TriggerAct_UseZurk.h"
#include "game/campaign/TriggerAct_ZombieSpawn.h"

namespace dm {
namespace {

namespace fs = std::filesystem;
using Objects = std::vector<Ref<SceneObject>>;

// GoogleTest calls this while it registers the tests, before any fixture exists, so it reads the
// list straight from disk. A missing or malformed scenes.json gives an empty list, and an entry
// without a name gives an empty string that still becomes a test case.
std::vector<std::string> ShippedScenes() {
  std::ifstream in(fs::path(DREADMOOR_ASSETS_DIR) / "scenes.json");
  // The third argument turns off parse exceptions: bad input comes back as a discarded value,
  // which is not an object. The test for "scenes" below must come before the indexing, because
  // indexing a const json object with an absent key is undefined behaviour.
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> names;
  if (list.is_object() && list.contains("scenes"))
    for (const auto& entry : list["scenes"]) names.push_back(entry.value("name", ""));
  return names;
}

// This looks for the file alone and does not open it, so a template with broken contents still
// counts as existing.
bool TemplateExists(const std::string& name) {
  return fs::exists(fs::path(DREADMOOR_ASSETS_DIR) / "templates" / (name + ".json"));
}

class LevelCheck : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // LoadSceneNow returns the error text, empty on success, so a failure prints its cause. A
    // fatal failure in SetUp also makes GoogleTest skip the test body, and no check then runs on a
    // half-loaded scene.
    ASSERT_EQ(world.scenes().LoadSceneNow(GetParam()), "");
    world.Step(0.02f);  // the animators take their state tables in their first frame
  }

  template <class T>
  std::vector<T*> All() {
    // Collects the components of type T from each object the world lists; an object that carries
    // several contributes them all. The pointers are borrowed from the world. They stay good here
    // because the tests only read the level after SetUp and neither step the world nor destroy
    // anything.
    std::vector<T*> found;
    for (const auto& o : world.Objects())
      for (T* c : o->GetComponents<T>()) found.push_back(c);
    return found;
  }

  // Names the object and the component type, so that a failure in a scene with many triggers can
  // be traced to one of them.
  static std::string Where(const Component& c) { return "'" + c.object().name + "' (" + c.Type().name + ")"; }

  // The checks do not stop at the first failure, so one run reports each missing object in the
  // list.
  void ExpectObjects(const Component& c, const Objects& list) {
    EXPECT_FALSE(list.empty()) << Where(c) << " switches no objects";
    for (const Ref<SceneObject>& o : list) {
      EXPECT_TRUE(o) << Where(c) << " names an object that is not there";
    }
  }
  // The English side needs no emptiness check of its own: if the Spanish has lines and the lengths
  // agree, the English has them too. Three Spanish lines against two English ones fail on length,
  // and a blank line in either fails in the loop.
  void ExpectBilingual(const Component& c, const Dialogue& spanish, const Dialogue& english) {
    EXPECT_FALSE(spanish.sentences.empty()) << Where(c) << " has no Spanish conversation";
    EXPECT_EQ(spanish.sentences.size(), english.sentences.size()) << Where(c) << ": the two languages differ in length";
    for (const auto* d : {&spanish, &english})
      for (const std::string& line : d->sentences) {
        EXPECT_FALSE(line.empty()) << Where(c) << " has an empty line";
      }
  }
  // Index 0 is the Spanish text and index 1 the English. The size is asserted before the indexing,
  // since reading texts[1] from a shorter list would be undefined. A failed ASSERT leaves only
  // this helper, so the caller goes on to its next trigger.
  void ExpectTexts(const Component& c, const Text* label, const std::vector<std::string>& texts) {
    EXPECT_NE(label, nullptr) << Where(c) << " has no label for its objective";
    ASSERT_EQ(texts.size(), 2u) << Where(c) << " needs its objective in Spanish and English";
    EXPECT_FALSE(texts[0].empty() || texts[1].empty()) << Where(c) << " has an empty objective text";
  }
  // The checks go from the animator to its controller, then to the state, then to its tracks, each
  // needing the one before. The controller is there only after the frame that SetUp steps; without
  // it the state counts as not found instead of a null pointer being followed.
  void ExpectFade(const Component& c, const Animator* fade) {
    ASSERT_NE(fade, nullptr) << Where(c) << " has no fade";
    const auto* state = fade->Controller() ? fade->Controller()->FindState("FadeIn") : nullptr;
    ASSERT_NE(state, nullptr) << Where(c) << ": the fade has no state \"FadeIn\"";
    EXPECT_FALSE(state->tracks.empty()) << Where(c) << ": \"FadeIn\" fades nothing";
  }
  // Both halves are needed for a spawn to show: a template file to build from and at least one
  // object in the scene that carries the tag.
  void ExpectSpawn(const Component& c, const std::string& zombie, const std::string& tag) {
    EXPECT_TRUE(TemplateExists(zombie)) << Where(c) << " spawns the unknown template '" << zombie << "'";
    EXPECT_FALSE(world.FindObjectsWithTag(tag).empty()) << Where(c) << " finds no spawn point tagged " << tag;
  }
  // Compares identities, not names: a trigger that saves index 3 must itself be the object at
  // allTriggers[3], or a resumed game would continue from another place. The sign is tested before
  // the cast, because -1 converted to size_t becomes a huge number and would give a misleading
  // message.
  void ExpectSaveIndex(const Component& c, const CustSceneManager* manager, int index) {
    ASSERT_NE(manager, nullptr) << Where(c) << " saves without the campaign manager";
    ASSERT_GE(index, 0) << Where(c);
    ASSERT_LT(static_cast<size_t>(index), manager->allTriggers.size()) << Where(c) << " saves an index past the list";
    EXPECT_EQ(manager->allTriggers[static_cast<size_t>(index)].get(), &c.object())
        << Where(c) << " saves index " << index << ", which resumes at another trigger";
  }

  void CheckTriggerAct(TriggerAct& t) {
    using K = TriggerAct::TypeAction;
    // Only the settings of the trigger's own kind are looked at, as the other groups may be left
    // unset. There is no default case, so a compiler that warns about unhandled enumerators will
    // point here when a kind is added.
    switch (t.actions) {
      case K::save:
        ExpectSaveIndex(t, t.manager.get(), t.curTrigger);
        EXPECT_TRUE(t.cycle && t.saveText) << Where(t) << " saves without the day or its notice";
        break;
      case K::fade: ExpectFade(t, t.activeFade.fade.get()); break;
      case K::dialogue: ExpectBilingual(t, t.dialogueAction.spanish, t.dialogueAction.english); break;
      case K::objetive: ExpectTexts(t, t.objetive.label.get(), t.objetive.objetivetext); break;
      case K::spawn: ExpectSpawn(t, t.zombieSpawn.zombie, t.zombieSpawn.tagSpawn); break;
      case K::activeObject: ExpectObjects(t, t.activeAction.target); break;
      case K::deactiveObject: ExpectObjects(t, t.deactiveAction.target); break;
      case K::activeObjectV2: ExpectObjects(t, t.activeActionV2.target); break;
      case K::deactiveObjectV2: ExpectObjects(t, t.deactiveActionV2.target); break;
      case K::custscene:
        EXPECT_TRUE(t.manager) << Where(t) << " plays a cutscene without the campaign manager";
        // The cameras are optional parts of a cutscene, so each is demanded only when the flag
        // that uses it is set. The companion's distance rule and teleport point below follow the
        // same pattern.
        if (t.custScene.useCamAnim) {
          EXPECT_TRUE(t.custScene.camAnim) << Where(t) << " has no camera";
        }
        if (t.custScene.isEnd) {
          EXPECT_TRUE(t.custScene.cam2) << Where(t) << " has no closing camera";
        }
        break;
      case K::usenpc: EXPECT_TRUE(t.useNPC.npc) << Where(t) << " orders no pogrel"; break;
      case K::usezizedor:
        EXPECT_TRUE(t.useZizedor.Zizedor) << Where(t) << " orders no companion";
        if (t.useZizedor.useDistance) {
          EXPECT_TRUE(t.useZizedor.distance) << Where(t) << " switches no distance rule";
        }
        if (t.useZizedor.teleport) {
          EXPECT_TRUE(t.useZizedor.position) << Where(t) << " teleports nowhere";
        }
        break;
      case K::music: EXPECT_TRUE(t.useMusic.source) << Where(t) << " changes no music"; break;
      case K::zurkchase: EXPECT_TRUE(t.useZurk.zurk) << Where(t) << " starts no crawler"; break;
      case K::collect: EXPECT_TRUE(t.collectObjetive.obj) << Where(t) << " wakes no item"; break;
      case K::end: break;
    }
  }

  // GoogleTest makes a new fixture for each pairing of test and scene, so each one loads the scene
  // into a world of its own.
  World world;
};

TEST_P(LevelCheck, GeneralTriggersNameWhatTheyActOn) {
  for (TriggerAct* t : All<TriggerAct>()) CheckTriggerAct(*t);
}

TEST_P(LevelCheck, SinglePurposeTriggersNameWhatTheyActOn) {
  // These classes keep their settings directly on the component, where TriggerAct keeps them in a
  // group for each kind. The helpers take the bare lists and pointers so that both forms pass the
  // same checks.
  for (auto* t : All<TriggerAct_ActiveObj>()) ExpectObjects(*t, t->activeObjs);
  for (auto* t : All<TriggerAct_DeactiveObj>()) ExpectObjects(*t, t->deactiveObjs);
  for (auto* t : All<TriggerAct_Dialogue>()) ExpectBilingual(*t, t->spanish, t->english);
  for (auto* t : All<TriggerAct_Objetive>()) ExpectTexts(*t, t->label.get(), t->objetivetext);
  for (auto* t : All<TriggerAct_ZombieSpawn>()) ExpectSpawn(*t, t->zombie, t->tagSpawn);
  for (auto* t : All<TriggerAct_Save>()) {
    ExpectSaveIndex(*t, t->manager.get(), t->curTrigger);
    EXPECT_TRUE(t->cycle && t->saveText) << Where(*t) << " saves without the day or its notice";
  }
  for (auto* t : All<TriggerAct_CollectObjetive>()) {
    EXPECT_TRUE(t->obj) << Where(*t) << " wakes no item";
  }
  for (auto* t : All<TriggerAct_UseMusic>()) {
    EXPECT_TRUE(t->source) << Where(*t) << " changes no music";
  }
  for (auto* t : All<TriggerAct_UseZurk>()) {
    EXPECT_TRUE(t->zurk) << Where(*t) << " starts no crawler";
  }
  for (auto* t : All<TriggerAct_UseNPC>()) {
    EXPECT_TRUE(t->npc) << Where(*t) << " orders no pogrel";
  }
  for (auto* t : All<TriggerAct_UseZizedor>()) {
    EXPECT_TRUE(t->Zizedor) << Where(*t) << " orders no companion";
    if (t->useDistance) {
      EXPECT_TRUE(t->distance) << Where(*t) << " switches no distance rule";
    }
  }
}

TEST_P(LevelCheck, ConversationsHaveAPlayer) {
  const std::vector<TriggerAct*> general = All<TriggerAct>();
  // A conversation can come from either form of trigger, so both are searched. A scene without any
  // needs no DialogueManager and passes.
  const bool talks = !All<TriggerAct_Dialogue>().empty() ||
                     std::any_of(general.begin(), general.end(),
                                 [](const TriggerAct* t) { return t->actions == TriggerAct::TypeAction::dialogue; });
  if (talks) {
    EXPECT_FALSE(All<DialogueManager>().empty()) << "conversations but no DialogueManager to play them";
  }
}

TEST_P(LevelCheck, ObjectivesHaveTheirPoints) {
  for (Localization* marker : All<Localization>()) {
    EXPECT_TRUE(marker->target) << Where(*marker) << " follows nothing";
  }
  for (CollectObject* item : All<CollectObject>()) {
    // An item that does not report to a counter may leave it unset. Likewise its object list is
    // examined only when its switch is on, and unlike a trigger's list it may then be empty.
    if (item->useObjetiveManager) {
      EXPECT_TRUE(item->man) << Where(*item) << " counts on no counter";
    }
    if (item->objs)
      for (const Ref<SceneObject>& o : item->activeObjs) {
        EXPECT_TRUE(o) << Where(*item) << " switches a missing object";
      }
  }
}

TEST_P(LevelCheck, EveryCheckpointIsInTheStory) {
  for (CustSceneManager* manager : All<CustSceneManager>()) {
    ASSERT_FALSE(manager->allTriggers.empty()) << "the campaign has no first trigger";
    for (const Ref<SceneObject>& checkpoint : manager->allTriggers) {
      // Fatal, because the lines below read the checkpoint's name when they report a failure.
      ASSERT_TRUE(checkpoint) << "a checkpoint of the campaign is not there";
      // An empty story order is accepted and skips only the membership test; the checkpoints
      // themselves are still required to exist.
      if (manager->storyOrder.empty()) continue;
      EXPECT_NE(std::find(manager->storyOrder.begin(), manager->storyOrder.end(), checkpoint),
                manager->storyOrder.end())
          << "'" << checkpoint->name << "' resumes with nothing caught up: it is not in the story";
    }
    for (const Ref<SceneObject>& step : manager->storyOrder) {
      EXPECT_TRUE(step) << "the story names a missing step";
    }
  }
}

// Cases are named by their index because GoogleTest allows only ASCII letters, digits and
// underscores in test names, which a scene name such as "Campaña" would break. The number is the
// scene's position in scenes.json, counted from 0.
INSTANTIATE_TEST_SUITE_P(Shipped, LevelCheck, ::testing::ValuesIn(ShippedScenes()),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace dm
