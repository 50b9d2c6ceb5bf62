/*
 * Draws a goods row whose state comes from three places: the record given to setModel(), the cart,
 * and the clock. setModel() swaps in the cart's line if there is one, shows either the cart
 * controls or the grab button, restarts the countdown and asks for a redraw; drawRect() has the
 * last word on the buttons, as stock is judged there. The countdown moves through tick() from the
 * sale's start to its end and writes the grab button's title, which robCommodityClick() reads back
 * to decide whether a tap counts. Touches go to the delegate with the widgets to update.
 */
#include "ordering/shop/CustomFruitListCell.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/shop/ShopListBars.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kTimePattern = "yyyy-MM-dd HH:mm:ss";

// A missing text and one that does not fit the pattern both give nullopt; the callers choose what
// that means. Start, end and server time all pass through here, so a fixed zone offset cancels out
// when two of them are subtracted.
std::optional<double> secondsOf(const ShopReplyValue& value) {
  const auto text = value.text();
  if (!text) return std::nullopt;
  const NSDateFormatter formatter(kTimePattern);
  const auto date = formatter.dateFromString(*text);
  if (!date) return std::nullopt;
  return date->timeIntervalSince1970();
}

// Whole seconds from `now` to `moment`, truncated toward zero as a 32-bit
// count.
std::int64_t remaining(double moment, double now) {
  // 59.9 s left counts as 59, and 0.8 s as 0, which tick() takes as the moment reached. The clamp
  // comes before the cast because converting a double too large for the integer type is undefined.
  const double difference = std::trunc(moment - now);
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int64_t>(std::clamp(difference, lowest, highest));
}

using shoplist::roundButton;
using shoplist::rowLabel;

void styleGrab(UIButton& button, const char* title, const char* titleColour, const char* ground,
               const char* border) {
  button.setTitle(title, UIControlState::Normal);
  button.setTitleColor(colorWithHex(titleColour), UIControlState::Normal);
  button.setBackgroundColor(colorWithHex(ground));
  button.layer()->setBorderColor(colorWithHex(border));
}

}  // namespace

// Stops the timer at once; its block would notice the dead cell no sooner than its next tick.
CustomFruitListCell::~CustomFruitListCell() {
  if (timer_) timer_->invalidate();
}

void CustomFruitListCell::setUp() {
  UITableViewCell::setUp();
  // The goods table is three quarters of the screen wide, and the cell lays itself out for that
  // width. On a 320-point screen w is 240, and the labels starting at 128 end at 232, 8 points
  // short of the edge.
  const CGFloat w = UIScreen::mainScreen()->bounds().width() * 3 / 4;
  const auto& content = contentView();

  img_Border_ = UIView::make<UIImageView>(CGRectMake(10, 2, w - 20, 1));
  content->addSubview(img_Border_);

  commodityImage_ = UIView::make<UIImageView>(CGRectMake(10, 12, 110, 110));
  commodityImage_->setContentMode(UIViewContentMode::ScaleAspectFit);
  content->addSubview(commodityImage_);

  commodityNameLabel_ = rowLabel(CGRectMake(128, 12, w - 136, 40), 15, "#333333");
  commodityNameLabel_->setNumberOfLines(2);
  content->addSubview(commodityNameLabel_);
  commoditySalesLabel_ = rowLabel(CGRectMake(128, 54, w - 136, 18), 12, "#999999");
  content->addSubview(commoditySalesLabel_);
  commodityPriceLabel_ = rowLabel(CGRectMake(128, 74, w - 136, 20), 13, "#888888");
  content->addSubview(commodityPriceLabel_);
  lab_activityType_ = rowLabel(CGRectMake(128, 98, 44, 22), 12, "#F1BF37");
  content->addSubview(lab_activityType_);
  commodityMemberPriceLabel_ = rowLabel(CGRectMake(174, 98, w - 182, 22), 16, "#E4393C");
  content->addSubview(commodityMemberPriceLabel_);

  lab_countDown_ = rowLabel(CGRectMake(10, 144, 110, 28), 15, "#FFFFFF");
  lab_countDown_->setTextAlignment(NSTextAlignment::Center);
  lab_countDown_->setBackgroundColor(colorWithHex("#A3CECF"));
  lab_countDown_->setHidden(true);
  content->addSubview(lab_countDown_);

  // The grab button covers the same corner as the cart controls: with w = 240 it spans 142 to 230,
  // while minus, count and plus fill 128 to 230 side by side. Hence one set must be hidden when
  // the other shows.
  robCommodity_ = UIButton::buttonWithType(UIButtonType::Custom);
  robCommodity_->setFrame(CGRectMake(w - 98, 142, 88, 32));
  robCommodity_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  robCommodity_->setHidden(true);
  content->addSubview(robCommodity_);

  deleteCarButton_ = roundButton(CGRectMake(w - 112, 142, 32, 32), "−");
  deleteCarButton_->setHidden(true);
  content->addSubview(deleteCarButton_);
  addNumberLabel_ = rowLabel(CGRectMake(w - 80, 142, 38, 32), 16, "#333333");
  addNumberLabel_->setTextAlignment(NSTextAlignment::Center);
  addNumberLabel_->setHidden(true);
  content->addSubview(addNumberLabel_);
  addCartButton_ = roundButton(CGRectMake(w - 42, 142, 32, 32), "+");
  content->addSubview(addCartButton_);

  addCartButton_->addTarget(sharedSelf<CustomFruitListCell>(),
                            &CustomFruitListCell::addCartButtonAction,
                            UIControlEvents::TouchUpInside);
  deleteCarButton_->addTarget(sharedSelf<CustomFruitListCell>(),
                              &CustomFruitListCell::delectCartButtonAction,
                              UIControlEvents::TouchUpInside);
  robCommodity_->addTarget(sharedSelf<CustomFruitListCell>(),
                           &CustomFruitListCell::robCommodityClick, UIControlEvents::TouchUpInside);
}

