// The repair detail and its views: photos and their taps, the timeline's
// rows and link, the rating footer, the cancel button by steps, the rating
// that survives the viewer, and a customer-service link that gives up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RepairScreenFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "app/frame/TLRootViewController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/screens/TLChatScreen.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/services/IMService.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairDetailView.h"
#include "repairs/FaultPairDetailViewController.h"
#include "repairs/FaultPairEvaluateView.h"
#include "repairs/FaultPairModel.h"
#include "repairs/NewFaultPairStatusCell.h"
#include "repairs/StatusModel.h"
#include "support/IMServiceTestApi.h"
#include "support/NewFaultPairStatusCellTestApi.h"
#include "ui/TLTraceCellIcon.h"
#include "ui/UIColorQorvCategory.h"

namespace repair_detail_test {

using nlohmann::json;
using repairs_test::repairRecord;

// Keeps the zero-based places that the header reports, in the order of the taps.
struct PhotoTaps : FaultPairDetailDelegate {
  void touchImgInFaultPairDetailViewAtIndex(int index) override { taps.push_back(index); }
  std::vector<int> taps;
};

TEST(RepairDetailViewsTest, PhotosSitInARowAndReportTheirPlace) {
  auto taps = std::make_shared<PhotoTaps>();
  auto header = UIView::make<FaultPairDetailView>(CGRectMake(0, 0, 375, 340), 49);
  header->setDelegate(taps);
  // The photo addresses come as one string split at commas, so this record has two photos.
  header->setModel(FaultPairModel::modelWithDic(repairRecord(1, {"已提交"}, "http://a,http://b")));
  ASSERT_EQ(header->photos().size(), 2u);
  // Photos start at 60 and follow at steps of 105, so the second begins at 165.
  EXPECT_EQ(header->photos()[0]->frame().origin.x, 60);
  EXPECT_EQ(header->photos()[1]->frame().origin.x, 165);
  EXPECT_EQ(header->photos()[1]->tag(), 1002);
  // Calls the tap handler directly with the image view. The second photo carries tag 1002 but is
  // reported as place 1, so the tag is not what the delegate gets.
  header->touchImageView(*header->photos()[1]);
  EXPECT_EQ(taps->taps, std::vector<int>{1});

  auto bare = UIView::make<FaultPairDetailView>(CGRectMake(0, 0, 375, 340), 49);
  bare->setModel(FaultPairModel::modelWithDic(repairRecord(2, {"已提交"})));
  EXPECT_TRUE(bare->photos().empty());
  EXPECT_EQ(bare->subviews().size(), 4u) << "the rows only: no block, caption or hairlines";
}

TEST(RepairDetailViewsTest, OnlyTheNewestHandledStepOffersTheLinkAndAReusedRowLosesIt) {
  // Builds one timeline row. State and last-row mark are set by hand here because they are not
  // among the fields in the dictionary.
  const auto step = [](int state, bool last, const char* status, const char* message) {
    auto made = StatusModel::modelWithDic(
        {{"status", status}, {"time", "12-15 09:12"}, {"message", message}});
    made->setState(state);
    made->setLastState(last);
    return made;
  };
  // Measured once, as the first three cases show the same time and message. The width must be the
  // one the cell uses, screen less 59, or the text could wrap differently and the heights would
  // not match.
  const CGFloat h = platform::boundingSizeOfText(
                        step(0, false, "", "正在处理")->shownText(), *UIFont::systemFontOfSize(15),
                        CGSizeMake(UIScreen::mainScreen()->bounds().width() - 59, 1000))
                        .height;
  struct Case {
    std::shared_ptr<StatusModel> step;
    bool link;
    CGFloat height;
  };
  // The link needs both state 1 and the message 正在处理: the second case lacks the state, the fourth
  // the message. On top of the text, a row adds 45 with the link and 35 without, and the last row
  // adds 25 even with it.
  const Case cases[] = {
      {step(1, false, "正在处理", "正在处理"), true, h + 45},
      {step(0, false, "正在处理", "正在处理"), false, h + 35},
      {step(1, true, "正在处理", "正在处理"), true, h + 25},
      {step(1, false, "正在处理", "已派单"), false,
       std::floor(platform::boundingSizeOfText(
                      "12-15 09:12  已派单", *UIFont::systemFontOfSize(15),
                      CGSizeMake(UIScreen::mainScreen()->bounds().width() - 59, 1000))
                      .height) +
           35},
  };
  // One cell runs through all the cases. They alternate between link and no link, so a row that
  // kept its link from the previous step would fail.
  auto cell = UIView::make<NewFaultPairStatusCell>(UITableViewCellStyle::Default,
                                                   NewFaultPairStatusCell::kIdentifier);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step->shownText() + " state " + std::to_string(c.step->state()));
    cell->setModel(c.step);  // the same row, reused
    EXPECT_EQ(NewFaultPairStatusCellTestApi(*cell).showsLink(), c.link);
    // The height is worked out from the step alone, without a cell, so it has to agree with what
    // setModel lays out.
    EXPECT_EQ(NewFaultPairStatusCell::cellHeight(*c.step), c.height);
  }
  // A finished step swaps the ordinary icon for the arrival icon and turns its text green.
  auto finished = step(1, false, "处理完毕", "维修完成");
  cell->setModel(finished);
  EXPECT_FALSE(cell->iconView()->trackArrive()->isHidden());
  EXPECT_TRUE(cell->iconView()->trackIcon()->isHidden());
  EXPECT_TRUE(colorWithHex("#25ae5f")->isEqual(*cell->textLabel()->textColor()));
  // The same cell goes from the finished step to the last one, so the arrival icon must be hidden
  // again and not just left as it was. The last row also has no line running on below it.
  cell->setModel(step(0, true, "已提交", "已提交"));
  EXPECT_TRUE(cell->iconView()->trackArrive()->isHidden());
  EXPECT_TRUE(cell->iconView()->trackBottomLine()->isHidden());
}

