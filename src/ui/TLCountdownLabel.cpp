/*
 * Counts timer ticks rather than reading the clock: the end lies the given seconds after a fixed
 * origin, and each tick moves a reference one second towards it. What is left becomes text in
 * timeString_, and storing that asks for a redraw. drawRect then paints the number taken from the
 * text, followed by a localized suffix. The timer is stopped when the count ends or restarts, when
 * the label leaves its superview and when it is destroyed.
 */
#include "ui/TLCountdownLabel.h"

#include <utility>

#include "net/TLUtil.h"
#include "platform/foundation/NSBundleStrings.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// The phone's reference date, 1 January 2001: the origin of the private
// time line. Any fixed date would do; this one keeps the calendar away
// from anything unusual.
constexpr NSDate kOrigin = NSDate::dateWithTimeIntervalSince1970(978307200);

constexpr const char* kZeroTime = "00:00:00";

}  // namespace

TLCountdownLabel::TLCountdownLabel(Key key, const CGRect& frame)
    : UIView(key, frame),
      font_(UIFont::systemFontOfSize(14)),
      textColor_(UIColor::blackColor()),
      timeColor_(colorWithHex(kTimeColor)) {
  setBackgroundColor(UIColor::clearColor());
}

std::shared_ptr<TLCountdownLabel> TLCountdownLabel::codeCountdown(const CGRect& frame) {
  auto label = UIView::make<TLCountdownLabel>(frame);
  label->setBackgroundColor(colorWithHex("#d7d7d7"));
  label->setTextColor(colorWithHex("#999999"));
  label->layer()->setCornerRadius(5);
  label->setClipsToBounds(true);
  label->setFont(UIFont::systemFontOfSize(15));
  // Starting a count does not unhide the label, so the owner has to show it.
  label->setHidden(true);
  return label;
}

TLCountdownLabel::~TLCountdownLabel() {
  // The run loop holds a scheduled timer; a label released with its screen
  // must not leave one ticking for ever.
  stopTimer();
}

void TLCountdownLabel::setCountDownInterval(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, also ends here. The delegate
  // is told before this call returns.
  if (!(seconds > 0)) {
    stopTimer();
    setTimeString(std::string(kZeroTime));
    if (auto delegate = delegate_.lock()) delegate->countdownLabelTimeup(*this);
    return;
  }
  setTimeString(platform::text::format("%lu", seconds));
  // Without this a restart would drop the old timer from the field while the run loop kept it
  // ticking, and the count would step twice a second.
  stopTimer();
  endDate_ = kOrigin.dateByAddingTimeInterval(seconds);
  referenceInterval_ = 0;
  countdownTimer_ = NSTimer::scheduledTimerWithTimeInterval(
      1.0, true, platform::weakBind(this, &TLCountdownLabel::tick));
}

// Changes the text and leaves the timer alone, so a running count overwrites it at its next tick.
void TLCountdownLabel::setTimeWithInterval(double seconds) {
  setTimeString(seconds > 0 ? TLUtil.clockTextFromSeconds(seconds) : std::string(kZeroTime));
}

// The remainder is tested before the step. A count of 3 shows 2, 1 and 0 on its first three ticks,
// and the fourth finds nothing left and reports the end.
void TLCountdownLabel::tick() {
  const double remaining =
      endDate_.timeIntervalSinceDate(kOrigin.dateByAddingTimeInterval(referenceInterval_));
  if (!(remaining > 0)) {
    timeup();
    return;
  }
  referenceInterval_ += 1;
  // Days are not requested, so a difference of 25 hours comes back as 25 in the hours.
  const auto components = NSCalendar::currentCalendar().components(
      NSCalendarUnit::Hour | NSCalendarUnit::Minute | NSCalendarUnit::Second,
      kOrigin.dateByAddingTimeInterval(referenceInterval_), endDate_);
  setTimeString(platform::text::format("%ld:%ld:%ld", components.hour.value_or(0),
                                       components.minute.value_or(0),
                                       components.second.value_or(0)));
}

void TLCountdownLabel::timeup() {
  // Stopped before the report, so a screen that starts a new count from its
  // handler keeps that count.
  stopTimer();
  if (auto delegate = delegate_.lock()) delegate->countdownLabelTimeup(*this);
}

// Harmless when no timer runs, so callers need not check. Resetting the field marks the count as
// stopped.
void TLCountdownLabel::stopTimer() {
  if (!countdownTimer_) return;
  countdownTimer_->invalidate();
  countdownTimer_.reset();
}

void TLCountdownLabel::willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {
  UIView::willMoveToSuperview(newSuperview);
  // A null superview means removal. The count ends without a time-up report, and adding the label
  // again does not resume it.
  if (!newSuperview) stopTimer();
}

void TLCountdownLabel::setTimeString(std::optional<std::string> text) {
  // No text at all is allowed and leaves the label blank, since drawRect returns early.
  timeString_ = std::move(text);
  setNeedsDisplay();
}

void TLCountdownLabel::setFont(std::shared_ptr<UIFont> font) {
  // Compares pointers, so another font object of the same face and size still causes a redraw.
  if (font == font_) return;
  font_ = std::move(font);
  setNeedsDisplay();
}

void TLCountdownLabel::setPrefixString(std::string text) {
  if (text == prefixString_) return;
  prefixString_ = std::move(text);
  setNeedsDisplay();
}

void TLCountdownLabel::setSufixString(std::string text) {
  if (text == sufixString_) return;
  sufixString_ = std::move(text);
  setNeedsDisplay();
}

// Takes what follows the last colon: "0:0:59" gives 59, and a plain "60" gives 60. The hours and
// minutes of a clock text are not drawn.
std::string TLCountdownLabel::shownNumber() const {
  if (!timeString_) return {};
  const std::string& time = *timeString_;
  const auto colon = time.rfind(':');
  const std::string_view last = colon == std::string::npos
                                    ? std::string_view(time)
                                    : std::string_view(time).substr(colon + 1);
  return platform::text::format("%lu", platform::text::integerValue(last));
}

void TLCountdownLabel::drawRect(CGContext& context, const CGRect& /*dirty*/) {
  const CGRect rect = bounds();
  if (!timeString_ || !font_) return;
  const std::string numberText = shownNumber();
  const std::string suffix = platform::localizedString(kSuffixKey);
  const CGFloat nw = platform::boundingSizeOfText(numberText, *font_, rect.size).width;
  const CGFloat sw = platform::boundingSizeOfText(suffix, *font_, rect.size).width;
  const CGFloat y = (rect.size.height - kTextTop) / 2;
  // Centres number and suffix as one block: in a width of 100, a number 20 wide and a suffix 40
  // wide start at 20 and 40 and end at 80.
  const CGFloat x = (rect.size.width - sw - nw) / 2;
  context.saveGState();
  // Texts wider than the label make x negative; the clip cuts off what sticks out, and the saved
  // state lifts it again afterwards.
  context.clipToRect(rect);
  // A null colour leaves out its own part without moving the other.
  if (timeColor_) {
    context.drawText(numberText, CGRectMake(x, y, nw, rect.size.height), *font_, *timeColor_,
                     NSTextAlignment::Center);
  }
  if (textColor_) {
    context.drawText(suffix, CGRectMake(x + nw, y, sw, rect.size.height), *font_, *textColor_);
  }
  context.restoreGState();
}
