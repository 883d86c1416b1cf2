#pragma once
// The game's web fetcher: real fetches over HTTP, except for addresses a probe script has
// answered itself ("web answer URL TEXT", "web fail URL"), so that scripted runs of the
// menu never depend on a network.

#include <memory>
#include <set>
#include <string>

#include "engine/web/CurlWebFetcher.h"
#include "engine/web/ScriptedWebFetcher.h"

namespace dm {

class ProbeWebFetcher : public WebFetcher {
 public:
  void Answer(const std::string& url, std::string text);
  void Fail(const std::string& url, std::string error);

  std::shared_ptr<WebRequest> Fetch(const std::string& url) override;
  void Poll() override;

 private:
  ScriptedWebFetcher scripted_;
  std::unique_ptr<CurlWebFetcher> real_;  // made at the first real fetch
  std::set<std::string> scriptedUrls_;
};

}  // namespace dm
