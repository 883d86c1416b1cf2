/*
 * Tests an address in stages, and the first stage that fails supplies the refusal text. Cheap
 * character checks come first, then libcurl parses the address and its scheme and host are
 * examined.
 */
#include "engine/web/WebUrl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace dm {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::string Part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  // A part the address lacks reads as empty text, which Refusal then turns down.
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || !raw) return "";
  std::unique_ptr<char, CurlTextDeleter> text(raw);
  return text.get();
}

}  // namespace

std::string WebUrl::Refusal(const std::string& url) {
  if (url.empty()) return "the address is empty";
  // This must precede c_str() below: the parser stops at a NUL and would judge only the text
  // before it.
  const bool control = std::any_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
  if (control) return "the address holds control characters";

  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) return "out of memory";
  // Without flags libcurl guesses no scheme, so a bare host name is refused here.
  if (const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK) {
    return std::string("not a valid address (") + curl_url_strerror(code) + ")";
  }
  std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return "only http and https addresses are allowed";
  if (Part(parsed.get(), CURLUPART_HOST).empty()) return "the address has no host";
  return "";
}

}  // namespace dm
