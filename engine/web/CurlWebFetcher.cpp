/*
 * Downloads web addresses in the background of a polled loop, using one libcurl multi handle.
 * Fetch returns a request at once and either starts a transfer or notes a refusal; the outcome is
 * delivered by Poll, which has to be called repeatedly for anything to move. Finish settles one
 * ended transfer and frees its handle. The destructor fails the transfers still running.
 */
#include "engine/web/CurlWebFetcher.h"

#include <curl/curl.h>

#include <utility>
#include <vector>

#include "engine/web/WebUrl.h"

namespace dm {

namespace {

// One running download. libcurl holds raw pointers to this object and its error buffer, so it must
// neither move nor die before its easy handle is cleaned up.
struct Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// Refusing the bytes (returning a short count) makes libcurl abort the transfer, so an
// endless body is cut off at the limit instead of filling memory.
size_t TakeBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Tested before appending, so the body never exceeds the limit. With a limit of 1000 and 900
  // bytes held, 100 more are taken but 200 are refused.
  if (transfer->body.size() + bytes > transfer->limit) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

std::string FailureText(const Transfer& transfer, CURLcode result) {
  // Two ways to be too large: libcurl stops on the announced size, or TakeBody refuses the bytes.
  // A write error without the flag is reported as an ordinary failure.
  if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && transfer.tooLarge)) {
    return "the response is larger than " + std::to_string(transfer.limit) + " bytes";
  }
  // The buffer holds the more detailed message, but libcurl may leave it empty.
  if (transfer.errorText[0] != '\0') return transfer.errorText;
  return curl_easy_strerror(result);
}

}  // namespace

struct CurlWebFetcher::State {
  WebFetchLimits limits;
  CURLM* multi = nullptr;
  // Held by pointer so that growing the vector does not move the Transfer objects libcurl points
  // to.
  std::vector<std::unique_ptr<Transfer>> transfers;
  // Requests refused before any transfer began; they complete at the next Poll like the rest.
  std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> refused;

  bool Configure(Transfer& t) const;
  void Finish(CURL* easy, CURLcode result);
};

// Sets all options of one transfer. The first option that fails makes the rest be skipped, and the
// result is false.
bool CurlWebFetcher::State::Configure(Transfer& t) const {
  CURL* e = t.easy;
  bool ok = curl_easy_setopt(e, CURLOPT_URL, t.request->url().c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Fetch checks only the first address; this holds redirects to the same two protocols.
  ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count())) ==
                 CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count())) == CURLE_OK;
  // Works when the server announces a length; TakeBody covers bodies whose length is not known
  // beforehand.
  ok = ok && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes)) ==
                 CURLE_OK;
  // Signals would interrupt the game; time-outs work without them in the multi interface.
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_USERAGENT, "Dreadmoor") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, TakeBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK;
  // Lets Finish get back from the bare easy handle to its Transfer.
  ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
  return ok;
}

// Settles the request, then releases the transfer. The handle leaves the multi handle before its
// cleanup, as libcurl requires, and the Transfer is erased last because the handle still points
// into it until then.
void CurlWebFetcher::State::Finish(CURL* easy, CURLcode result) {
  Transfer* t = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) {
    t->request->Fail(FailureText(*t, result));
  } else if (status < 200 || status > 299) {
    // libcurl reports success for any HTTP answer, so the status is checked separately: a 204
    // completes with an empty body, a 404 fails and its body is dropped.
    t->request->Fail("the server answered with HTTP status " + std::to_string(status));
  } else {
    t->request->Complete(std::move(t->body));
  }
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  std::erase_if(transfers, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
}

CurlWebFetcher::CurlWebFetcher(WebFetchLimits limits) : state_(std::make_unique<State>()) {
  // Reference-counted, and thread-safe in the libcurl this game builds with.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  state_->limits = limits;
  state_->multi = curl_multi_init();
}

// Easy handles are detached and cleaned up before the multi handle they belong to, and the global
// cleanup comes last to pair with the constructor's init.
CurlWebFetcher::~CurlWebFetcher() {
  for (auto& t : state_->transfers) {
    curl_multi_remove_handle(state_->multi, t->easy);
    curl_easy_cleanup(t->easy);
    t->request->Fail("the fetcher was shut down");
  }
  if (state_->multi) curl_multi_cleanup(state_->multi);
  curl_global_cleanup();
}

std::shared_ptr<WebRequest> CurlWebFetcher::Fetch(const std::string& url) {
  auto request = std::make_shared<WebRequest>(url);
  if (std::string why = WebUrl::Refusal(url); !why.empty()) {
    // Not failed on the spot: the caller gets the request first and learns the reason at the next
    // Poll.
    state_->refused.emplace_back(request, why);
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->limit = state_->limits.maxBodyBytes;
  transfer->easy = curl_easy_init();
  // The checks run left to right, so Configure only sees a valid handle. On any failure the handle
  // was never added to the multi handle, and cleaning it up is enough.
  if (!state_->multi || !transfer->easy || !state_->Configure(*transfer) ||
      curl_multi_add_handle(state_->multi, transfer->easy) != CURLM_OK) {
    if (transfer->easy) curl_easy_cleanup(transfer->easy);
    state_->refused.emplace_back(request, "the fetch could not be started");
    return request;
  }
  // Ownership passes to the list; the request itself is shared with the caller.
  state_->transfers.push_back(std::move(transfer));
  return request;
}

void CurlWebFetcher::Poll() {
  // The list is emptied before the loop, so a refusal added while it runs waits for the next Poll
  // and does not disturb the iteration.
  for (auto& [request, why] : std::exchange(state_->refused, {})) request->Fail(why);
  if (state_->transfers.empty()) return;
  int running = 0;
  // Does what can be done now without waiting for the network; TakeBody is called from in here.
  curl_multi_perform(state_->multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(state_->multi, &left)) {
    // Handle and result are passed by value, since the message is no longer valid once Finish
    // removes the handle.
    if (message->msg == CURLMSG_DONE) state_->Finish(message->easy_handle, message->data.result);
  }
}

}  // namespace dm
