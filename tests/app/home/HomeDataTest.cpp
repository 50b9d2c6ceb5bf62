// The home page's requests and models against the fake server: the banner
// list and its shared list object, the banner-view report, the advice texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "advice/EAdviceModel.h"
#include "advice/GetAdviceListDAO.h"
#include "app/home/AdvicePvDAO.h"
#include "app/home/HomePageDAO.h"
#include "app/home/TLAdModel.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "support/DAOTest.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"

namespace {

using json = nlohmann::json;

using Recorder = DAORecorder;

// Tests queue replies on the fake server, send through a request object and wait for its report.
// The recorder is new for each test but shared by the objects made within it, so reports from
// several objects land in one sequence.
class HomeDataTest : public RequestTest {
 protected:
  template <class DAO>
  std::shared_ptr<DAO> make() {
    auto dao = std::make_shared<DAO>();
    dao->setDelegate(recorder);
    return dao;
  }
  // Runs the loop until the recorder holds `count` reports.
  void waitForReports(std::size_t count) {
    // The count is a total since the test began, not the number of new reports, so callers add to
    // what has already arrived. The assertion ends just this helper: after a timeout the failure
    // is recorded and the calling test goes on.
    ASSERT_TRUE(waitFor([&] { return recorder->reports.size() >= count; }));
  }
  static void logIn(std::int64_t schoolId) {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setSchoolId(schoolId);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }
  static json banners(std::vector<std::string> ids) {
    // Starting from an explicit array keeps schoolItems a list even when no ids are given; a
    // default json value would be null.
    json items = json::array();
    for (const auto& id : ids) items.push_back({{"id", id}, {"imgUrl", "http://p/" + id}});
    return {{"code", "0"}, {"schoolItems", items}};
  }
  static std::vector<std::string> ids(const TLAdList& list) {
    std::vector<std::string> out;
    // A banner without an id appears as "-", so it still takes its place in the comparison.
    for (const auto& banner : list) out.push_back(banner->adId().value_or("-"));
    return out;
  }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(TLAdModel, ReadsItsKeysAndTakesNullAsAbsent) {
  const auto banner = TLAdModel::modelWithDic(json{{"imgUrl", "http://x/a.png"},
                                                   {"id", 1001},
                                                   {"title", "标题"},
                                                   {"detailUrl", nullptr},
                                                   {"content", "<p>正文</p>"}});
  EXPECT_EQ(banner->adImgUrl(), "http://x/a.png");
  // The id arrives as a number and is kept as text.
  EXPECT_EQ(banner->adId(), "1001");
  EXPECT_EQ(banner->title(), "标题");
  EXPECT_FALSE(banner->detailUrl());
  EXPECT_EQ(banner->content(), "<p>正文</p>");
  // A null record still yields a model that can be dereferenced, with its fields absent.
  EXPECT_FALSE(TLAdModel::modelWithDic(nullptr)->adImgUrl());
}

TEST_F(HomeDataTest, BannerRequestNamesTheSchoolAsText) {
  // A missing user and a user whose school is 0 are separate cases, although both must send "0".
  struct Case {
    const char* name;
    bool loggedIn;
    std::int64_t schoolId;
    const char* expected;
  } cases[] = {
      {"nobody logged in", false, 0, "0"},
      {"a user of school 12", true, 12, "12"},
      {"a user without a school yet", true, 0, "0"},
  };
  const auto dao = make<HomePageDAO>();
  for (const auto& c : cases) {
    // The login lives in a shared object that outlasts a case. Without ending it, a user left from
    // elsewhere could answer for the case where nobody is logged in.
    platform::endSharedObjectForTesting<UserManager>();
    if (c.loggedIn) logIn(c.schoolId);
    server.reply("getBannerList", R"({"code":"0"})");
    const auto before = recorder->reports.size();
    dao->getBannerList();
    waitForReports(before + 1);
    const auto request = server.requests().back();
    EXPECT_EQ(request.functionId, "getBannerList") << c.name;
    // JSON equality tells "12" from 12, so sending the school as a number would fail here.
    EXPECT_EQ(request.bodyJSON(),
              json({{"schoolId", c.expected}, {"location", "rollPg_bannerList$value$"}}))
        << c.name;
  }
}

TEST_F(HomeDataTest, GoodRepliesRefillOneListObjectAndEmptyOnesLeaveIt) {
  const auto dao = make<HomePageDAO>();
  server.reply("getBannerList", banners({"1", "2", "3"}).dump());
  dao->getBannerList();
  waitForReports(1);
  // Keeps the pointer itself, so later checks can compare identity and read the refilled contents
  // through it.
  const auto list = dao->dataArr();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(recorder->reports[0].kind, "finish");
  EXPECT_EQ(recorder->reports[0].userInfo, banners({"1", "2", "3"})) << "the reply itself";

  // Good replies without banners: success, and the banners stay.
  const std::vector<std::string> empties = {R"({"code":"0","schoolItems":[]})", R"({"code":"0"})",
                                            R"({"code":"0","schoolItems":null})",
                                            R"({"code":0,"schoolItems":{"id":"9"}})"};
  // Replies are queued together and used up in order, one for each request below. The last body
  // also has the code as the number 0, which must count as success just like the text "0".
  for (const auto& body : empties) server.reply("getBannerList", body);
  for (std::size_t i = 0; i < empties.size(); ++i) {
    dao->getBannerList();
    // The first fetch left one report, so reply i brings the total to 2 + i; the fourth makes it
    // 5.
    waitForReports(2 + i);
    EXPECT_EQ(recorder->reports.back().kind, "finish") << empties[i];
    EXPECT_EQ(dao->dataArr(), list) << empties[i];
    EXPECT_EQ(list->size(), 3u) << empties[i];
  }

  server.reply("getBannerList", banners({"7"}).dump());
  dao->getBannerList();
  waitForReports(2 + empties.size());
  EXPECT_EQ(dao->dataArr(), list) << "the same object, refilled";
  EXPECT_EQ(ids(*list), std::vector<std::string>{"7"});

  // On a new object an empty good reply leaves the list absent.
  const auto fresh = make<HomePageDAO>();
  server.reply("getBannerList", R"({"code":"0","schoolItems":[]})");
  fresh->getBannerList();
  // The new object reports to the same recorder, so its report is number 3 + 4 = 7.
  waitForReports(3 + empties.size());
  EXPECT_EQ(recorder->reports.back().kind, "finish");
  // Before a reply with banners has come, the list is null rather than empty, so readers must
  // check the pointer.
  EXPECT_EQ(fresh->dataArr(), nullptr);
}

// Every request's failures, in one table: each object reports a transport
// error as NetError and a refusal (also a null or missing code) without
// information.
TEST_F(HomeDataTest, FailuresOfEveryRequest) {
  struct Failure {
    const char* name;
    FakeServer::Reply reply;
    json userInfo;
  };
  FakeServer::Reply dropped;
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  // The refused reply carries a banner, yet the list must still be null at the end of the test:
  // records beside a bad code are not taken.
  const std::vector<Failure> failures = {
      {"dropped connection", dropped, {{"NetError", true}}},
      {"refused", FakeServer::Reply::json(R"({"code":"1","schoolItems":[{"id":"x"}]})"), nullptr},
      {"null code", FakeServer::Reply::json(R"({"code":null})"), nullptr},
  };
  // Joins a request's function id with the call that sends it. The functions capture the local
  // objects by reference, so they must run while those locals exist.
  struct Sender {
    const char* functionId;
    std::shared_ptr<TLBaseDAO> dao;
    std::function<void()> send;
  };
  const auto home = make<HomePageDAO>();
  const auto pv = make<AdvicePvDAO>();
  const auto advice = make<GetAdviceListDAO>();
  const std::vector<Sender> senders = {
      {"getBannerList", home, [&] { home->getBannerList(); }},
      {"advicePv", pv,
       [&] {
         pv->sendAdvicePvIndex(TLAdModel::modelWithDic({{"id", "5"}}));
       }},
      {"getAdviceList", advice, [&] { advice->getAdviceList(); }},
  };
  // Three senders with three failures make nine round trips. An object is sent again right after
  // failing, so a failure must also leave it able to send.
  for (const auto& sender : senders) {
    for (const auto& failure : failures) {
      server.reply(sender.functionId, failure.reply);
      const auto before = recorder->reports.size();
      sender.send();
      waitForReports(before + 1);
      EXPECT_EQ(recorder->reports.back().kind, "fail") << sender.functionId << ": " << failure.name;
      EXPECT_EQ(recorder->reports.back().userInfo, failure.userInfo)
          << sender.functionId << ": " << failure.name;
    }
  }
  EXPECT_EQ(home->dataArr(), nullptr);
  EXPECT_TRUE(advice->dataArr().empty());
}

// A screen that notes the reports of its data-access object.
class RecordingScreen : public UIViewController, public DAODelegate {
 public:
  // Both outcomes count alike, because the test needs to know just that the request has ended.
  void didFinishDAO(TLBaseDAO&, const json&) override { ++reports; }
  void didFailDAO(TLBaseDAO&, const json&) override { ++reports; }
  // Searches the direct subviews by type, so an empty result means the indicator was removed, not
  // merely stopped.
  std::vector<std::shared_ptr<UIActivityIndicatorView>> indicators() {
    std::vector<std::shared_ptr<UIActivityIndicatorView>> found;
    for (const auto& sub : view()->subviews()) {
      if (auto indicator = std::dynamic_pointer_cast<UIActivityIndicatorView>(sub)) {
        found.push_back(indicator);
      }
    }
    return found;
  }
  int reports = 0;
};

TEST_F(HomeDataTest, BannerViewTravelsOnlyInsideTheLocationUnderAnIndicator) {
  const auto screen = std::make_shared<RecordingScreen>();
  const auto dao = std::make_shared<AdvicePvDAO>();
  // The delegate is a view controller here, which gives the indicator a view to appear in; the
  // recorder used by the other tests has none.
  dao->setDelegate(std::static_pointer_cast<DAODelegate>(screen));
  const auto banner = TLAdModel::modelWithDic({{"id", "1002"}, {"title", "食堂"}});
  auto held = FakeServer::Reply::json(R"({"code":"0"})");
  // Keeps the request open long enough to see the indicator running.
  held.stall = true;
  server.reply("advicePv", held);
  dao->sendAdvicePvIndex(banner);
  EXPECT_EQ(dao->admodel(), banner);
  // The request has to reach the server before its body can be read at index 0.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  // The banner's id, 1002, follows the $value$ marker. Comparing the whole body shows that neither
  // the id nor the title is sent as a field of its own.
  EXPECT_EQ(server.requests()[0].bodyJSON(), json({{"location", "rollPg_advicePv$value$1002"}}));
  ASSERT_EQ(screen->indicators().size(), 1u);
  EXPECT_TRUE(screen->indicators()[0]->isAnimating()) << "while the report is open";

  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] { return screen->reports == 1; }));
  EXPECT_TRUE(screen->indicators().empty());
}