TEST(RepairDetailViewsTest, StarsStayARunFromTheLeftAndTheButtonLocksAtOne) {
  struct Told : FaultPairEvaluateViewDelegate {
    void confirmBtnTapped() override { ++times; }
    int times = 0;
  };
  auto told = std::make_shared<Told>();
  auto view = UIView::make<FaultPairEvaluateView>(CGRectMake(0, 0, 375, 87));
  view->setDelegate(told);
  // Acts as a touch does: the star flips itself first, then the view is told the new state and
  // brings the other stars into line. The index counts from 0.
  const auto touch = [&](int index) {
    auto& star = *view->stars()[static_cast<std::size_t>(index)];
    star.setChecked(!star.checked());
    view->checkView(star, star.checked());
  };
  const auto checked = [&] {
    int count = 0;
    for (const auto& star : view->stars()) count += star->checked() ? 1 : 0;
    return count;
  };
  // Index 3 is the fourth star; checking it fills the three to its left, which makes 4.
  touch(3);
  EXPECT_EQ(checked(), 4);
  // Star 2 is already checked from the step before, so this touch unchecks it, and everything from
  // there to the right goes too.
  touch(1);
  EXPECT_EQ(checked(), 1) << "unchecking star 2 leaves star 1";
  view->setStarNum(0);
  // With no star the delegate is still told, so that the screen can show its hint, but the button
  // stays and the stars are not locked.
  view->sureAction();
  EXPECT_EQ(told->times, 1) << "no star still asks the delegate";
  EXPECT_FALSE(view->sureBtn()->isHidden());
  // Index 2 is the third star, so three are checked when the button is pressed and the view locks.
  touch(2);
  view->sureAction();
  EXPECT_EQ(view->starNum(), 3);
  EXPECT_TRUE(view->sureBtn()->isHidden());
  EXPECT_FALSE(view->stars()[0]->enabled());
  // Setting zero also undoes the lock: the button returns and the stars take touches again.
  view->setStarNum(0);
  EXPECT_EQ(checked(), 0);
  EXPECT_FALSE(view->sureBtn()->isHidden());
  EXPECT_TRUE(view->stars()[0]->enabled());
}

