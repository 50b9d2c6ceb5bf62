// The launch sequence: the splash's three ticks, the launch image by screen
// and device kind, the launch picture's request and which replies count,
// and the order of splash, picture, guide and end on first and later
// launches, with every way of having no picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/GuideScrollView.h"
#include "app/frame/LaunchDAO.h"
#include "app/frame/LaunchDefaultView.h"
#include "app/frame/LaunchFixture.h"
#include "app/frame/LaunchManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "support/ExchangeWait.h"
#include "support/Snapshot.h"
#include "support/Watchdog.h"

namespace launch_test {

using json = nlohmann::json;

// Runs the splash, the launch request and LaunchManager's sequence on a window fed by the fake
// server. Two kinds of waiting must be kept apart: replies and pictures arrive in real time and
// are awaited with waitFor(), arrive() or settle(), while ticks, fades and pauses move when the
// main run loop is advanced. A sequence test therefore sets the server's answer, calls start(),
// waits for the network and then steps the clock. With a picture the steps are 2.25 s of splash,
// 2.2 s of picture and 1.0 s of zoom; then a first launch shows the guide and a later one ends.
struct SplashListener : LaunchDefaultViewDelegate {
  void launchFinish() override { ++finished; }
  int finished = 0;
};

// Keeps the callbacks with their verdicts in the order heard, so a test can see that one request
// gives one callback and not both kinds.
struct LaunchDAOListener : DAODelegate {
  void didFinishDAO(TLBaseDAO&, const json& info) override { heard.push_back({"finish", info}); }
  void didFailDAO(TLBaseDAO&, const json& info) override { heard.push_back({"fail", info}); }
  std::vector<std::pair<std::string, json>> heard;
};

class LaunchSequenceTest : public LaunchTest {
 protected:
  // A start of the app: the first of the installation or a later one, then
  // the visual sequence.
  std::shared_ptr<LaunchManager> start(bool first) {
    // The manager is a shared object; without ending it, a second start in the same test would get
    // the earlier manager and its views.
    platform::endSharedObjectForTesting<LaunchManager>();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (first) {
      defaults.removeObjectForKey(LaunchManager::kFirstLaunchKey);
    } else {
      // True here means that the app has launched before; a first launch is made by removing the
      // key.
      defaults.setBool(LaunchManager::kFirstLaunchKey, true);
    }
    auto manager = LaunchManager::sharedLaunchManager();
    manager->checkFirstLaunched();
    manager->getLaunch();
    return manager;
  }
  // The launch reply has arrived, and what it starts: the picture, when the
  // reply names one, has been asked for and, unless held at the server,
  // answered. (The splash's animations run on the still clock, so the loop
  // never turns quiescent here.)
  void arrive(bool pictureAsked = false, bool held = false) {
    if (pictureAsked) {
      // The path alone is compared, so the addresses ending in ?refused and ?late match as well.
      ASSERT_TRUE(RequestTest::waitFor([&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const auto& r) { return r.path == kPicturePath; });
      }));
    }
    // A held picture's exchange stays open until releaseStalled(), so it is not waited for.
    if (!held) awaitExchanges();
  }
  static bool pictureLoaded(const LaunchManager& manager) {
    return manager.launchImageView() && manager.launchImageView()->image();
  }
};

TEST_F(LaunchSequenceTest, TheSplashFinishesOnceAtItsThirdTick) {
  auto listener = std::make_shared<SplashListener>();
  auto splash = UIView::make<LaunchDefaultView>(window->bounds());
  splash->setDelegate(listener);
  // The eye changes at each of the three ticks: closed at 0.75 s, open at 1.5 s, closed again at
  // 2.25 s.
  std::vector<bool> eyes;
  for (int tick = 0; tick < 2; ++tick) {
    RunLoop::main().advance(LaunchDefaultView::kTickInterval);
    eyes.push_back(splash->isCloseEye());
  }
  EXPECT_EQ(listener->finished, 0) << "1.5 s is not yet past the show time";
  RunLoop::main().advance(LaunchDefaultView::kTickInterval);
  eyes.push_back(splash->isCloseEye());
  EXPECT_EQ(listener->finished, 1);
  EXPECT_FALSE(splash->isAnimating());
  // Ten more seconds would hold 13 further ticks if the timer ran on; the retry count of 3 shows
  // that it stopped.
  RunLoop::main().advance(10);
  EXPECT_EQ(listener->finished, 1);
  EXPECT_EQ(splash->retryCount(), 3);
  EXPECT_EQ(eyes, (std::vector<bool>{true, false, true}));

  // A splash that goes away takes its timer with it.
  auto gone = std::make_shared<SplashListener>();
  {
    // The block holds the test's one reference to this splash. Were the timer to keep it alive,
    // its third tick at 2.25 s would fall within the 3 s below and be heard.
    auto early = UIView::make<LaunchDefaultView>(window->bounds());
    early->setDelegate(gone);
  }
  RunLoop::main().advance(3);
  EXPECT_EQ(gone->finished, 0);
}