TEST_F(HomeDataTest, AdviceTextsOnlyEverGrow) {
  const auto dao = make<GetAdviceListDAO>();
  dao->setCodeString(kAdviceCodeRepair);
  server.reply("getAdviceList",
               R"({"code":"0","items":[{"id":"1","text":"http://p/ad.png","flag":null}]})");
  // Adds two records to the one before. The first has a numeric id, the second no id at all, and
  // both must be kept.
  server.reply("getAdviceList", R"({"code":"0","items":[{"id":2,"text":"二"},{"text":"三"}]})");
  // Good replies without records; a non-list "items" is not taken apart.
  for (const char* body :
       {R"({"code":"0","items":[]})", R"({"code":"0","items":null})",
        R"({"code":"0","items":{"id":"9","text":"x"}})", R"({"code":"0","items":"text"})"}) {
    server.reply("getAdviceList", body);
  }
  // Two replies with records and four without make six. Waiting after each request keeps
  // reports[i] matched to reply i.
  for (std::size_t i = 0; i < 6; ++i) {
    dao->getAdviceList();
    waitForReports(i + 1);
  }

  EXPECT_EQ(server.requests()[0].bodyJSON(),
            json({{"code", "repairAd"}, {"location", "market_advice"}}));
  // 1 + 2 = 3: the second reply adds to the first, and the four that follow neither clear the list
  // nor add to it.
  ASSERT_EQ(dao->dataArr().size(), 3u);
  std::vector<std::string> texts;
  for (const auto& item : dao->dataArr()) {
    texts.push_back(std::static_pointer_cast<EAdviceModel>(item)->adviceText().value_or("-"));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"http://p/ad.png", "二", "三"}));
  EXPECT_EQ(std::static_pointer_cast<EAdviceModel>(dao->dataArr()[1])->adviceId(), "2");
  // A flag of null reads as absent, the same as a missing key.
  EXPECT_FALSE(std::static_pointer_cast<EAdviceModel>(dao->dataArr()[0])->adviceFlag());
  // Success comes without information here, whereas the banner request passes on the reply itself.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(recorder->reports[i].kind, "finish");
    EXPECT_TRUE(recorder->reports[i].userInfo.is_null());
  }
  // A good reply without records is a failure for this request, marked with both flags; the banner
  // request reports the same situation as a finish.
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ(recorder->reports[i].kind, "fail") << i;
    EXPECT_EQ(recorder->reports[i].userInfo, json({{"NoData", true}, {"IsEmpty", true}})) << i;
  }
}

}  // namespace
