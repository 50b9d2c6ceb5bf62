/*
 * Tests two kinds of feedback over a screen: prompt bars that the manager queues on the window,
 * and progress HUDs used for short hints or tied to a screen. A new bar goes onto the window
 * hidden and into the queue; it shows at once if no other is marked visible, and otherwise waits
 * until the current one ends. The visible mark and the queue together decide what comes next, so
 * the tests check both along with the window's subviews. Time passes only through the main run
 * loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/PromptManager.h"
#include "ui/TLPromptView.h"
#include "ui/UIViewControllerHUD.h"

namespace {

class ScreenFeedbackTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    window->addSubview(root);
  }
  // The settings are global, so the screen heights set by the hint test are emptied again for
  // whatever runs next.
  void TearDown() override { platform::Settings::setForTesting(nlohmann::json::object()); }

  // Lists the bars from the lowest to the topmost. Each new bar is inserted below the earlier
  // ones, so back is the oldest and front the newest.
  std::vector<std::shared_ptr<TLPromptView>> promptsOnWindow() {
    std::vector<std::shared_ptr<TLPromptView>> found;
    for (const auto& view : window->subviews()) {
      if (auto p = std::dynamic_pointer_cast<TLPromptView>(view)) found.push_back(p);
    }
    return found;
  }

  std::shared_ptr<PromptManager> manager = PromptManager::sharedPromptManager();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIView> root = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
};

TEST_F(ScreenFeedbackTest, NoNetworkBarsQueueAndOneRemovalClearsThemAll) {
  window->addSubview(UIView::make<UIView>());  // a bar goes below this one
  manager->showNoNetworkPrompt();
  manager->showNoNetworkPrompt();
  auto prompts = promptsOnWindow();
  ASSERT_EQ(prompts.size(), 2u);
  // Both bars go in at index 1, just above root. The first moves to index 2 when the second
  // arrives, and the plain view ends at index 3.
  EXPECT_EQ(window->subviews()[0], root);
  auto shown = prompts.back();  // the first inserted, pushed up by the second
  EXPECT_EQ(window->subviews()[2], shown);
  platform::RunLoop::main().advance(0.15);
  EXPECT_FALSE(shown->isHidden());
  EXPECT_EQ(shown->frame().origin.y, 65);
  EXPECT_EQ(shown->frame().size.height, 0);
  EXPECT_EQ(shown->alpha(), 1);
  EXPECT_TRUE(prompts.front()->isHidden());
  // The bar on show has already left the queue; only the second is still waiting in it.
  EXPECT_EQ(manager->promptQueue().size(), 1u);
  EXPECT_TRUE(manager->promptVisible());

  // A bar put there by someone else goes too.
  window->addSubview(TLPromptView::initWithTitle(std::nullopt, "别处的", 0, nullptr));
  manager->removeNoNetworkPrompt();
  EXPECT_TRUE(promptsOnWindow().empty());
  EXPECT_TRUE(manager->promptQueue().empty());
  EXPECT_FALSE(manager->promptVisible());

  // Removal also cleared the visible mark, without which this bar would wait in the queue instead
  // of showing.
  manager->showNoNetworkPrompt();
  ASSERT_EQ(promptsOnWindow().size(), 1u);
  EXPECT_FALSE(promptsOnWindow().front()->isHidden());
}

TEST_F(ScreenFeedbackTest, ATimedPromptLeavesAndTheNextShows) {
  manager->showPromptWithTitle(std::nullopt, "一", 0, 1.0);
  manager->showPromptWithTitle(std::nullopt, "二", 0, 0.0);
  ASSERT_EQ(promptsOnWindow().size(), 2u);
  auto first = promptsOnWindow().back();
  auto second = promptsOnWindow().front();
  // The two steps add up to the duration of 1.0, so the bar must still be there just before its
  // end and gone right at it.
  platform::RunLoop::main().advance(0.99);
  EXPECT_EQ(first->superview(), window);
  platform::RunLoop::main().advance(0.01);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_FALSE(second->isHidden());
  EXPECT_TRUE(manager->promptVisible());

  // A removal cancels the pending end of a timed prompt.
  manager->removeAllPrompt();
  manager->showPromptWithTitle(std::nullopt, "三", 0, 1.0);
  manager->removeAllPrompt();
  manager->showNoNetworkPrompt();
  // Well past the 1.0 second of the removed prompt. Had its end stayed scheduled, it could have
  // taken away the bar now showing.
  platform::RunLoop::main().advance(5);
  EXPECT_EQ(promptsOnWindow().size(), 1u);
}

TEST_F(ScreenFeedbackTest, QueuedPromptsKeepTheirTypeAndWaitWhileOneIsMarkedVisible) {
  manager->setPromptVisible(true);  // as if a prompt were on show
  manager->showPromptWithTitle("标题", "说明", 3, 2.5);
  ASSERT_EQ(promptsOnWindow().size(), 1u);
  const auto waiting = promptsOnWindow().front();
  EXPECT_TRUE(waiting->isHidden());
  EXPECT_EQ(waiting->promptType(), 3);
  EXPECT_EQ(waiting->duration(), 2.5);
  EXPECT_EQ(manager->promptQueue().size(), 1u);

  manager->setPromptVisible(false);
  // With the mark cleared by hand nothing starts by itself, so showPrompt is called to take the
  // first entry off the queue.
  manager->showPrompt();
  EXPECT_FALSE(waiting->isHidden());
  EXPECT_TRUE(manager->promptQueue().empty());

  // A queue set from outside keeps its order and leaves out empty entries,
  // so the next shows are the given prompts.
  const auto a = TLPromptView::initWithTitle(std::nullopt, "甲", 0, nullptr);
  const auto b = TLPromptView::initWithTitle(std::nullopt, "乙", 0, nullptr);
  manager->setPromptQueue({a, nullptr, b});
  ASSERT_EQ(manager->promptQueue().size(), 2u);
  manager->showPrompt();
  manager->showPrompt();
  EXPECT_TRUE(manager->promptQueue().empty());
  // These prompts were made outside the manager, so their vertical position is the evidence that
  // each was shown, in the order given.
  EXPECT_EQ(a->frame().origin.y, a->postOffset());
  EXPECT_EQ(b->frame().origin.y, b->postOffset());
}

TEST_F(ScreenFeedbackTest, HintsSitBelowTheCentreAndLetTouchesPass) {
  auto app = std::make_shared<TLAppDelegate>();
  // The hint is looked for on this window, so the application's delegate must hold it before
  // showHint is called.
  app->setWindow(window);
  UIApplication::sharedApplication()->setDelegate(app);
  auto screen = std::make_shared<UIViewController>();
  struct Case {
    int screenHeight;
    float offset;
    CGFloat expected;
  };
  // A height of 568 starts from 200 and 667 from 150, and the caller's offset is added: 667 with
  // -50 gives 100.
  for (const Case& c :
       {Case{568, 0, 200}, Case{667, 0, 150}, Case{568, -50, 150}, Case{667, -50, 100}}) {
    platform::Settings::setForTesting({{"screenHeight", c.screenHeight}});
    showHint(*screen, "已复制", c.offset);
    auto hud = ProgressHUD::HUDForView(window);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->yOffset(), c.expected) << c.screenHeight << " " << c.offset;
    EXPECT_EQ(hud->mode(), ProgressHUDMode::Text);
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    // Two seconds on show plus the fade; only after both has the HUD left the window.
    platform::RunLoop::main().advance(2.0 + ProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
  }
}

TEST_F(ScreenFeedbackTest, ASecondScreenHUDHidesTheFirst) {
  auto screen = std::make_shared<UIViewController>();
  hideHud(*screen);  // none yet: nothing happens
  showHudInView(*screen, root, "加载中");
  auto first = HUD(*screen);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isUserInteractionEnabled());  // modal
  showHudInView(*screen, root, "提交中");
  auto second = HUD(*screen);
  EXPECT_NE(second, first);
  platform::RunLoop::main().advance(1);
  // A replaced HUD is removed from its view, unlike one hidden through hideHud, which stays in
  // place and is still returned by HUD.
  EXPECT_EQ(first->superview(), nullptr);

  hideHud(*screen);
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(second->isShowing());
  EXPECT_EQ(second->superview(), root);  // hidden, kept and stored
  EXPECT_EQ(HUD(*screen), second);
}

}  // namespace
