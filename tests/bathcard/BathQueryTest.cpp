// The card query and its result: what an empty, a long and a valid query
// do (stored text, both keys, the result pushed at once, also offline), the
// result's states by the last good reply (cards, none, a failure), a query
// from the result's own form (list emptied at once, stored text left), and
// the hub's advertisement and entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BathCardFixture.h"
#include "advice/GetAdviceListDAO.h"
#include "bathcard/BathQueryViewController.h"
#include "bathcard/BathResultTableViewCell.h"
#include "bathcard/BathResultViewController.h"
#include "bathcard/OneCardViewController.h"
#include "bathcard/SearchBath.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "support/UIScrollViewTestApi.h"
#include "ui/TLTableView.h"

namespace bath_card_test {
namespace {

// Follows a query from the typed text to the cards shown. The query screen stores the text in the
// user defaults and pushes the result screen, which reads it from there and sends a request of its
// own, so one tap leads to two requests. Queries from the form on the result screen reload that
// same page. Some replies are stalled, which lets a test look at a screen before its answer
// arrives. The last tests open the hub and go through its entries. The second card here has a null
// account, for the cell that must show it as empty.
const json kTwoCards = {{"code", "0"},
                        {"bathCardMsgItems",
                         {{{"bath_card_id", "880012345"},
                           {"card_name", "李明轩"},
                           {"student_id", "2015011234"},
                           {"account_id", "YS-01"}},
                          {{"bath_card_id", "880012346"},
                           {"card_name", "李明轩"},
                           {"student_id", "2015011234"},
                           {"account_id", nullptr}}}}};

// Empty optional when the key was never set, which keeps "nothing stored" apart from "an empty
// text stored".
std::optional<std::string> storedText() {
  return NSUserDefaults::standardUserDefaults().stringForKey(kCardTextFieldSaveKey);
}

class BathQueryTest : public BathCardTest {
 protected:
  std::shared_ptr<BathQueryViewController> openQuery() {
    auto query = std::make_shared<BathQueryViewController>();
    push(query);
    return query;
  }
  // Null when the top screen is of another type, so checking this pointer also checks that the
  // result was pushed.
  std::shared_ptr<BathResultViewController> result() const {
    return std::dynamic_pointer_cast<BathResultViewController>(top());
  }
};

TEST_F(BathQueryTest, AnEmptyQuerySendsNothingAndALongOneIsCutAtTwentyUnits) {
  auto query = openQuery();
  query->clickqueryButton();
  EXPECT_EQ(hudText(query->view()), "请输入卡片编号或者学号");
  // The empty query stops before any of its effects: nothing is stored and no screen is pushed.
  EXPECT_FALSE(storedText());
  EXPECT_EQ(top(), query);

  auto field = query->cardidTextField();
  // Typed text goes to the first responder, so the field must have the focus before the driver
  // types.
  ASSERT_TRUE(field->becomeFirstResponder());
  // Twenty units pass; the 21st is cut, and a pair is never split.
  ASSERT_TRUE(driver.type("1234567890123456789"));
  // The twentieth unit still fits: 19 + 1.
  ASSERT_TRUE(driver.type("0"));
  EXPECT_EQ(field->text(), "12345678901234567890");
  // Takes away the box left by the empty query, so that the text read below belongs to the extra
  // character.
  ProgressHUD::hideHUDForView(query->view(), false);
  ASSERT_TRUE(driver.type("1"));
  EXPECT_EQ(field->text(), "12345678901234567890");
  EXPECT_EQ(hudText(query->view()), "最多输入20个字符");
  // Back to 19 units, one free. The emoji takes two UTF-16 units, 19 + 2 = 21, and is left out
  // whole instead of being cut in half.
  field->setText("1234567890123456789");
  ASSERT_TRUE(driver.type("😀"));
  EXPECT_EQ(field->text(), "1234567890123456789") << "a surrogate pair does not fit in one unit";
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(BathQueryTest, AValidTapStoresSendsUnderBothKeysAndPushesAtOnceEvenOffline) {
  // Two held replies, one for the query screen's request and one for the result's.
  auto stalled = FakeServer::Reply::json(kTwoCards.dump());
  stalled.stall = true;
  server.reply(kGetBathCardMsgFunctionId, stalled);
  server.reply(kGetBathCardMsgFunctionId, stalled);
  auto query = openQuery();
  // The leading space shows whether the text is changed on its way: it must turn up both in the
  // store and in the requests.
  query->cardidTextField()->setText(" 2015011234");
  query->clickqueryButton();
  EXPECT_EQ(storedText(), " 2015011234") << "not trimmed";
  platform::RunLoop::main().advance(1);
  ASSERT_TRUE(result()) << "pushed without waiting for the reply";
  ASSERT_TRUE(waitForRequests(2));
  // Both screens send the same body: the one text as student number and as card number, since the
  // user may have typed either.
  for (const auto& request : sent(kGetBathCardMsgFunctionId)) {
    EXPECT_EQ(request.bodyJSON(),
              json({{"student_id", " 2015011234"}, {"bath_card_id", " 2015011234"}}));
  }
  // The query screen's own reply only toasts, under the result.
  server.releaseStalled();
  settle();
  EXPECT_EQ(test_support::boxTexts(*query->view()), std::vector<std::string>{"查询成功"});
  // The query screen's DAO still takes its own reply, though the cards are shown by the other
  // screen.
  EXPECT_EQ(query->searchBathDao()->dataArr().size(), 2u);
}

TEST_F(BathQueryTest, TheResultFollowsTheLastGoodReply) {
  // Stands in for the query screen, and must come before the page opens, which takes its first
  // query from here.
  NSUserDefaults::standardUserDefaults().setObject(kCardTextFieldSaveKey, "2015011234");
  auto held = FakeServer::Reply::json(kTwoCards.dump());
  held.stall = true;
  server.reply(kGetBathCardMsgFunctionId, held);
  auto page = std::make_shared<BathResultViewController>();
  push(page);
  ASSERT_TRUE(waitForRequests(1));
  // Before any reply: the no-data text over the list, the form under it.
  EXPECT_FALSE(page->nodataLabel()->isHidden());
  // 240 is the form's place in this state and beside a shown list; the steps below expect 83 when
  // a reply brought no card.
  EXPECT_EQ(page->queryView()->frame().origin.y, 240);
  server.releaseStalled();
  settle();
  EXPECT_EQ(sent(kGetBathCardMsgFunctionId).front().bodyJSON()["bath_card_id"], "2015011234");
  auto& table = *page->BathResultTableView();
  // Each card is a section of its own with a single row, so cards are counted by sections and the
  // second one is row 0 of section 1.
  ASSERT_EQ(table.numberOfSections(), 2);
  EXPECT_EQ(table.numberOfRowsInSection(1), 1);
  EXPECT_EQ(table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1)).height(), 192);
  auto second = std::dynamic_pointer_cast<BathResultTableViewCell>(
      page->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(0, 1)));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->cardIdResultLabel()->text(), "880012346");
  // The null account becomes an empty text.
  EXPECT_EQ(second->bathAccountResultLabel()->text(), "");
  EXPECT_TRUE(page->nodataLabel()->isHidden());
  EXPECT_FALSE(page->resultLabel()->isHidden());
  EXPECT_EQ(page->resultLabel()->text(), "查询结果");

  // The steps build on each other: the refusal comes right after "cards again", so the state it
  // must leave alone is the one with the list shown.
  struct Step {
    const char* name;
    const char* reply;  // null: the connection drops
    bool noData, listShown;
    double formY;
    const char* box;
  } steps[] = {
      {"no card", R"({"code":"0","bathCardMsgItems":[]})", true, false, 83, nullptr},
      {"no key at all", R"({"code":"0"})", true, false, 83, nullptr},
      {"cards again", nullptr, false, true, 240, nullptr},
      {"a refusal changes nothing", R"({"code":"1"})", false, true, 240, "查询失败"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // A step whose reply is null is answered with the two cards.
    server.reply(kGetBathCardMsgFunctionId, step.reply ? step.reply : kTwoCards.dump());
    page->queryView()->cardidTextField()->setText("880012345");
    // Taken before the click, so that the wait below is for this step's request and not satisfied
    // by an earlier one.
    const auto before = server.requestCount();
    page->queryView()->clickQueryButton();
    // Emptied at once: scrolling now asks for no card that has gone.
    EXPECT_EQ(table.numberOfSections(), 0);
    ASSERT_TRUE(waitForRequests(before + 1));
    settle();
    EXPECT_EQ(page->nodataLabel()->isHidden(), !step.noData);
    EXPECT_EQ(page->BathResultTableView()->isHidden(), !step.listShown);
    EXPECT_EQ(page->queryView()->frame().origin.y, step.formY);
    EXPECT_EQ(lastBox(), step.box ? step.box : "");
    platform::RunLoop::main().advance(3);
  }
  // Four queries for another number went out from the form, and the stored text is still the one
  // set at the start.
  EXPECT_EQ(storedText(), "2015011234") << "the form's queries never store";
  page->queryView()->cardidTextField()->setText("");
  page->queryView()->clickQueryButton();
  // The box is on the form itself, not on the page's view.
  EXPECT_EQ(hudText(page->queryView()), "请输入卡片编号或者学号");
}

