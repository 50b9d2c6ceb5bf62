// Scripts in the web view: only pages from the resources folder run them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/script/JSContext.h"
#include "platform/ui/UIWebView.h"
#include "support/FakeServer.h"

namespace {

// A static local gives the log sink a list that outlives every fixture. It is shared by all cases
// in the process, so SetUp empties it first.
std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Records what the page's context holds when the load finishes.
class FinishRecorder : public UIWebViewDelegate {
 public:
  // Adds one entry to both lists for each finished load, so an index names the same load in each.
  // A load without a context still adds an empty string, which is what the network case waits for.
  void webViewDidFinishLoad(UIWebView& web) override {
    auto context = web.javaScriptContext();
    hadContext.push_back(context != nullptr);
    // The typeof guard keeps a page that declares no `ran` from raising a ReferenceError here,
    // which would look like a failure of the page itself.
    ran.push_back(context
                      ? context->evaluateScript("typeof ran === 'undefined' ? '' : ran").toString()
                      : std::string());
  }
  void didFailLoadWithError(UIWebView&, const NSError& error) override {
    failures.push_back(error.localizedDescription);
  }
  std::vector<bool> hadContext;
  std::vector<std::string> ran;
  std::vector<std::string> failures;
};

// The page every case loads; each script adds to `ran`.
const char* const kPage =
    "<html><head><title>脚本</title>"
    "<script>var ran = 'a';</script>"
    "<script src='extra.js'></script>"
    "<script type='text/template'>ran += 'template';</script>"
    "</head><body style='margin:0'>"
    "<div id='tap' onclick=\"ran += '-tap'\" style='height:40px'><span>点这里</span></div>"
    "<p style='margin:0;height:40px'>不可点</p>"
    "<a href='second.html' onclick=\"ran += '-link'\" style='display:block;height:40px'>下一页</a>"
    "<script type='text/javascript'>ran += 'b';</script>"
    "</body></html>";

class UIWebViewScriptTest : public testing::Test {
 protected:
  // Files, log sink and resources variable must all be in place before a case loads anything. The
  // web view and its delegate are members, so they already exist by now.
  void SetUp() override {
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before a page is loaded.
    std::ofstream(folder / "page.html") << kPage;
    // If this file were run, `ran` would read "afileb" instead of "ab".
    std::ofstream(folder / "extra.js") << "ran += 'file';";
    std::ofstream(folder / "second.html") << "<p>第二页</p><script>var ran = 'second';</script>";
    // The first script sets `ran` to 1 and then throws. The second sets it to 'after', so that
    // value at the finish proves the error did not stop the page.
    std::ofstream(folder / "broken.html")
        << "<p>坏</p><script>ran = 1; undefinedFunction();</script><script>var ran = 'after';"
           "</script>";
    // The string doubles on each turn and the loop has no exit, so the script ends when an
    // allocation fails. The onclick needs a `native` object, which the case exports after the
    // load.
    std::ofstream(folder / "heap.html") << "<p onclick='native.fail()' style='height:40px'>耗尽</p>"
                                           "<script>var s = 'x'; while (true) s = s + "
                                           "s;</script><script>var ran = 'after';</script>";
    // Kept so that TearDown can put it back. An empty `previous` means there was nothing to
    // restore, and the variable is then unset.
    if (const char* old = std::getenv("TALVENOR_RESOURCES")) previous = old;
    ::setenv("TALVENOR_RESOURCES", folder.c_str(), 1);
    web->setDelegate(delegate);
  }
  void TearDown() override {
    if (previous.empty()) {
      ::unsetenv("TALVENOR_RESOURCES");
    } else {
      ::setenv("TALVENOR_RESOURCES", previous.c_str(), 1);
    }
    std::filesystem::remove_all(folder);
    platform::setLogSinkForTesting(nullptr);
  }
  std::string fileURL(const char* name) const { return "file://" + (folder / name).string(); }
  // A missing text fails the case but does not stop it; the tap that follows then lands on the
  // origin.
  CGPoint centreOf(const char* text) {
    const auto box = web->rectOfText(text);
    EXPECT_TRUE(box) << text;
    return box ? CGPoint{box->midX(), box->midY()} : CGPoint{};
  }
  // Reads the context of the page now shown, so it needs a page that has one, and after a followed
  // link it answers for the new page.
  std::string ran() { return web->javaScriptContext()->evaluateScript("ran").toString(); }

  // The process id keeps test programs running side by side apart. Cases in one process share the
  // name, which is why TearDown removes the folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("talvenor-web-scripts-" + std::to_string(::getpid()));
  std::string previous;
  std::shared_ptr<UIWebView> web = UIView::make<UIWebView>(CGRectMake(0, 0, 300, 400));
  std::shared_ptr<FinishRecorder> delegate = std::make_shared<FinishRecorder>();
};

}  // namespace

