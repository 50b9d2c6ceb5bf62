/*
 * Builds the wallet page and fills in its balance figure. viewDidLoad sets up the bar button and
 * the scrolling column of setupUI, where the red figure starts without text. Each viewWillAppear
 * then decides whether loadBalance may run: at once with a logged-in user, otherwise after a
 * single request for a login. The reply comes back through didFinishDAO, which accepts it only
 * from the page's own request object and writes the label. The three buttons share push, which
 * turns a screen name into a controller and puts it on the navigation stack.
 */
#include "payments/WalletViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "payments/WalletBalanceDao.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr const char* kWalletIcon = "mine_wattel_icon";
constexpr const char* kRechargeBackground = "mine_wattel_rechargeBackground_icon";
constexpr const char* kBillBackground = "mine_wattel_billBackground_icon";
// Screens lower than this scroll their content.
constexpr CGFloat kTallScreen = 568;

// The label is not in any view yet: the caller sets its text and adds it.
std::shared_ptr<UILabel> centred(const CGRect& frame, CGFloat size) {
  auto label = UIView::make<UILabel>(frame);
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextAlignment(NSTextAlignment::Center);
  return label;
}

}  // namespace

WalletViewController::WalletViewController() = default;

WalletViewController::~WalletViewController() = default;

void WalletViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  auto coupons = UIButton::buttonWithType(UIButtonType::Custom);
  coupons->setFrame(CGRectMake(0, 0, 100, 40));
  coupons->setTitle(kCouponsTitle, UIControlState::Normal);
  coupons->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  coupons->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  coupons->setAccessibilityIdentifier("wallet.coupons");
  coupons->addTarget(sharedSelf<WalletViewController>(), &WalletViewController::rightBarClick,
                     UIControlEvents::TouchUpInside);
  // Without a bar the coupons button is dropped, and the rest of the page is still built.
  if (const auto& bar = navBar()) bar->setRightView(coupons);
  setupUI();
}

// Stacks the views downwards, each placed from the bottom of the one above, so they must be
// created in this order. On a screen 320 wide the icon ends at about 120, the caption runs from
// 140 to 170, the figure to 210, the first button from 240 to 290 and the second from 310 to 360.
void WalletViewController::setupUI() {
  const CGSize screen = UIScreen::mainScreen()->bounds().size;
  const CGFloat w = screen.width;
  const CGFloat top = kTopStripHeight;
  scrollView_ = UIView::make<UIScrollView>(CGRectMake(0, top, w, screen.height - top));
  scrollView_->setBackgroundColor(UIColor::colorWithRed(241 / 255.0, 243 / 255.0, 246 / 255.0, 1));
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // Below 568 the content is as tall as the whole screen while the view itself is shorter by the
  // top strip, so the page scrolls by the height of that strip. From 568 up, content and view are
  // equally tall and there is nothing to scroll.
  scrollView_->setContentSize(
      {w, screen.height < kTallScreen ? screen.height : scrollView_->bounds().size.height});
  view()->addSubview(scrollView_);

  // The middle third of the width, with the height kept at 95/112 of it: 320 gives about 106.7 by
  // 90.5.
  auto icon = UIView::make<UIImageView>(CGRectMake(w / 3, 30, w / 3, w / 3 * 95 / 112));
  icon->setImage(UIImage::imageNamed(kWalletIcon));
  scrollView_->addSubview(icon);

  balanceLabel_ = centred(CGRectMake(0, bottom(*icon) + 20, w, 30), 20);
  balanceLabel_->setText(kBalanceCaption);
  scrollView_->addSubview(balanceLabel_);

  moneyNumberLabel_ = centred(CGRectMake(0, bottom(*balanceLabel_), w, 40), 35);
  moneyNumberLabel_->setTextColor(UIColor::redColor());
  moneyNumberLabel_->setAccessibilityIdentifier("wallet.balance");
  scrollView_->addSubview(moneyNumberLabel_);

  // Captures locals by reference, which holds because it is called only while setupUI runs. It
  // returns the button so the next one can be placed below it.
  auto button = [&](CGFloat y, const char* title, const char* background,
                    std::shared_ptr<UIColor> tint, void (WalletViewController::*action)()) {
    auto made = UIButton::buttonWithType(UIButtonType::System);
    made->setFrame(CGRectMake(w / 8, y, w * 3 / 4, 50));
    made->setBackgroundImage(UIImage::imageNamed(background), UIControlState::Normal);
    made->setTintColor(tint);
    made->setTitleColor(tint, UIControlState::Normal);
    made->setTitle(title, UIControlState::Normal);
    made->titleLabel()->setFont(UIFont::systemFontOfSize(30));
    made->addTarget(sharedSelf<WalletViewController>(), action, UIControlEvents::TouchUpInside);
    scrollView_->addSubview(made);
    return made;
  };
  rechargeButton_ = button(bottom(*moneyNumberLabel_) + 30, kRechargeTitle, kRechargeBackground,
                           UIColor::whiteColor(), &WalletViewController::tapRechargeButtonAction);
  rechargeButton_->setAccessibilityIdentifier("wallet.recharge");
  billButton_ = button(bottom(*rechargeButton_) + 20, kBillTitle, kBillBackground,
                       UIColor::blackColor(), &WalletViewController::tapBillButtonAction);
  billButton_->setAccessibilityIdentifier("wallet.bill");
}

void WalletViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  auto manager = UserManager::sharedUserManager();
  // Covers later appearances too, including the return from a login that succeeded, so the figure
  // is reloaded each time the page comes back.
  if (manager->currentLoginUser()) return loadBalance();
  // Opened logged out (from a notification): ask for the login once and
  // load after it; a page the user declined to log in for stays empty.
  if (askedForLogin_) return;
  // Set before the login is asked for, so an appearance that follows a closed login page finds it
  // set and does not ask again.
  askedForLogin_ = true;
  if (manager->checkUserLogin()) return loadBalance();
  // The reload is registered against a weak reference and captures nothing; the page arrives as
  // the target and is cast back before use.
  manager->undoManager()->registerUndo(
      weakSelf(),
      [](NSObject& target, const nlohmann::json&) {
        if (auto* self = dynamic_cast<WalletViewController*>(&target)) self->loadBalance();
      },
      nullptr);
}

// The request object is created on the first load and then reused, so its address stays valid for
// the comparison in didFinishDAO. The location is set before getWalletBalance starts the request.
void WalletViewController::loadBalance() {
  if (!walletBanlanceDao_) {
    walletBanlanceDao_ = std::make_shared<WalletBalanceDao>();
    walletBanlanceDao_->setDelegate(weakSelf<WalletViewController>());
  }
  walletBanlanceDao_->setPaySubmit(WalletBalanceDao::kMineLocation);
  walletBanlanceDao_->getWalletBalance();
}

void WalletViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A report from some other request must not overwrite the balance.
  if (&dao != walletBanlanceDao_.get()) return;
  moneyNumberLabel_->setText(WalletBalanceDao::balanceText(userInfo));
}

void WalletViewController::didFailDAO(TLBaseDAO&, const nlohmann::json&) {
  // The balance keeps its last text: a refusal is no balance of 0.00.
}

// Does nothing when the name yields no screen or the page is not inside a navigation controller.
void WalletViewController::push(const char* className) {
  auto screen = talvenor::makeScreen(className);
  if (auto navigation = navigationController(); navigation && screen) {
    navigation->pushViewController(screen, true);
  }
}

void WalletViewController::rightBarClick() {
  push(talvenor::screen::kMineTicketViewController);
}

void WalletViewController::tapRechargeButtonAction() {
  push(talvenor::screen::kWalletRecharge_ViewController);
}

void WalletViewController::tapBillButtonAction() {
  push(talvenor::screen::kWalletBillViewController);
}
