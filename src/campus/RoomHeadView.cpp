/*
 * Builds a day stepper above three tabs and keeps the chosen day in two forms: currentDate_, the
 * moment that is stepped, and selectedDate_, the text meant for requests. An arrow moves
 * currentDate_, has getCenterDate renew title and text, and only then tells the delegate, which
 * may read the new date back from the view. A tab tap likewise stores its index before the
 * delegate hears of it.
 */
#include "campus/RoomHeadView.h"

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// The position here is the tab index that RoomDAO::listOfTab takes: 0 morning, 1 afternoon, 2
// evening. Reordering the titles alone would put them over the wrong rows.
constexpr const char* kTabTitles[] = {"上午", "下午", "晚间"};
constexpr const char* kSelectedTabImage = "segement_tab_h.png";

std::shared_ptr<UIButton> arrowButton(const CGRect& frame, const char* image, UIEdgeInsets insets) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(UIColor::clearColor());
  button->setImage(UIImage::imageNamed(image), UIControlState::Normal);
  button->setImageEdgeInsets(insets);
  return button;
}

}  // namespace

RoomHeadView::RoomHeadView(Key key, const CGRect& frame)
    : UIView(key, frame), currentDate_(NSDate::now()) {}

RoomHeadView::~RoomHeadView() = default;

void RoomHeadView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width();
  const auto self = sharedSelf<RoomHeadView>();
  // The negative left inset moves the picture towards the outer edge, while the button's frame
  // stays 100 points wide for taps. The next button mirrors this with +75.
  beforeBtn_ =
      arrowButton(CGRectMake(10, 0, 100, kDateBarHeight), "left_arrow_icon.png", {5, -75, 5, 0});
  beforeBtn_->setAccessibilityIdentifier(kBeforeId);
  beforeBtn_->addTarget(self, &RoomHeadView::beforeAction, UIControlEvents::TouchUpInside);
  addSubview(beforeBtn_);
  nextBtn_ = arrowButton(CGRectMake(w - 110, 0, 100, kDateBarHeight), "right_arrow_icon.png",
                         {5, 75, 5, 0});
  nextBtn_->setAccessibilityIdentifier(kNextId);
  nextBtn_->addTarget(self, &RoomHeadView::nextAction, UIControlEvents::TouchUpInside);
  addSubview(nextBtn_);
  currentBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Half the button's width is taken from the middle to centre it: at a width of 320 it runs from
  // 105 to 215.
  currentBtn_->setFrame(CGRectMake(w / 2 - 55, 0, 110, kDateBarHeight));
  currentBtn_->setBackgroundColor(UIColor::clearColor());
  currentBtn_->setTitleColor(colorWithHex("#f5b231"), UIControlState::Normal);
  currentBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  currentBtn_->setTitle(kTodayTitle, UIControlState::Normal);
  currentBtn_->setAccessibilityIdentifier(kDateId);
  currentBtn_->addTarget(self, &RoomHeadView::currentAction, UIControlEvents::TouchUpInside);
  addSubview(currentBtn_);
  setupSegmentView();
  // This sets the first title and selectedDate_; without it the date text would stay empty until
  // an arrow is tapped.
  getCenterDate();
}

TLSegmentedControl::Item RoomHeadView::createSegementDic(const std::string& title) {
  TLSegmentedControl::Item item;
  item.title = title;
  item.subTitle = "0";
  item.selectedBgImage = UIImage::imageNamed(kSelectedTabImage);
  return item;
}

void RoomHeadView::setupSegmentView() {
  // The method is public, and a second call would otherwise lay another control over the first.
  if (segmentedControl_) return;
  std::vector<TLSegmentedControl::Item> items;
  for (const char* title : kTabTitles) items.push_back(createSegementDic(title));
  segmentedControl_ = TLSegmentedControl::initWithFrame(
      CGRectMake(0, kDateBarHeight, bounds().width(), kTabsHeight), items);
  segmentedControl_->setBackgroundColor(UIColor::whiteColor());
  segmentedControl_->setDelegate(weakSelf<RoomHeadView>());
  addSubview(segmentedControl_);
}

void RoomHeadView::stepDays(int days) {
  // A calendar day, not 86400 seconds: across a daylight-saving change a
  // fixed step lands an hour off and may skip or repeat a day.
  const auto stepped =
      NSCalendar::currentCalendar().dateByAddingComponents({.day = days}, currentDate_);
  // If the calendar yields no date, the old day stays, and the arrow actions still report that
  // unchanged day.
  if (stepped) currentDate_ = *stepped;
}

// Moves currentDate_ only, as getAfterDate does; the title and selectedDate_ keep the former day
// until getCenterDate runs.
void RoomHeadView::getBeforeDate() {
  stepDays(-1);
}

void RoomHeadView::getAfterDate() {
  stepDays(1);
}

void RoomHeadView::getCenterDate() {
  const auto calendar = NSCalendar::currentCalendar();
  constexpr auto kUnits = NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day;
  const auto shown = calendar.components(kUnits, currentDate_);
  // Today is read anew at each call, so the first step after midnight is compared with the new
  // day.
  const auto today = calendar.components(kUnits, NSDate::now());
  const long year = shown.year.value_or(0), month = shown.month.value_or(0),
             day = shown.day.value_or(0);
  // Year, month and day are compared, not the moments, because two moments of the same day differ
  // in their time.
  const bool isToday =
      shown.year == today.year && shown.month == today.month && shown.day == today.day;
  currentBtn_->setTitle(isToday ? std::string(kTodayTitle)
                                : platform::text::format("%ld年%ld月%ld日", year, month, day),
                        UIControlState::Normal);
  // Padding gives the request a fixed eight digits: 5 March 2024 becomes "20240305", while the
  // title reads "2024年3月5日".
  selectedDate_ = platform::text::format("%04ld%02ld%02ld", year, month, day);
}

void RoomHeadView::beforeAction() {
  getBeforeDate();
  getCenterDate();
  if (auto d = delegate()) d->changeDate(selectedDate_);
}

void RoomHeadView::nextAction() {
  getAfterDate();
  getCenterDate();
  if (auto d = delegate()) d->changeDate(selectedDate_);
}

// Unlike setSelectedIndex, which only stores the index, this also tells the delegate, so the rows
// are redrawn.
void RoomHeadView::selectedSegmentAtIndex(std::int64_t index) {
  selectedIndex_ = index;
  if (auto d = delegate()) d->didSegmentedViewTapped();
}
