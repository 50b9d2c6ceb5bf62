// The in-app web page screen and the user agreement on a launched
// application against the fake server: what each shows, the walk back
// through visited pages, reloading at a reappearance, image mode, resource
// pages, refused links, the indicator, and the agreement's request.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/home/HomeScreens.h"
#include "app/home/ProtocolViewController.h"
#include "app/home/TLWebViewController.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenNames.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "support/Snapshot.h"
#include "support/Watchdog.h"
#include "ui/TLImageView.h"

namespace {

// A page whose whole first 100 points are a link to `href`.
std::string linkPage(const std::string& title, const std::string& href) {
  // The link is a block at zero margin, so a tap at y 50 lands in its middle. The title also goes
  // into the page's own title, which is how the tests tell which page is showing. Both texts are
  // pasted in as they are, so an href must hold no single quote.
  return "<html><head><title>" + title + "</title></head><body style='margin:0'><a href='" + href +
         "' style='display:block;height:100px'>下一页</a><p>" + title + "</p></body></html>";
}

// Serves two small pages that link to each other and opens web page screens on them. The
// navigation stack, driver and fake server come from ScreenTest; the agreement's tests build on
// this fixture for the same pages.
class WebPageTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // This has to precede any makeScreen call, which makes nothing for a name that nobody
    // registered.
    talvenor::registerHomeScreens();
    // The links are relative, so they resolve beside the page that holds them and a walk can go
    // from one to two and back.
    page("one.html", linkPage("一", "two.html"));
    page("two.html", linkPage("二", "one.html"));
  }

  // A web page screen made by class name and set up as an opener does.
  std::shared_ptr<TLWebViewController> open(const std::string& url, const std::string& html,
                                            const std::string& title, bool busView = false) {
    // The screen is made by name, then cast to the concrete class so that a test can reach its web
    // view, picture and indicator. ADD_FAILURE is used with a return because an ASSERT cannot
    // leave a function that returns a value.
    auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
    auto web = std::dynamic_pointer_cast<TLWebViewController>(screen);
    if (!web) {
      ADD_FAILURE() << "no web page screen";
      return nullptr;
    }
    // The settings go in through the TLWebPageScreen interface and before the push, because the
    // push is what starts the load.
    TLWebPageScreen& settings = *web;
    settings.setWebUrl(url);
    settings.setHtmlString(html);
    settings.setHtmlStringTilte(title);
    settings.setIsBusView(busView);
    push(screen);
    settle();
    return web;
  }
  // Counts requests by exact path, so a test can tell one load from two even when the page shown
  // looks the same.
  std::size_t fetchesOf(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.path == path ? 1 : 0;
    return n;
  }
  static std::string barTitle(const TLViewController& screen) {
    return screen.navBar()->titleText();
  }
};

}  // namespace

// Each row opens a screen with the same title and says what must show. With both an address and a
// text the address is loaded; with the text alone it is shown under about:blank; with neither the
// page is blank and even the given title stays off the bar.
TEST_F(WebPageTest, TheAddressWinsOverTheTextAndNeitherLeavesAnUntitledBlankPage) {
  struct Case {
    std::string url, html;
    std::string shownURL, pageTitle, barTitle;
  };
  const std::vector<Case> cases = {
      {server.url("/pages/one.html"), "<title>文字</title>", server.url("/pages/one.html"), "一",
       "公告详情"},
      {"", "<title>文字</title><p>正文</p>", "about:blank", "文字", "公告详情"},
      {"", "", "about:blank", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " | " + c.html);
    auto screen = open(c.url, c.html, "公告详情");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->webView()->currentURL(), c.shownURL);
    EXPECT_EQ(screen->webView()->pageTitleForTesting(), c.pageTitle);
    EXPECT_EQ(barTitle(*screen), c.barTitle);
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_TRUE(screen->imgView()->isHidden());
    EXPECT_FALSE(screen->webView()->scalesPageToFit());
    // Each row starts again from the root, so no earlier web page screen lies beneath the next
    // one.
    navigation->popToRootViewControllerAnimated(false);
  }
  const CGRect bounds = UIScreen::mainScreen()->bounds();
  auto screen = open(server.url("/pages/one.html"), "", "公告详情");
  // The page fills what the top strip leaves: the strip is 65 points high, so the page starts at y
  // 65 and is 65 shorter than the screen.
  EXPECT_EQ(screen->webView()->frame(), CGRectMake(0, 65, bounds.width(), bounds.height() - 65));
  EXPECT_EQ(screen->closeButton()->frame().size, CGSizeMake(40, 40));
}