// The list shows one card at a time: with more, the header counts them and
// follows the list's scrolling.
TEST_F(BathQueryTest, TheResultKeepsTheSecondStoredKeyBesideTheQueryButNeverSendsIt) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  defaults.setObject(kCardTextFieldSaveKey, "2015011234");
  // A value that differs from the first key's, so it would stand out if it reached the request.
  defaults.setObject(kStudentIDTextFieldSaveKey, "2016999999");
  server.reply(kGetBathCardMsgFunctionId, kTwoCards.dump());
  auto page = std::make_shared<BathResultViewController>();
  push(page);
  ASSERT_TRUE(waitForRequests(1));
  settle();
  // The DAO holds the second value, yet the body below carries the first one under both keys.
  EXPECT_EQ(page->searchBathDao()->searchstudent_id(), "2016999999");
  EXPECT_EQ(sent(kGetBathCardMsgFunctionId).front().bodyJSON(),
            json({{"student_id", "2015011234"}, {"bath_card_id", "2015011234"}}));
}

TEST_F(BathQueryTest, TheHeaderCountsTheCardsWhenMoreThanOneCame) {
  server.reply(kGetBathCardMsgFunctionId, kTwoCards.dump());
  auto page = std::make_shared<BathResultViewController>();
  push(page);
  ASSERT_TRUE(waitForRequests(1));
  settle();
  const auto& label = *page->pageLabel();
  EXPECT_FALSE(label.isHidden());
  EXPECT_EQ(label.text(), "1/2");
  auto& table = *page->BathResultTableView();
  table.layoutIfNeeded();
  // The furthest the list scrolls without overshooting: the content's height less the visible
  // height.
  const CGFloat bottom = table.contentSize().height - table.bounds().height();
  ASSERT_GT(bottom, 0) << "the second card lies below the list's edge";
  table.setContentOffset({0, bottom});
  EXPECT_EQ(label.text(), "2/2");
  table.setContentOffset({0, 0});
  EXPECT_EQ(label.text(), "1/2");

  // Copies the reply and drops the second card from the copy; the shared constant stays as it is.
  json oneCard = kTwoCards;
  oneCard["bathCardMsgItems"].erase(1);
  server.reply(kGetBathCardMsgFunctionId, oneCard.dump());
  page->queryView()->cardidTextField()->setText("880012345");
  page->queryView()->clickQueryButton();
  // Checked before the reply is waited for: with no cards left in the list there is nothing to
  // count.
  EXPECT_TRUE(label.isHidden()) << "emptied at once";
  ASSERT_TRUE(waitForRequests(2));
  settle();
  EXPECT_EQ(table.numberOfSections(), 1);
  // A single card came, and the header stays hidden for that too.
  EXPECT_TRUE(label.isHidden());
}