void CustomFruitListCell::setRowIdentifiers(int row) {
  const std::string suffix = "." + std::to_string(row);
  addCartButton_->setAccessibilityIdentifier("goods.add" + suffix);
  deleteCarButton_->setAccessibilityIdentifier("goods.minus" + suffix);
  robCommodity_->setAccessibilityIdentifier("goods.grab" + suffix);
  addNumberLabel_->setAccessibilityIdentifier("goods.count" + suffix);
  lab_countDown_->setAccessibilityIdentifier("goods.countdown" + suffix);
  commodityImage_->setAccessibilityIdentifier("goods.picture" + suffix);
}

void CustomFruitListCell::setModel(const std::shared_ptr<CommodityModel>& item) {
  // A null item leaves the earlier record in place, and the rest of the call refreshes the row for
  // it.
  if (item) model_ = item;

  commodityImage_->setUserInteractionEnabled(true);
  // Cells are configured again at every reload; without this check each pass would add another
  // recognizer and one tap would be reported several times.
  if (commodityImage_->gestureRecognizers().empty()) {
    const auto weak = weakSelf<CustomFruitListCell>();
    commodityImage_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        weak, platform::weakBind(this, &CustomFruitListCell::tapImageAction)));
  }

  lab_countDown_->setText("00:00:00");
  robCommodity_->layer()->setCornerRadius(5);
  robCommodity_->layer()->setBorderWidth(1.5);
  robCommodity_->setClipsToBounds(true);

  // Must come before startCountdown(), or the old timer would go on ticking beside the new one. It
  // also covers rows that are no longer a flash sale.
  stopCountdown();
  if (!model_) {
    setNeedsDisplay();
    return;
  }

  // The cart holds one line per item: the row shows and hands on that line.
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  // From here on the sale type, times and stock are read from the cart's line too, not from the
  // record passed in.
  if (auto line = std::dynamic_pointer_cast<CommodityModel>(cart->lineWithID(model_->ID())))
    model_ = line;
  const std::int64_t quantity = cart->quantityOf(model_->ID());
  deleteCarButton_->setHidden(quantity == 0);
  addNumberLabel_->setHidden(quantity == 0);
  if (quantity > 0) addNumberLabel_->setText(std::to_string(quantity));

  // A flash sale has no count in the row, so this overrides the visibility just set from the
  // quantity.
  if (model_->isFlashSale()) {
    deleteCarButton_->setHidden(true);
    addCartButton_->setHidden(true);
    addNumberLabel_->setHidden(true);
    robCommodity_->setHidden(false);
    lab_countDown_->setHidden(false);
    lab_activityType_->setText("抢购价");
  } else {
    // Other kinds of goods get their plus button from drawRect(), once the item is known to be in
    // stock.
    if (model_->activityType().text() == std::optional<std::string>(CommodityModel::kMemberSale))
      addCartButton_->setHidden(false);
    robCommodity_->setHidden(true);
    lab_countDown_->setHidden(true);
    lab_activityType_->setText("会员价");
  }

  // Without a start time no timer runs, and the label stays at 00:00:00.
  if (model_->startTime() && model_->isFlashSale()) startCountdown();
  setNeedsDisplay();
}

void CustomFruitListCell::drawRect(CGContext& context, const CGRect&) {
  const CGRect box = bounds();
  drawRowGround(context, box);
  if (!model_) return;
  // Zero means none left, despite the name. This runs after setModel() and so overrides what that
  // showed.
  if (model_->isStockout() == 0) {
    addCartButton_->setHidden(true);
    deleteCarButton_->setHidden(true);
    addNumberLabel_->setHidden(true);
    robCommodity_->setHidden(true);
    if (const auto stamp = UIImage::imageNamed(kStockoutImage)) {
      // The border image ends at y = 3, so the stamp spans 113 to 213, exactly down to kHeight.
      context.drawImageInRect(
          *stamp, CGRectMake(box.width() - 120, img_Border_->frame().maxY() + 110, 100, 100));
    }
  } else if (!model_->isFlashSale()) {
    addCartButton_->setHidden(false);
  }
}

