/*
 * Settles a request once; an empty error becomes "fetch failed" because failed() recognises a
 * failure by its non-empty error text.
 */
#include "engine/web/WebRequest.h"

namespace dm {

void WebRequest::Complete(std::string text) {
  if (done_) return;
  done_ = true;
  text_ = std::move(text);
}

void WebRequest::Fail(std::string error) {
  if (done_) return;
  done_ = true;
  text_.clear();
  error_ = error.empty() ? "fetch failed" : std::move(error);
}

}  // namespace dm
