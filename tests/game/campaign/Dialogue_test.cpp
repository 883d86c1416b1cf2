// Conversations: their pacing, the language a starter picks, and a conversation started over
// another.

#include <string>
#include <vector>

#include "CampaignWorld.h"
#include "game/campaign/DialogueManager.h"
#include "game/campaign/StartDialogue.h"
#include "game/campaign/TriggerAct_Dialogue.h"

namespace dm {
namespace {

class DialogueTest : public testing::CampaignWorld {
 protected:
  // The subtitle and the manager exist by now, since members are initialised before the
  // constructor's body. The frame lets the manager start before a conversation reaches it.
  DialogueTest() {
    talk.dialogueText = Ref<Text>(&subtitle);
    Frames(1);
  }
  // The conversation begins on the next frame, so a test can still replace the sentences after
  // this returns.
  TriggerAct_Dialogue& Starter(float smooth) {
    auto& trigger = Volume<TriggerAct_Dialogue>();
    trigger.spanish.sentences = {"uno", "dos", "tres"};
    trigger.english.sentences = {"one", "two", "three"};
    trigger.smooth = smooth;
    trigger.isActive = true;
    return trigger;
  }
  // The subtitle a tenth of a second before and after each of the given seconds since the start.
  std::vector<std::string> Timeline(const std::vector<float>& seconds) {
    // For 5 and 10 it waits 4.9 seconds and looks, looks again at 5.1, then waits 4.8 to reach
    // 9.9. The times must rise by more than 0.2 seconds, or the wait would turn negative.
    std::vector<std::string> seen;
    float at = 0.0f;
    for (float s : seconds) {
      Seconds(s - at - 0.1f);
      seen.push_back(subtitle.text);
      Seconds(0.2f);
      seen.push_back(subtitle.text);
      at = s + 0.1f;
    }
    return seen;
  }

  Text& subtitle = Label("Subtitle");
  DialogueManager& talk = Object("Talk").AddComponent<DialogueManager>();
};

TEST_F(DialogueTest, EachLineStaysMaxTimeOverSmoothSecondsInThePlayersLanguage) {
  struct Case {
    const char* what;
    int language;  // -1: no stored language
    float smooth;
    // Five seconds divided by smooth: 5 / 0.5 = 10 and 5 / 1 = 5.
    float interval;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no language stored, default pacing", -1, 0.5f, 10.0f, {"uno", "dos", "tres"}},
      {"Spanish, smooth 1", 0, 1.0f, 5.0f, {"uno", "dos", "tres"}},
      {"English, smooth 1", 1, 1.0f, 5.0f, {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    // One world serves all the cases, so a missing language has to be made by deleting the key.
    if (c.language >= 0) SetLanguage(c.language);
    else world.prefs().DeleteKey("LanguajeID");
    TriggerAct_Dialogue& trigger = Starter(c.smooth);
    Frames(1);
    EXPECT_EQ(subtitle.text, c.lines[0]) << c.what << ": the first line at once";
    const float i = c.interval;
    // Each pair shows the old line just before a change and the new one just after; the last pair
    // ends with an empty subtitle.
    EXPECT_EQ(Timeline({i, 2 * i, 3 * i}),
              (std::vector<std::string>{c.lines[0], c.lines[1], c.lines[1], c.lines[2], c.lines[2], ""}))
        << c.what;
    EXPECT_FALSE(talk.talk);
    EXPECT_EQ(talk.time, 0.0f);
    // Removes this case's starter, so that the next case has only its own.
    world.Destroy(&trigger.object());
    Frames(1);
  }
  EXPECT_EQ(LogCount("Start Conversation..."), 3);
  EXPECT_EQ(LogCount("End Conversation..."), 3);
}

TEST_F(DialogueTest, ANewConversationReplacesTheOldAtOnceAndItsFirstLineGetsWhatIsLeft) {
  Starter(0.5f);
  Seconds(3.0f);
  TriggerAct_Dialogue& second = Starter(0.5f);
  second.spanish.sentences = {"otra", "cosa"};
  Frames(1);
  EXPECT_EQ(subtitle.text, "otra");
  // The timer is not reset by the new conversation. With a line time of ten seconds, 3.02 have
  // gone when it starts, so its first line still shows at 9.92 and gives way by 10.04.
  Seconds(6.9f);
  EXPECT_EQ(subtitle.text, "otra");
  Seconds(0.12f);
  EXPECT_EQ(subtitle.text, "cosa");
}

TEST_F(DialogueTest, WithNoPaceTheFirstLineStaysAndAnEmptyConversationEndsAtOnce) {
  Starter(0.0f);
  Seconds(60.0f);
  EXPECT_EQ(subtitle.text, "uno");
  // Called directly while the first conversation is still showing. The single end line in the log
  // also tells that replacing a conversation does not log an end of its own.
  talk.StartDialogue(Dialogue{});
  EXPECT_EQ(subtitle.text, "");
  EXPECT_FALSE(talk.talk);
  EXPECT_EQ(LogCount("End Conversation..."), 1);
}

TEST_F(DialogueTest, TheSceneStarterTalksTwoSecondsInAndSetsItsPaceWhateverTheLanguage) {
  SetLanguage(3);
  auto& starter = Object("Intro").AddComponent<StartDialogue>();
  starter.spanish.sentences = {"hola"};
  starter.smooth = 2.0f;
  Seconds(2.1f);
  EXPECT_EQ(talk.smooth, 2.0f);
  EXPECT_EQ(subtitle.text, "") << "language 3 has no conversation";
  SetLanguage(0);
  // Talks at once, without the two seconds' delay, and reads the language anew.
  starter.Talk();
  EXPECT_EQ(subtitle.text, "hola");
}

}  // namespace
}  // namespace dm
