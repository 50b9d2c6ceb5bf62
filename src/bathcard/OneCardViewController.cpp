/*
 * Shows a banner above a two-by-two grid of buttons that each push another screen. viewDidLoad()
 * lays everything out with a bundled picture and then asks for the advice list, whose first entry
 * can replace the banner once didFinishDAO() runs. The buttons share addEntry() for their looks
 * and open() for the push, so another entry takes a click method, a call in setupUI() and a screen
 * name.
 */
#include "bathcard/OneCardViewController.h"

#include "advice/EAdviceModel.h"
#include "advice/GetAdviceListDAO.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "bathcard/BathCardViews.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

constexpr CGFloat kEntryHeight = 110;
constexpr CGFloat kIconSize = 48;

}  // namespace

OneCardViewController::~OneCardViewController() = default;

void OneCardViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  setupUI();
  // Comes after setupUI() because the reply writes to img_ad_, which is made there.
  loadData();
}

void OneCardViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  view()->setBackgroundColor(colorWithHex("#f6f6f6"));
  // The server's pictures are 750 by 200 pixels: the full width at scale 2.
  img_ad_ = UIView::make<UIImageView>(CGRectMake(0, kTopStripHeight, width, width * 200 / 750));
  // Stays up until a reply brings an entry, and for good if the request fails or its list is
  // empty.
  img_ad_->setImage(UIImage::imageNamed(kDefaultAdPicture));
  img_ad_->setAccessibilityIdentifier("bathHub.ad");
  view()->addSubview(img_ad_);

  // Everything below hangs on the banner's height: at a width of 375 it is 100 high, so the
  // entries start 112 points below the top strip, each 187.5 wide, with the second row 110 further
  // down.
  const CGFloat top = img_ad_->frame().maxY() + 12;
  const CGFloat half = width / 2;
  addEntry(CGRectMake(0, top, half, kEntryHeight), "卡片查询", "bath_icon_query", "bathHub.query",
           &OneCardViewController::clickQueryAction);
  addEntry(CGRectMake(half, top, half, kEntryHeight), "卡片充值", "bath_icon_recharge",
           "bathHub.recharge", &OneCardViewController::clickRechargeAction);
  addEntry(CGRectMake(0, top + kEntryHeight, half, kEntryHeight), "充值记录", "bath_icon_bill",
           "bathHub.bill", &OneCardViewController::clickBillAction);
  addEntry(CGRectMake(half, top + kEntryHeight, half, kEntryHeight), "卡片挂失", "bath_icon_loss",
           "bathHub.loss", &OneCardViewController::clickLossAction);
}

std::shared_ptr<UIButton> OneCardViewController::addEntry(const CGRect& frame, const char* caption,
                                                          const char* picture, const char* id,
                                                          void (OneCardViewController::*action)()) {
  auto entry = UIButton::buttonWithType(UIButtonType::Custom);
  entry->setFrame(frame);
  entry->setBackgroundColor(UIColor::whiteColor());
  // Neighbouring entries touch, so their two half-point borders meet as a 1-point line inside the
  // grid.
  entry->layer()->setBorderWidth(0.5);
  entry->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  auto icon = UIView::make<UIImageView>(
      CGRectMake((frame.width() - kIconSize) / 2, 18, kIconSize, kIconSize));
  icon->setImage(UIImage::imageNamed(picture));
  // With interaction off, hit testing passes over the icon, and over the caption below, so the
  // button itself gets a tap anywhere on its face.
  icon->setUserInteractionEnabled(false);
  entry->addSubview(icon);
  // The icon ends at 66 and the caption runs from 76 to 94, which leaves 16 points under it in a
  // 110-point entry.
  auto label = UIView::make<UILabel>(CGRectMake(0, icon->frame().maxY() + 10, frame.width(), 18));
  label->setText(caption);
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex("#535353"));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setUserInteractionEnabled(false);
  entry->addSubview(label);
  entry->setAccessibilityIdentifier(id);
  entry->addTarget(sharedSelf<OneCardViewController>(), action, UIControlEvents::TouchUpInside);
  view()->addSubview(entry);
  return entry;
}

void OneCardViewController::loadData() {
  if (!infoDao_) {
    infoDao_ = std::make_shared<GetAdviceListDAO>();
    infoDao_->setDelegate(weakSelf<OneCardViewController>());
  }
  // Set before the ask, since getAdviceList() takes no argument that says which list is meant.
  infoDao_->setCodeString(kAdviceCodeBath);
  infoDao_->getAdviceList();
}

void OneCardViewController::open(const char* className) {
  // Screens are made by name, so this code depends on none of their classes. When the factory
  // gives no screen, or there is no navigation controller to push it on, the tap does nothing.
  auto screen = talvenor::makeScreen(className);
  if (auto navigation = navigationController(); navigation && screen) {
    navigation->pushViewController(screen, true);
  }
}

void OneCardViewController::clickQueryAction() {
  open(talvenor::screen::kBathQueryViewController);
}

void OneCardViewController::clickRechargeAction() {
  open(talvenor::screen::kRechargeViewController);
}

void OneCardViewController::clickBillAction() {
  open(talvenor::screen::kBillViewController);
}

void OneCardViewController::clickLossAction() {
  open(talvenor::screen::kCardLossListViewController);
}

void OneCardViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // An empty list returns here and keeps the current banner, unlike an entry without a usable
  // address, which clears it below.
  if (&dao != infoDao_.get() || infoDao_->dataArr().empty()) return;
  auto advice = std::dynamic_pointer_cast<EAdviceModel>(infoDao_->dataArr().front());
  // The entry's text is used as the picture's address. An entry of another type gives none, and
  // neither does text that URLWithString() rejects.
  const auto address =
      advice ? NSURL::URLWithString(advice->adviceText().value_or("")) : std::nullopt;
  if (!address) {
    // The running load is cancelled before the picture is cleared; otherwise an earlier one could
    // still arrive and fill the banner again.
    cancelCurrentImageLoad(*img_ad_);
    img_ad_->setImage(nullptr);
    return;
  }
  setImageWithURL(*img_ad_, address->absoluteString(), nullptr);
}

// Does nothing on purpose of the layout: the banner keeps the picture it has, and the four entries
// work without the advice list.
void OneCardViewController::didFailDAO(TLBaseDAO&, const nlohmann::json&) {}
