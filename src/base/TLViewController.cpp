/*
 * Gives each screen its top strip, back routing, empty-data view and hooks for loading, along with
 * two helpers for money held as text. Loading builds the strip first, then runs the subclass's
 * finishLoadView(), then adds the empty-data view; the first appearance after that triggers the
 * one-time data load. The bar's back button and the right swipe both end in
 * goBackByNavigationBar(), which asks backTarget() for a screen to return to before falling back
 * to a plain pop. Success and failure boxes go to one presenter shared by all screens.
 */
#include "base/TLViewController.h"

#include <array>
#include <string>

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UIView.h"

namespace {

std::shared_ptr<UIColor> rgb(unsigned hex) {
  return UIColor::colorWithRed(((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0,
                               (hex & 0xff) / 255.0, 1);
}

// The no-data view stays hidden on most screens for their whole life, so its
// picture is decoded the first time it is shown, not when the screen is made.
class NullDataView : public UIView {
 public:
  NullDataView(Key key, const CGRect& frame) : UIView(key, frame) {}
  void setPicture(std::weak_ptr<UIImageView> picture, std::string name) {
    picture_ = std::move(picture);
    pictureName_ = std::move(name);
  }
  void setHidden(bool hidden) override {
    // The name doubles as the mark that the picture is still to be loaded. The first showing
    // clears it, so later ones leave the image view alone; an image that a screen sets before the
    // first showing is replaced.
    if (!hidden && !pictureName_.empty()) {
      if (auto picture = picture_.lock()) picture->setImage(UIImage::imageNamed(pictureName_));
      pictureName_.clear();
    }
    UIView::setHidden(hidden);
  }

 private:
  std::weak_ptr<UIImageView> picture_;
  std::string pictureName_;
};

// The bar's delegate for one screen. A separate object, so that screens
// keep goBackByNavigationBar() without an argument to override.
class BarDelegate : public TLNavigationBarDelegate {
 public:
  explicit BarDelegate(std::weak_ptr<TLViewController> screen) : screen_(std::move(screen)) {}
  void goBackByNavigationBar(TLNavigationBar*) override {
    if (auto screen = screen_.lock()) screen->goBackByNavigationBar();
  }

 private:
  // Weak because the screen owns this object; a shared pointer back would keep both alive for
  // good.
  std::weak_ptr<TLViewController> screen_;
};

using Stack = UIViewController::Controllers;

bool isAny(const UIViewController& controller, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (talvenor::isScreen(controller, name)) return true;
  }
  return false;
}

// The first screen from the bottom that is one of `names`.
std::shared_ptr<UIViewController> lowest(const Stack& stack,
                                         std::initializer_list<const char*> names) {
  // The place in the stack decides, not the order of `names`: with names A and B and a stack of B,
  // A from the bottom, B is returned. Empty entries are skipped.
  for (const auto& controller : stack) {
    if (controller && isAny(*controller, names)) return controller;
  }
  return nullptr;
}

bool holds(const Stack& stack, const char* name) {
  return lowest(stack, {name}) != nullptr;
}

// The payment flows' back rules; none when a plain pop applies. `stay` is
// set when the rule that applies keeps the screen where it is.
std::shared_ptr<UIViewController> backTarget(const Stack& stack, const std::string& uiName,
                                             bool& stay) {
  // The rules run from top to bottom and the first one to find a target wins; a rule whose trigger
  // is present but whose target is not falls through to the next. With kOneCardViewController,
  // kBathRechargeResultViewController and kWalletRecharge_ViewController stacked in that order,
  // back goes to the bath result; from there the last rule leads to the one-card screen.
  stay = false;
  // This flow never reaches the rules below: it returns to a shop list or, with none in the stack,
  // stays put.
  if (uiName == TLViewController::kGoodsOrderFlow) {
    auto shopList = lowest(stack, {talvenor::screen::kFruitListViewController,
                                   talvenor::screen::kDishesListViewController});
    stay = shopList == nullptr;
    return shopList;
  }
  if (holds(stack, talvenor::screen::kWalletRechargeResultViewController)) {
    if (auto target = lowest(stack, {talvenor::screen::kRechargeResultViewController,
                                     talvenor::screen::kWalletViewController})) {
      return target;
    }
  }
  if (holds(stack, talvenor::screen::kWalletRecharge_ViewController)) {
    if (auto target = lowest(stack, {talvenor::screen::kBathRechargeResultViewController}))
      return target;
  }
  if (holds(stack, talvenor::screen::kBathRechargeResultViewController)) {
    if (auto target = lowest(stack, {talvenor::screen::kOneCardViewController})) return target;
  }
  return nullptr;
}

}  // namespace

TLViewController::~TLViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void TLViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(0xf3f5f7));

  rightSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
  rightSwipe_->setDirection(UISwipeGestureRecognizerDirection::Right);
  rightSwipe_->addTarget(
      weakSelf(), platform::weakBind(this, [](TLViewController& self, UIGestureRecognizer& r) {
        self.handleSwipeGesture(static_cast<UISwipeGestureRecognizer&>(r));
      }));
  view()->addGestureRecognizer(rightSwipe_);

  // The strip comes before finishLoadView() so that subclasses can already use the bar there, for
  // instance to set a title. It is brought to the front afterwards because views added in that
  // hook would otherwise cover it.
  setupRealTopView();
  finishLoadView();
  view()->bringSubviewToFront(realTopView_);
  view()->setAutoresizingMask(
      UIViewAutoresizing::FlexibleLeftMargin | UIViewAutoresizing::FlexibleWidth |
      UIViewAutoresizing::FlexibleRightMargin | UIViewAutoresizing::FlexibleHeight);
  isFirstAppear_ = true;
  // Until this call vi_nullData, img_null, lab_explain and btn_nil are null, so finishLoadView()
  // must not touch them; a subclass's viewDidLoad can, once this one has returned.
  setupNullDataView();
}

