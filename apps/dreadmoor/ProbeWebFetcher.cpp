/*
 * Sends each fetch down one of three paths, a scripted answer, a refusal or a real request, and
 * relies on Poll to move them all on.
 */
#include "ProbeWebFetcher.h"

#include <utility>

namespace dm {

void ProbeWebFetcher::Answer(const std::string& url, std::string text) {
  scripted_.Answer(url, std::move(text));
  scriptedUrls_.insert(url);
}

void ProbeWebFetcher::Fail(const std::string& url, std::string error) {
  scripted_.Fail(url, std::move(error));
  scriptedUrls_.insert(url);
}

std::shared_ptr<WebRequest> ProbeWebFetcher::Fetch(const std::string& url) {
  if (scriptedUrls_.count(url)) return scripted_.Fetch(url);
  if (!networkAllowed_) {
    refused_.push_back(std::make_shared<WebRequest>(url));
    return refused_.back();
  }
  if (!real_) real_ = std::make_unique<CurlWebFetcher>();
  return real_->Fetch(url);
}

void ProbeWebFetcher::Poll() {
  scripted_.Poll();
  // The list is emptied before the loop, so a fetch refused while these fail would wait for the
  // next Poll.
  for (auto& request : std::exchange(refused_, {})) request->Fail(kOfflineReason);
  if (real_) real_->Poll();
}

}  // namespace dm