// Expects a count that is not negative; tick() passes values above zero. 90061 s is a day, an
// hour, a minute and a second: 90061 % 86400 = 3661 gives hour 1, 90061 % 3600 = 61 gives minute
// 1, and the text is "01:01:01".
std::string CustomFruitListCell::countdownText(std::int64_t seconds) {
  const std::int64_t hours = (seconds % 86400) / 3600;
  const std::int64_t minutes = (seconds % 3600) / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%.2" PRId64 ":%.2" PRId64 ":%.2" PRId64, hours, minutes,
                seconds % 60);
  return text;
}

// --- touches ---

void CustomFruitListCell::addCartButtonAction() {
  // The widgets travel with the item so the delegate can update this row in place, without
  // reloading the table.
  if (auto d = delegate())
    d->addCartDelegateActionForCommodity(model_, *addCartButton_, *addNumberLabel_,
                                         *deleteCarButton_);
}

void CustomFruitListCell::delectCartButtonAction() {
  if (auto d = delegate())
    d->delectCartDelegateActionForCommodity(model_, *deleteCarButton_, *addNumberLabel_);
}

void CustomFruitListCell::robCommodityClick() {
  // The title doubles as the sale's state: before the start and after the end it differs from
  // kGrab, and the tap is dropped. Changing a title therefore changes what can be bought.
  if (robCommodity_->currentTitle() != kGrab) return;
  if (auto d = delegate())
    d->addCartDelegateActionForCommodity(model_, *robCommodity_, *addNumberLabel_,
                                         *deleteCarButton_);
}

void CustomFruitListCell::tapImageAction() {
  if (auto d = delegate()) d->tapImageViewDelegateAction(*commodityImage_);
}

// --- the countdown ---

void CustomFruitListCell::stopCountdown() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// Needs a model, which tick() checks first. If the page said 12:00:00 and arrived at loop time
// 500, then at 530 this gives 12:00:30. A loadedAt of 0 adds no elapsed time.
double CustomFruitListCell::serverNow() const {
  auto& loop = platform::RunLoop::main();
  if (const auto server = secondsOf(model_->currentTime())) {
    const double loadedAt = model_->loadedAt();
    return *server + (loadedAt > 0 ? loop.now() - loadedAt : 0);
  }
  return loop.now();
}

void CustomFruitListCell::startCountdown() {
  // An unreadable start counts as begun, an unreadable end as over.
  start_ = secondsOf(model_->startTime());
  end_ = secondsOf(model_->endTime());
  phase_ = Phase::ToStart;
  timer_ = NSTimer::scheduledTimerWithTimeInterval(
      1.0, true, [weak = weakSelf<CustomFruitListCell>()](NSTimer& timer) {
        if (auto self = weak.lock()) {
          self->tick();
        } else {
          timer.invalidate();
        }
      });
  // Otherwise the first tick would come a second later, and until then the button would lack the
  // title and colours of its phase.
  timer_->setFireDate(platform::RunLoop::main().now());
}

// Example with start 100 and end 160: at 95.5 it shows 4 s to go; at 99.2 the rest truncates to 0,
// the phase changes and the same tick goes on to show the 60 s of the sale. The phase does not go
// back until startCountdown() runs again.
void CustomFruitListCell::tick() {
  if (!model_) return stopCountdown();
  const double now = serverNow();
  if (phase_ == Phase::ToStart) {
    const std::int64_t r = start_ ? remaining(*start_, now) : 0;
    if (r > 0) return showBeforeStart(r);
    phase_ = Phase::ToEnd;
  }
  // Counting from the start at the earliest keeps the remainder from exceeding the sale's length
  // if the clock steps back after the phase change.
  const std::int64_t e = end_ ? remaining(*end_, std::max(now, start_.value_or(now))) : 0;
  if (e > 0) return showRunning(e);
  stopCountdown();
  showEnded();
}

void CustomFruitListCell::showBeforeStart(std::int64_t seconds) {
  lab_countDown_->setText(countdownText(seconds));
  lab_countDown_->setBackgroundColor(colorWithHex("#A3CECF"));
  styleGrab(*robCommodity_, kBeforeStart, "#267473", "#FFFFFF", "#6A8F98");
}

void CustomFruitListCell::showRunning(std::int64_t seconds) {
  lab_countDown_->setText(countdownText(seconds));
  lab_countDown_->setBackgroundColor(colorWithHex("#F1BF37"));
  styleGrab(*robCommodity_, kGrab, "#FFFFFF", "#F1BF37", "#F1BF37");
}

// Called after the timer has stopped, so no later tick replaces the closing text.
void CustomFruitListCell::showEnded() {
  styleGrab(*robCommodity_, kSoldOut, "#FFFFFF", "#C9C9C9", "#C9C9C9");
  lab_countDown_->setText(kSaleOver);
  lab_countDown_->setBackgroundColor(colorWithHex("#8AC0BF"));
}
