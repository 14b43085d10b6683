#include <gtest/gtest.h>

#include "platform/Http.h"

// Without a network every request fails at the next delivery, never before it, and says why.
TEST(HttpNullTest, EveryRequestFailsAtTheNextDelivery) {
  auto first = engine::Http::Get("http://127.0.0.1:9/a");
  auto second = engine::Http::Get("http://127.0.0.1:9/b");
  EXPECT_FALSE(first->done);
  engine::Http::DeliverCompleted();
  for (const auto& request : {first, second}) {
    ASSERT_TRUE(request->done) << request->url;
    EXPECT_FALSE(request->response.ok);
    EXPECT_EQ(request->response.status, 0);
    EXPECT_TRUE(request->response.body.empty());
    EXPECT_EQ(request->response.error, "this build has no network");
  }
}