TEST_F(UIWebViewScriptTest, ABundledPageRunsItsInlineScriptsInOrderBeforeItFinishes) {
  web->loadRequest(fileURL("page.html"));
  // Checked straight after the call with no run loop turned: a bundled page has finished when
  // loadRequest returns.
  EXPECT_EQ(delegate->hadContext, std::vector<bool>{true});
  EXPECT_EQ(delegate->ran, std::vector<std::string>{"ab"}) << "no script file, no other type";
  EXPECT_EQ(web->pageTitleForTesting(), "脚本");
  EXPECT_NE(web->visibleText().find("点这里\n"), std::string::npos) << web->visibleText();

  // A tap inside an element with onclick runs it; elsewhere nothing runs.
  EXPECT_TRUE(web->tapAtPoint(centreOf("点这里")));
  // The tap lands on the span, and the handler sits on the div around it.
  EXPECT_EQ(ran(), "ab-tap");
  EXPECT_FALSE(web->tapAtPoint(centreOf("不可点")));
  EXPECT_EQ(ran(), "ab-tap");

  // A link with onclick runs it, then is followed to a page with a new context.
  const auto first = web->javaScriptContext();
  // `first` keeps the old page's context alive, so the handler's effect can still be read once
  // second.html has replaced it.
  EXPECT_TRUE(web->tapAtPoint(centreOf("下一页")));
  EXPECT_EQ(first->evaluateScript("ran").toString(), "ab-tap-link");
  EXPECT_EQ(web->currentURL(), fileURL("second.html"));
  EXPECT_NE(web->javaScriptContext(), first);
  EXPECT_EQ(delegate->ran.back(), "second");
}

TEST_F(UIWebViewScriptTest, AScriptErrorIsLoggedAndTheNextScriptsStillRun) {
  web->loadRequest(fileURL("broken.html"));
  // An ASSERT, because the lines below index the list.
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("broken.html"), std::string::npos) << logLines()[0];
  EXPECT_NE(logLines()[0].find("ReferenceError"), std::string::npos) << logLines()[0];
  EXPECT_EQ(delegate->ran, std::vector<std::string>{"after"});

  // A page that exhausts its heap, then a native method that fails: a log
  // line each, and the page goes on.
  logLines().clear();
  web->loadRequest(fileURL("heap.html"));
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("heap.html failed: Error: alloc failed"), std::string::npos)
      << logLines()[0];
  EXPECT_EQ(delegate->ran.back(), "after");
  // The object goes into the context of the page now shown, so it can be exported only after the
  // load. Its method throws a C++ exception, which has to end as a log line and not leave the tap.
  web->javaScriptContext()->exportObject(
      "native", nullptr,
      {{"fail", [](const std::vector<JSValue>&) -> JSValue { throw std::runtime_error("坏"); }}});
  EXPECT_TRUE(web->tapAtPoint(centreOf("耗尽")));
  // The log was not cleared after the load, so the first line is the heap failure and the second
  // comes from this tap.
  ASSERT_EQ(logLines().size(), 2u);
  EXPECT_NE(logLines()[1].find("heap.html failed: Error: 坏"), std::string::npos) << logLines()[1];
  EXPECT_TRUE(web->javaScriptContext()->isValid());
}

TEST_F(UIWebViewScriptTest, PagesFromTheNetworkOrAStringRunNothing) {
  FakeServer server;
  server.setDispatcher([](const FakeServer::Request& request) {
    FakeServer::Reply reply;
    reply.contentType = "text/html; charset=utf-8";
    // Every path but /extra.js answers with the page, so a fetched script would show both in `ran`
    // and in the request count.
    reply.body = request.path == "/extra.js" ? "ran += 'file';" : kPage;
    return reply;
  });
  web->loadRequest(server.url("/page.html"));
  // Unlike a bundled page, this one arrives through the run loop. The finish adds an entry to
  // `ran` even without a context, so the wait ends.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !delegate->ran.empty(); }, 10));
  // The base address lies in the resources folder, yet the string still gets no context: an
  // address alone does not let a page run scripts.
  web->loadHTMLString(kPage, fileURL("page.html"));
  EXPECT_EQ(delegate->hadContext, (std::vector<bool>{false, false}));
  EXPECT_EQ(web->pageTitleForTesting(), "脚本");

  // Taps on onclick elements do nothing but what taps did before.
  EXPECT_FALSE(web->tapAtPoint(centreOf("点这里")));
  EXPECT_FALSE(web->javaScriptContext());
  EXPECT_EQ(server.requests().size(), 1u) << "no script file fetched";
}
