/*
 * Runs HTTP GETs on one worker thread through libcurl's multi interface and hands the results over
 * between frames. Get wraps a request in a Transfer and queues it; the worker starts it, OnBody
 * gathers the body, Conclude settles the outcome, and DeliverCompleted moves that into the
 * HttpRequest the caller holds. The mutex guards the stop flag and the incoming and finished
 * lists, while Refused and the worker pointer have no lock, so Get and DeliverCompleted belong on
 * the same thread.
 */
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "platform/Http.h"

namespace engine {
namespace {

// Beyond this many connections at once, further requests wait their turn.
constexpr long kMaxConnections = 16;

constexpr const char* kCurlLibrary = "libcurl.so.4";

// libcurl with the TLS and name libraries under it is some 5 MB resident once loaded, and only the
// online catalogue of test builds asks for it: it is loaded by the first request, not at start.
struct Curl {
  // The types come from curl's header, so calls through these pointers are checked like direct
  // ones.
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_setopt) multi_setopt = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// None when the library is missing or lacks a function, with `error` saying so.
std::optional<Curl> LoadCurl(std::string& error) {
  void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // Copied into the string at once, as dlerror's buffer may be overwritten by later dl calls.
    error = dlerror();
    return std::nullopt;
  }
  Curl curl;
  bool found = true;
  // Looks up one function; the error keeps the first name that is missing, and later misses leave
  // it alone.
  auto bind = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (!function && found) error = std::string(kCurlLibrary) + " has no " + name;
    found = found && function;
  };
  bind(curl.global_init, "curl_global_init");
  bind(curl.global_cleanup, "curl_global_cleanup");
  bind(curl.easy_init, "curl_easy_init");
  bind(curl.easy_setopt, "curl_easy_setopt");
  bind(curl.easy_getinfo, "curl_easy_getinfo");
  bind(curl.easy_strerror, "curl_easy_strerror");
  bind(curl.easy_cleanup, "curl_easy_cleanup");
  bind(curl.multi_init, "curl_multi_init");
  bind(curl.multi_setopt, "curl_multi_setopt");
  bind(curl.multi_add_handle, "curl_multi_add_handle");
  bind(curl.multi_remove_handle, "curl_multi_remove_handle");
  bind(curl.multi_perform, "curl_multi_perform");
  bind(curl.multi_poll, "curl_multi_poll");
  bind(curl.multi_wakeup, "curl_multi_wakeup");
  bind(curl.multi_info_read, "curl_multi_info_read");
  bind(curl.multi_cleanup, "curl_multi_cleanup");
  if (found) return curl;
  // Closed only on failure: on success the library must stay loaded, since the returned pointers
  // lead into it.
  dlclose(library);
  return std::nullopt;
}

// curl holds raw pointers to the Transfer and its errorText, so it must keep one heap address
// while its handle lives. Moving the unique_ptr from list to list doesn't move the object.
struct Transfer {
  std::shared_ptr<HttpRequest> request;  // touched on the main thread only
  // The worker's own copy, so that it needn't read the shared request.
  std::string url;
  HttpLimits limits;
  CURL* easy = nullptr;
  HttpResponse response;
  bool tooLarge = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// curl calls this for each piece of the body, on the worker thread inside multi_perform. Returning
// fewer bytes than were given makes curl abort the transfer. With a limit of 1048576, a body of
// 1040000 bytes and a piece of 16384 would make 1056384, so the piece is refused; a body of
// exactly the limit passes.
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

void Conclude(const Curl& curl, Transfer& transfer, CURLcode code) {
  HttpResponse& r = transfer.response;
  curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &r.status);
  r.ok = code == CURLE_OK && r.status >= 200 && r.status < 300;
  // Tested first, because a refusal by OnBody reaches here as a general write error. The other
  // code is curl's own, for a length announced above the limit.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    r.error = "the answer is larger than " + std::to_string(transfer.limits.maxBytes) + " bytes";
  else if (code == CURLE_OPERATION_TIMEDOUT)
    r.error = "no complete answer within " + std::to_string(transfer.limits.timeout.count()) + " ms";
  else if (code != CURLE_OK)
    r.error = std::string(curl.easy_strerror(code)) + (transfer.errorText[0] ? std::string(": ") + transfer.errorText : "");
  else if (!r.ok)
    r.error = "HTTP status " + std::to_string(r.status);
  // A partial body or an error page is not handed over. The status stays, so a transfer cut off
  // midway can show 200 with ok false.
  if (!r.ok) r.body.clear();
}