class RepairDetailTest : public repairs_test::RepairScreenTest {
 protected:
  // The model is set before the push, so it is there when the screen builds its views. The fixture
  // keeps the same object, which lets a case read what the screen writes back to it.
  std::shared_ptr<FaultPairDetailViewController> open(const json& record) {
    auto detail = std::make_shared<FaultPairDetailViewController>();
    model = FaultPairModel::modelWithDic(record);
    detail->setModel(model);
    push(detail);
    return detail;
  }
  // The replies, and the chat's logins with the flow they lead on to: the
  // service checks a login's password on a thread of its own, in real time.
  static void arriveThroughTheChatLogins(int logins) {
    // Runs one round more than the number of logins, each delivering replies and then waiting for
    // the password checks. For 2 that is three rounds, and the arrive after the loop delivers what
    // the last check led to.
    for (int i = 0; i <= logins; ++i) {
      arrive();
      im::IMServiceTestApi::awaitLoginChecks(*im::IMService::shared());
    }
    arrive();
  }
  // The record shown by the screen opened last, shared with that screen.
  std::shared_ptr<FaultPairModel> model;
};

TEST_F(RepairDetailTest, StepsDecideTheCancelButtonAndTheFooterAndTheHeaderFollowsTheText) {
  // Steps are listed newest first, and the newest decides what the screen offers.
  struct Case {
    std::vector<const char*> steps;
    bool cancel, footer;
  };
  // A repair that is just submitted can be cancelled, a finished one can be rated, and one being
  // handled offers neither.
  for (const auto& c : {Case{{"已提交"}, true, false}, Case{{"正在处理", "已提交"}, false, false},
                        Case{{"处理完毕", "正在处理", "已提交"}, false, true}}) {
    SCOPED_TRACE(c.steps.size());
    auto detail = open(repairRecord(1, c.steps));
    EXPECT_EQ(detail->cancelButton() != nullptr, c.cancel);
    EXPECT_EQ(detail->tableView()->tableFooterView() != nullptr, c.footer);
    if (c.cancel) {
      // 340 is the header height for a short text, as checked further down, so the button stands
      // 158 below the header.
      EXPECT_EQ(detail->cancelButton()->frame().origin.y, 340 + 158);
    }
    // Goes back to the root so that the next screen is not pushed on top of this one.
    navigation->popToRootViewControllerAnimated(false);
  }
  // Sixty wide letters do not fit on a line, so the text wraps and grows past the 49 that a short
  // text gets.
  const std::string longText(60, 'W');
  // A height of 0 puts no limit on the measured text, as the check for more than 49 confirms.
  const CGFloat h =
      platform::boundingSizeOfText(longText, *UIFont::systemFontOfSize(15),
                                   CGSizeMake(UIScreen::mainScreen()->bounds().width() - 70, 0))
          .height;
  ASSERT_GT(h, 49);
  // The header is the text height plus 291.
  EXPECT_EQ(FaultPairDetailViewController::headerHeights(longText),
            (std::pair<CGFloat, CGFloat>{h + 291, h}));
  // One short line is raised to the minimum of 49, and 49 + 291 = 340.
  EXPECT_EQ(FaultPairDetailViewController::headerHeights("漏水"),
            (std::pair<CGFloat, CGFloat>{340, 49}));
}

TEST_F(RepairDetailTest, ACancelledRepairSaysSoAndGoesBackToTheList) {
  // The queued refusal answers the first tap; the second tap then meets a reply that accepts.
  queue("repairCancel", {{"code", "2"}});
  auto detail = open(repairRecord(9, {"已提交"}));
  ASSERT_TRUE(driver.tap(FaultPairDetailViewController::kCancelTitle));
  settle();
  EXPECT_EQ(navigation->topViewController(), detail) << "a refusal keeps the screen";
  ASSERT_TRUE(driver.tap(FaultPairDetailViewController::kCancelTitle));
  // Delivers the reply but stops while the message is still up; the settle further down runs on
  // until it has gone and the screen has closed.
  arrive();
  EXPECT_TRUE(shows(FaultPairDetailViewController::kCancelledText));
  // Both taps reach the server, so a refusal leaves the button working. The second request is the
  // accepted one.
  const auto sent = requestsFor("repairCancel");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].bodyJSON()["id"], 9);
  settle();
  EXPECT_NE(navigation->topViewController(), detail);
  EXPECT_FALSE(shows(FaultPairDetailViewController::kCancelledText)) << "gone after 1.0 s";
}

