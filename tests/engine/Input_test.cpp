// The virtual input's frame states as a player's hands produce them.

#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace dm::test {
namespace {

TEST(InputFrames, APressReleasedBeforeTheFrameReadsItIsDownThenUp) {
  Input input;
  input.SetKey("space", true);
  input.SetKey("space", false);
  input.SetButton("Jump", true);
  input.SetButton("Jump", false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown("space"));
  EXPECT_TRUE(input.GetButtonDown("Jump"));
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp("space"));
  EXPECT_FALSE(input.GetKey("space"));
  EXPECT_TRUE(input.GetButtonUp("Jump"));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyUp("space"));
}

TEST(InputFrames, AHeldKeyStaysHeldAndLosingTheFocusForgetsAQuickPress) {
  Input input;
  input.SetKey("w", true);
  input.BeginFrame();
  input.BeginFrame();
  EXPECT_TRUE(input.GetKey("w"));
  EXPECT_FALSE(input.GetKeyDown("w"));
  input.SetKey("e", true);
  input.SetKey("e", false);
  input.ReleaseAll();
  input.BeginFrame();
  EXPECT_FALSE(input.GetKey("w"));
  EXPECT_FALSE(input.GetKey("e"));
}

}  // namespace
}  // namespace dm::test
