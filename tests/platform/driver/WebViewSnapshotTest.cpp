// A small page drawn by the web view, against its reference picture.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIWebView.h"
#include "support/Snapshot.h"
#include "support/UIWebViewTestApi.h"

TEST(WebViewSnapshot, ASmallPageMatchesItsReference) {
  auto web = UIView::make<UIWebView>(CGRect{{0, 0}, {320, 200}});
  web->loadHTMLString(R"(<html><body style="margin:12px;background:#f3f5f7">
      <h1 style="font-size:20px;color:#252525">校园公告</h1>
      <p style="font-size:14px;color:#686868">图书馆本周六开放至晚上十点。</p>
      <div style="width:120px;height:30px;background:#ff9800;border:2px solid #252525"></div>
    </body></html>)",
                      "about:blank");
  // Loading goes on after loadHTMLString returns, so the main run loop has to turn until
  // isLoading() is false, or the picture could be taken of an unfinished page. The assertion ends
  // the test if the limit of 10 runs out first.
  ASSERT_TRUE(
      platform::RunLoop::main().runUntil([&] { return !UIWebViewTestApi(*web).isLoading(); }, 10));
  const auto result = platform::viewMatchesSnapshot(*web, "web_page");
  EXPECT_TRUE(result.matched) << result.message;
}
