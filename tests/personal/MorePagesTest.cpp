// The more page and the about page: the four rows' looks, the feedback row
// that waits for a login, the help and about rows that open the package's
// pages (or nothing when a page is missing), the version row that asks the
// update manager and sends nothing, and the about text with its
// placeholder; shots of both pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/home/TLWebViewController.h"
#include "app/home/UpdateManager.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "net/TLUtil.h"
#include "personal/AboutViewController.h"
#include "personal/FeedBackViewController.h"
#include "personal/MoreCell.h"
#include "personal/MoreViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "security/SecurityFixture.h"
#include "support/Snapshot.h"
#include "ui/TLPlaceholderTextView.h"

namespace more_pages_test {

using security_test::RunLoop;

// The tests drive two pages through the fixture they inherit: a navigation stack, a fake server,
// the login manager and a listener that counts notifications. The more page is built lazily, so
// the first call to more(), row() or tapRow() in a test pushes it and later calls reuse the same
// object. Taps go straight to the table delegate, and the run loop then moves on a second before
// the top of the stack is examined. The about page is pushed by the tests that need it.
class MorePagesTest : public security_test::SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    // The real classes are registered under their screen names, so a screen the factory makes by
    // name is one that the casts in the tests can recognise.
    talvenor::registerScreen<FeedBackViewController>(talvenor::screen::kFeedBackViewController, [] {
      return std::make_shared<FeedBackViewController>();
    });
    talvenor::registerScreen<TLWebViewController>(talvenor::screen::kTLWebViewController, [] {
      return std::make_shared<TLWebViewController>();
    });
  }
  std::shared_ptr<MoreViewController> more() {
    // One instance serves the whole test, so comparing it with the top of the stack or popping
    // back to it refers to the same page.
    if (!more_) more_ = push(std::make_shared<MoreViewController>());
    return more_;
  }
  std::shared_ptr<MoreCell> row(int index) {
    // The cast gives null both for a missing cell and for a cell of another class, so callers must
    // check it before use.
    return std::dynamic_pointer_cast<MoreCell>(
        more()->tableView()->cellForRowAtIndexPath(NSIndexPath(0, index)));
  }
  void tapRow(int index) {
    // No touch is simulated here. The second on the run loop lets a push finish, so the stack can
    // be read right after the call.
    more()->didSelectRowAtIndexPath(*more()->tableView(), NSIndexPath(0, index));
    RunLoop::main().advance(1);
  }
  std::shared_ptr<MoreViewController> more_;
};

TEST_F(MorePagesTest, FourRowsAndOnlyTheVersionShowsADetail) {
  const auto [w, h] = UIScreen::mainScreen()->bounds().size;
  EXPECT_EQ(more()->navBar()->titleText(), "更多");
  // Four rows of 49 points take 196, so they all fit in the table's 300 points.
  EXPECT_EQ(more()->tableView()->frame(), CGRectMake(0, 65, w, 300));
  ASSERT_EQ(more()->tableView()->numberOfRowsInSection(0), 4);
  const char* titles[] = {"意见反馈", "使用帮助", "当前版本", "关于我们"};
  for (int index = 0; index < 4; ++index) {
    SCOPED_TRACE(titles[index]);
    auto cell = row(index);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), 49);
    EXPECT_EQ(cell->textLabel()->text(), titles[index]);
    EXPECT_TRUE(cell->iconView()->image());
    const bool version = index == 2;
    EXPECT_EQ(cell->isShowDetail(), version);
    EXPECT_EQ(cell->detailLabel()->isHidden(), !version) << "the arrow takes its place";
    // The three other rows must have an empty text as well as a hidden label, so a version left
    // behind in one of them would fail here.
    EXPECT_EQ(cell->detailLabel()->text(), version ? "V" + TLUtil.appShortVersion() : "");
    EXPECT_EQ(cell->isFirstRow(), index == 0) << "only the first row has a top line";
    EXPECT_EQ(cell->isLastRow(), index == 3) << "only the last bottom line is full width";
  }
  // A cell never told shows its empty label and the arrow.
  auto fresh = UIView::make<MoreCell>(UITableViewCellStyle::Default, MoreCell::kIdentifier);
  EXPECT_FALSE(fresh->isShowDetail());
  // The flag is false and the label still shows, so hiding the label comes from telling the cell,
  // not from the flag's initial value.
  EXPECT_FALSE(fresh->detailLabel()->isHidden());
  EXPECT_EQ(MoreCell::cellHeight(), 49);
}

TEST_F(MorePagesTest, FeedbackOpensAtOnceOrAfterTheLogin) {
  // The logout is settled first, so its own traffic is over before the row is tapped.
  manager->logout();
  settle();
  tapRow(0);
  EXPECT_EQ(listener->count(kShowLoginViewNotification), 1u) << "the login screen is asked for";
  EXPECT_EQ(navigation->topViewController(), more()) << "no form before the login";
  // The reply is in place before logIn, which needs an answer to succeed.
  server.reply("login", R"({"code":"0","uid":7,"pin":"13800138000","nickname":"明轩"})");
  ASSERT_TRUE(logIn("13800138000", "123456"));
  // The tap made before the login is carried out now. Nothing taps the row a second time, so the
  // form on top can only come from the remembered tap.
  RunLoop::main().advance(1);
  auto form = std::dynamic_pointer_cast<FeedBackViewController>(navigation->topViewController());
  ASSERT_TRUE(form);
  // Style 0 is the plain feedback form; the refund form uses 1.
  EXPECT_EQ(form->feedBackStyle(), 0);
  EXPECT_EQ(form->navBar()->titleText(), FeedBackViewController::kFeedbackTitle);

  navigation->popViewControllerAnimated(false);
  RunLoop::main().advance(1);
  tapRow(0);
  EXPECT_TRUE(std::dynamic_pointer_cast<FeedBackViewController>(navigation->topViewController()))
      << "logged in, the form opens at once";
  // The count is still the one from the first tap, so the second tap asked for no login.
  EXPECT_EQ(listener->count(kShowLoginViewNotification), 1u);
}