// All curl handles live on the worker thread; the main thread only queues work and wakes it.
class Worker {
 public:
  explicit Worker(const Curl& curl) : curl_(curl) {
    curl_.global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_.multi_init();
    // The setopt functions are variadic and read this option as a long, so the constant has to
    // have that type.
    curl_.multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxConnections);
    // Started last, when the multi handle that Run uses is ready.
    thread_ = std::thread([this] { Run(); });
  }

  // The wakeup ends a poll that could otherwise hold the join for up to a second. Only after the
  // join may this thread touch the handles. Requests still under way are dropped, and their `done`
  // stays false.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_.multi_wakeup(multi_);
    thread_.join();
    for (auto& t : running_) {
      curl_.multi_remove_handle(multi_, t->easy);
      curl_.easy_cleanup(t->easy);
    }
    curl_.multi_cleanup(multi_);
    curl_.global_cleanup();
  }

  void Add(std::unique_ptr<Transfer> transfer) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    // curl remembers a wakeup that comes before the poll, so a transfer queued just before the
    // worker starts waiting isn't held up.
    curl_.multi_wakeup(multi_);
  }

  // Swaps the list out under the lock, so the caller can go through it without blocking the
  // worker.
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
        // Starting only sets up handles; the network work is done in multi_perform, after the lock
        // is released.
        for (auto& t : incoming_) Start(std::move(t));
        incoming_.clear();
      }
      int active = 0;
      curl_.multi_perform(multi_, &active);
      // A finished transfer lets a queued one start: run again before waiting.
      if (CollectFinished()) continue;
      curl_.multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void Start(std::unique_ptr<Transfer> t) {
    t->easy = curl_.easy_init();
    CURL* e = t->easy;
    curl_.easy_setopt(e, CURLOPT_URL, t->url.c_str());
    // Any other scheme, such as file, fails in curl. Redirects are not followed, as that option is
    // left at its default, so a 301 ends as a failed request with that status.
    curl_.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which doesn't suit a program with several
    // threads.
    curl_.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->limits.timeout.count()));
    // Stops a body whose announced length is too large before it is transferred; OnBody covers
    // those that announce none.
    curl_.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limits.maxBytes));
    curl_.easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Lets CollectFinished get from a bare curl handle back to its Transfer.
    curl_.easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_.multi_add_handle(multi_, e);
    running_.push_back(std::move(t));
  }

  bool CollectFinished() {
    bool any = false;
    int left = 0;
    while (CURLMsg* msg = curl_.multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      // Read before the handle is removed, because that makes the message invalid.
      const CURLcode code = msg->data.result;
      Conclude(curl_, *raw, code);
      curl_.multi_remove_handle(multi_, raw->easy);
      curl_.easy_cleanup(raw->easy);
      raw->easy = nullptr;
      // The search needs no lock, as running_ is used by this thread alone; the lock below is for
      // finished_.
      auto it = std::find_if(running_.begin(), running_.end(), [raw](const auto& t) { return t.get() == raw; });
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(*it));
      running_.erase(it);
      any = true;
    }
    return any;
  }

  // A copy, so the worker doesn't depend on the lifetime of the static in TheCurl.
  const Curl curl_;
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

struct LoadedCurl {
  std::optional<Curl> curl;
  std::string error;
};

// Loading is tried once in the run. A failure is kept too, so later requests are refused with the
// same reason.
const LoadedCurl& TheCurl() {
  static const LoadedCurl loaded = [] {
    LoadedCurl result;
    result.curl = LoadCurl(result.error);
    return result;
  }();
  return loaded;
}

// Requests that found no libcurl, failed at the next delivery.
std::vector<std::shared_ptr<HttpRequest>>& Refused() {
  static std::vector<std::shared_ptr<HttpRequest>> refused;
  return refused;
}

}  // namespace

// Returns at once, with `done` false even when the library is missing. The Transfer shares
// ownership of the request, so a caller that drops its pointer doesn't cancel the transfer.
std::shared_ptr<const HttpRequest> Http::Get(std::string url, HttpLimits limits) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::make_shared<HttpRequest>();
  transfer->request->url = url;
  transfer->url = std::move(url);
  transfer->limits = limits;
  std::shared_ptr<const HttpRequest> request = transfer->request;
  const LoadedCurl& loaded = TheCurl();
  if (!loaded.curl) {
    Refused().push_back(std::move(transfer->request));
    return request;
  }
  std::unique_ptr<Worker>& worker = TheWorker();
  if (!worker) worker = std::make_unique<Worker>(*loaded.curl);
  worker->Add(std::move(transfer));
  return request;
}

void Http::DeliverCompleted() {
  // Asked every frame, and nearly always with nothing to hand over.
  if (!Refused().empty())
    for (auto& request : std::exchange(Refused(), {})) {
      request->response = HttpResponse{false, 0, {}, "no HTTP library: " + TheCurl().error};
      request->done = true;
    }
  if (!TheWorker()) return;
  // Results come in the order in which transfers finished, which need not be the order of the
  // requests.
  for (auto& t : TheWorker()->TakeFinished()) {
    t->request->response = std::move(t->response);
    t->request->done = true;
  }
}

}  // namespace engine
