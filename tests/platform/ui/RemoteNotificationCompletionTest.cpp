// A remote notification reaches the delegate's form with a completion; only
// a completion inside the call counts, and the launch options name the
// payload an app is opened from.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIResponder.h"

namespace {

// Overrides only the form without a completion, so it hears a payload only if delivery falls back
// to that form.
struct PlainDelegate : UIResponder, UIApplicationDelegate {
  std::vector<nlohmann::json> received;
  void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo) override {
    received.push_back(userInfo);
  }
};

// completeInside picks between answering during the call and keeping a copy of the handler to call
// after delivery has returned.
struct CompletingDelegate : UIResponder, UIApplicationDelegate {
  bool completeInside = true;
  FetchCompletionHandler kept;
  void didReceiveRemoteNotificationWithCompletion(
      UIApplication&, const nlohmann::json&, const FetchCompletionHandler& completion) override {
    if (completeInside) {
      completion(UIBackgroundFetchResult::NewData);
    } else {
      kept = completion;
    }
  }
};

class RemoteNotificationCompletion : public testing::Test {
 protected:
  // The application is shared by all tests, and so are its delegate and last result; each test
  // therefore sets its own delegate first.
  std::shared_ptr<UIApplication> app = UIApplication::sharedApplication();
};

TEST_F(RemoteNotificationCompletion, ThePlainFormStillHearsThePayload) {
  auto delegate = std::make_shared<PlainDelegate>();
  app->setDelegate(delegate);
  app->deliverRemoteNotification({{"key", "note"}});
  ASSERT_EQ(delegate->received.size(), 1u);
  // With no completion to call, the result is NoData, which differs from the empty result of a
  // delegate that was given one and did not use it in time.
  EXPECT_EQ(app->lastFetchResultForTesting(), UIBackgroundFetchResult::NoData);
}

TEST_F(RemoteNotificationCompletion, OnlyACompletionInsideTheCallCounts) {
  auto delegate = std::make_shared<CompletingDelegate>();
  app->setDelegate(delegate);
  app->deliverRemoteNotification({{"key", "note"}});
  EXPECT_EQ(app->lastFetchResultForTesting(), UIBackgroundFetchResult::NewData);

  delegate->completeInside = false;
  app->deliverRemoteNotification({{"key", "note"}});
  ASSERT_TRUE(delegate->kept);
  delegate->kept(UIBackgroundFetchResult::NewData);  // too late, and harmless
  // Both the first delivery and the late call passed NewData, so an empty result shows that the
  // second delivery cleared the old value and that the late one was ignored.
  EXPECT_EQ(app->lastFetchResultForTesting(), std::nullopt);
}

}  // namespace
