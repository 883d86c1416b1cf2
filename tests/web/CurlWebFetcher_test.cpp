// The real fetcher against a loopback server: what a fetch yields for each kind of answer,
// and that Poll never waits for the network.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackHttpServer.h"
#include "engine/web/CurlWebFetcher.h"

namespace dm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Polls as the frame loop would, until every request is done or the deadline passes.
void PollUntilDone(WebFetcher& fetcher, const std::vector<std::shared_ptr<WebRequest>>& requests,
                   std::chrono::seconds deadline = 20s) {
  // The deadline keeps a request that never finishes from hanging the run; the callers check
  // isDone themselves afterwards.
  const auto until = Clock::now() + deadline;
  auto allDone = [&] {
    return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isDone(); });
  };
  while (!allDone() && Clock::now() < until) {
    fetcher.Poll();
    std::this_thread::sleep_for(2ms);
  }
}

// One route of the server and what fetching it must yield. The text is compared for failures too:
// the 500 answer has the body "1.0.3", yet its text must be empty.
struct FetchCase {
  const char* path;
  test::CannedResponse response;
  bool succeeds;
  std::string text;
};

TEST(CurlWebFetcher, EachKindOfAnswer) {
  WebFetchLimits limits;
  // The limit is inclusive: a body of 1024 bytes succeeds and one of 1025 fails.
  limits.maxBodyBytes = 1024;
  // The leading space and the line ending must come back untrimmed.
  const std::string version = " 1.0.3-beta\r\n";
  // The unannounced case sends 200000 bytes without Content-Length, so the excess shows only as
  // the body arrives. A redirect to /version is followed on the same server, while one to a file
  // address must fail.
  const std::vector<FetchCase> cases = {
      {"/version", {test::HttpResponse(200, version)}, true, version},
      {"/empty", {test::HttpResponse(200, "")}, true, ""},
      {"/at-limit", {test::HttpResponse(200, std::string(1024, 'v'))}, true, std::string(1024, 'v')},
      {"/missing", {test::HttpResponse(404, "no such file")}, false, ""},
      {"/broken", {test::HttpResponse(500, "1.0.3")}, false, ""},
      {"/over-limit", {test::HttpResponse(200, std::string(1025, 'v'))}, false, ""},
      {"/over-limit-unannounced", {test::HttpResponse(200, std::string(200000, 'v'), false)}, false, ""},
      {"/moved", {test::HttpResponse(302, "", true, "Location: /version\r\n")}, true, version},
      {"/moved-to-file", {test::HttpResponse(302, "", true, "Location: file:///etc/hostname\r\n")}, false, ""},
  };
  std::map<std::string, test::CannedResponse> routes;
  for (const FetchCase& c : cases) routes[c.path] = c.response;
  test::LoopbackHttpServer server(routes);

  CurlWebFetcher fetcher(limits);
  std::vector<std::shared_ptr<WebRequest>> requests;
  // Every request is started before the first Poll, so they are outstanding together and each must
  // end up with its own answer.
  for (const FetchCase& c : cases) requests.push_back(fetcher.Fetch(server.Url(c.path)));
  PollUntilDone(fetcher, requests);

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    const WebRequest& r = *requests[i];
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(r.text(), cases[i].text);
    EXPECT_EQ(r.failed(), !cases[i].succeeds) << r.error();
  }
}

TEST(CurlWebFetcher, UnreachableAddressesFailWithEmptyText) {
  WebFetchLimits limits;
  // Short, so that the request to the silent server times out well within PollUntilDone's 20
  // seconds.
  limits.totalTimeout = 300ms;
  // The last field is neverAnswer: the server takes the connection and sends nothing, so that
  // request ends by timeout. The other one goes to a port where nobody listens.
  test::LoopbackHttpServer silent({{"/silent", {"", 0ms, true}}});
  CurlWebFetcher fetcher(limits);
  const std::vector<std::shared_ptr<WebRequest>> requests = {
      fetcher.Fetch("http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/version"),
      fetcher.Fetch(silent.Url("/silent")),
  };
  PollUntilDone(fetcher, requests);
  for (const auto& r : requests) {
    SCOPED_TRACE(r->url());
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->failed());
    EXPECT_EQ(r->text(), "");
    EXPECT_FALSE(r->error().empty());
  }
}

TEST(CurlWebFetcher, RefusedAddressesCompleteAtTheNextPoll) {
  CurlWebFetcher fetcher;
  for (const std::string& url : std::vector<std::string>{"ftp://127.0.0.1/version", "file:///etc/passwd", "version.txt", "", "http://",
                                "http://127.0.0.1/a b", std::string("http://127.0.0.1/v\0x", 20)}) {
    SCOPED_TRACE(url);
    auto request = fetcher.Fetch(url);
    // Fetch leaves even a refused request unfinished; the single Poll below has to complete it.
    EXPECT_FALSE(request->isDone());
    fetcher.Poll();
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->failed());
    EXPECT_EQ(request->text(), "");
  }
}

TEST(CurlWebFetcher, PollReturnsAtOnceWhileTheServerTakesItsTime) {
  test::LoopbackHttpServer server({{"/slow", {test::HttpResponse(200, "2.0"), 1500ms}}});
  CurlWebFetcher fetcher;
  auto request = fetcher.Fetch(server.Url("/slow"));
  const auto started = Clock::now();
  Clock::duration longestPoll{};
  int polls = 0;
  while (!request->isDone() && Clock::now() - started < 20s) {
    const auto before = Clock::now();
    fetcher.Poll();
    // The longest single call is kept, because an average would hide one Poll that blocked.
    longestPoll = std::max(longestPoll, Clock::now() - before);
    ++polls;
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->text(), "2.0");
  // Allows 100 ms of slack below the server's delay of 1500 ms.
  EXPECT_GE(Clock::now() - started, 1400ms) << "the answer cannot come before the server's delay";
  // A frame-sized bound: a Poll that waited on the server would take the whole delay.
  EXPECT_LT(longestPoll, 250ms);
  // With a 5 ms sleep, a 1500 ms wait has room for up to about 300 polls. Asking for more than 20
  // tolerates a slow machine, while a blocking Poll would leave only a few.
  EXPECT_GT(polls, 20);
}

}  // namespace
}  // namespace dm
