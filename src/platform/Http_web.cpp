/*
 * Runs GET requests through the browser's fetch. Http::Get hands a heap-allocated Transfer to the
 * fetch as its userData, Conclude takes it back once the browser reports success or failure and
 * queues it in Finished(), and DeliverCompleted moves the outcome into the HttpRequest the caller
 * holds. An address with another scheme skips the fetch and goes straight to Finished(), so its
 * failure too shows only at the next delivery.
 */
#include <emscripten/fetch.h>

#include <memory>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace engine {
namespace {

struct Transfer {
  std::shared_ptr<HttpRequest> request;
  HttpLimits limits;
  HttpResponse response;
};

// The browser calls back between frames; the answers wait here for the next delivery, so a request
// changes only inside Http::DeliverCompleted, as on the desktop.
std::vector<std::unique_ptr<Transfer>>& Finished() {
  static std::vector<std::unique_ptr<Transfer>> finished;
  return finished;
}

bool IsWebAddress(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

void Conclude(emscripten_fetch_t* fetch, bool transferred) {
  std::unique_ptr<Transfer> transfer(static_cast<Transfer*>(fetch->userData));
  HttpResponse& r = transfer->response;
  r.status = fetch->status;
  const auto bytes = static_cast<size_t>(fetch->numBytes);
  // Tested before the body is copied and ahead of the status. The limit itself still passes: with
  // maxBytes 1048576, a body of 1048577 bytes is the first to fail.
  if (bytes > transfer->limits.maxBytes) {
    r.error = "the answer is larger than " + std::to_string(transfer->limits.maxBytes) + " bytes";
  } else if (!transferred && fetch->status == 0) {
    // The browser tells a script no more than this: a time-out, a refused connection and a
    // cross-origin refusal all look alike.
    r.error = "no complete answer within " + std::to_string(transfer->limits.timeout.count()) +
              " ms, or the server could not be reached";
  } else if (fetch->status < 200 || fetch->status >= 300) {
    r.error = "HTTP status " + std::to_string(fetch->status);
  } else {
    r.ok = true;
    r.body.assign(fetch->data, bytes);
  }
  // Frees fetch->data as well, so the body has to be copied out before this.
  emscripten_fetch_close(fetch);
  Finished().push_back(std::move(transfer));
}

}  // namespace

std::shared_ptr<const HttpRequest> Http::Get(std::string url, HttpLimits limits) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>();
  transfer->request->url = std::move(url);
  transfer->limits = limits;
  std::shared_ptr<const HttpRequest> request = transfer->request;
  if (!IsWebAddress(request->url)) {
    transfer->response.error = "only http and https addresses are fetched";
    Finished().push_back(std::move(transfer));
    return request;
  }
  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "GET");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.timeoutMSecs = static_cast<unsigned long>(limits.timeout.count());
  // From here the fetch owns the transfer through a raw pointer, until Conclude wraps it in a
  // unique_ptr again. The caller's request pointer was copied out earlier because transfer is null
  // after this.
  attributes.userData = transfer.release();
  attributes.onsuccess = [](emscripten_fetch_t* fetch) { Conclude(fetch, true); };
  attributes.onerror = [](emscripten_fetch_t* fetch) { Conclude(fetch, false); };
  emscripten_fetch(&attributes, request->url.c_str());
  return request;
}

void Http::DeliverCompleted() {
  for (auto& transfer : std::exchange(Finished(), {})) {
    transfer->request->response = std::move(transfer->response);
    transfer->request->done = true;
  }
}

}  // namespace engine
