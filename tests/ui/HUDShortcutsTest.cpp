/*
 * Shows HUDs and toasts on a window and follows when they come down. Time passes when the tests
 * advance the main run loop, so each wait is followed by a check at a known moment. Each test
 * starts with its own key window, because messages shown without a view attach to it. Small
 * controller subclasses record the calls that toasts make back to their screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TLViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLLoadedView.h"
#include "ui/TLViewControllerTLPrompt.h"

namespace {

class HUDShortcutsTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
  }

  std::shared_ptr<UIWindow> window;
};

TEST_F(HUDShortcutsTest, NoViewMeansTheKeyWindow) {
  auto waiting = showMessag("提交中...");
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->superview(), window);
  EXPECT_EQ(waiting->mode(), ProgressHUDMode::Indeterminate);
  EXPECT_TRUE(waiting->dimBackground());
  platform::RunLoop::main().advance(60);
  EXPECT_EQ(waiting->superview(), window);  // until the caller hides it
  EXPECT_TRUE(ProgressHUD::hideHUDForView(window, true));
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(waiting->superview(), nullptr);

  auto timed = showMessag("您的输入已经超过字符限制", nullptr, 1.0);
  EXPECT_EQ(timed->mode(), ProgressHUDMode::Text);
  platform::RunLoop::main().advance(1.0 + ProgressHUD::kFadeDuration);
  EXPECT_EQ(timed->superview(), nullptr);
}

TEST_F(HUDShortcutsTest, AKeptSpinnerHidesAsTheFrontHUDOfItsViewAndLeavesOthers) {
  // Alone on the window: the window's front HUD, hidden and gone.
  std::weak_ptr<ProgressHUD> kept = showMessag("提交中...");
  // Holds the HUD so that its state can still be read. It also means that kept can expire below
  // just by being reset in hideMessag, since the object itself lives on.
  auto spinner = kept.lock();
  hideMessag(kept);
  EXPECT_TRUE(kept.expired()) << "forgotten";
  EXPECT_FALSE(spinner->isShowing());
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(spinner->superview(), nullptr);

  // A hint shown in front of it since keeps its time; the spinner hides.
  kept = spinner = showMessag("");
  auto hint = showMessag("您的输入已经超过字符限制", nullptr, 1.0);
  hideMessag(kept);
  EXPECT_FALSE(spinner->isShowing());
  EXPECT_TRUE(hint->isShowing());
  // Half a second is inside the hint's one second but long enough for the spinner's fade.
  platform::RunLoop::main().advance(0.5);
  EXPECT_EQ(spinner->superview(), nullptr);
  EXPECT_EQ(hint->superview(), window);

  // One hidden already takes no other HUD down with it.
  kept = spinner = showMessag("");
  auto other = showMessag("发布中...");
  // Hidden without a fade, the spinner is no longer showing, so hideMessag must not fall back to
  // the HUD now in front.
  spinner->hide(false);
  hideMessag(kept);
  EXPECT_TRUE(other->isShowing());
  hideMessag(kept);  // forgotten: nothing
  EXPECT_TRUE(other->isShowing());
}

TEST_F(HUDShortcutsTest, IconHUDsShowTheirPictureAndGoAfterPointSeven) {
  auto host = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  window->addSubview(host);
  // Both helpers share a signature and run in turn on one host; the first HUD must be gone by the
  // end of its pass, or HUDForView could find it in the next.
  for (auto* showIcon : {&showError, &showSuccess}) {
    showIcon("请输入卡片编号或者学号", host);
    auto hud = ProgressHUD::HUDForView(host);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->mode(), ProgressHUDMode::CustomView);
    EXPECT_FALSE(hud->dimBackground());
    auto icon = std::dynamic_pointer_cast<UIImageView>(hud->customView());
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->image(), nullptr);  // the bundle's artwork is there
    platform::RunLoop::main().advance(0.7 + ProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
  }
}

class Screen : public TLViewController {
 public:
  int successes = 0;
  int failures = 0;
  void dismissLoadedSuccessView() override { ++successes; }
  void dismissLoadedFailedView() override { ++failures; }
};

// Counts toast boxes among the direct subviews; nested ones are not looked for.
int boxesOn(const UIView& view) {
  int n = 0;
  for (const auto& sub : view.subviews()) n += std::dynamic_pointer_cast<TLLoadedView>(sub) ? 1 : 0;
  return n;
}

TEST_F(HUDShortcutsTest, ToastsFadeThenCallTheScreenBackOnlyIfItStillExists) {
  auto screen = std::make_shared<Screen>();
  window->addSubview(screen->view());
  showLoadedSuccessView(*screen, "提交成功");
  showLoadedSuccessView(*screen, std::nullopt);
  EXPECT_EQ(boxesOn(*screen->view()), 2);
  platform::RunLoop::main().advance(1.99);
  EXPECT_EQ(screen->successes, 0);
  // Completes the two seconds: both boxes go together, and each calls the screen once, hence 2.
  platform::RunLoop::main().advance(0.01);
  EXPECT_EQ(boxesOn(*screen->view()), 0);
  EXPECT_EQ(screen->successes, 2);

  // Keeps the view tree alive after the screen is gone, so that the pending toast still has a box
  // to remove.
  auto root = screen->view();
  showLoadedFailedView(*screen, "提交失败");
  auto box = root->subviews().back();
  EXPECT_EQ(box->alpha(), 0.8);
  root->removeFromSuperview();
  std::weak_ptr<Screen> gone = screen;
  screen.reset();
  ASSERT_TRUE(gone.expired());
  platform::RunLoop::main().advance(2);
  EXPECT_EQ(boxesOn(*root), 0);  // the box still goes; no screen to call
}

class QuietScreen : public TLViewController {
 public:
  std::vector<std::string> shown;
  // Records the text and adds no box, which lets the test tell that the free function hands over
  // to the screen's own override.
  void showLoadedFailedView(const std::optional<std::string>& text) override {
    shown.push_back(text.value_or(""));
  }
};

TEST_F(HUDShortcutsTest, AScreenMayShowItsFailureItsOwnWay) {
  auto screen = std::make_shared<QuietScreen>();
  window->addSubview(screen->view());
  showLoadedFailedView(*screen, "提交失败");
  EXPECT_EQ(screen->shown, std::vector<std::string>{"提交失败"});
  EXPECT_EQ(boxesOn(*screen->view()), 0);
}

}  // namespace