TEST_F(LaunchSequenceTest, TheSplashShowsTheLaunchImage) {
  window->addSubview(UIView::make<LaunchDefaultView>(window->bounds()));
  const auto result = platform::windowMatchesSnapshot(*window, "launch_splash");
  EXPECT_TRUE(result) << result.message;
}

TEST_F(LaunchSequenceTest, TheLaunchImageFollowsTheScreenAndTheDeviceKind) {
  struct Case {
    int width, height;
    const char* model;
    const char* image;
  };
  // The height picks the picture, but 667 does not do so on an iPad: the same 375 x 667 falls back
  // to Default.png there, while 568 counts on both kinds. A size with no picture of its own, such
  // as 360 x 640, gets Default.png too.
  const Case cases[] = {
      {320, 480, "iPhone3,1", "Default.png"},      {320, 568, "iPhone6,1", "Default-568h.png"},
      {375, 667, "iPhone8,1", "Default-667h.png"}, {414, 736, "iPhone8,2", "Default-736h.png"},
      {768, 1024, "iPad6,11", "Default.png"},      {375, 667, "iPad6,11", "Default.png"},
      {320, 568, "iPad6,11", "Default-568h.png"},  {360, 640, "iPhone8,1", "Default.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.model);
    useSettings({{platform::Settings::kScreenWidth, c.width},
                 {platform::Settings::kScreenHeight, c.height},
                 {platform::Settings::kDeviceModel, c.model}});
    EXPECT_EQ(LaunchDefaultView::launchImageName(), c.image);
    EXPECT_TRUE(UIImage::imageNamed(c.image)) << "the picture is a resource";
  }
}

TEST_F(LaunchSequenceTest, TheRequestGoesWithoutABodyAndOnlyTwoZerosSucceed) {
  const json result = {{"resultCode", "0"}, {"imgUrl", "http://127.0.0.1/a.png"}};
  struct Case {
    json reply;
    const char* heard;
    json info;
  };
  // Both codes must be zero, as text or as a number; null, a missing result or "1" fails. Success
  // hands on the result object alone, and the second row shows that it need not hold an imgUrl, so
  // a listener has to check for one. A refusal carries null.
  const Case cases[] = {
      {{{"code", "0"}, {"result", result}}, "finish", result},
      {{{"code", 0}, {"result", {{"resultCode", 0}}}}, "finish", {{"resultCode", 0}}},
      {{{"code", "0"}, {"result", {{"resultCode", "1"}}}}, "fail", nullptr},
      {{{"code", "0"}, {"result", {{"resultCode", nullptr}}}}, "fail", nullptr},
      {{{"code", "0"}, {"result", nullptr}}, "fail", nullptr},
      {{{"code", "0"}, {"result", "0"}}, "fail", nullptr},
      {{{"code", "0"}}, "fail", nullptr},
      {{{"code", nullptr}, {"result", result}}, "fail", nullptr},
      {{{"code", "1"}, {"result", result}}, "fail", nullptr},
  };
  auto listener = std::make_shared<LaunchDAOListener>();
  auto dao = std::make_shared<LaunchDAO>();
  dao->setDelegate(listener);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    listener->heard.clear();
    answer(c.reply);
    dao->launchData();
    settle();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].first, c.heard);
    EXPECT_EQ(listener->heard[0].second, c.info);
  }
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.functionId, LaunchDAO::kFunctionId);
    EXPECT_FALSE(request.field("body")) << "no parameters, no body";
  }

  // A transport failure says so.
  server.setDispatcher([](const FakeServer::Request&) {
    // This dispatcher replaces the fixture's for the rest of the test. The connection is dropped
    // once the request is in, and NetError in the info tells this apart from a refusal, whose info
    // is null.
    FakeServer::Reply dropped;
    dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
    return dropped;
  });
  listener->heard.clear();
  dao->launchData();
  settle();
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0], (std::pair<std::string, json>{"fail", {{"NetError", true}}}));
}