void TLViewController::setupRealTopView() {
  const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
  realTopView_ = UIView::make<UIView>(CGRectMake(0, 0, width, kTopStripHeight));
  realTopView_->setBackgroundColor(rgb(0xf8f8f9));
  view()->addSubview(realTopView_);

  // The bar fills the strip's lower part, from y 65 - 45 = 20 down to 65, which leaves the status
  // bar's 20 points free.
  navBar_ = TLNavigationBar::initWithFrame(
      CGRectMake(0, kTopStripHeight - kNavigationBarHeight, width, kNavigationBarHeight));
  barDelegate_ = std::make_shared<BarDelegate>(weakSelf<TLViewController>());
  navBar_->setDelegate(barDelegate_);
  navBar_->setBackgroundColor(UIColor::clearColor());
  realTopView_->addSubview(navBar_);
}

void TLViewController::setupNullDataView() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // Kept in a variable of its own type because setPicture() does not exist on the UIView that
  // vi_nullData points to.
  auto nullData = UIView::make<NullDataView>(
      CGRectMake(0, kTopStripHeight, screen.size.width, screen.size.height - kTopStripHeight));
  vi_nullData = nullData;
  vi_nullData->setBackgroundColor(rgb(0xf6f6f6));
  vi_nullData->setHidden(true);
  view()->addSubview(vi_nullData);

  // The centre comes from the view's frame in the screen but is applied
  // inside the view, so the picture sits 65 points lower than the frame's
  // middle suggests; list screens were laid out around that place.
  const CGRect nullFrame = vi_nullData->frame();
  img_null = UIView::make<UIImageView>(CGRectMake(0, 0, 95, 120));
  nullData->setPicture(img_null, kNullDataImage);
  // On a 320 by 568 screen the frame is 503 high from y 65, so its midY is 316.5 and the picture's
  // centre lands at 216.5. The picture then ends at 276.5, the label runs from 296.5 to 316.5 and
  // the button starts at 396.5. Each is placed from the one above, so moving the picture moves
  // them all.
  img_null->setCenter({nullFrame.midX(), nullFrame.midY() - 100});
  vi_nullData->addSubview(img_null);

  lab_explain =
      UIView::make<UILabel>(CGRectMake(0, img_null->frame().maxY() + 20, screen.size.width, 20));
  lab_explain->setTextAlignment(NSTextAlignment::Center);
  lab_explain->setTextColor(rgb(0xaaaaaa));
  vi_nullData->addSubview(lab_explain);

  btn_nil = talvenor::makeBrandButton(CGRectMake(0, lab_explain->frame().maxY() + 80, 200, 48), "",
                                      rgb(0x535353), 0, 5);
  btn_nil->setCenter({img_null->center().x, btn_nil->center().y});
  vi_nullData->addSubview(btn_nil);
}

void TLViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  if (isFirstAppear_) {
    loadDataWhenViewFirstDicAppear();
    // Cleared after the hook, which therefore still sees true. Coming back from a pushed screen
    // does not load again; only another viewDidLoad sets the flag.
    isFirstAppear_ = false;
  }
}

void TLViewController::setTitle(std::string title) {
  if (navBar_) navBar_->setTitleText(std::move(title));
}

void TLViewController::goBackByNavigationBar() {
  auto navigation = navigationController();
  if (!navigation) return;
  // A null target has two meanings, and `stay` tells them apart: false asks for a plain pop, true
  // for no move at all.
  bool stay = false;
  if (auto target = backTarget(navigation->viewControllers(), uiName_, stay)) {
    navigation->popToViewController(target, true);
  } else if (!stay) {
    navigation->popViewControllerAnimated(true);
  }
}

void TLViewController::handleSwipeGesture(UISwipeGestureRecognizer&) {
  // Goes through the virtual method, so a screen that overrides going back changes the button and
  // the swipe together.
  goBackByNavigationBar();
}

int TLViewController::compareMoneyWithMyWallet(const std::string& consume,
                                               const std::string& wallet) {
  platform::log("consume,wallet: " + consume + " " + wallet);
  const auto left = platform::Decimal::parse(consume);
  const auto right = platform::Decimal::parse(wallet);
  if (!left || !right) return 1;
  // Comparing as numbers matters: "9" is below "10" and "10.5" equals "10.50", while comparing the
  // text would get both wrong.
  const auto order = *left <=> *right;
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string TLViewController::totalSubtractingCoupong(const std::string& total,
                                                      const std::string& coupon) {
  platform::log(total + "  " + coupon);
  // This answer stands unless every step below succeeds and leaves more than zero. "10.00" less
  // "3.455" is 6.545, rounded up to 6.55; "5" less "8" is -3, so "0.00" stays.
  std::string result = "0.00";
  const auto left = platform::Decimal::parse(total);
  const auto right = platform::Decimal::parse(coupon);
  if (left && right) {
    const auto rest = left->subtracting(*right);
    const auto rounded = rest ? rest->rounded(2, platform::DecimalRounding::Up) : std::nullopt;
    if (rounded && rounded->signum() > 0) result = rounded->toString();
  }
  platform::log("product:" + result);
  return result;
}

namespace {
TLViewController::LoadedBoxPresenter& loadedBoxPresenter() {
  // Made on the first call, so a presenter can be installed during start-up whatever order static
  // objects are built in. It begins empty, which the show methods test for.
  static TLViewController::LoadedBoxPresenter presenter;
  return presenter;
}
}  // namespace

void TLViewController::setLoadedBoxPresenter(LoadedBoxPresenter presenter) {
  // Replaces the presenter for all screens at once; an empty function brings back the log-only
  // behaviour.
  loadedBoxPresenter() = std::move(presenter);
}

void TLViewController::showLoadedSuccessView(const std::optional<std::string>& text) {
  if (auto& present = loadedBoxPresenter()) {
    present(*this, text, true);
  } else {
    // Only the log line happens here: dismissLoadedSuccessView() is not called, so a screen that
    // leaves from that hook stays open.
    platform::log("no presenter for the success box");
  }
}

void TLViewController::showLoadedFailedView(const std::optional<std::string>& text) {
  if (auto& present = loadedBoxPresenter()) {
    present(*this, text, false);
  } else {
    platform::log("no presenter for the failure box");
  }
}
