// Scripts name the kit's masks and overlays, which show no text of their
// own, by accessibility id (and tap them as a finger would).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/driver/UIDriver.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/TLLoadedView.h"
#include "ui/TLLoadingView.h"
#include "ui/TLPickerInfoView.h"

namespace {

// The picker sheet is given a delegate and puts its mask into that screen's view, so one object
// has to be both controller and delegate.
class FormScreen : public UIViewController, public TLPickerInfoViewDelegate {};

class MaskIdsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test begins with a new shared application, so that no window or key state carries over
    // from an earlier one.
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    screen = std::make_shared<FormScreen>();
    window->addSubview(screen->view());
  }
  void TearDown() override {
    // Alerts and action sheets use an overlay that outlives a single test, so it is cleared here
    // as well as between cases.
    platform::AlertOverlayView::resetForTesting();
    platform::endSharedObjectForTesting<UIApplication>();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<FormScreen> screen;
};

TEST_F(MaskIdsTest, EveryMaskAndOverlayAnswersToItsId) {
  struct Case {
    const char* id;
    // Shows the view and returns the very object that the id has to lead to.
    std::function<std::shared_ptr<UIView>()> show;  // what must be found
  };
  const std::vector<Case> cases = {
      {TLPickerInfoView::kMaskId,
       [this] {
         auto sheet = TLPickerInfoView::init();
         sheet->setDelegate(screen);
         // The mask goes in at the back of the screen's view, below the sheet, which makes it the
         // first subview.
         sheet->show();
         return screen->view()->subviews().front();
       }},
      {ProgressHUD::kAccessibilityId,
       [this] { return ProgressHUD::showHUDAddedTo(screen->view(), false); }},
      {UIAlertView::kOverlayId,
       [] {
         auto alert = UIView::make<UIAlertView>("提示", "", std::weak_ptr<UIAlertViewDelegate>(),
                                                "好", std::vector<std::string>{});
         alert->show();
         return alert;
       }},
      {UIActionSheet::kOverlayId,
       [this] {
         auto sheet = UIView::make<UIActionSheet>("", std::weak_ptr<UIActionSheetDelegate>(),
                                                  "取消", "", std::vector<std::string>{"拍照"});
         sheet->showInView(screen->view());
         return sheet;
       }},
      {TLLoadingView::kAccessibilityId,
       [this] {
         auto box = TLLoadingView::create(CGRectMake(100, 200, 80, 80));
         // The box carries its id from creation, so adding it to the screen is enough; it need not
         // be animating.
         screen->view()->addSubview(box);
         return box;
       }},
      {TLLoadedView::kAccessibilityId,
       [this] {
         auto box = TLLoadedView::create(CGRectMake(100, 200, 80, 80));
         screen->view()->addSubview(box);
         return box;
       }},
  };
  platform::UIDriver driver(window);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto shown = c.show();
    // Compares the pointer, so another view that happened to answer to the same id would fail.
    EXPECT_EQ(driver.viewWithId(c.id), shown);
    // Clears the screen for the next case. The overlay reset that follows covers what an alert or
    // action sheet leaves outside the screen's own view.
    shown->removeFromSuperview();
    platform::AlertOverlayView::resetForTesting();
  }
}

TEST_F(MaskIdsTest, TappingThePickerMaskByIdClosesTheSheet) {
  auto sheet = TLPickerInfoView::init();
  sheet->setDelegate(screen);
  sheet->show();
  platform::UIDriver driver(window);
  // The tap goes through the driver as a touch on the mask, not as a direct call to close the
  // sheet.
  ASSERT_TRUE(driver.tapId(TLPickerInfoView::kMaskId));
  // Closing may take time, so the driver waits for things to come to rest before the sheet and its
  // mask are both expected to be gone.
  ASSERT_TRUE(driver.settle());
  EXPECT_FALSE(sheet->superview());
  EXPECT_FALSE(driver.viewWithId(TLPickerInfoView::kMaskId));
}

}  // namespace
