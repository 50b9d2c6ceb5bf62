// The payment-help page: the engine's self-test, the bundled page with its
// bridge (the sample record into "jsParamFunc", "jsFunc" from the camera
// method, the alert on the next turn), and the pages that must get no
// bridge: one from the network, one from a string and another bundled page.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PaymentsFixture.h"
#include "base/TLViewController.h"
#include "payments/OrvikJsBridgeModel.h"
#include "payments/PayHelpViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/SharedObject.h"
#include "platform/script/JSContext.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/UIWebViewTestApi.h"

namespace payments_test {
namespace {

using platform::RunLoop;

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::shared_ptr<UIAlertView>> alerts() {
  std::vector<std::shared_ptr<UIAlertView>> shown;
  for (const auto& overlay : platform::AlertOverlayView::visibleOverlaysForTesting()) {
    if (auto alert = std::dynamic_pointer_cast<UIAlertView>(overlay)) shown.push_back(alert);
  }
  return shown;
}

class PayHelpTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLViewController>());
    window->setRootViewController(navigation);
  }
  void TearDown() override {
    RunLoop::main().advance(3);
    PaymentsTest::TearDown();
    platform::endSharedObjectForTesting<UIApplication>();
  }
  void open() {
    navigation->pushViewController(screen, false);
    RunLoop::main().advance(1);
  }
  JSValue evaluate(const std::string& script) {
    return screen->webView()->javaScriptContext()->evaluateScript(script);
  }
  std::string bridgeType() {
    auto context = screen->webView()->javaScriptContext();
    return context ? context->evaluateScript("typeof OrvikBridge").toString() : "no context";
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<PayHelpViewController> screen = std::make_shared<PayHelpViewController>();
  platform::UIDriver driver;
};

TEST_F(PayHelpTest, TheSelfTestLogsWholeNumbersAndThePageSitsBelowTheStrip) {
  open();
  ASSERT_GE(logLines().size(), 2u);
  EXPECT_EQ(logLines()[0], "20");
  EXPECT_EQ(logLines()[1], "40");
  EXPECT_TRUE(driver.viewWithText(PayHelpViewController::kTitle));
  const CGRect bounds = window->bounds();
  EXPECT_EQ(screen->webView()->frame(),
            CGRectMake(0, 65, bounds.size.width, bounds.size.height - 65));
  EXPECT_TRUE(screen->webView()->scalesPageToFit());
  EXPECT_TRUE(PayHelpViewController::isHelpPage(screen->webView()->currentURL()));
  EXPECT_EQ(screen->jsContext(), screen->webView()->javaScriptContext()) << "the page's own";
}

TEST_F(PayHelpTest, TheBundledPageCallsTheBridgeAndTheBridgeCallsThePageBack) {
  open();
  EXPECT_EQ(bridgeType(), "object");
  EXPECT_EQ(evaluate("[typeof OrvikBridge.callWithDict, typeof OrvikBridge.callSystemCamera,"
                     " typeof OrvikBridge.jsCallNativeAndNativeCallJsWithDict,"
                     " typeof OrvikBridge.showAlertMsg].join()")
                .toString(),
            "function,function,function,function");

  // The page's callbacks, replaced to see what they get, run inside the call.
  evaluate(
      "var got = []; jsParamFunc = function (r) { got.push(r); };"
      " jsFunc = function () { got.push('jsFunc', arguments.length); };");
  logLines().clear();
  evaluate(
      "OrvikBridge.jsCallNativeAndNativeCallJsWithDict({from: '页面', n: 1});"
      " OrvikBridge.callSystemCamera(); OrvikBridge.callWithDict({a: [1, '二']})");
  EXPECT_EQ(
      evaluate("got").toJSON(),
      (json{
          {{"age", 10}, {"name", OrvikJsBridgeModel::kSampleName}, {"height", 158}}, "jsFunc", 0}));
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            R"(jsCallNativeAndNativeCallJsWithDict: {"from":"页面","n":1})",
                            "callSystemCamera", R"(callWithDict: {"a":[1,"二"]})"}));
  EXPECT_TRUE(alerts().empty()) << "the callbacks were replaced";
}

