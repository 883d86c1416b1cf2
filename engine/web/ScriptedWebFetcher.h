#pragma once
// A fetcher that answers from a table instead of the network, for tests and headless runs.
// Every request completes at the first Poll after its Fetch, as a real one never completes
// at once either. An address missing from the table fails.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebFetcher.h"

namespace dm {

class ScriptedWebFetcher : public WebFetcher {
 public:
  void Answer(const std::string& url, std::string text);
  void Fail(const std::string& url, std::string error);

  std::shared_ptr<WebRequest> Fetch(const std::string& url) override;
  void Poll() override;

  // Every address fetched, in order.
  const std::vector<std::string>& Fetched() const { return fetched_; }

 private:
  struct Outcome {
    bool ok = false;
    std::string textOrError;
  };
  std::map<std::string, Outcome> table_;
  std::vector<std::shared_ptr<WebRequest>> pending_;
  std::vector<std::string> fetched_;
};

}  // namespace dm
