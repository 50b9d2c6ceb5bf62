// Pinch steps: two fingers entered through the window give a pinch
// recogniser under the point one short gesture of the step's scale.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/PinchSteps.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace {

using PinchState = UIGestureRecognizerState;

// The window is as large as the views the test adds, so the pinch point {160, 240} is the centre
// of both.
class PinchStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRect{{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
  }
  std::shared_ptr<UIWindow> window;
};

TEST_F(PinchStepsTest, AStepIsOneGestureWhoseStepsMultiplyToItsScale) {
  // Each scale runs twice: once reading the recogniser's running scale, once setting it back to 1
  // in every callback.
  for (const bool rebase : {false, true}) {
    for (const double step : {2.0, 1.25, 0.8, 1.05}) {
      auto view = UIView::make<UIView>(CGRect{{0, 0}, {320, 480}});
      view->setMultipleTouchEnabled(true);
      window->addSubview(view);
      auto pinch = std::make_shared<UIPinchGestureRecognizer>();
      double product = 1, last = 1;
      std::vector<PinchState> states;
      pinch->addAction([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPinchGestureRecognizer&>(g);
        states.push_back(p.state());
        last = p.scale();
        // After setScale(1) the next scale counts from this callback, so the factors must multiply
        // to the step; without the reset the last value alone must equal it.
        if (rebase) {
          product *= p.scale();
          p.setScale(1);
        }
      });
      view->addGestureRecognizer(pinch);
      int taps = 0;
      // The tap recogniser shares the view, so its count shows that neither finger is taken for a
      // tap.
      auto tap = std::make_shared<UITapGestureRecognizer>();
      tap->addAction([&](UIGestureRecognizer&) { ++taps; });
      view->addGestureRecognizer(tap);

      platform::sendPinchStep(*window, {160, 240}, step);
      EXPECT_NEAR(rebase ? product : last, step, 1e-9) << step << (rebase ? " rebased" : "");
      // This has to stop the test, since front() and back() on an empty vector are undefined.
      ASSERT_FALSE(states.empty()) << step;
      EXPECT_EQ(states.front(), PinchState::Began);
      EXPECT_EQ(states.back(), PinchState::Ended);
      EXPECT_EQ(taps, 0) << "a pinch is no tap";
      // Both fingers must be up again, because the next pass pinches in the same window.
      EXPECT_EQ(window->activeTouchCountForTesting(), 0u);
      view->removeFromSuperview();
    }
  }
}

}  // namespace
