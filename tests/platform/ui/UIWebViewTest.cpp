/*
 * Drives a web view through refused addresses, history, link taps, drawing and sizing. Pages are
 * given as strings with a made-up base address, so no case needs a server, and they finish within
 * the call, so results are checked without turning the run loop. The recording delegate notes what
 * it was asked and what happened, and its `allow` value decides whether a navigation goes ahead.
 * String loads are asked about too, so a case must leave `allow` unset while its page loads and
 * refuse only afterwards.
 */
#include "platform/ui/UIWebView.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPError.h"
#include "support/UIWebViewTestApi.h"

namespace {

class RecordingWebDelegate : public UIWebViewDelegate {
 public:
  // The question is recorded before the answer is given, so refused navigations are in `asked` as
  // well.
  std::optional<bool> shouldStartLoadWithRequest(UIWebView&, const std::string& url,
                                                 UIWebViewNavigationType type) override {
    asked.push_back({url, type});
    return allow;
  }
  void webViewDidStartLoad(UIWebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(UIWebView&) override { events.push_back("finish"); }
  void didFailLoadWithError(UIWebView&, const NSError& error) override {
    events.push_back("fail " + std::to_string(error.code));
  }
  struct Ask {
    std::string url;
    UIWebViewNavigationType type;
  };
  // Unset leaves the decision to the view, which then loads the page; false refuses the
  // navigation.
  std::optional<bool> allow;
  std::vector<Ask> asked;
  // In order of arrival; a failure carries its code, so one comparison checks both the order and
  // the reason.
  std::vector<std::string> events;
};

class UIWebViewTest : public testing::Test {
 protected:
  void SetUp() override { web->setDelegate(delegate); }
  std::shared_ptr<UIWebView> web = UIView::make<UIWebView>(CGRectMake(0, 0, 200, 300));
  std::shared_ptr<RecordingWebDelegate> delegate = std::make_shared<RecordingWebDelegate>();
};

}  // namespace

TEST_F(UIWebViewTest, AddressesOutsideWhatItFollowsAreRefusedUnasked) {
  const std::string resources = "file://" + platform::AppFolders::resources().string();
  // The second address begins with the resources path and then climbs out of it, so comparing
  // prefixes alone would let it through.
  for (const std::string& url :
       {std::string("file:///etc/passwd"), resources + "/../../etc/passwd",
        std::string("talvenor://pay?x=1"), std::string("javascript:alert(1)"),
        std::string("ftp://127.0.0.1/a")}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(UIWebView::isAllowedURL(url));
    // One view serves all the addresses, so events are cleared for each. `asked` is not, as it has
    // to stay empty through the whole loop.
    delegate->events.clear();
    web->loadRequest(url);
    EXPECT_TRUE(delegate->asked.empty());
    // The failure is the sole event: a refused address does not report a start.
    EXPECT_EQ(
        delegate->events,
        std::vector<std::string>{"fail " + std::to_string(platform::HTTPError::kUnsupportedURL)});
    EXPECT_FALSE(UIWebViewTestApi(*web).isLoading());
  }
  // The capital HTTPS shows that the scheme is matched without regard to case.
  for (const std::string& url : {std::string("http://127.0.0.1/"), std::string("HTTPS://x.test/a"),
                                 std::string("about:blank"), resources + "/help.html"}) {
    EXPECT_TRUE(UIWebView::isAllowedURL(url)) << url;
  }
}

TEST_F(UIWebViewTest, AStringPageLoadsAndHistoryGoesBack) {
  web->loadHTMLString("<title>一</title><p>first</p>", "http://127.0.0.1/a/one.html");
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(web->pageTitleForTesting(), "一");
  EXPECT_FALSE(web->canGoBack());
  web->loadHTMLString("<title>二</title><p>second</p>", "http://127.0.0.1/a/two.html");
  ASSERT_TRUE(web->canGoBack());
  // The page comes back at once and with its title, although nothing was fetched: the history
  // holds the text of a string page and not just its address.
  web->goBack();
  EXPECT_EQ(web->currentURL(), "http://127.0.0.1/a/one.html");
  EXPECT_EQ(web->pageTitleForTesting(), "一");
  EXPECT_EQ(delegate->asked.back().type, UIWebViewNavigationType::BackForward);
}

// A screen that loads its page again when it comes back must not leave the
// page twice in the history, or back would show it again instead of leaving.
TEST_F(UIWebViewTest, LoadingThePageShownAgainTakesItsPlaceInTheHistory) {
  web->loadHTMLString("<p>first</p>", "http://127.0.0.1/a/one.html");
  web->loadHTMLString("<p>first</p>", "http://127.0.0.1/a/one.html");
  EXPECT_FALSE(web->canGoBack());
  // The same address with other text, or other text with no address, is another page.
  web->loadHTMLString("<p>changed</p>", "http://127.0.0.1/a/one.html");
  // The history now holds two entries with the same address, told apart by their text.
  EXPECT_TRUE(web->canGoBack());
  web->loadHTMLString("<p>a</p>", "");
  web->loadHTMLString("<p>b</p>", "");
  // Four entries are behind this point: first, changed, a and b. Three steps back go from b to a,
  // to changed, to first.
  web->goBack();
  web->goBack();
  web->goBack();
  // Both the first and the changed page have this address, so it takes the canGoBack check below
  // to show that the oldest entry was reached.
  EXPECT_EQ(web->currentURL(), "http://127.0.0.1/a/one.html");
  EXPECT_FALSE(web->canGoBack());
}

TEST_F(UIWebViewTest, ATappedLinkAsksTheDelegateWithTheResolvedAddress) {
  web->loadHTMLString(
      "<body style='margin:0'><a href='next.html' style='display:block;"
      "height:40px'>next</a></body>",
      "http://127.0.0.1/a/one.html");
  // Set after the page has loaded, since the load of the string asks the delegate too.
  delegate->allow = false;
  // True means that the tap hit a link, even though the delegate then refuses to follow it.
  EXPECT_TRUE(web->tapAtPoint({10, 10}));
  // The first question was for the string page, the second for the link.
  ASSERT_EQ(delegate->asked.size(), 2u);
  EXPECT_EQ(delegate->asked[1].url, "http://127.0.0.1/a/next.html");
  EXPECT_EQ(delegate->asked[1].type, UIWebViewNavigationType::LinkClicked);
  EXPECT_FALSE(UIWebViewTestApi(*web).isLoading()) << "a refused navigation fetches nothing";
  // The link is 40 high and the view 300, so this point is inside the view but below the link.
  EXPECT_FALSE(web->tapAtPoint({10, 200}));
}

// Links resolve against the page's address as browsers resolve them; one
// that leads to an address the view does not follow fails unasked.
TEST_F(UIWebViewTest, TappedLinksResolveAsInBrowsers) {
  struct Case {
    const char* href;
    const char* asked;  // nullptr: refused before the delegate is asked
  };
  // The base is /a/one.html?q#frag. A relative path drops the last segment and folds the dots, a
  // lone fragment keeps ?q, a lone query replaces ?q and drops #frag, and a double slash borrows
  // just the scheme. Outer spaces are trimmed and inner ones become %20, while scheme and host
  // turn to lower case.
  const Case cases[] = {
      {"../b/./next.html?x=1#y", "http://127.0.0.1/b/next.html?x=1#y"},
      {"#top", "http://127.0.0.1/a/one.html?q#top"},
      {"?page=2", "http://127.0.0.1/a/one.html?page=2"},
      {"//cdn.test/x.html", "http://cdn.test/x.html"},
      {" /a b.html ", "http://127.0.0.1/a%20b.html"},
      {"HTTPS://Other.Test/", "https://other.test/"},
      {"javascript:alert(1)", nullptr},
      {"talvenor://pay", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.href);
    // The previous round left a refusal here, which would also stop this round's page from
    // loading.
    delegate->allow.reset();
    web->loadHTMLString(std::string("<body style='margin:0'><a href='") + c.href +
                            "' style='display:block;height:40px'>link</a></body>",
                        "http://127.0.0.1/a/one.html?q#frag");
    // Refusing the tap's navigation keeps the case off the network, and clearing the lists leaves
    // just what the tap causes.
    delegate->allow = false;
    delegate->asked.clear();
    delegate->events.clear();
    EXPECT_TRUE(web->tapAtPoint({10, 10}));
    if (c.asked) {
      ASSERT_EQ(delegate->asked.size(), 1u);
      EXPECT_EQ(delegate->asked[0].url, c.asked);
    } else {
      EXPECT_TRUE(delegate->asked.empty());
      EXPECT_EQ(
          delegate->events,
          std::vector<std::string>{"fail " + std::to_string(platform::HTTPError::kUnsupportedURL)});
    }
  }
}

TEST_F(UIWebViewTest, ItDrawsBlocksWhereTheStylesPutThemAndDarkText) {
  web->loadHTMLString(
      "<body style='margin:0;background:#fff'>"
      "<div style='position:absolute;left:20px;top:30px;width:50px;height:40px;"
      "background:#ff0000'></div>"
      "<p style='position:absolute;left:0;top:150px;margin:0;color:#000;font-size:30px'>"
      "WWWW</p></body>",
      "");
  web->layoutIfNeeded();
  EXPECT_GT(web->documentHeight(), 0);
  // At scale 1 a point is a pixel, so style values can be used directly as pixel positions.
  auto context = CGContext::makeForImage(200, 300, 1, true);
  web->drawRect(*context, web->bounds());
  const auto image = context->makeImage();
  auto pixel = [&](int x, int y) {
    const auto& p = image->pixels();
    // Rows lie one after another with four bytes to a pixel: (45, 50) starts at (50 * 200 + 45) *
    // 4 = 40180. The fourth byte is left out of the answer.
    const std::size_t i = (static_cast<std::size_t>(y) * 200 + x) * 4;
    return std::array<int, 3>{p[i], p[i + 1], p[i + 2]};
  };
  // The box spans x 20 to 70 and y 30 to 70, so this is its middle, and the next two points lie to
  // its left and right.
  EXPECT_EQ(pixel(45, 50), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(pixel(10, 50), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(pixel(80, 50), (std::array<int, 3>{255, 255, 255}));
  int dark = 0;
  // Glyph shapes and smoothed edges differ between fonts, so the case counts dark pixels in the
  // band where the text starts instead of naming exact ones.
  for (int y = 150; y < 190; ++y) {
    for (int x = 0; x < 100; ++x) dark += pixel(x, y)[0] < 80 ? 1 : 0;
  }
  EXPECT_GT(dark, 50);
}

TEST_F(UIWebViewTest, ItsFittingSizeIsThePageAtItsWidthAndNeverSmallerThanItself) {
  web->loadHTMLString("<body style='margin:0'><div style='height:40px'></div></body>", "");
  // The page is 40 high, but the answer is the view's own 200 by 300; the 1 by 1 passed in changes
  // nothing.
  EXPECT_EQ(web->sizeThatFits({1, 1}), CGSizeMake(200, 300));
  // Text that wraps at the narrower width makes the page taller; the size
  // asked for plays no part.
  web->loadHTMLString(
      "<body style='margin:0'><div style='height:500px'></div>"
      "<p style='margin:0;font-size:20px;line-height:20px'>word word word word word word word "
      "word word word word word word word word word</p></body>",
      "");
  // The block alone takes 500, so anything above that is the height of the text lines.
  const CGFloat wide = web->sizeThatFits({2000, 2000}).height;
  EXPECT_GT(wide, 500);
  // Narrowing the frame from 200 to 60 makes the same words wrap onto more lines, with no new
  // load.
  web->setFrame(CGRectMake(0, 0, 60, 300));
  EXPECT_EQ(web->sizeThatFits({2000, 2000}).width, 60);
  EXPECT_GT(web->sizeThatFits({2000, 2000}).height, wide);
}
