// Movement input: the stick curve, the body's facing, the held jump and its sounds, and the
// switches that stop the input without touching the motor.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/player/FPSInputController.h"
#include "game/player/FPSOffline.h"
#include "tests/game/player/PlayerRig.h"

namespace dm {
namespace {

// Both movement inputs behave the same while on; each has its own switch.
struct Controller {
  const char* name;
  std::function<Component&(SceneObject&)> add;
  std::function<void(Component&, bool)> setOn;
};

const Controller kControllers[] = {
    {"FPSInputController", [](SceneObject& o) -> Component& { return o.AddComponent<FPSInputController>(); },
     [](Component& c, bool on) { static_cast<FPSInputController&>(c).SetIsActive(on); }},
    {"FPSOffline", [](SceneObject& o) -> Component& { return o.AddComponent<FPSOffline>(); },
     [](Component& c, bool on) { static_cast<FPSOffline&>(c).SetInputEnabled(on); }},
};

class MovementInput : public ::testing::TestWithParam<Controller>, public testing::PlayerRig {
 protected:
  void SetUp() override {
    body = &world.CreateObject("Body");
    body->localPosition = {0, 1, 0};
    motor = &body->AddComponent<CharacterMotor>();
    motor->maxForwardSpeed = motor->maxSidewaysSpeed = motor->maxBackwardsSpeed = 7.0f;
    controller = &GetParam().add(*body);
  }
  glm::vec3 Direction(float horizontal, float vertical) {
    world.input().SetAxis("Horizontal", horizontal);
    world.input().SetAxis("Vertical", vertical);
    Frames(1);
    return motor->inputMoveDirection;
  }
  float Speed() { return glm::length(glm::vec3(motor->velocity.x, 0, motor->velocity.z)); }

  SceneObject* body = nullptr;
  Component* controller = nullptr;
};

std::string Name(const ::testing::TestParamInfo<Controller>& info) { return info.param.name; }

TEST_P(MovementInput, ShortPushesAreCurvedDown) {
  struct Case {
    float h, v;
    glm::vec3 expected;
  };
  const Case cases[] = {
      {0, 1, {0, 0, 1}},       {0, 0.5f, {0, 0, 0.25f}}, {0.6f, 0.8f, {0.6f, 0, 0.8f}},
      {-1, 1, {-0.7071f, 0, 0.7071f}},  // a diagonal of the keys is cut to full length
      {0.3f, -0.4f, {0.15f, 0, -0.2f}}, {0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
    const glm::vec3 d = Direction(c.h, c.v);
    EXPECT_NEAR(d.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, 1e-6f);
    EXPECT_NEAR(d.z, c.expected.z, 1e-3f);
  }
}

// A key held before a frame moves the body in that frame: the controller reads it before the
// motor's physics step, not after it.
TEST_P(MovementInput, AKeyMovesTheBodyInTheFrameThatReadsIt) {
  Frames(2);  // settle on the ground
  const glm::vec3 before = body->Position();
  world.input().SetAxis("Vertical", 1.0f);
  Frames(1);
  EXPECT_GT(body->Position().z - before.z, 0.001f);
  EXPECT_GT(motor->velocity.z, 0.0f);
}

TEST_P(MovementInput, AHalfPushMovesAtAQuarterOfTheSpeed) {
  Direction(0, 0.5f);
  Seconds(1);
  EXPECT_NEAR(Speed(), 7.0f * 0.25f, 0.01f);
  Direction(0, 1);
  Seconds(1);
  EXPECT_NEAR(Speed(), 7.0f, 0.01f);
}

// The motor keeps the push in the body's own space and turns it by the facing it has when it
// steps: a body turned a quarter to the right walks along +x for a push ahead.
TEST_P(MovementInput, TheDirectionFollowsTheBodysFacing) {
  body->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  Direction(0, 1);
  const glm::vec3 wanted = glm::normalize(motor->DesiredVelocity());
  EXPECT_NEAR(wanted.x, 1.0f, 1e-5f);
  EXPECT_NEAR(wanted.z, 0.0f, 1e-5f);
}

TEST_P(MovementInput, HoldingJumpReplaysAJumpSoundEveryFrame) {
  SceneObject& voice = world.CreateObject("Jump", body);
  auto& source = voice.AddComponent<AudioSource>();
  const std::vector<AudioClip> sounds = {Clip("jump1"), Clip("jump2")};
  if (auto* c = dynamic_cast<FPSInputController*>(controller)) {
    c->jumpsound = sounds;
    c->jumpsource = Ref<AudioSource>(source);
  } else {
    auto& o = static_cast<FPSOffline&>(*controller);
    o.jumpsound = sounds;
    o.jumpsource = Ref<AudioSource>(source);
  }
  world.input().SetButton("Jump", true);
  Frames(6);
  EXPECT_TRUE(motor->inputJump);
  EXPECT_EQ(source.playCount(), 6);
  EXPECT_TRUE(source.clip == sounds[0] || source.clip == sounds[1]);
  world.input().SetButton("Jump", false);
  Frames(3);
  EXPECT_FALSE(motor->inputJump);
  EXPECT_EQ(source.playCount(), 6);
}

TEST_P(MovementInput, SwitchedOffItLeavesTheMotorsInputsAlone) {
  Direction(0, 1);
  world.input().SetButton("Jump", true);
  Frames(1);
  GetParam().setOn(*controller, false);
  world.input().SetButton("Jump", false);
  const glm::vec3 d = Direction(1, 0);
  EXPECT_EQ(d, glm::vec3(0, 0, 1));
  EXPECT_TRUE(motor->inputJump);
  GetParam().setOn(*controller, true);
  EXPECT_NEAR(Direction(1, 0).x, 1.0f, 1e-6f);
  EXPECT_FALSE(motor->inputJump);
}

INSTANTIATE_TEST_SUITE_P(Both, MovementInput, ::testing::ValuesIn(kControllers), Name);

}  // namespace
}  // namespace dm
