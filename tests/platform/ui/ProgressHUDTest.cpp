/*
 * Checks a progress HUD from being shown over a host view to its removal, with the fixture's
 * window and screen view as the host. Showing adds the HUD as a subview of the host, and the
 * class-level calls look it up there again. Fades and delayed hides run on the main run loop, so
 * the tests move its clock by hand and look just before and just after a deadline. The remaining
 * tests cover hit testing and the layout of the box in its different modes.
 */
#include "platform/ui/ProgressHUD.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

class ProgressHUDTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
    screen = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
    window->addSubview(screen);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIView> screen;
  // The main run loop outlives each fixture, so the tests wait by relative steps and do not rely
  // on an absolute time.
  platform::RunLoop& loop = platform::RunLoop::main();
};

}  // namespace

TEST_F(ProgressHUDTest, ShownOverAViewItsLabelShowsAndHidingTakesItAwayAfterTheFade) {
  auto hud = ProgressHUD::showHUDAddedTo(screen, true);
  hud->setLabelText("加载中…");
  int completions = 0;
  hud->setCompletionBlock([&] { ++completions; });
  EXPECT_EQ(hud->superview(), screen);
  EXPECT_EQ(hud->frame(), screen->bounds());
  EXPECT_EQ(hud->label()->text(), "加载中…");
  EXPECT_FALSE(hud->label()->isHidden());
  EXPECT_EQ(hud->label()->window(), window) << "a UI driver finds the text in the tree";
  EXPECT_EQ(ProgressHUD::HUDForView(screen), hud);

  EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, true));
  // The HUD is still a subview while it fades, yet it no longer counts as showing, so a second
  // hide finds nothing to do.
  EXPECT_FALSE(ProgressHUD::hideHUDForView(screen, true)) << "it is already going";
  // The alpha reads as its final value at once; only the removal and the completion wait for the
  // fade.
  EXPECT_EQ(hud->alpha(), 0);
  EXPECT_EQ(hud->superview(), screen);
  // The two advances add up to exactly kFadeDuration, so the completion must come at the end of
  // the fade, not before it.
  loop.advance(ProgressHUD::kFadeDuration - 0.01);
  EXPECT_EQ(completions, 0);
  loop.advance(0.01);
  EXPECT_EQ(hud->superview(), nullptr);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(loop.isQuiescent());
}

TEST_F(ProgressHUDTest, HideForViewTakesTheFrontmostShowingHUD) {
  auto back = ProgressHUD::showHUDAddedTo(screen, false);
  // A second show adds another HUD beside the first, so each needs a hide of its own, the newest
  // going first.
  auto front = ProgressHUD::showHUDAddedTo(screen, false);
  EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, false));
  EXPECT_EQ(front->superview(), nullptr);
  EXPECT_EQ(ProgressHUD::HUDForView(screen), back);
  EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, false));
  EXPECT_FALSE(ProgressHUD::hideHUDForView(screen, false));
}

TEST_F(ProgressHUDTest, TouchesAreSwallowedOnlyWhileTheHUDTakesThem) {
  auto underneath = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  screen->addSubview(underneath);
  auto hud = ProgressHUD::showHUDAddedTo(screen, false);
  const CGPoint corner{5, 5};  // outside the box, over the covered view

  // The HUD covers the whole host view, so even a point outside its box lands on the HUD itself.
  auto hit = window->hitTest(corner, nullptr);
  EXPECT_EQ(hit, hud);
  hud->setUserInteractionEnabled(false);
  EXPECT_EQ(window->hitTest(corner, nullptr), underneath);
}

TEST_F(ProgressHUDTest, ADelayedHideWaitsForTheClockAndShowingAgainCancelsIt) {
  auto hud = ProgressHUD::showHUDAddedTo(screen, false);
  hud->hide(false, 1.5);
  // 1.49 leaves the 1.5 second delay just short, and the next 0.01 completes it.
  loop.advance(1.49);
  EXPECT_TRUE(hud->isShowing());
  loop.advance(0.01);
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(hud->superview(), nullptr);

  // Hiding took the HUD out of its superview, so it has to be added again before it can show.
  screen->addSubview(hud);
  hud->show(false);
  hud->hide(true, 1);
  // This show must drop the hide due after 1 second; advancing by 5 would otherwise take the HUD
  // away.
  hud->show(false);
  loop.advance(5);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->superview(), screen);
}

TEST_F(ProgressHUDTest, TheBoxHoldsWhatTheModeShowsCentredAndMovedByTheOffsets) {
  auto custom = UIView::make<UIView>(CGRectMake(0, 0, 40, 30));
  struct Case {
    ProgressHUDMode mode;
    bool spinner;
    bool customShown;
  };
  for (const Case& c : {Case{ProgressHUDMode::Indeterminate, true, false},
                        Case{ProgressHUDMode::Text, false, false},
                        Case{ProgressHUDMode::CustomView, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    // The custom view is set in every mode, so the check on its superview shows that the mode
    // decides whether it enters the box.
    hud->setCustomView(custom);
    hud->setMode(c.mode);
    hud->setLabelText("Saved");
    hud->setMargin(10);
    hud->setYOffset(50);
    hud->setDimBackground(true);
    window->layoutIfNeeded();

    const CGRect box = hud->bezelView()->frame();
    EXPECT_DOUBLE_EQ(box.midX(), 160);
    // The screen's centre is (160, 240), and only the y offset is set, so the box moves down to
    // 290 and stays centred across.
    EXPECT_DOUBLE_EQ(box.midY(), 240 + 50);
    EXPECT_NE(hud->backgroundColor(), nullptr);
    bool spinnerShown = false;
    for (const auto& sub : hud->bezelView()->subviews()) {
      if (auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(sub)) {
        // A spinner that stays in the box but is hidden or stopped counts as not shown.
        spinnerShown = !spinner->isHidden() && spinner->isAnimating();
      }
    }
    EXPECT_EQ(spinnerShown, c.spinner);
    EXPECT_EQ(custom->superview() == hud->bezelView(), c.customShown);
    const CGRect label = hud->label()->frame();
    EXPECT_GE(label.minY(), 10);
    // The label keeps the margin of 10 from the box's top and bottom; 1e-9 allows for rounding.
    EXPECT_LE(label.maxY(), box.height() - 10 + 1e-9);
    // The one custom view serves all three cases, so this HUD lets go of it before the next one is
    // given it.
    hud->setCustomView(nullptr);
    ProgressHUD::hideHUDForView(screen, false);
  }
}