TEST_F(RepairDetailTest, ARatingStaysOnTheRecordAndSurvivesTheViewer) {
  auto detail = open(repairRecord(7, {"处理完毕", "正在处理", "已提交"}, "http://p/1.png"));
  auto footer = detail->evaluateView();
  // Pressed with no star chosen: the screen shows its hint, and the check below finds that nothing
  // was sent.
  footer->sureAction();
  EXPECT_TRUE(shows(FaultPairDetailViewController::kNoStarText));
  settle();
  EXPECT_TRUE(requestsFor("repairStarSubmit").empty());

  auto& fourth = *footer->stars()[3];
  // The star is checked before the view is told, in the same order as a real touch.
  fourth.setChecked(true);
  footer->checkView(fourth, true);
  footer->sureAction();
  settle();
  ASSERT_EQ(requestsFor("repairStarSubmit").size(), 1u);
  // The id goes out as a number and the rating as a string.
  EXPECT_EQ(requestsFor("repairStarSubmit")[0].bodyJSON(), (json{{"id", 7}, {"star", "4"}}));
  // The rating is also written to the model, which is where the footer can find it again later.
  EXPECT_EQ(model->star(), "4");

  // Opens the viewer on the record's one photo. Closing it brings the detail back, and the footer
  // must then still show four stars and no button.
  detail->touchImgInFaultPairDetailViewAtIndex(0);
  settle();
  ASSERT_TRUE(detail->presentedViewController());
  detail->dismissViewControllerAnimated(false);
  settle();
  EXPECT_EQ(footer->starNum(), 4);
  EXPECT_TRUE(footer->sureBtn()->isHidden()) << "still rated after the viewer";
}

