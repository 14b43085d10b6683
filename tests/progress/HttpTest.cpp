/*
 * Checks the HTTP client against a test server. The fixture registers routes with answers of known
 * size, and Fetch starts one request, delivers results until its done flag is set and returns the
 * response. The tests compare ok, status, body and error, for answers within the limits and for
 * requests that fail. The last test holds many requests open together instead of going through
 * Fetch.
 */
#include <gtest/gtest.h>

#include "platform/Http.h"
#include "progress/TestServer.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kMiB = 1 << 20;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    http.server.Get("/small", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    http.server.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kMiB, 'x'), "text/plain");
    });
    http.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(10 * kMiB, 'x'), "text/plain");
    });
    http.server.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      // A chunked answer announces no total length, so the client can notice the cap only while
      // the bytes arrive. Left to run, the provider sends 160 chunks of 64 KiB, 10 MiB in all,
      // before it ends the body.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 10 * kMiB) {
          sink.done();
          return true;
        }
        std::string chunk(64 * 1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    http.Start();
  }

  static engine::HttpResponse Fetch(const std::string& url, engine::HttpLimits limits) {
    auto request = engine::Http::Get(url, limits);
    // EXPECT is used because ASSERT needs a function that returns void; after a failed wait the
    // response is returned as it stands.
    EXPECT_TRUE(DeliverUntil([&] { return request->done; }));
    return request->response;
  }

  TestServer http;
};

TEST_F(HttpTest, DeliversTheBodyOfASmallAnswer) {
  engine::HttpResponse r = Fetch(http.Url() + "/small", {});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
}

TEST_F(HttpTest, AnAnswerOfExactlyTheCapPasses) {
  engine::HttpResponse r = Fetch(http.Url() + "/exact", {10s, kMiB});
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body.size(), kMiB);
}

TEST_F(HttpTest, FailuresCarryNoBodyAndSayWhy) {
  SilentServer silent;
  struct Case {
    std::string url;
    engine::HttpLimits limits;
    long status;
    std::string errorPart;
  };
  // An oversized body still reports status 200, since the status line comes before the body; the
  // cases without a complete HTTP answer report 0.
  const Case cases[] = {
      {http.Url() + "/absent", {}, 404, "HTTP status 404"},
      {http.Url() + "/big", {10s, kMiB}, 200, "larger than 1048576 bytes"},
      {http.Url() + "/bigchunked", {10s, kMiB}, 200, "larger than 1048576 bytes"},
      {silent.Url() + "/small", {300ms, kMiB}, 0, "no complete answer within 300 ms"},
      {DownServerUrl() + "/small", {}, 0, ""},
      {"file:///etc/hostname", {}, 0, ""},
  };
  for (const Case& c : cases) {
    engine::HttpResponse r = Fetch(c.url, c.limits);
    EXPECT_FALSE(r.ok) << c.url;
    EXPECT_EQ(r.status, c.status) << c.url;
    EXPECT_EQ(r.body, "") << c.url;
    EXPECT_NE(r.error, "") << c.url;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.url << ": " << r.error;
  }
}

TEST_F(HttpTest, ManyRequestsRunAtOnce) {
  std::vector<std::shared_ptr<const engine::HttpRequest>> requests;
  for (int i = 0; i < 40; ++i) requests.push_back(engine::Http::Get(http.Url() + "/small"));
  ASSERT_TRUE(DeliverUntil([&] {
    return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->done; });
  }));
  for (const auto& r : requests) EXPECT_EQ(r->response.body, "hello");
}

}  // namespace
