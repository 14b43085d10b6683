#include <memory>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace engine {
namespace {

// Requests waiting for the next delivery, where each fails: this build has no network.
std::vector<std::shared_ptr<HttpRequest>>& Pending() {
  static std::vector<std::shared_ptr<HttpRequest>> pending;
  return pending;
}

}  // namespace

std::shared_ptr<const HttpRequest> Http::Get(std::string url, HttpLimits) {
  auto request = std::make_shared<HttpRequest>();
  request->url = std::move(url);
  Pending().push_back(request);
  return request;
}

void Http::DeliverCompleted() {
  for (auto& request : std::exchange(Pending(), {})) {
    request->response = HttpResponse{false, 0, {}, "this build has no network"};
    request->done = true;
  }
}

}  // namespace engine