TEST_F(LaunchSequenceTest, WithAPictureTheGuideFollowsThePauseAndTheZoom) {
  answer(goodReply());
  auto manager = start(true);
  auto splash = manager->launchDefaultView();
  ASSERT_TRUE(onWindow(splash));
  // The clock stands still while the picture loads, so it is there before the splash ends at 3 x
  // 0.75 = 2.25 s.
  ASSERT_TRUE(RequestTest::waitFor([&] { return pictureLoaded(*manager); }));
  auto picture = manager->launchImageView();
  EXPECT_FALSE(onWindow(picture)) << "not before the splash ends";
  EXPECT_EQ(picture->frame(), window->bounds());
  EXPECT_EQ(picture->contentMode(), UIViewContentMode::ScaleAspectFill);

  RunLoop::main().advance(2.25);
  EXPECT_EQ(onWindow<UIView>().back(), picture) << "the picture in front as the splash fades";
  EXPECT_TRUE(onWindow(splash));
  const auto fade = changes(splash, "alpha");
  ASSERT_EQ(fade.size(), 1u);
  EXPECT_EQ(std::get<double>(fade[0].to), 0);
  EXPECT_EQ(fade[0].duration, LaunchManager::kSplashFadeDuration);
  ASSERT_EQ(changes(splash, "transform").size(), 1u);
  EXPECT_EQ(std::get<CGAffineTransform>(changes(splash, "transform")[0].to), zoomed());

  // The splash fading behind is brought forward again on demand.
  manager->showLaunchViewTop();
  EXPECT_EQ(onWindow<UIView>().back(), splash);
  EXPECT_EQ(onWindow<UIView>().end()[-2], picture);

  RunLoop::main().advance(0.5);
  EXPECT_FALSE(onWindow(splash));
  // With the 0.5 s above this reaches 2.19 s after the splash's end, one step of 0.01 before the
  // pause is over.
  RunLoop::main().advance(2.2 - 0.5 - 0.01);
  EXPECT_TRUE(changes(picture, "transform").empty()) << "the picture stays 2.2 s";
  RunLoop::main().advance(0.01);
  const auto zoom = changes(picture, "transform");
  ASSERT_EQ(zoom.size(), 1u);
  EXPECT_EQ(std::get<CGAffineTransform>(zoom[0].to), zoomed());
  EXPECT_EQ(zoom[0].duration, LaunchManager::kLaunchImageZoomDuration);
  EXPECT_TRUE(onWindow<GuideScrollView>().empty()) << "no guide during the zoom";
  // The zoom ends at 2.25 + 2.2 + 1.0 = 5.45 s; the picture must go and the guide come in the same
  // step.
  RunLoop::main().advance(1.0);
  EXPECT_FALSE(onWindow(picture));
  ASSERT_EQ(onWindow<GuideScrollView>().size(), 1u);
  EXPECT_EQ(onWindow<GuideScrollView>()[0], manager->guideView());

  // The guide's end ends the sequence, once, however often it reports.
  manager->didGuideScrollViewFinished();
  manager->didGuideScrollViewFinished();
  EXPECT_TRUE(onWindow<GuideScrollView>().empty());
  EXPECT_FALSE(manager->guideView());
  EXPECT_FALSE(manager->launchImageView());
  EXPECT_FALSE(manager->launchDefaultView());
  EXPECT_FALSE(UIApplication::sharedApplication()->isStatusBarHidden()) << "no steps at 9.3";
}

TEST_F(LaunchSequenceTest, WithoutAPictureTheGuideComesAsTheSplashStartsFading) {
  struct Case {
    const char* what;
    json reply;
    bool refused;
    bool held;
  };
  // The last two rows give the picture's address different queries, so the failed download of one
  // does not keep the other from being asked for.
  const Case cases[] = {
      {"a refusal", {{"code", "0"}, {"result", {{"resultCode", "1"}}}}, false, false},
      {"no address",
       {{"code", "0"}, {"result", {{"resultCode", "0"}, {"imgUrl", nullptr}}}},
       false,
       false},
      {"a failed download", goodReply("?refused"), true, false},
      {"a picture arriving after the splash", goodReply("?late"), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openWindow();
    answer(c.reply, c.held, c.refused);
    auto manager = start(true);
    arrive(c.refused || c.held, c.held);
    RunLoop::main().advance(2.25);
    // The guide is up at 2.25 s already, with neither the 2.2 s pause nor the 1.0 s zoom.
    ASSERT_EQ(onWindow<GuideScrollView>().size(), 1u);
    EXPECT_EQ(onWindow<UIView>().back(), manager->guideView());
    EXPECT_TRUE(onWindow(manager->launchDefaultView())) << "still fading";
    EXPECT_TRUE(onWindow<UIImageView>().empty());
    if (c.held) {
      // The picture does load into the manager's view after this, but its place in the sequence
      // has passed.
      server.releaseStalled();
      ASSERT_TRUE(RequestTest::waitFor([&] { return pictureLoaded(*manager); }));
      RunLoop::main().advance(5);
      EXPECT_TRUE(onWindow<UIImageView>().empty()) << "a late picture is never shown";
    }
  }
}

TEST_F(LaunchSequenceTest, ALaterLaunchEndsWithoutAGuide) {
  answer(goodReply());
  auto manager = start(false);
  ASSERT_TRUE(RequestTest::waitFor([&] { return pictureLoaded(*manager); }));
  auto splash = manager->launchDefaultView();
  RunLoop::main().advance(2.25 + 2.2 + 1.0);
  EXPECT_TRUE(onWindow<GuideScrollView>().empty());
  EXPECT_TRUE(window->subviews().empty()) << "splash and picture have gone";
  EXPECT_FALSE(manager->launchDefaultView());
  EXPECT_FALSE(manager->launchImageView());

  // Without a picture it ends as the splash starts fading.
  answer({{"code", "1"}});
  // The window is empty after the first half, so the single view counted below is this start's
  // splash.
  manager = start(false);
  arrive();
  RunLoop::main().advance(2.25);
  EXPECT_FALSE(manager->launchDefaultView()) << "the manager has let go";
  EXPECT_EQ(window->subviews().size(), 1u) << "the splash fades on";
  RunLoop::main().advance(0.5);
  EXPECT_TRUE(window->subviews().empty());
}

}  // namespace launch_test