TEST_F(MorePagesTest, HelpAndAboutOpenThePackagesPagesAndTheVersionRowSendsNothing) {
  struct Case {
    int row;
    const char* title;
    const char* file;
  };
  // Row 2 is left out because it is the version row, which opens no page and is tested at the end.
  const Case cases[] = {{1, "使用帮助", "pay_help1.html"}, {3, "关于我们", "about_us.html"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // In the first pass this call also pushes the more page; in the second it removes the help
    // page left on top.
    navigation->popToViewController(more(), false);
    tapRow(c.row);
    auto page = std::dynamic_pointer_cast<TLWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->htmlStringTilte(), c.title);
    const auto address = NSURL::URLWithString(page->webUrl());
    ASSERT_TRUE(address) << page->webUrl();
    EXPECT_TRUE(address->isFileURL());
    const auto path = address->fileSystemPath();
    ASSERT_TRUE(path);
    // The comparison is by file identity, not by spelling, so a symbolic link or a different form
    // of the path still matches. It also needs the page to exist in the resources folder.
    EXPECT_TRUE(std::filesystem::equivalent(*path, platform::AppFolders::resources() / c.file));
  }

  // A package without the page gives the screen no address.
  const auto empty = std::filesystem::temp_directory_path() /
                     ("talvenor-more-no-pages-" + std::to_string(::getpid()));
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  std::filesystem::create_directories(empty);
  // The value is copied into a string because the pointer from getenv may not survive the setenv
  // that follows.
  const std::string saved =
      std::getenv("TALVENOR_RESOURCES") ? std::getenv("TALVENOR_RESOURCES") : "";
  ::setenv("TALVENOR_RESOURCES", empty.c_str(), 1);
  navigation->popToViewController(more(), false);
  tapRow(1);
  auto page = std::dynamic_pointer_cast<TLWebViewController>(navigation->topViewController());
  // The environment is put back before the first assertion on the page, since a failing ASSERT
  // returns at once and would leave later tests with the empty folder.
  if (saved.empty()) {
    ::unsetenv("TALVENOR_RESOURCES");
  } else {
    ::setenv("TALVENOR_RESOURCES", saved.c_str(), 1);
  }
  std::filesystem::remove_all(empty);
  ASSERT_TRUE(page);
  // The web screen still opens when the page is missing; only its address is empty.
  EXPECT_EQ(page->webUrl(), "");

  // The version row makes the update manager's request and sends nothing.
  navigation->popToViewController(more(), false);
  // The count is taken just before the tap, and the settle after it gives a stray request time to
  // arrive and be noticed.
  const auto before = server.requestCount();
  tapRow(2);
  settle();
  EXPECT_TRUE(UpdateManager::sharedUpdateManager()->versionDAO());
  EXPECT_EQ(server.requestCount(), before);
  EXPECT_EQ(navigation->topViewController(), more());
}

TEST_F(MorePagesTest, TheAboutPageShowsSevenIndentedLinesAndItsPlaceholderWhenEmptied) {
  auto about = push(std::make_shared<AboutViewController>());
  const auto [w, h] = UIScreen::mainScreen()->bounds().size;
  EXPECT_EQ(about->navBar()->titleText(), "关于我们");
  EXPECT_EQ(about->scrollView()->frame(), CGRectMake(0, 65, w, h - 65));
  const auto text = about->textView()->text();
  EXPECT_EQ(text, AboutViewController::aboutText());
  std::vector<std::string> lines;
  // Each round takes the text up to the next double break and skips both breaks. "A\n\nB\n\n"
  // gives A and B, then start equals the size and the loop ends. Text after the last double break
  // finds no end and fails.
  for (std::size_t start = 0; start < text.size();) {
    const auto end = text.find("\n\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with two breaks";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 7u);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the line begins with four spaces.
  for (const auto& line : lines) EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
  EXPECT_EQ(lines[0], "    关于我们");
  EXPECT_EQ(lines[4], "    微信：talvenor_demo");
  EXPECT_EQ(lines[5], "    网址：https://www.example.com");
  // Only the label and the leading zero are fixed, so the rest of the number may change without
  // breaking the test.
  EXPECT_EQ(lines[6].rfind("    电话：0", 0), 0u);
  EXPECT_NE(lines[2].find("Talvenor"), std::string::npos) << "the product named is this app";

  EXPECT_FALSE(about->textView()->shouldDrawPlaceholder());
  about->textView()->setText("");
  // Setting the text from code is enough to bring the placeholder back; no typing event is needed.
  EXPECT_TRUE(about->textView()->shouldDrawPlaceholder());
  EXPECT_EQ(about->textView()->placeholder(), "反馈内容");
}

TEST_F(MorePagesTest, ShotsOfBothPages) {
  // Called only to push the page, so that the window has it on top for the first shot.
  more();
  auto result = platform::windowMatchesSnapshot(*app->window(), "more_page");
  EXPECT_TRUE(result) << result.message;
  push(std::make_shared<AboutViewController>());
  result = platform::windowMatchesSnapshot(*app->window(), "about_page");
  EXPECT_TRUE(result) << result.message;
}

}  // namespace more_pages_test