// A drag over the list brings the second card whole into view, at the
// list's top with nothing of the first above it; a drag beside the list
// leaves the form where it is instead of carrying it off screen.
TEST_F(BathQueryTest, ADragOverTheListShowsTheSecondCardAndOneBesideItMovesNothing) {
  server.reply(kGetBathCardMsgFunctionId, kTwoCards.dump());
  auto page = std::make_shared<BathResultViewController>();
  push(page);
  ASSERT_TRUE(waitForRequests(1));
  settle();
  auto& table = *page->BathResultTableView();
  table.layoutIfNeeded();
  UIScrollViewTestApi(table).fling({0, -400}, {0, -800});
  const CGFloat offset = table.contentOffset().y;
  // Section 1, row 0, the second card. The arguments here run in the opposite order to
  // indexPathForRow(0, 1), which names the row first.
  const CGRect second = table.rectForRowAtIndexPath(NSIndexPath(1, 0));
  // An exact match: the row's top is the offset itself, so no strip of the first card is left
  // above it.
  EXPECT_EQ(second.minY(), offset) << "the last card rests at the list's top, whole";
  EXPECT_LE(second.maxY(), offset + table.bounds().height());
  EXPECT_EQ(page->pageLabel()->text(), "2/2");

  auto& container = *page->container();
  // The container ends within the page, so it has nothing to scroll to and the fling below must
  // leave it at 0.
  EXPECT_LE(container.frame().maxY(), page->view()->bounds().height());
  UIScrollViewTestApi(container).fling({0, -400}, {0, -800});
  EXPECT_EQ(container.contentOffset().y, 0);
  EXPECT_TRUE(driver.isVisible(*page->queryView()->queryButton()));
}