// As the home page opens it: pushed inside a tab of the root, whose view
// runs on below the screen. Scrolled to its end, the whole footer lies on
// the screen and takes the stars and the button.
TEST_F(RepairDetailTest, TheRatingFooterIsInReachAtTheBottomOfTheScreenInATab) {
  // Replaces the fixture's plain navigation with one around the real root screen, so that the
  // detail gets the size it has inside a tab.
  auto root = std::make_shared<TLRootViewController>();
  navigation = UINavigationController::initWithRootViewController(root);
  app->window()->setRootViewController(navigation);
  settle();
  // The push goes to the tab's own navigation controller, not to the outer one that holds the
  // root.
  auto tab = root->getCurrentNavController();
  ASSERT_TRUE(tab);
  auto detail = std::make_shared<FaultPairDetailViewController>();
  // Six steps make the timeline long enough to push the footer off the screen; the ASSERT on the
  // content size guards this.
  model = FaultPairModel::modelWithDic(
      repairRecord(12, {"处理完毕", "正在处理", "已派单", "已受理", "已审核", "已提交"}));
  detail->setModel(model);
  tab->pushViewController(detail, false);
  settle();

  const auto table = detail->tableView();
  table->layoutIfNeeded();
  ASSERT_GT(table->contentSize().height, table->bounds().height())
      << "the footer is below the fold";
  // The furthest a table scrolls is its content height less its own height: content of 900 in a
  // table of 600 stops at 300.
  table->setContentOffset({0, table->contentSize().height - table->bounds().height()});
  settle();
  // A null target converts to window coordinates, which can be compared with the screen's bounds.
  const CGRect footer =
      detail->evaluateView()->convertRectToView(detail->evaluateView()->bounds(), nullptr);
  EXPECT_LE(footer.origin.y + footer.height(), UIScreen::mainScreen()->bounds().height());

  // The number in the id counts from 1, unlike the index into stars(), so this is the second star
  // and "2" is sent.
  ASSERT_TRUE(driver.tapId(std::string(FaultPairEvaluateView::kStarIdPrefix) + "2"));
  ASSERT_TRUE(driver.tapId(FaultPairEvaluateView::kRateId));
  settle();
  const auto sent = requestsFor("repairStarSubmit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bodyJSON(), (json{{"id", 12}, {"star", "2"}}));
}

TEST_F(RepairDetailTest, AChatLoginThatKeepsFailingStopsAfterTwoRounds) {
  // The account exists with another password: every login fails, and so
  // does every registration.
  platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                     {platform::Settings::kChatPassword, "right"}});
  auto client = InstantMessagingClient::shared();
  // Takes the account name before the screen tries it. The password differs from the one in the
  // settings, so neither logging in nor registering can succeed.
  client->registerNewAccount(kMe, "other", nullptr);
  auto detail = open(repairRecord(3, {"正在处理", "已提交"}));
  // Calls the action behind the timeline's link directly.
  detail->doVelmoraAction();
  EXPECT_TRUE(shows(FaultPairDetailViewController::kConnectingText));
  // Two failed logins are the limit: after them the failure text must be up, with no third try.
  arriveThroughTheChatLogins(2);
  EXPECT_TRUE(shows(FaultPairDetailViewController::kConnectFailedText));
  // Lets the messages run out, so a connecting text left behind would be seen here.
  platform::RunLoop::main().advance(3);
  EXPECT_FALSE(shows(FaultPairDetailViewController::kConnectingText));
  EXPECT_EQ(navigation->topViewController(), detail) << "no chat opened";
  EXPECT_FALSE(client->isLoggedIn());
}

// Takes the place of the chat screen and keeps the name it was opened with, which shows who the
// link leads to.
class RepairChatRecorder : public TLSubViewController, public TLChatScreen {
 public:
  void initWithChatter(const std::string& name, bool) override { chatter = name; }
  std::string chatter;
};

TEST_F(RepairDetailTest, LoggedOutTheLinkAsksForTheLoginThenConnectsBeforeTheChatOpens) {
  platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                     {platform::Settings::kChatPassword, "repair-link"}});
  // Must be registered before the link runs, as the chat is made by its screen name through the
  // factory.
  talvenor::registerScreen<RepairChatRecorder>(
      talvenor::screen::kChatViewController, [] { return std::make_shared<RepairChatRecorder>(); });
  auto manager = UserManager::sharedUserManager();
  // With no user the link has to stop for a login first, which is why no chat is on top after the
  // first arrive.
  manager->setCurrentLoginUser(nullptr);
  auto detail = open(repairRecord(4, {"正在处理", "已提交"}));
  detail->doVelmoraAction();
  arrive();
  EXPECT_EQ(navigation->topViewController(), detail) << "no chat before the login";
  // The service icon is stored as soon as the link is used, before the login and before the chat
  // exists.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey(
                FaultPairDetailViewController::kChatKefuImgKey),
            std::optional<std::string>(FaultPairDetailViewController::kServiceIcon));

  auto student = UserModel::model();
  student->setUserName("13800138099");
  // The user is set before undoUserManager, because the link then goes on and the chat signs in
  // under the name of the current user.
  manager->setCurrentLoginUser(student);
  manager->undoUserManager();
  // This time the first login leads on to the chat, so one round is enough.
  arriveThroughTheChatLogins(1);
  platform::RunLoop::main().advance(1);
  // The cast gives null if any other screen is on top, so the ASSERT also checks that the chat was
  // the one opened.
  auto chat = std::dynamic_pointer_cast<RepairChatRecorder>(navigation->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter, "kefu1001");
  EXPECT_EQ(InstantMessagingClient::shared()->loginInfo().value("username", ""), "13800138099")
      << "the chat opens signed in as the student who just logged in";
}

}  // namespace repair_detail_test
