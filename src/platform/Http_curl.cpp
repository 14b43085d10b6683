#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/Http.h"

namespace engine {
namespace {

// Beyond this many connections at once, further requests wait their turn.
constexpr long kMaxConnections = 16;

struct Transfer {
  std::shared_ptr<HttpRequest> request;  // touched on the main thread only
  std::string url;
  HttpLimits limits;
  CURL* easy = nullptr;
  HttpResponse response;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (transfer->response.body.size() + n > transfer->limits.maxBytes) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->response.body.append(data, n);
  return n;
}

void Conclude(Transfer& transfer, CURLcode code) {
  HttpResponse& r = transfer.response;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &r.status);
  r.ok = code == CURLE_OK && r.status >= 200 && r.status < 300;
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    r.error = "the answer is larger than " + std::to_string(transfer.limits.maxBytes) + " bytes";
  else if (code == CURLE_OPERATION_TIMEDOUT)
    r.error = "no complete answer within " + std::to_string(transfer.limits.timeout.count()) + " ms";
  else if (code != CURLE_OK)
    r.error = std::string(curl_easy_strerror(code)) + (transfer.errorText[0] ? std::string(": ") + transfer.errorText : "");
  else if (!r.ok)
    r.error = "HTTP status " + std::to_string(r.status);
  if (!r.ok) r.body.clear();
}

// All curl handles live on the worker thread; the main thread only queues work and wakes it.
class Worker {
 public:
  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
    thread_ = std::thread([this] { Run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    for (auto& t : running_) {
      curl_multi_remove_handle(multi_, t->easy);
      curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void Add(std::unique_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
  }

  std::vector<std::unique_ptr<Transfer>> TakeFinished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
  }

 private:
  void Run() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (auto& t : incoming_) Start(std::move(t));
        incoming_.clear();
      }
      int active = 0;
      curl_multi_perform(multi_, &active);
      // A finished transfer lets a queued one start: run again before waiting.
      if (CollectFinished()) continue;
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void Start(std::unique_ptr<Transfer> t) {
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->limits.timeout.count()));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_multi_add_handle(multi_, e);
    running_.push_back(std::move(t));
  }

  bool CollectFinished() {
    bool any = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      const CURLcode code = msg->data.result;
      Conclude(*raw, code);
      curl_multi_remove_handle(multi_, raw->easy);
      curl_easy_cleanup(raw->easy);
      raw->easy = nullptr;
      auto it = std::find_if(running_.begin(), running_.end(), [raw](const auto& t) { return t.get() == raw; });
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(*it));
      running_.erase(it);
      any = true;
    }
    return any;
  }

  std::mutex mutex_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  std::vector<std::unique_ptr<Transfer>> finished_;
  std::vector<std::unique_ptr<Transfer>> running_;  // worker thread only
  CURLM* multi_ = nullptr;
  std::thread thread_;
};

// Started by the first request, so that a run without any never spins up curl.
std::unique_ptr<Worker>& TheWorker() {
  static std::unique_ptr<Worker> worker;
  return worker;
}

}  // namespace

std::shared_ptr<const HttpRequest> Http::Get(std::string url, HttpLimits limits) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>();
  transfer->request->url = url;
  transfer->url = std::move(url);
  transfer->limits = limits;
  std::shared_ptr<const HttpRequest> request = transfer->request;
  std::unique_ptr<Worker>& worker = TheWorker();
  if (!worker) worker = std::make_unique<Worker>();
  worker->Add(std::move(transfer));
  return request;
}

void Http::DeliverCompleted() {
  if (!TheWorker()) return;
  for (auto& t : TheWorker()->TakeFinished()) {
    t->request->response = std::move(t->response);
    t->request->done = true;
  }
}

}  // namespace engine
