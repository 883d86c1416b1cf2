// The pose at the head of a moving object's state stream, as another client may send it:
// anything short, of the wrong kind, not finite or without a rotation is dropped whole.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/common/StreamPose.h"

namespace dm {
namespace {

TEST(StreamPose, ReadsWhatWasWrittenAndMovesPastIt) {
  net::StreamData data;
  StreamPose::Write(data, {1, 2, 3}, glm::normalize(glm::quat(0.9f, 0.1f, 0.2f, 0.3f)));
  data.emplace_back(int32_t{7});  // the next component's value
  size_t at = 0;
  glm::vec3 p(0.0f);
  glm::quat r(1, 0, 0, 0);
  ASSERT_TRUE(StreamPose::Read(data, at, p, r));
  EXPECT_EQ(at, StreamPose::kValues);
  EXPECT_EQ(p, glm::vec3(1, 2, 3));
  EXPECT_NEAR(r.w, glm::normalize(glm::quat(0.9f, 0.1f, 0.2f, 0.3f)).w, 1e-6f);
}

TEST(StreamPose, DropsWhatItCannotUse) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    net::StreamData data;
    size_t after;  // where the reader is left
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"short", {1.0f, 2.0f, 3.0f}, 3},
      {"an int among the floats", {1.0f, 2.0f, int32_t{3}, 0.0f, 0.0f, 0.0f, 1.0f}, 7},
      {"not finite", {nan, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f}, 7},
      {"no rotation", {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t at = 0;
    glm::vec3 p(5.0f);
    glm::quat r(1, 0, 0, 0);
    EXPECT_FALSE(StreamPose::Read(c.data, at, p, r));
    EXPECT_EQ(at, c.after);
    EXPECT_EQ(p, glm::vec3(5.0f));
    EXPECT_EQ(r, glm::quat(1, 0, 0, 0));
  }
}

}  // namespace
}  // namespace dm
