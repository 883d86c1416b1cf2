#pragma once
// The real fetcher, on libcurl's multi interface: every transfer advances inside Poll with
// non-blocking sockets, so no thread of ours ever waits on the network. Only http and https
// are spoken (redirects included), bodies are capped and every fetch has a connect and a
// total time-out (WebFetchLimits).

#include <memory>
#include <string>

#include "engine/web/WebFetchLimits.h"
#include "engine/web/WebFetcher.h"

namespace dm {

class CurlWebFetcher : public WebFetcher {
 public:
  explicit CurlWebFetcher(WebFetchLimits limits = {});
  ~CurlWebFetcher() override;
  CurlWebFetcher(const CurlWebFetcher&) = delete;
  CurlWebFetcher& operator=(const CurlWebFetcher&) = delete;

  std::shared_ptr<WebRequest> Fetch(const std::string& url) override;
  void Poll() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dm