TEST_F(WebPageTest, BackWalksThePagesVisitedThenLeavesAndCloseLeavesFromAnyPage) {
  auto screen = open(server.url("/pages/one.html"), "", "公告详情");
  // The point is in the web view's own coordinates and falls halfway down the 100-point link.
  ASSERT_TRUE(screen->webView()->tapAtPoint({100, 50}));
  settle();
  EXPECT_EQ(screen->webView()->pageTitleForTesting(), "二");
  // The depth stays at root plus one screen, because a followed link loads in the same web view
  // and pushes nothing.
  EXPECT_EQ(depth(), 2u);

  // The first back uses up the web view's history and the second, with no history left, pops the
  // screen. The depth is checked after each one to tell these two kinds of back apart.
  screen->goBackByNavigationBar();
  settle();
  EXPECT_EQ(screen->webView()->pageTitleForTesting(), "一") << "back returns to the first page";
  EXPECT_EQ(depth(), 2u);
  screen->goBackByNavigationBar();
  settle();
  EXPECT_EQ(depth(), 1u) << "back again leaves";

  // The second walk needs a new screen, since the first one has been popped. It stops on page two,
  // where back would only return to page one, so a depth of 1 shows that the close button skips
  // the history.
  screen = open(server.url("/pages/one.html"), "", "公告详情");
  ASSERT_TRUE(screen->webView()->tapAtPoint({100, 50}));
  settle();
  ASSERT_TRUE(driver.tapId("web.close"));
  settle();
  EXPECT_EQ(depth(), 1u) << "关闭 leaves from the second page at once";
}

TEST_F(WebPageTest, AReappearanceLoadsAgainAndOneBackStillLeaves) {
  auto screen = open(server.url("/pages/one.html"), "", "公告详情");
  // The count is taken before the reappearance so that the 2 below can only come from a second
  // load.
  EXPECT_EQ(fetchesOf("/pages/one.html"), 1u);
  appearAgain();
  settle();
  EXPECT_EQ(fetchesOf("/pages/one.html"), 2u);
  EXPECT_EQ(screen->webView()->pageTitleForTesting(), "一");
  // The reload must not add a history entry. If it did, this back would go to the earlier load of
  // the same page and the depth would stay at 2.
  screen->goBackByNavigationBar();
  settle();
  EXPECT_EQ(depth(), 1u);
}

TEST_F(WebPageTest, ImageModeStretchesThePictureOverTheHiddenPage) {
  // The last argument turns image mode on. The same address then names a picture instead of a
  // page, and the web view is hidden although a text is given too.
  auto screen = open(server.url("/pages/bus.png"), "<p>班车</p>", "班车详情", true);
  EXPECT_TRUE(screen->webView()->isHidden());
  EXPECT_FALSE(screen->imgView()->isHidden());
  // The picture takes exactly the web view's place, and ScaleToFill stretches it to that frame
  // without keeping its proportions.
  EXPECT_EQ(screen->imgView()->frame(), screen->webView()->frame());
  EXPECT_EQ(screen->imgView()->contentMode(), UIViewContentMode::ScaleToFill);
  EXPECT_EQ(barTitle(*screen), "班车详情");
  EXPECT_FALSE(screen->waitIndicator()->isAnimating());
  // The picture is asked once the cache, on its own thread, has not found it.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return fetchesOf("/pages/bus.png") > 0; },
                                                 kWatchdog))
      << "the picture is asked";
  // Settling after the first request gives a second one time to arrive, so the exact count below
  // also rules out the hidden web view loading the address.
  settle();
  EXPECT_EQ(fetchesOf("/pages/bus.png"), 1u) << "the picture is asked, not a page";
  // Image mode also switches page scaling on; the first test finds it off for an ordinary page.
  EXPECT_TRUE(screen->webView()->scalesPageToFit());
}

