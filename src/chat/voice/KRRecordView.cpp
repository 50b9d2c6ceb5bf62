/*
 * Turns the talk button's events into changes of a picture and a hint. Touch-down starts a
 * repeating timer; each tick reads the meter, maps the value to one of twenty picture numbers and
 * shows that picture, until a touch-up or the destructor stops the timer. Drag events change only
 * the hint, so the level keeps moving while the finger is outside. The meter source is one static
 * shared by all views, hence the mutex around it.
 */
#include "chat/voice/KRRecordView.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "chat/ChatTexts.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

// The upper bounds of levels 2 to 19 as written, not 0.05 * k, which
// differs from some of them in the last bit.
constexpr std::array<double, 18> kThresholds = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3,
                                                0.35, 0.4, 0.45, 0.5, 0.55, 0.6,
                                                0.65, 0.7, 0.75, 0.8, 0.85, 0.9};

std::mutex gMeterMutex;
KRRecordView::MeterSource gMeter;

double meterNow() {
  // The source is copied under the lock but called after its release. std::mutex is not recursive,
  // so a source that itself called setMeterSource would otherwise deadlock.
  KRRecordView::MeterSource source;
  {
    std::lock_guard lock(gMeterMutex);
    source = gMeter;
  }
  return source ? source() : 0;
}

}  // namespace

KRRecordView::~KRRecordView() {
  stopTimer();
}

void KRRecordView::setMeterSource(MeterSource source) {
  std::lock_guard lock(gMeterMutex);
  gMeter = std::move(source);
}

int KRRecordView::levelForMeter(double meter) {
  // Written as a negation so that NaN, for which every comparison is false, also gives level 1.
  if (!(meter > 0)) return 1;
  for (std::size_t k = 0; k < kThresholds.size(); ++k) {
    // The first bound not exceeded decides. For 0.07 the bound 0.05 is passed and 0.1 is not, so k
    // = 1 and the level is 3.
    if (!(meter > kThresholds[k])) return static_cast<int>(k) + 2;
  }
  return 20;
}

std::string KRRecordView::imageNameForLevel(int level) {
  // The prefix has 19 characters; even the longest int, at 11, fits with the terminator. Level 7
  // gives "VoiceSearchFeedback007".
  char name[32];
  std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", level);
  return name;
}

void KRRecordView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width(), h = bounds().height();
  auto background = UIView::make<UIView>(bounds());
  background->setBackgroundColor(
      UIColor::colorWithRed(0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0, 1));
  // The alpha sits on a separate background view because a view's alpha also fades its subviews;
  // the picture and the hint stay opaque.
  background->setAlpha(0.6);
  background->layer()->setCornerRadius(5);
  background->layer()->setMasksToBounds(true);
  addSubview(background);

  recordAnimationView_ = UIView::make<UIImageView>(CGRect{{10, 0}, {w - 20, h - 10}});
  recordAnimationView_->setImage(UIImage::imageNamed(imageNameForLevel(1)));
  addSubview(recordAnimationView_);

  // The hint spans h - 30 to h - 5 and so covers the picture's last 20 points. It has to be added
  // after the picture to lie on top.
  textLabel_ = UIView::make<UILabel>(CGRect{{5, h - 30}, {w - 10, 25}});
  textLabel_->setTextAlignment(NSTextAlignment::Center);
  textLabel_->setBackgroundColor(UIColor::clearColor());
  textLabel_->setText(chat::text::localized(chat::text::kRecordUpCancel));
  textLabel_->setFont(UIFont::systemFontOfSize(13));
  textLabel_->setTextColor(UIColor::whiteColor());
  textLabel_->layer()->setCornerRadius(5);
  // Makes the red background of the cancel hint follow the rounded corners.
  textLabel_->layer()->setMasksToBounds(true);
  addSubview(textLabel_);
}

void KRRecordView::showHint(bool cancelling) {
  textLabel_->setText(chat::text::localized(cancelling ? chat::text::kRecordLoosenCancel
                                                       : chat::text::kRecordUpCancel));
  textLabel_->setBackgroundColor(cancelling ? UIColor::colorWithRed(1, 0, 0, 1)
                                            : UIColor::clearColor());
}

void KRRecordView::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void KRRecordView::recordButtonTouchDown() {
  showHint(false);
  // A second touch-down without a touch-up between would otherwise leave the old timer ticking
  // beside the new one.
  stopTimer();
  timer_ = NSTimer::scheduledTimerWithTimeInterval(
      kMeterInterval, true,
      platform::weakBind(this, [](KRRecordView& self, NSTimer&) { self.setVoiceImage(); }));
}

void KRRecordView::recordButtonTouchUpInside() {
  stopTimer();
}

void KRRecordView::recordButtonTouchUpOutside() {
  stopTimer();
}

void KRRecordView::recordButtonDragInside() {
  showHint(false);
}

void KRRecordView::recordButtonDragOutside() {
  showHint(true);
}

void KRRecordView::setVoiceImage() {
  recordAnimationView_->setImage(UIImage::imageNamed(imageNameForLevel(1)));
  recordAnimationView_->setImage(UIImage::imageNamed(imageNameForLevel(levelForMeter(meterNow()))));
}
