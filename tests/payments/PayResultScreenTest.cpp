// The result screen that no page opens: it asks about its order each time it
// appears and shows the answer in its result view and a box; leaving it
// posts the dismissal notification once it has gone, presented or pushed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaymentPageFixture.h"
#include "payments/PayResultView.h"
#include "payments/PayResultViewController.h"
#include "payments/RechargeQueryDAO.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UILabel.h"

namespace payments_test {
namespace {

// Drives one result screen through a table of server replies and then a push, checking the request
// it sends, the texts it shows and the moment its notification is posted. The fixture gives the
// screen a model with an order and counts posts in dismissals, which the tests compare before and
// after leaving. Leaving takes run loop time, so the count is read again only once the loop has
// been advanced.
class PayResultScreenTest : public PaymentPageTest {
 protected:
  void SetUp() override {
    // Has to run first: it builds the navigation stack that the observer block reads and the tests
    // present or push on.
    PaymentPageTest::SetUp();
    auto model = RechargeResultModel::model();
    model->setOrderId("BH2026000871");
    model->setMoney("30");
    screen->setModel(model);
    NSNotificationCenter::defaultCenter().addObserver(
        listener, TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION, [this](const NSNotification& note) {
          ++dismissals;
          EXPECT_FALSE(note.object());
          // Posted once the screen has gone, never while it still shows.
          EXPECT_FALSE(screen->presentingViewController());
          // A pushed screen has no presenter, so this check is the one that proves a pop is over.
          EXPECT_NE(navigation->topViewController(), screen);
        });
  }
  std::string message() const { return screen->payResultView()->infoLabel()->text(); }
  // Gives an empty string when no box shows, so a missing box fails the comparison instead of
  // reading the back of an empty vector.
  std::string box() const {
    const auto texts = test_support::boxTexts(*screen->view());
    return texts.empty() ? std::string() : texts.back();
  }

  std::shared_ptr<PayResultViewController> screen = std::make_shared<PayResultViewController>();
  std::shared_ptr<NSObject> listener = std::make_shared<NSObject>();
  int dismissals = 0;
};

TEST_F(PayResultScreenTest, EachAppearanceAsksAndShowsTheAnswerThenClosingPostsOnceItHasGone) {
  // Errors 201 with and without errorMsg expect the same text: the first takes it from the reply,
  // the second from the client's own wording.
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    const char* shown;
  } cases[] = {
      {"paid", dao_replies::body({{"code", "0"}}), "支付成功"},
      {"not paid yet, in the server's words",
       dao_replies::body({{"code", "0"}, {"errorCode", 201}, {"errorMsg", "订单尚未支付"}}),
       "订单尚未支付"},
      {"not paid yet, without words", dao_replies::body({{"code", "0"}, {"errorCode", 201}}),
       "订单尚未支付"},
      {"unknown order",
       dao_replies::body({{"code", "0"}, {"errorCode", 1}, {"errorMsg", "订单不存在"}}),
       "订单不存在"},
      {"refused without words", dao_replies::body({{"code", "1"}}), "支付失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply(kRechargeQueryFunctionId, c.reply);
    // Requests pile up over the loop, so each round waits for one more than it started with.
    const auto asked = sent(kRechargeQueryFunctionId).size();
    base->presentViewController(screen, false);
    ASSERT_TRUE(waitFor([&] { return sent(kRechargeQueryFunctionId).size() == asked + 1; }));
    // The wait above ends when the request is out, which is before its answer is on screen.
    settle();
    EXPECT_EQ(message(), c.shown);
    EXPECT_EQ(box(), c.shown);
    // The fixture sets no request type on the model, and the query then carries 0.
    EXPECT_EQ(sent(kRechargeQueryFunctionId).back().bodyJSON(),
              json({{"orderId", "BH2026000871"}, {"type", 0}}));
    EXPECT_EQ(screen->payResultView()->orderLabel()->text(), "订单号：BH2026000871");

    const int before = dismissals;
    screen->goBackByNavigationBar();
    EXPECT_EQ(dismissals, before) << "not while the dismissal runs";
    platform::RunLoop::main().advance(1);
    // Stops the test on a mismatch, because the next round presents the same screen again.
    ASSERT_EQ(dismissals, before + 1);
    EXPECT_FALSE(base->presentedViewController());
  }
}

TEST_F(PayResultScreenTest, PushedItLeavesByTheStackAndStillPosts) {
  server.reply(kRechargeQueryFunctionId, dao_replies::body({{"code", "0"}}));
  push(screen);
  ASSERT_TRUE(waitFor([&] { return message() == "支付成功"; }));
  screen->backButtonTap();
  ASSERT_TRUE(waitFor([&] { return dismissals == 1; }));
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(navigation->topViewController(), base);

  // Without an order there is nothing to ask about.
  const auto asked = server.requestCount();
  push(std::make_shared<PayResultViewController>());
  // Gives a stray request time to reach the server; without it the equal count would prove
  // nothing.
  settle();
  EXPECT_EQ(server.requestCount(), asked);
}

}  // namespace
}  // namespace payments_test