TEST_F(WebPageTest, AResourcePageLoadsAndRefusedLinksLeaveThePageAsItWas) {
  // The process number in the folder's name keeps test runs at the same time from sharing or
  // deleting each other's pages.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("talvenor-web-resources-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The stream is a temporary that closes at the end of this statement, so the page is fully
  // written before it is opened. Its two links are 50 points high each, one under the other.
  std::ofstream(folder / "about_us.html")
      << "<html><head><title>关于我们</title></head><body style='margin:0'>"
         "<a href='file:///etc/passwd' style='display:block;height:50px'>a</a>"
         "<a href='talvenor://x' style='display:block;height:50px'>b</a></body></html>";
  const char* previous = std::getenv("TALVENOR_RESOURCES");
  // The value is copied because setenv may invalidate the pointer that getenv returned. Afterwards
  // that pointer is only tested for null.
  const std::string saved = previous ? previous : "";
  ::setenv("TALVENOR_RESOURCES", folder.c_str(), 1);

  // The variable must already name the folder when the page is asked for. The checks from here on
  // are EXPECTs, so a failed one does not return before the environment is put back.
  auto screen = open("file://" + (folder / "about_us.html").string(), "", "关于我们");
  EXPECT_EQ(screen->webView()->pageTitleForTesting(), "关于我们");
  const auto shown = screen->webView()->currentURL();
  // These are the middles of the two links, 0 to 50 and 50 to 100. The tap itself reports a hit,
  // so an unchanged address means that the link was refused and not missed.
  for (CGFloat y : {25.0, 75.0}) {
    EXPECT_TRUE(screen->webView()->tapAtPoint({100, y}));
    settle();
    EXPECT_EQ(screen->webView()->currentURL(), shown);
    EXPECT_EQ(screen->webView()->pageTitleForTesting(), "关于我们");
    // A refused link must leave no history entry either, or the next back would stay on the
    // screen.
    EXPECT_FALSE(screen->webView()->canGoBack());
  }
  EXPECT_FALSE(screen->waitIndicator()->isAnimating());

  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (previous) {
    ::setenv("TALVENOR_RESOURCES", saved.c_str(), 1);
  } else {
    ::unsetenv("TALVENOR_RESOURCES");
  }
  std::filesystem::remove_all(folder);
}

TEST_F(WebPageTest, TheIndicatorTurnsWhileAPageLoads) {
  // The held page gives no answer until releaseStalled, which keeps the load under way for as long
  // as the test needs.
  page("slow.html", linkPage("慢", "one.html"), /*held=*/true);
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto web = std::dynamic_pointer_cast<TLWebViewController>(screen);
  ASSERT_TRUE(web);
  web->setWebUrl(server.url("/pages/slow.html"));
  web->setHtmlStringTilte("公告详情");
  // The helper open() is not used here because it settles after the push, while this test has to
  // look at the screen in the middle of the load.
  push(screen);
  EXPECT_TRUE(web->waitIndicator()->isAnimating());
  server.releaseStalled();
  settle();
  EXPECT_EQ(web->webView()->pageTitleForTesting(), "慢");
  EXPECT_FALSE(web->waitIndicator()->isAnimating());
}

// --- the user agreement ---

class AgreementTest : public WebPageTest {
 protected:
  // Pushes without settling, so a caller can look at the screen while its request is still out. A
  // reply has to be queued before this call.
  std::shared_ptr<ProtocolViewController> openAgreement() {
    auto screen = std::dynamic_pointer_cast<ProtocolViewController>(
        talvenor::makeScreen(talvenor::screen::kProtocolViewController));
    EXPECT_TRUE(screen);
    push(screen);
    return screen;
  }
};

