/*
 * Settles requests from a table keyed by address. Fetch only queues; Poll looks the address up, so
 * an answer set between the two still counts and a later entry for an address replaces the earlier
 * one.
 */
#include "engine/web/ScriptedWebFetcher.h"

#include <utility>

namespace dm {

void ScriptedWebFetcher::Answer(const std::string& url, std::string text) {
  table_[url] = Outcome{true, std::move(text)};
}

void ScriptedWebFetcher::Fail(const std::string& url, std::string error) {
  table_[url] = Outcome{false, std::move(error)};
}

std::shared_ptr<WebRequest> ScriptedWebFetcher::Fetch(const std::string& url) {
  fetched_.push_back(url);
  auto request = std::make_shared<WebRequest>(url);
  pending_.push_back(request);
  return request;
}

void ScriptedWebFetcher::Poll() {
  // Swapping the queue out settles each request once and leaves pending_ empty.
  for (auto& request : std::exchange(pending_, {})) {
    auto it = table_.find(request->url());
    if (it == table_.end()) {
      request->Fail("no scripted answer for \"" + request->url() + "\"");
    } else if (it->second.ok) {
      request->Complete(it->second.textOrError);
    } else {
      request->Fail(it->second.textOrError);
    }
  }
}

}  // namespace dm
