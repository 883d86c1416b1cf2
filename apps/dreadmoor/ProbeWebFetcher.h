#pragma once
// The game's web fetcher: real fetches over HTTP, except for addresses a probe script has
// answered itself ("web answer URL TEXT", "web fail URL"), so that scripted runs of the
// menu never depend on a network. A run that may not use the network (a headless or
// scripted one not given --online) fails every other fetch at the next frame instead of
// asking the resolver.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/web/CurlWebFetcher.h"
#include "engine/web/ScriptedWebFetcher.h"

namespace dm {

class ProbeWebFetcher : public WebFetcher {
 public:
  explicit ProbeWebFetcher(bool networkAllowed = true) : networkAllowed_(networkAllowed) {}

  void Answer(const std::string& url, std::string text);
  void Fail(const std::string& url, std::string error);

  std::shared_ptr<WebRequest> Fetch(const std::string& url) override;
  void Poll() override;

  // Why an unanswered fetch fails in a run without the network.
  static constexpr const char* kOfflineReason = "no network in a headless or scripted run (--online allows it)";

 private:
  bool networkAllowed_;
  ScriptedWebFetcher scripted_;
  std::unique_ptr<CurlWebFetcher> real_;  // made at the first real fetch
  std::set<std::string> scriptedUrls_;
  std::vector<std::shared_ptr<WebRequest>> refused_;  // fail at the next Poll, as a real fetch never ends at once
};

}  // namespace dm