TEST_F(AgreementTest, ItAsksTheAgreementAndTheIndicatorTurnsUntilItShows) {
  FakeServer::Reply held = FakeServer::Reply::json(
      json{{"code", "0"}, {"content", "<title>协议</title><h3>用户协议</h3><p>请仔细阅读。</p>"}}
          .dump());
  // Stalling the reply holds the screen in its waiting state, so the indicator and the request can
  // be checked before any text arrives.
  held.stall = true;
  queueReply("getUserAgreement", held);
  auto screen = openAgreement();
  EXPECT_EQ(screen->navBar()->titleText(), "用户协议");
  EXPECT_TRUE(screen->waitIndicator()->isAnimating());
  // The request leaves through the main run loop, so the loop is run until the server has seen it.
  // Settling comes only after the reply is released.
  ASSERT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return requestsFor("getUserAgreement").size() == 1; }, 10));
  // The whole body is compared, so an added field fails as well as a changed one.
  EXPECT_EQ(requestsFor("getUserAgreement")[0].bodyJSON(),
            (json{{"location", "register_agree$value$"}}));
  server.releaseStalled();
  settle();
  EXPECT_FALSE(screen->waitIndicator()->isAnimating());
  EXPECT_EQ(screen->webView()->pageTitleForTesting(), "协议");
  EXPECT_EQ(screen->webView()->currentURL(), "about:blank") << "no base address";
  EXPECT_EQ(screen->htmlString(), "<title>协议</title><h3>用户协议</h3><p>请仔细阅读。</p>");
  EXPECT_EQ(screen->webView()->frame().origin.y, 0) << "inside its container at y 65";
  // The picture is compared after settling, when the text is in place and the indicator has
  // stopped.
  EXPECT_TRUE(platform::windowMatchesSnapshot(*app->window(), "agreement"));

  // A second opening is a new screen that asks again.
  navigation->popToRootViewControllerAnimated(false);
  // The count includes the first opening, so 2 means one request for each screen and no text kept
  // from the first.
  openAgreement();
  settle();
  EXPECT_EQ(requestsFor("getUserAgreement").size(), 2u);
}

TEST_F(AgreementTest, AFailureStopsTheIndicatorAndLeavesThePageBlank) {
  // Three replies follow, each on a new screen: a refusal by code, a dropped reply and a success
  // without content. All must end the same way, with a still indicator and a document of height 0.
  queue("getUserAgreement", {{"code", "1"}, {"errorMsg", "无"}});
  auto refused = openAgreement();
  settle();
  EXPECT_FALSE(refused->waitIndicator()->isAnimating());
  EXPECT_EQ(refused->webView()->documentHeight(), 0);

  navigation->popToRootViewControllerAnimated(false);
  queueDrop("getUserAgreement");
  auto dropped = openAgreement();
  settle();
  EXPECT_FALSE(dropped->waitIndicator()->isAnimating());
  EXPECT_EQ(dropped->webView()->documentHeight(), 0);
  EXPECT_FALSE(driver.viewWithText("网络不通，请稍后再试")) << "no message";

  // A good reply without the agreement leaves the page blank too.
  navigation->popToRootViewControllerAnimated(false);
  queue("getUserAgreement", {{"code", "0"}});
  auto empty = openAgreement();
  settle();
  EXPECT_FALSE(empty->waitIndicator()->isAnimating());
  EXPECT_EQ(empty->webView()->documentHeight(), 0);
}

TEST_F(AgreementTest, BackLeavesTheScreenAfterALinkAndRefusedLinksChangeNothing) {
  // The three links are 50 points high each: the good one covers 0 to 50, the file link 50 to 100
  // and the own-scheme link 100 to 150.
  queue("getUserAgreement",
        {{"code", "0"},
         {"content", "<body style='margin:0'><a href='" + server.url("/pages/two.html") +
                         "' style='display:block;height:50px'>隐私政策</a>"
                         "<a href='file:///etc/passwd' style='display:block;height:50px'>x</a>"
                         "<a href='talvenor://x' style='display:block;height:50px'>y</a></body>"}});
  auto screen = openAgreement();
  settle();
  // The refused links are tapped first, at the middles 75 and 125, because the good link replaces
  // the agreement and they would no longer be there.
  for (CGFloat y : {75.0, 125.0}) {
    EXPECT_TRUE(screen->webView()->tapAtPoint({100, y}));
    settle();
    EXPECT_EQ(screen->webView()->currentURL(), "about:blank");
  }
  EXPECT_TRUE(screen->webView()->tapAtPoint({100, 25}));
  settle();
  EXPECT_EQ(screen->webView()->pageTitleForTesting(), "二");
  screen->goBackByNavigationBar();
  settle();
  EXPECT_EQ(depth(), 1u) << "back leaves instead of returning to the agreement";
}
