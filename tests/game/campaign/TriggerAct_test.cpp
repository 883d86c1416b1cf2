// The general campaign trigger: when it arms and fires, and what each of its sixteen kinds does
// in the frame it fires.

#include <functional>
#include <string>

#include "CampaignWorld.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "game/campaign/CollectObject.h"
#include "game/campaign/CustSceneManager.h"
#include "game/campaign/DialogueManager.h"
#include "game/campaign/TriggerAct.h"
#include "game/enemies/AttackObj.h"
#include "game/enemies/DistanceManager.h"
#include "game/enemies/PogrelRegenerateIAOffline.h"
#include "game/enemies/ZizedorIA.h"
#include "game/enemies/ZurkCrawler.h"
#include "game/player/PressEtoGet.h"

namespace dm {
namespace {

using Kind = TriggerAct::TypeAction;

// The helper gives the firing an effect that can be undone by hand, which lets a test tell a
// second firing from the first.
class TriggerActTest : public testing::CampaignWorld {
 protected:
  // A trigger that shows `target` when it fires, so that a second run would show again.
  TriggerAct& ShowingTrigger(SceneObject& target) {
    auto& trigger = Volume<TriggerAct>();
    trigger.colTag = "Player";
    trigger.actions = Kind::activeObject;
    trigger.activeAction.target = {Ref<SceneObject>(&target)};
    return trigger;
  }
};

TEST_F(TriggerActTest, OnlyAColliderWithItsTagArmsItAndItFiresOnceTheFrameAfter) {
  SceneObject& target = Object("Target", {}, false);
  TriggerAct& trigger = ShowingTrigger(target);
  SceneObject& stranger = Object("Stranger", {0, 1, -20});
  // A collider in the right place with the wrong tag shows that the tag decides, not the mere
  // contact.
  stranger.tag = "Zombie";
  stranger.AddComponent<CapsuleCollider>();
  SceneObject& player = Player();
  Frames(2);
  stranger.SetPosition({0, 1, 0});
  Frames(2);
  EXPECT_FALSE(trigger.isActive) << "another tag leaves it idle";
  EXPECT_FALSE(target.ActiveSelf());

  player.SetPosition({0, 1, 0});
  // Two frames are needed because entering only arms the trigger; the action runs in the frame
  // after, when it also marks itself used.
  Frames(2);
  EXPECT_TRUE(trigger.isActive);
  EXPECT_TRUE(trigger.use);
  EXPECT_TRUE(target.ActiveSelf());

  // Out and in again: nothing more happens.
  target.SetActive(false);
  player.SetPosition({0, 1, -20});
  Frames(2);
  player.SetPosition({0, 1, 0});
  Frames(2);
  EXPECT_FALSE(target.ActiveSelf());
}

TEST_F(TriggerActTest, AnInactiveTriggerCannotBeEnteredAndLevelDataFlagsDecideTheFirstFrame) {
  struct Case {
    const char* what;
    bool objectActive, armed, used, playerInside, fires;
  };
  // The rows separate the three conditions. An inactive object cannot be armed by the player
  // inside it, an armed one fires with nobody near, and one already used stays idle even when he
  // enters.
  const Case cases[] = {
      {"inactive object, player inside", false, false, false, true, false},
      {"armed in the level data, nobody near", true, true, false, false, true},
      {"used in the level data, player inside", true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SceneObject& target = Object("Target", {}, false);
    TriggerAct& trigger = ShowingTrigger(target);
    trigger.isActive = c.armed;
    trigger.use = c.used;
    // The flags and the active state are set before the first frame runs, just as they would be
    // when read from level data.
    trigger.object().SetActive(c.objectActive);
    SceneObject& player = Player(c.playerInside ? glm::vec3(0, 1, 0) : glm::vec3(0, 1, -20));
    Frames(3);
    EXPECT_EQ(target.ActiveSelf(), c.fires) << c.what;
    // All three objects go before the next row, and a frame passes to let the removal settle. A
    // player left behind would stand in the next row's volume and could arm it.
    world.Destroy(&target);
    world.Destroy(&trigger.object());
    world.Destroy(&player);
    Frames(1);
  }
}

// ----- The kinds, each in the frame it fires ---------------------------------------------------

struct KindCase {
  const char* what;
  Kind kind;
  // Runs before the first frame, while the trigger is still idle. It may fill in settings, build
  // the objects they refer to and store preferences.
  std::function<void(testing::CampaignWorld&, TriggerAct&)> setUp;
  // Runs straight after the frame in which the armed trigger had its turn, so it sees immediate
  // effects and not those that come later.
  std::function<void(testing::CampaignWorld&, TriggerAct&)> check;
  // What the trigger's used mark must be after that frame. False means the action did not take
  // place and the trigger is left as it was, still armed.
  bool used;
};

using W = testing::CampaignWorld;

Ref<SceneObject> R(SceneObject& o) { return Ref<SceneObject>(&o); }

// The functions are handed the fixture because the table is built before any test's world exists.
// Several rows use FindObject to tell whether an object is shown: a hidden object is not found by
// its name, so null means hidden.
const KindCase kKindCases[] = {
    {"save writes the checkpoint from the trigger's own place", Kind::save,
     [](W& w, TriggerAct& t) {
       // The manager gets a companion but no player, which shows where the numbers come from: the
       // player's saved place is the trigger's own (z = 3) and the companion's is where he stands
       // (x = 7).
       auto& manager = w.Object("Manager").AddComponent<CustSceneManager>();
       manager.zizedor = R(w.Object("Zizedor", {7, 8, 9}));
       t.manager = Ref<CustSceneManager>(&manager);
       t.saveText = Ref<Text>(&w.Label("SaveText"));
       t.curTrigger = 3;
       t.object().SetPosition({1, 2, 3});
     },
     [](W& w, TriggerAct& t) {
       PreferenceStore& prefs = w.world.prefs();
       EXPECT_EQ(prefs.GetInt("CurTrigger"), 3);
       EXPECT_EQ(prefs.GetFloat("PlayerPosZ"), 3.0f);
       EXPECT_EQ(prefs.GetFloat("ZizedorPosX"), 7.0f);
       EXPECT_EQ(t.saveText->text, "Guardando...");
     },
     true},
    {"fade plays FadeIn once for each switch", Kind::fade,
     [](W& w, TriggerAct& t) {
       auto& fade = w.Object("Fade").AddComponent<Animator>();
       fade.runtimeAnimatorController = "Fade";
       t.activeFade.fade = Ref<Animator>(&fade);
       // With both switches on, the same state "FadeIn" is entered twice in one frame, so the row
       // counts entries and does not merely ask whether the state plays.
       t.activeFade.fadein = t.activeFade.fadeout = true;
     },
     [](W&, TriggerAct& t) { EXPECT_EQ(t.activeFade.fade->StateEntries("FadeIn"), 2); }, true},
    {"dialogue starts the Spanish lines", Kind::dialogue,
     [](W& w, TriggerAct& t) {
       // No language is stored here, so the row also shows that Spanish is the default.
       w.Object("Talk").AddComponent<DialogueManager>().dialogueText =
           Ref<Text>(&w.Label("Subtitle"));
       t.dialogueAction.spanish.sentences = {"Hola"};
       t.dialogueAction.english.sentences = {"Hello"};
       t.dialogueAction.smooth = 2.0f;
     },
     [](W& w, TriggerAct&) {
       auto* talk = w.world.FindComponent<DialogueManager>();
       EXPECT_EQ(talk->dialogueText->text, "Hola");
       EXPECT_EQ(talk->smooth, 2.0f);
     },
     true},
    {"dialogue in a language neither Spanish nor English waits", Kind::dialogue,
     [](W& w, TriggerAct& t) {
       w.Object("Talk").AddComponent<DialogueManager>().dialogueText =
           Ref<Text>(&w.Label("Subtitle"));
       t.dialogueAction.spanish.sentences = {"Hola"};
       // With language 2 neither conversation applies: the subtitle stays empty and the trigger is
       // not marked used.
       w.world.prefs().SetInt("LanguajeID", 2);
     },
     [](W& w, TriggerAct&) { EXPECT_EQ(w.world.FindComponent<DialogueManager>()->dialogueText->text, ""); },
     false},
    {"objetive shows the text of the player's language", Kind::objetive,
     [](W& w, TriggerAct& t) {
       t.objetive.label = Ref<Text>(&w.Label("Objetive"));
       t.objetive.objetivetext = {"Corre", "Run"};
       // The text comes at once because no wait is asked for. Its clearing is then a pending call,
       // which is all that can be seen of it within this one frame.
       t.objetive.deactiveTime = 4.0f;
       w.world.prefs().SetInt("LanguajeID", 1);
     },
     [](W&, TriggerAct& t) {
       EXPECT_EQ(t.objetive.label->text, "Run");
       EXPECT_TRUE(t.IsCallPending("DeactiveObjetive"));
     },
     true},
    {"spawn without its switch does nothing", Kind::spawn,
     [](W& w, TriggerAct& t) {
       // A point and a template are both provided, so the unset spawnZombie is the only thing that
       // holds the spawn back. The point keeping its tag proves it was not used.
       w.Object("Point").tag = "ZSpawn1";
       t.zombieSpawn.zombie = "Dead";
     },
     [](W& w, TriggerAct&) { EXPECT_EQ(w.world.FindObjectsWithTag("ZSpawn1").size(), 1u); }, false},
    {"spawn fills up to its cap, one per point, and the used points lose their tag", Kind::spawn,
     [](W& w, TriggerAct& t) {
       // Three points at x = 0, 1 and 2 with a cap of 2: the first two each get a zombie and lose
       // their tag, so another spawn would pass them over. The one at x = 2 still carries it,
       // while the trigger's list holds all three points it found.
       for (int i = 0; i < 3; ++i) w.Object("Point", {float(i), 0, 5}).tag = "ZSpawn1";
       t.spawnZombie = true;
       t.zombieSpawn.zombie = "Dead";
       t.zombieSpawn.npcMax = 2;
     },
     [](W& w, TriggerAct& t) {
       World& world = w.world;
       EXPECT_EQ(t.zombieSpawn.amount, 2);
       EXPECT_EQ(t.zombieSpawn.spawns.size(), 3u);
       const auto left = world.FindObjectsWithTag("ZSpawn1");
       // Fatal, as the next line reads the first element.
       ASSERT_EQ(left.size(), 1u);
       EXPECT_EQ(left[0]->Position().x, 2.0f) << "the last point found keeps its tag";
       EXPECT_NE(world.FindObject("Dead"), nullptr);
     },
     true},
    {"activeObject shows its objects", Kind::activeObject,
     [](W& w, TriggerAct& t) { t.activeAction.target = {R(w.Object("A", {}, false))}; },
     [](W& w, TriggerAct&) { EXPECT_NE(w.world.FindObject("A"), nullptr); }, true},
    {"activeObject with an empty list waits", Kind::activeObject, [](W&, TriggerAct&) {},
     [](W&, TriggerAct&) {}, false},
    {"deactiveObject hides its objects", Kind::deactiveObject,
     [](W& w, TriggerAct& t) { t.deactiveAction.target = {R(w.Object("A"))}; },
     [](W& w, TriggerAct&) { EXPECT_EQ(w.world.FindObject("A"), nullptr); }, true},
    {"custscene takes control from the player", Kind::custscene,
     [](W& w, TriggerAct& t) {
       auto& manager = w.Object("Manager").AddComponent<CustSceneManager>();
       manager.player = R(w.Object("Player"));
       t.manager = Ref<CustSceneManager>(&manager);
       // A bare object serves as the player: the manager's flag is what this row looks at, not the
       // player's members.
       t.custScene.isCustScene = t.custScene.disablePlayer = true;
     },
     [](W&, TriggerAct& t) { EXPECT_TRUE(t.manager->iscustscene); }, true},
    {"usenpc moves, shows and wakes the pogrel and switches its escort rule", Kind::usenpc,
     [](W& w, TriggerAct& t) {
       // He starts hidden, asleep and away from his target point, so each effect checked below is
       // a visible change.
       SceneObject& npc = w.Object("Duzed", {}, false);
       t.useNPC.npc = Ref<PogrelRegenerateIAOffline>(&npc.AddComponent<PogrelRegenerateIAOffline>());
       npc.AddComponent<DistanceManager>();
       t.useNPC.position = R(w.Object("There", {5, 0, 5}));
       t.useNPC.teleport = t.useNPC.ActiveObj = t.useNPC.isActive = t.useNPC.useDistance = true;
       t.useNPC.updatedistancemin = true;
       t.useNPC.npc->isActive = false;
     },
     [](W&, TriggerAct& t) {
       PogrelRegenerateIAOffline& npc = *t.useNPC.npc;
       EXPECT_TRUE(npc.object().ActiveSelf());
       EXPECT_EQ(npc.object().Position(), glm::vec3(5, 0, 5));
       EXPECT_TRUE(npc.isActive);
       // Nothing in the setup supplies this number; it is the trigger that sets it when
       // updatedistancemin is on.
       EXPECT_EQ(npc.distancemin, 18.0f);
       EXPECT_TRUE(npc.object().GetComponent<DistanceManager>()->use);
     },
     true},
    {"usezizedor shows the companion without waking him", Kind::usezizedor,
     [](W& w, TriggerAct& t) {
       SceneObject& z = w.Object("Zizedor", {}, false);
       t.useZizedor.Zizedor = Ref<ZizedorIA>(&z.AddComponent<ZizedorIA>());
       // The companion's distance rule is named by the trigger, where the pogrel's is looked up on
       // his own object. A trigger that sets useDistance here must therefore also fill in this
       // reference.
       t.useZizedor.distance = Ref<DistanceManager>(&z.AddComponent<DistanceManager>());
       t.useZizedor.isActive = t.useZizedor.useDistance = true;
     },
     [](W&, TriggerAct& t) {
       ZizedorIA& z = *t.useZizedor.Zizedor;
       EXPECT_TRUE(z.object().ActiveSelf());
       EXPECT_TRUE(z.IsEnabled());
       EXPECT_FALSE(z.isActive) << "useIA false stops his behaviour";
       EXPECT_TRUE(t.useZizedor.distance->use);
     },
     true},
    {"end only marks the trigger used", Kind::end, [](W&, TriggerAct&) {}, [](W&, TriggerAct&) {}, true},
    {"music starts lowering the source at once", Kind::music,
     [](W& w, TriggerAct& t) {
       auto& source = w.Object("Music").AddComponent<AudioSource>();
       // The starting volume must be above zero, or there would be nothing to lower in the first
       // frame.
       source.volume = 0.5f;
       t.useMusic.source = Ref<AudioSource>(&source);
     },
     [](W&, TriggerAct& t) { EXPECT_LT(t.useMusic.source->volume, 0.5f); }, true},
    {"zurkchase starts the crawler and shows its attack volumes", Kind::zurkchase,
     [](W& w, TriggerAct& t) {
       auto& zurk = w.Object("Zurk").AddComponent<ZurkCrawler>();
       zurk.health = zurk.maxHealth = 5.0f;
       zurk.player = R(w.Object("Far", {0, 0, 500}));
       // The attack volumes start hidden, so finding them active afterwards proves that starting
       // the crawler shows them.
       zurk.attack1 = Ref<AttackObj>(&w.Object("Claw1", {}, false).AddComponent<AttackObj>());
       zurk.attack2 = Ref<AttackObj>(&w.Object("Claw2", {}, false).AddComponent<AttackObj>());
       t.useZurk.zurk = Ref<ZurkCrawler>(&zurk);
     },
     [](W&, TriggerAct& t) {
       EXPECT_TRUE(t.useZurk.zurk->active);
       EXPECT_TRUE(t.useZurk.zurk->attack1->object().ActiveSelf());
       EXPECT_TRUE(t.useZurk.zurk->attack2->object().ActiveSelf());
     },
     true},
    {"zurkchase with no crawler set is used all the same: the slip is logged once", Kind::zurkchase,
     [](W&, TriggerAct&) {}, [](W&, TriggerAct&) {}, true},
    {"collect wakes the item, its sphere and its prompt", Kind::collect,
     [](W& w, TriggerAct& t) {
       SceneObject& item = w.Object("Item");
       // The item's parts are put to sleep one by one while the object itself stays active. The
       // trigger has to wake all three, since an item that can be collected but has no sphere or
       // prompt could not be reached.
       item.AddComponent<SphereCollider>().SetEnabled(false);
       item.AddComponent<PressEtoGet>().SetEnabled(false);
       auto& collect = item.AddComponent<CollectObject>();
       collect.SetEnabled(false);
       t.collectObjetive.obj = Ref<CollectObject>(&collect);
     },
     [](W&, TriggerAct& t) {
       SceneObject& item = t.collectObjetive.obj->object();
       EXPECT_TRUE(t.collectObjetive.obj->IsEnabled());
       EXPECT_TRUE(item.GetComponent<SphereCollider>()->IsEnabled());
       EXPECT_TRUE(item.GetComponent<PressEtoGet>()->IsEnabled());
     },
     true},
    {"activeObjectV2 waits even with no time", Kind::activeObjectV2,
     [](W& w, TriggerAct& t) { t.activeActionV2.target = {R(w.Object("A", {}, false))}; },
     [](W& w, TriggerAct&) { EXPECT_EQ(w.world.FindObject("A"), nullptr); }, true},
    {"deactiveObjectV2 waits even with no time", Kind::deactiveObjectV2,
     [](W& w, TriggerAct& t) { t.deactiveActionV2.target = {R(w.Object("A"))}; },
     [](W& w, TriggerAct&) { EXPECT_NE(w.world.FindObject("A"), nullptr); }, true},
    {"a kind this game does not know waits", static_cast<Kind>(16), [](W&, TriggerAct&) {},
     [](W&, TriggerAct&) {}, false},
};

class TriggerKind : public TriggerActTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TriggerKind, TakesEffectInTheFrameItFires) {
  const KindCase& c = GetParam();
  // The trigger stands at z = 50, apart from what most rows place, and the test arms it itself, so
  // no collider is involved.
  auto& trigger = Volume<TriggerAct>({0, 1, 50});
  trigger.actions = c.kind;
  c.setUp(*this, trigger);
  // This frame lets the new components start while the trigger is still idle. The next frame is
  // then the one in which it fires, with nothing else new in it.
  Frames(1);
  trigger.isActive = true;
  Frames(1);
  c.check(*this, trigger);
  // Checked for all rows, and the sole proof in those whose own check is empty.
  EXPECT_EQ(trigger.use, c.used);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KindCase. Without it a failing case would be printed as raw bytes instead of its description.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

// No name generator is given, so the cases are numbered by their place in the table; a row
// inserted in the middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Kinds, TriggerKind, ::testing::ValuesIn(kKindCases));

}  // namespace
}  // namespace dm
