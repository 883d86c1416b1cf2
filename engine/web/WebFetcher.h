#pragma once
// Fetches the text at web addresses without ever blocking a frame: Fetch starts a request,
// and Poll, called once per frame by the engine, advances every request a little. A fetch
// that fails for any reason completes with the empty text and an error for the log.

#include <memory>
#include <string>

#include "engine/web/WebRequest.h"

namespace dm {

class WebFetcher {
 public:
  virtual ~WebFetcher() = default;

  // Never completes the request at once: the earliest is the next Poll.
  virtual std::shared_ptr<WebRequest> Fetch(const std::string& url) = 0;
  virtual void Poll() = 0;
};

}  // namespace dm