TEST_F(PayHelpTest, TheAlertShowsOnTheNextTurnWithOneOkButton) {
  open();
  evaluate("OrvikBridge.showAlertMsg('标题', '消息')");
  EXPECT_TRUE(alerts().empty()) << "not inside the script's call";
  RunLoop::main().advance(0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->title(), "标题");
  EXPECT_EQ(alerts()[0]->message(), "消息");
  EXPECT_EQ(alerts()[0]->numberOfButtons(), 1);
  EXPECT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("Ok"));
  RunLoop::main().advance(1);
  EXPECT_TRUE(alerts().empty());

  // The page's own buttons, tapped: the record comes back through "jsParamFunc".
  ASSERT_TRUE(driver.tap("获取样例记录"));
  ASSERT_TRUE(driver.waitForText("姓名：小橘，年龄：10，身高：158", 1));
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(PayHelpTest, APageWithoutJsFuncLogsTheExceptionAndGoesOnAnsweringTaps) {
  open();
  evaluate("jsFunc = undefined");
  logLines().clear();
  ASSERT_TRUE(driver.tap("调用相机"));
  ASSERT_EQ(logLines().size(), 2u);
  EXPECT_EQ(logLines()[0], "callSystemCamera");
  EXPECT_EQ(logLines()[1].rfind("异常信息：TypeError", 0), 0u) << logLines()[1];
  EXPECT_EQ(screen->jsContext()->exception().kind(), JSValue::Kind::Object);
  ASSERT_TRUE(driver.tap("显示提示"));
  EXPECT_TRUE(driver.waitForText("这是页面发来的提示。", 1));
}

TEST_F(PayHelpTest, ACallAfterThePageHasGoneDoesNothing) {
  open();
  const auto context = screen->webView()->javaScriptContext();
  context->evaluateScript("var got = 0; jsParamFunc = function () { got++; };");
  context->evaluateScript("OrvikBridge.showAlertMsg('晚了', '页面已离开')");
  screen->webView()->loadHTMLString("<p>别处</p>", "");
  RunLoop::main().advance(0);
  context->evaluateScript("OrvikBridge.jsCallNativeAndNativeCallJsWithDict({})");
  EXPECT_EQ(context->evaluateScript("got").toJSON(), 0);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(PayHelpTest, PagesOtherThanTheBundledHelpPageGetNoBridge) {
  // The same page from the network and from a string: no scripts at all.
  const std::string page = readAll(platform::AppFolders::resources() / "test.html");
  ASSERT_NE(page.find("jsParamFunc"), std::string::npos);
  server.setDispatcher([page](const FakeServer::Request&) {
    FakeServer::Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = page;
    return reply;
  });
  open();
  screen->webView()->loadRequest(server.url("/test.html"));
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        return screen->webView()->currentURL() == server.url("/test.html") &&
               !UIWebViewTestApi(*screen->webView()).isLoading();
      },
      10));
  EXPECT_EQ(bridgeType(), "no context");
  EXPECT_FALSE(screen->jsContext());
  screen->webView()->loadHTMLString(
      page, "file://" + (platform::AppFolders::resources() / "test.html").string());
  EXPECT_EQ(bridgeType(), "no context");

  // Another bundled page, reached by a link from the help page: it runs its
  // scripts, but has no bridge.
  const auto folder =
      std::filesystem::temp_directory_path() / ("talvenor-pay-help-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string linked = page;
  linked.insert(linked.find("</body>"), "<a href='other.html'>另一页</a>");
  std::ofstream(folder / "test.html") << linked;
  std::ofstream(folder / "other.html") << "<p>另一页的内容</p><script>var here = 'other';</script>";
  const char* previous = std::getenv("TALVENOR_RESOURCES");
  const std::string saved = previous ? previous : "";
  ::setenv("TALVENOR_RESOURCES", folder.c_str(), 1);

  screen->webView()->loadRequest("file://" + (folder / "test.html").string());
  EXPECT_EQ(bridgeType(), "object");
  ASSERT_TRUE(driver.tap("另一页"));
  EXPECT_EQ(screen->webView()->currentURL(), "file://" + (folder / "other.html").string());
  EXPECT_EQ(evaluate("here").toString(), "other");
  EXPECT_EQ(bridgeType(), "undefined");

  if (previous) {
    ::setenv("TALVENOR_RESOURCES", saved.c_str(), 1);
  } else {
    ::unsetenv("TALVENOR_RESOURCES");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace payments_test