TEST_F(BathQueryTest, TheHubAsksForItsPictureOnceAndOpensItsEntriesByName) {
  // Held until the hub's own picture has been seen: a quick reply would
  // otherwise replace it first.
  auto advice = FakeServer::Reply::json(
      json({{"code", "0"}, {"items", {{{"text", "not an address"}}, {{"text", "x"}}}}}).dump());
  advice.stall = true;
  server.reply(kGetAdviceListFunctionId, advice);
  // Made by its registered name, as other screens would open it; the cast then checks that the
  // name leads to the right class.
  auto hub = std::dynamic_pointer_cast<OneCardViewController>(
      talvenor::makeScreen(talvenor::screen::kOneCardViewController));
  ASSERT_TRUE(hub);
  push(hub);
  ASSERT_TRUE(hub->img_ad()->image()) << "the hub's own picture first";
  ASSERT_TRUE(waitForRequests(1));
  server.releaseStalled();
  settle();
  EXPECT_EQ(sent(kGetAdviceListFunctionId).front().bodyJSON(),
            json({{"code", "chargeAd"}, {"location", "market_advice"}}));
  EXPECT_FALSE(hub->img_ad()->image()) << "an address that does not parse empties the picture";

  struct Entry {
    // A pointer to a member function lets the one loop run each handler on the same hub.
    void (OneCardViewController::*tap)();
    const char* opens;
  } entries[] = {
      {&OneCardViewController::clickQueryAction, talvenor::screen::kBathQueryViewController},
      {&OneCardViewController::clickRechargeAction, talvenor::screen::kRechargeViewController},
      {&OneCardViewController::clickBillAction, talvenor::screen::kBillViewController},
      {&OneCardViewController::clickLossAction, talvenor::screen::kCardLossListViewController},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.opens);
    // Whatever the opened screen asks is answered with a refusal, so the loop needs no replies of
    // its own for each entry.
    server.setDispatcher(
        [](const FakeServer::Request&) { return FakeServer::Reply::json(R"({"code":"1"})"); });
    ((*hub).*entry.tap)();
    platform::RunLoop::main().advance(1);
    // For the loss list the name leads to the fixture's OpenedScreen.
    EXPECT_TRUE(talvenor::isScreen(*top(), entry.opens));
    navigation->popViewControllerAnimated(false);
    platform::RunLoop::main().advance(1);
    settle();
  }
  // The hub has appeared again after each of the four pops, and the count has not moved.
  EXPECT_EQ(sent(kGetAdviceListFunctionId).size(), 1u) << "never again on return";
}

TEST_F(BathQueryTest, AFailedAdvertisementKeepsTheHubsPicture) {
  // A good code without items leaves the picture alone, whereas the item with the bad address in
  // the test above emptied it.
  server.reply(kGetAdviceListFunctionId, R"({"code":"0","items":[]})");
  auto hub = std::make_shared<OneCardViewController>();
  push(hub);
  // Kept from before the reply, so the last check compares with the very same image.
  const auto own = hub->img_ad()->image();
  ASSERT_TRUE(waitForRequests(1));
  settle();
  EXPECT_EQ(hub->img_ad()->image(), own);
}

}  // namespace
}  // namespace bath_card_test
