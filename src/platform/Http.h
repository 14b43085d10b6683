#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

struct HttpLimits {
  std::chrono::milliseconds timeout{10000};  // the whole request, connection included
  size_t maxBytes = 1 << 20;                 // a longer body fails the request
};

struct HttpResponse {
  bool ok = false;  // transferred in full within the limits with a 2xx status
  long status = 0;  // HTTP status, 0 when no answer came
  std::string body;
  std::string error;  // why the request failed
};

// A request in flight. `done` and `response` change only inside Http::DeliverCompleted, so
// code on the main thread sees them change between frames, never while it runs.
struct HttpRequest {
  std::string url;
  bool done = false;
  HttpResponse response;
};

// HTTP GET in the background: several requests run at once on a worker thread (Http_curl.cpp), or
// through the browser's fetch in the web build (Http_web.cpp, http and https addresses only, as
// curl is told), or every request fails at its delivery in builds without a network (Http_null.cpp).
class Http {
 public:
  static std::shared_ptr<const HttpRequest> Get(std::string url, HttpLimits limits = {});

  // Hands finished requests to their owners; the frame loop calls it at the start of each frame.
  static void DeliverCompleted();
};

}  // namespace engine
