/*
 * Checks that the scripted fetcher keeps the timing callers rely on: Fetch leaves a request
 * unfinished, and the next Poll completes all three.
 */
#include <gtest/gtest.h>

#include "engine/web/ScriptedWebFetcher.h"

namespace dm {
namespace {

TEST(ScriptedWebFetcher, AnswersFromItsTableAtTheNextPoll) {
  ScriptedWebFetcher fetcher;
  fetcher.Answer("https://example.test/version.txt", "1.4\n");
  fetcher.Fail("https://down.test/version.txt", "could not connect");

  auto answered = fetcher.Fetch("https://example.test/version.txt");
  auto failed = fetcher.Fetch("https://down.test/version.txt");
  auto unscripted = fetcher.Fetch("https://other.test/");
  EXPECT_FALSE(answered->isDone() || failed->isDone() || unscripted->isDone());

  fetcher.Poll();
  EXPECT_TRUE(answered->isDone() && failed->isDone() && unscripted->isDone());
  EXPECT_EQ(answered->text(), "1.4\n");
  EXPECT_FALSE(answered->failed());
  EXPECT_EQ(failed->text(), "");
  EXPECT_EQ(failed->error(), "could not connect");
  EXPECT_EQ(unscripted->text(), "");
  // An address with no scripted answer fails instead of staying pending, so a test that forgot one
  // does not wait forever.
  EXPECT_TRUE(unscripted->failed());
  // Failed and unscripted addresses are recorded as well.
  EXPECT_EQ(fetcher.Fetched().size(), 3u);
}

}  // namespace
}  // namespace dm
