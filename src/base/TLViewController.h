// TLViewController: the base of the application's screens. viewDidLoad
// gives the view the background "#f3f5f7", a 65-point top strip (20 for the
// status bar, 45 for the screen's own TLNavigationBar), a right swipe that
// goes back as the bar's back button does, and a hidden empty-data view
// that list screens fill and show. Subclasses override viewDidLoad and call
// this one first; they place content below the strip (y 65).
//
// Back goes through the payment flows' routing (goBackByNavigationBar):
// screens are recognised by class name through the screen table, so this
// layer needs none of their headers.
//
// Ownership: shared, like every controller; the bar and the swipe reach the
// screen through weak references. Going away removes every notification
// observation the screen made. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIViewController.h"

class TLNavigationBar;
class TLNavigationBarDelegate;
class UIButton;
class UIImageView;
class UILabel;
class UISwipeGestureRecognizer;

class TLViewController : public UIViewController {
 public:
  static constexpr double kTopStripHeight = 65;
  static constexpr double kNavigationBarHeight = 45;
  static constexpr const char* kNullDataImage = "img_default";
  // The flow name that sends back to the shop lists.
  static constexpr const char* kGoodsOrderFlow = "商品订单";

  ~TLViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // Run inside viewDidLoad once the bar exists; empty here.
  virtual void finishLoadView() {}
  // Run once, on the first appearance after loading; empty here.
  virtual void loadDataWhenViewFirstDicAppear() {}
  // Builds the top strip and its bar.
  virtual void setupRealTopView();
  // Shows `title` in the screen's bar. Before the view has loaded there is
  // no bar and the title is dropped; the platform's title is left alone.
  virtual void setTitle(std::string title);
  // The bar's back button and the right swipe: the back routing.
  virtual void goBackByNavigationBar();
  virtual void handleSwipeGesture(UISwipeGestureRecognizer& recognizer);
  virtual void showReloadView() {}
  virtual void removeReloadView() {}

  // Screens stay in portrait: no rotation, no orientation offered, and only
  // portrait answered yes.
  bool shouldAutorotate() const override { return false; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return 0; }
  bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) const override {
    return orientation == UIInterfaceOrientation::Portrait;
  }

  // -1, 0 or 1 as `consume` is below, equal to or above `wallet`, compared
  // exactly as decimals. An unreadable amount answers 1: the balance is not
  // shown to be enough.
  static int compareMoneyWithMyWallet(const std::string& consume, const std::string& wallet);
  // What is left to pay, rounded up at two decimals: "0.00" when nothing is
  // left or an amount is unreadable.
  static std::string totalSubtractingCoupong(const std::string& total, const std::string& coupon);

  const std::string& uiName() const { return uiName_; }
  void setUiName(std::string name) { uiName_ = std::move(name); }

  const std::shared_ptr<TLNavigationBar>& navBar() const { return navBar_; }
  const std::shared_ptr<UIView>& realTopView() const { return realTopView_; }

  // The success and failure boxes a screen shows after a request. The kit
  // draws them (it installs the presenter below; screens call the kit's
  // showLoadedSuccessView(screen, text), which comes here), so a screen may
  // override these to show something else.
  virtual void showLoadedSuccessView(const std::optional<std::string>& text);
  virtual void showLoadedFailedView(const std::optional<std::string>& text);
  // Run once a box has gone, if the screen still exists; screens override
  // them to leave or reload.
  virtual void dismissLoadedSuccessView() {}
  virtual void dismissLoadedFailedView() {}

  using LoadedBoxPresenter = std::function<void(
      TLViewController& screen, const std::optional<std::string>& text, bool success)>;
  static void setLoadedBoxPresenter(LoadedBoxPresenter presenter);

 protected:
  // Read and changed directly by subclasses.
  std::shared_ptr<TLNavigationBar> navBar_;
  std::shared_ptr<UIView> realTopView_;
  std::shared_ptr<UIView> vi_nullData;
  std::shared_ptr<UIImageView> img_null;
  std::shared_ptr<UILabel> lab_explain;
  std::shared_ptr<UIButton> btn_nil;
  std::shared_ptr<UISwipeGestureRecognizer> rightSwipe_;
  bool isFirstAppear_ = false;

 private:
  void setupNullDataView();

  std::string uiName_;
  // Answers the bar for this screen; the bar holds it weakly.
  std::shared_ptr<TLNavigationBarDelegate> barDelegate_;
};
